// `synth MODEL.tvx -o DATA.tvd --noise 2 --seed 1`: field data made from the
// models' responses with Gaussian noise, for examples and tests.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <numbers>
#include <random>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/field_data.hpp"
#include "core/data/model_file.hpp"
#include "core/forward/station_forward.hpp"

namespace telvor::cli {

namespace {

// noise is a percentage, checked to lie from 0 to 100; the same seed with the same model file
// gives the same data.
struct SynthOptions {
    std::string file;
    std::string output;
    std::string modelOutput;
    double noise = 0.0;  // percent
    std::uint64_t seed = 1;
};

// Standard normal deviates by Box-Muller from a 64-bit Mersenne twister, so
// a seed gives the same file with every standard library.
class Gaussian {
public:
    explicit Gaussian(std::uint64_t seed) : engine_(seed) {}
    double operator()() {
        // The top 53 bits of each draw become a double. Adding 1 moves u1 into (0, 1], so the
        // logarithm stays finite: a raw 0 gives 2^-53, and the largest draw gives 1 and a deviate
        // of 0.
        const double u1 = (static_cast<double>(engine_() >> 11) + 1.0) * 0x1p-53;  // (0, 1]
        const double u2 = static_cast<double>(engine_() >> 11) * 0x1p-53;          // [0, 1)
        // Only the cosine half of the pair is used, so each deviate takes two draws.
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::mt19937_64 engine_;
};

// Computes every station's response, perturbs kinds 1 and 2 in place, and makes the result the
// observed data with unit weights. It then writes the field data and, if asked, a model file
// pointing at it.
int runSynth(const SynthOptions& o) {
    if (!checkOutputs({{o.output, "the field data"}, {o.modelOutput, "the model file"}})) return 1;
    ProfileData p;
    if (!loadProfile(o.file, p)) return 1;
    computeAllStations(p, false);
    // A percentage becomes a factor: --noise 2 gives 0.02, so a value of 100 with g = 1.5 becomes
    // 103.
    const double level = o.noise / 100.0;
    Gaussian gauss(o.seed);
    const std::size_t n = p.periods.size();
    for (StationData& s : p.stations) {
        // Only kinds 1 and 2 get noise; kind 0 only receives the weights of kind 1 below.
        for (int kind = 1; kind <= 2; ++kind) {
            arofdouble& calc = s.calculated[kind][0];
            for (std::size_t f = 0; f < n; ++f) {
                // Drawn before the missing test, so every slot uses one deviate and the noise on a
                // value does not depend on which other values are missing.
                const double g = gauss();
                if (isMissing(calc[f])) continue;
                // Relative on every component, the phase included, as the
                // model error measures them.
                calc[f] *= 1.0 + level * g;
            }
            // calc refers into s.calculated, so the computed response itself now holds the noise,
            // and observed gets a one-row copy of it.
            s.observed[kind].assign(1, calc);
            s.weights[kind].assign(1, arofdouble(n, 1.0));
        }
        s.weights[0] = s.weights[1];
        s.dataPresent = {true, true, true};
    }
    if (const IoResult r = writeModelResponse(o.output, p); !r) {
        std::cerr << "Cannot write " << o.output << ": " << r.reason << '\n';
        return 1;
    }
    std::cout << p.stations.size() << " stations, " << n << " frequencies, " << o.noise << " % noise (seed "
              << o.seed << ") written to " << o.output << '\n';
    if (!o.modelOutput.empty()) {
        // Pointed at the new data file before writing, so the model file refers to the synthetic
        // data rather than the file it came from.
        p.fileName = o.output;
        if (const IoResult r = writeFileAtomically(o.modelOutput, modelFileText(p)); !r) {
            std::cerr << "Cannot write " << o.modelOutput << ": " << r.reason << '\n';
            return 1;
        }
        std::cout << "Models written to " << o.modelOutput << '\n';
    }
    return 0;
}

}  // namespace

void addSynthCommand(CLI::App& app) {
    auto o = std::make_shared<SynthOptions>();
    CLI::App* cmd = app.add_subcommand(
        "synth", "Make field data from the models of a model file: their responses with Gaussian noise");
    cmd->add_option("file", o->file, "Model file (.tvx) with its field data (for the set-up and the stations)")
        ->required();
    cmd->add_option("-o,--output", o->output, "Field data file (.tvd) to write")->required();
    cmd->add_option("--noise", o->noise,
                    "Noise in percent of each value (Gaussian, relative)")
        ->check(numberBetween(0.0, 100.0));
    cmd->add_option("--seed", o->seed, "Seed of the noise");
    addPhysicalDisplacementFlag(cmd);
    cmd->add_option("--model-out", o->modelOutput, "Also write a model file (.tvx) that refers to the new data");
    cmd->callback([o]() {
        if (const int rc = runSynth(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
