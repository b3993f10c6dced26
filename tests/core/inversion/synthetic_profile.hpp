#pragma once
// Profiles whose observations are the response of known layered models, for
// the start-model, sensitivity and inversion tests.

#include <cmath>
#include <random>
#include <vector>

#include "core/data/field_data.hpp"
#include "core/data/profile.hpp"
#include "core/editing/model_elements.hpp"
#include "core/forward/forward_setup.hpp"
#include "core/forward/station_forward.hpp"
#include "tests/core/forward/forward_fixture.hpp"

namespace telvor::test {

struct LayeredModel {
    arofdouble rho, eps, thick;
};

// A station holding `model`, with observation rows of every kind sized to the
// profile's frequencies.
inline StationData modelStation(const LayeredModel& m, int frequencies, double x = 0.0) {
    StationData s;
    s.name = "S" + std::to_string(static_cast<int>(x));
    s.x = x;
    s.params = {m.rho, m.eps};
    s.thick = m.thick;
    s.paramPresent = {true, true};
    normalizeAttributes(s);
    DepthsFromThicknesses(s);
    for (int k = 0; k < DataKindCount; ++k) {
        s.observed[k].assign(1, arofdouble(static_cast<std::size_t>(frequencies), MissingValue));
        s.calculated[k].assign(1, arofdouble(static_cast<std::size_t>(frequencies), MissingValue));
        s.weights[k].assign(1, arofdouble(static_cast<std::size_t>(frequencies), 1.0));
    }
    s.dataPresent = {true, true, true};
    return s;
}

// A profile with one station per model whose observed components are the
// models' responses, each multiplied by (1 + noise * N(0, 1)); the set-up is
// run as after loading, so apparent resistivity and pseudo-depths exist.
inline ProfileData syntheticProfile(const std::vector<LayeredModel>& models, double height = 0.0, int style = 0,
                                    int frequencies = 20, double noise = 0.0, unsigned seed = 1) {
    ProfileData p = testing::setupProfile(height, 10.0, 20.0, style,
                                          testing::logFrequencies(1e3, 1e6, frequencies), 1.0, 8.0);
    for (std::size_t i = 0; i < models.size(); ++i)
        p.stations.push_back(modelStation(models[i], frequencies, 10.0 * static_cast<double>(i)));
    computeAllStations(p, false, 1);
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal;
    for (StationData& s : p.stations)
        for (int k = 1; k <= 2; ++k)
            for (std::size_t f = 0; f < s.observed[k][0].size(); ++f) {
                const double c = s.calculated[k][0][f];
                s.observed[k][0][f] = isMissing(c) ? c : c * (1.0 + noise * normal(gen));
            }
    setupProfile(p);
    prepareForwardModel(p);
    return p;
}

}  // namespace telvor::test
