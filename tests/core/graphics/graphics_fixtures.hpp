#pragma once
// Small profiles built in code for the graphics tests.

#include <string>

#include "core/data/profile.hpp"

namespace telvor::test {

// A station with a layered model (depth tops, one value per layer) of both parameters.
inline StationData modelStation(const std::string& name, double x, const arofdouble& depth, const arofdouble& rho,
                                arofdouble eps = {}) {
    StationData s;
    s.name = name;
    s.x = x;
    s.z = depth.empty() ? 0.0 : depth.front();
    s.depth = depth;
    s.params[0] = rho;
    s.params[1] = eps.empty() ? arofdouble(rho.size(), 5.0) : eps;
    for (std::size_t k = 1; k < depth.size(); ++k) s.thick.push_back(depth[k] - depth[k - 1]);
    s.paramPresent = {true, true};
    return s;
}

// Stations x abscissas of observed values of kind 0 (value = 10 + station + abscissa index).
inline ProfileData dataProfile(int stations, int abscissas) {
    ProfileData p;
    for (int i = 0; i < abscissas; ++i) p.periods.push_back(0.001 * (i + 1));
    for (int g = 0; g < stations; ++g) {
        StationData s;
        s.name = "S" + std::to_string(g);
        s.x = 10.0 * g;
        arofdouble row;
        for (int i = 0; i < abscissas; ++i) row.push_back(10.0 + g + i);
        s.observed[0] = {row};
        s.dataPresent[0] = true;
        p.stations.push_back(s);
    }
    p.dataPresent[0] = true;
    return p;
}

}  // namespace telvor::test
