/*
 * Inline builders for small stations and profiles used by the editing and session tests.
 * layeredStation fills z, two parameter rows and thicknesses, then derives attributes and top
 * depths. layeredProfile repeats one layered model per station and adds fixed period, observation
 * and weight data.
 */
#pragma once
// Small layered stations and profiles for the editing and session tests.

#include <string>

#include "core/data/profile.hpp"
#include "core/editing/model_elements.hpp"

namespace telvor::test {

// thick has one entry fewer than the layers. normalizeAttributes runs before
// DepthsFromThicknesses, and the tops come out as z, z + thick[0] and so on: {2, 3, 4} at z = 0
// gives 0 2 5 9.
inline StationData layeredStation(arofdouble rho, arofdouble eps, arofdouble thick, double z = 0.0) {
    StationData s;
    s.z = z;
    s.params = {std::move(rho), std::move(eps)};
    s.thick = std::move(thick);
    s.paramPresent = {true, true};
    normalizeAttributes(s);
    DepthsFromThicknesses(s);
    return s;
}

// Stations "S1", "S2", ... at x = 10, 20, ... with the same n-layer model and
// a few observations.
inline ProfileData layeredProfile(int stations, int layers, int frequencies = 4) {
    // Periods are 0.01, 0.02, ... For each station, rho is 10, 20, ..., eps is 5, thicknesses are
    // 1.0, 1.1, ... and z is 0.5 per station index.
    ProfileData p;
    p.periods.resize(static_cast<std::size_t>(frequencies));
    for (int f = 0; f < frequencies; ++f) p.periods[f] = 0.01 * (f + 1);
    for (int i = 0; i < stations; ++i) {
        arofdouble rho(static_cast<std::size_t>(layers)), eps(static_cast<std::size_t>(layers), 5.0);
        arofdouble thick(static_cast<std::size_t>(layers - 1));
        for (int k = 0; k < layers; ++k) rho[k] = 10.0 * (k + 1);
        for (int k = 0; k + 1 < layers; ++k) thick[k] = 1.0 + 0.1 * k;
        StationData s = layeredStation(rho, eps, thick, 0.5 * i);
        s.name = "S" + std::to_string(i + 1);
        s.x = 10.0 * (i + 1);
        // Every data kind is present, observed as 1 + d at each frequency, calculated as 0 and
        // weighted 1.
        for (int d = 0; d < DataKindCount; ++d) {
            s.observed[d] = {arofdouble(static_cast<std::size_t>(frequencies), 1.0 + d)};
            s.calculated[d] = {arofdouble(static_cast<std::size_t>(frequencies), 0.0)};
            s.weights[d] = {arofdouble(static_cast<std::size_t>(frequencies), 1.0)};
            s.dataPresent[d] = true;
        }
        p.stations.push_back(std::move(s));
    }
    p.paramPresent = {true, true};
    return p;
}

}  // namespace telvor::test
