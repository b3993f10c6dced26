/*
 * Writes one whitespace-separated row per layer of each station's model: position, depth below the
 * model top as a negative number, and one value per parameter kind, under a header naming the
 * columns. The text is saved through writeFileAtomically, and a kind flagged in logScale is
 * written as log10 with a log_ prefix in its header.
 */
#include "core/data/grid_export.hpp"

#include <cmath>

#include "core/util/text.hpp"

namespace telvor {

std::string modelGridText(const ProfileData& profile, const std::array<bool, ParamKindCount>& logScale) {
    static const char* const names[ParamKindCount] = {"Resistivity", "Permebility"};
    std::string out = "X Z";
    for (int k = 0; k < ParamKindCount; ++k) out += std::string(logScale[k] ? " log_" : " ") + names[k];
    out += '\n';
    for (const StationData& s : profile.stations) {
        const int n = s.layerCount();
        // A station with no layers, or whose depth list length differs from its layer count, gives
        // no rows.
        if (n == 0 || static_cast<int>(s.depth.size()) != n) continue;
        for (int k = 0; k < n; ++k) {
            // Inner layers are sampled a third of the way down; the half-space at its top.
            const double z = k + 1 < n ? -(s.depth[k] + s.thick[k] / 3.0) : -s.depth[k];
            out += formatNumber(1, true, s.x) + ' ' + formatNumber(2, true, z);
            for (int q = 0; q < ParamKindCount; ++q) {
                const double v = s.params[q][k];
                out += ' ' + formatNumber(2, true, logScale[q] ? std::log10(v) : v);
            }
            out += '\n';
        }
    }
    return out;
}

IoResult exportModelGrid(const std::string& fileName, const ProfileData& profile,
                         const std::array<bool, ParamKindCount>& logScale) {
    return writeFileAtomically(fileName, modelGridText(profile, logScale));
}

}  // namespace telvor
