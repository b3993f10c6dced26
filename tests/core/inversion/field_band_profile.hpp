#pragma once
// Profiles of known layered earths observed as in the field: 16 frequencies
// from 316 Hz to 100 kHz, spacings 10 and 20 m on the ground, Gaussian noise
// in per cent of each component.

#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor::test {

inline constexpr int FieldBandFrequencies = 16;

inline ProfileData fieldBandProfile(const std::vector<LayeredModel>& models, double noise = 0.0, unsigned seed = 5,
                                    int style = 0) {
    ProfileData p = testing::setupProfile(0.0, 10.0, 20.0, style,
                                          testing::logFrequencies(316.2, 1e5, FieldBandFrequencies), 1.0, 8.0);
    for (std::size_t i = 0; i < models.size(); ++i)
        p.stations.push_back(modelStation(models[i], FieldBandFrequencies, 10.0 * static_cast<double>(i)));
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

// The earth of the checks: 100 / 10 / 300 Ohm m, the conductor from 2 to 4 m.
inline LayeredModel threeLayerEarth() { return {{100.0, 10.0, 300.0}, {0.0, 0.0, 0.0}, {2.0, 2.0}}; }

}  // namespace telvor::test
