/*
 * Finds models about as good as a station's own. One free value at a time is held fixed on a copy
 * and moved in factors of EquivalenceFactor away from the fitted model, while a short standard
 * inversion refits the rest. Each step whose model error stays within the threshold is recorded
 * with the analysed kind's values and the thicknesses. The held value is marked through the copy's
 * fixed flags, so the inversion leaves it where it was set.
 */
#include "core/inversion/equivalence.hpp"

#include <algorithm>
#include <cmath>

#include "core/forward/station_forward.hpp"
#include "core/inversion/invert_station.hpp"

namespace telvor {

namespace {

constexpr int EquivalenceIterations = 5;

// Returns a reference, so setting a flag on a copy marks that value as held for InvertStation.
arofbool& fixedFlags(StationData& s, int kind) {
    return kind == KindThickness ? s.thickFixed : s.fixed[static_cast<std::size_t>(kind)];
}

}  // namespace

EquivalenceResult EquivalentModels(const ForwardModel& fm, const StationData& station, int kind, double threshold,
                                   const InversionSettings& settings, const std::function<bool()>& keepGoing) {
    EquivalenceResult out;
    StationData own = station;
    ComputeStation(fm, own, true);
    out.modelError = own.misfit;
    if (kind < 0 || kind >= ParamKindCount || !own.paramPresent[static_cast<std::size_t>(kind)]) return out;
    // A NaN misfit also fails this test, giving no models.
    if (!(own.misfit <= threshold)) return out;

    InversionSettings set = settings;
    set.style = InversionStyle::Standart;
    set.iterations = EquivalenceIterations;
    set.lateral.enable = false;
    InversionCallbacks callbacks;
    // Forwarding keepGoing into the inversion's progress lets a stop end a running inversion, not
    // only the loop between inversions.
    if (keepGoing) callbacks.progress = [&](const InversionProgress&) { return keepGoing(); };

    // Each value of the kind, then each thickness, held at steps away from
    // the model while the rest is fitted again.
    for (int quantity : {kind, static_cast<int>(KindThickness)}) {
        const arofdouble& values = quantity == KindThickness ? own.thick : own.params[static_cast<std::size_t>(quantity)];
        for (std::size_t layer = 0; layer < values.size(); ++layer) {
            const arofbool& fixed = fixedFlags(own, quantity);
            if (layer < fixed.size() && fixed[layer]) continue;
            // Steps of 0 would stay at 0.
            if (!(values[layer] > 0.0)) continue;
            for (int direction : {1, -1}) {
                // Each direction restarts from the station's own model. Within a direction, s
                // carries over, so step k inverts from step k-1's fitted model.
                StationData s = own;
                arofbool& flags = fixedFlags(s, quantity);
                if (layer < flags.size()) flags[layer] = true;
                double v = values[layer];
                for (int step = 1; step <= EquivalenceSteps; ++step) {
                    if (keepGoing && !keepGoing()) {
                        out.stopped = true;
                        return out;
                    }
                    const ValueRange limits = set.absoluteLimits[static_cast<std::size_t>(quantity)];
                    const double next = std::clamp(direction > 0 ? v * EquivalenceFactor : v / EquivalenceFactor,
                                                   limits.low, limits.high);
                    // With v = 100 and an upper limit of 105, step 1 gives 105 and step 2 gives
                    // 105 again, which ends the direction.
                    if (next == v) break;  // at the kind's limit
                    v = next;
                    setModelValue(s, quantity, static_cast<int>(layer), v);
                    DepthsFromThicknesses(s);
                    const InversionResult r = InvertStation(fm, s, set, callbacks);
                    // When no inversion ran, the response is computed again, so ModelError
                    // reflects the stepped value.
                    if (!r.inverted) ComputeStation(fm, s, true);
                    if (r.stopped) {
                        out.stopped = true;
                        return out;
                    }
                    const double error = ModelError(s);
                    if (!(error <= threshold)) break;
                    EquivalentModel m;
                    m.steppedKind = quantity;
                    m.steppedLayer = static_cast<int>(layer);
                    m.step = direction * step;
                    // The analysed kind's values are stored even when a thickness was the one
                    // stepped.
                    m.values = s.params[static_cast<std::size_t>(kind)];
                    m.thick = s.thick;
                    m.error = error;
                    out.models.push_back(std::move(m));
                }
            }
        }
    }
    return out;
}

EquivalenceResult EquivalentModels(ProfileData& profile, int station, int kind, double threshold,
                                   const InversionSettings& settings, const std::function<bool()>& keepGoing) {
    if (station < 0 || static_cast<std::size_t>(station) >= profile.stations.size()) return {};
    return EquivalentModels(ensureForwardModel(profile), profile.stations[static_cast<std::size_t>(station)], kind,
                            threshold, settings, keepGoing);
}

}  // namespace telvor
