#pragma once
// Synthetic profiles for the benchmarks: the ground set-up with spacings 10
// and 20 m, 20 frequencies from 100 kHz down to 100 Hz, and stations over
// smoothly varying layered earths.

#include <cmath>
#include <filesystem>
#include <string>

#include "core/data/profile.hpp"
#include "core/session/open_profile.hpp"

namespace telvor::bench {

inline constexpr int FrequencyCount = 20;

struct BenchEarth {
    int stations = 1;
    int layers = 10;
    double spacing = 5.0;           // between stations, m
    double phasePerStation = 0.01;  // lateral change of the resistivities
    double thickPerStation = 0.0;   // lateral change of the thicknesses, m
    double observed = MissingValue; // value of every observation
    bool fixPermittivity = false;
};

inline ProfileData benchProfile(const BenchEarth& e) {
    ProfileData p;
    p.header = {0.0, 10.0, 20.0, 0.0};
    for (int i = 0; i < FrequencyCount; ++i) {
        const double f = 1e5 * std::pow(1e-3, static_cast<double>(i) / (FrequencyCount - 1));
        p.periods.push_back(std::sqrt(1.0 / f));
    }
    p.freqParams = {arofdouble(FrequencyCount, 1.0), arofdouble(FrequencyCount, 8.0)};
    const std::size_t n = static_cast<std::size_t>(e.layers);
    for (int s = 0; s < e.stations; ++s) {
        StationData st;
        st.name = std::to_string(s + 1);
        st.x = e.spacing * s;
        for (int l = 0; l < e.layers; ++l) {
            st.params[0].push_back(20.0 * (1.0 + 0.5 * std::sin(0.7 * l + e.phasePerStation * s)) *
                                   (l % 3 == 1 ? 0.2 : 3.0));
            st.params[1].push_back(1.0 + (l % 4));
            if (l + 1 < e.layers) st.thick.push_back(1.0 + 0.4 * l + e.thickPerStation * s);
        }
        for (int k = 0; k < ParamKindCount; ++k) {
            st.bounds[k].assign(n, complex{});
            st.limits[k].assign(n, complex{});
            st.fixed[k].assign(n, k == 1 && e.fixPermittivity);
        }
        const std::size_t t = n > 0 ? n - 1 : 0;
        st.thickBounds.assign(t, complex{});
        st.thickLimits.assign(t, complex{});
        st.thickFixed.assign(t, false);
        st.depthBounds.assign(n, complex{});
        st.depthLimits.assign(n, complex{});
        st.depthFixed.assign(n, false);
        DepthsFromThicknesses(st);
        for (int k = 0; k < DataKindCount; ++k) {
            st.observed[k].assign(1, arofdouble(FrequencyCount, e.observed));
            st.calculated[k].assign(1, arofdouble(FrequencyCount, MissingValue));
            st.weights[k].assign(1, arofdouble(FrequencyCount, 1.0));
        }
        st.dataPresent = {true, true, true};
        st.paramPresent = {true, true};
        p.stations.push_back(std::move(st));
    }
    return p;
}

// The re/im example profile opened as the program opens it (start models
// built, every station computed); empty when the file is not found.
inline const ProfileData& openedExample() {
    static const ProfileData opened = [] {
        ProfileData p;
        const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "profile_reim.tvd";
        openProfile(file.string(), p, StartModelSettings{}, {}, 1);
        return p;
    }();
    return opened;
}

}  // namespace telvor::bench
