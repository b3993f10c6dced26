/*
 * Derives the model section's layout and colour scale from a profile: which stations carry the
 * chosen parameter, the horizontal block each one covers, the relief outline over each block, the
 * depth range, and the limits, levels and band colours of the scale. SetStations runs the three
 * Build steps in a fixed order, and each step reads the fields the previous one stored. The depth
 * range is kept across calls until RefreshSection clears HasSection.
 */
#include "core/graphics/model_section.hpp"

#include <algorithm>
#include <cmath>

namespace telvor {

// Walks the segments in order and interpolates in the first one whose x range holds x; a vertical
// segment gives its first point's y. Example: points (0, 10) and (10, 30) at x = 5 give 20.
double polylineAt(const arofcomplex& line, double x) {
    if (line.empty()) return 0.0;
    if (x <= line.front().re) return line.front().im;
    if (x >= line.back().re) return line.back().im;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const complex& a = line[i];
        const complex& b = line[i + 1];
        if (x >= a.re && x <= b.re) return b.re == a.re ? a.im : a.im + (b.im - a.im) * (x - a.re) / (b.re - a.re);
    }
    return line.back().im;
}

// A station counts only when the parameter index is valid, the parameter is marked present, and
// both its values and its depths are nonempty. Later code reads depth.front() and depth.back() of
// every column, which this guarantees to exist.
bool ModelSection::usesParameter(const StationData& s) const {
    if (Parameter < 0 || Parameter >= ParamKindCount) return false;
    return s.paramPresent[static_cast<std::size_t>(Parameter)] &&
           !s.params[static_cast<std::size_t>(Parameter)].empty() && !s.depth.empty();
}

// Order matters: the scale limits read columnStations from BuildColumns, and the levels read
// ScaleMin and ScaleMax from BuildScaleLimits.
void ModelSection::SetStations(const ProfileData& profile, const arofcomplex& relief) {
    BuildColumns(profile, relief);
    BuildScaleLimits(profile);
    BuildLevels();
}

void ModelSection::BuildColumns(const ProfileData& profile, const arofcomplex& relief) {
    const auto& st = profile.stations;
    columnStations.clear();
    for (int i = 0; i < static_cast<int>(st.size()); ++i)
        if (usesParameter(st[static_cast<std::size_t>(i)])) columnStations.push_back(i);
    // Every station first gets the interval (-1, -2), whose right end lies left of its left end,
    // and an empty outline; only column stations are filled in below.
    Blocks.assign(st.size(), complex{-1.0, -2.0});
    TopOutlines.assign(st.size(), arofcomplex{});
    if (columnStations.empty()) {
        HasSection = false;
        return;
    }
    const double firstX = st.front().x, lastX = st.back().x;
    const std::size_t n = columnStations.size();
    auto xOf = [&](std::size_t k) { return st[static_cast<std::size_t>(columnStations[k])].x; };
    // A single column spans the whole profile. When the profile has only that station, the block
    // is x ± |x|/2, so x = 100 gives (50, 150); x = 0 would give an empty block, so it becomes
    // (-1, 1).
    if (n == 1) {
        const double x = xOf(0);
        complex b{firstX, lastX};
        if (st.size() == 1) {
            b = {x - std::fabs(x) / 2, x + std::fabs(x) / 2};
            if (b.re == b.im) b = {-1.0, 1.0};
        }
        Blocks[static_cast<std::size_t>(columnStations[0])] = b;
    } else {
        // Blocks meet halfway between neighbouring columns, and the outer ones reach the profile's
        // first and last station. Example: columns at x = 0, 10, 30 give (0, 5), (5, 20), (20,
        // 30).
        for (std::size_t k = 0; k < n; ++k) {
            const double left = k == 0 ? firstX : (xOf(k - 1) + xOf(k)) / 2;
            const double right = k + 1 == n ? lastX : (xOf(k) + xOf(k + 1)) / 2;
            Blocks[static_cast<std::size_t>(columnStations[k])] = {left, right};
        }
    }
    // Each outline starts and ends at the block edges, with the relief interpolated there, and
    // holds the relief points strictly inside. With fewer than two relief points the outlines stay
    // empty.
    if (relief.size() >= 2) {
        for (int s : columnStations) {
            const complex b = Blocks[static_cast<std::size_t>(s)];
            arofcomplex outline{{b.re, polylineAt(relief, b.re)}};
            for (const complex& p : relief)
                if (p.re > b.re && p.re < b.im) outline.push_back(p);
            outline.push_back({b.im, polylineAt(relief, b.im)});
            TopOutlines[static_cast<std::size_t>(s)] = outline;
        }
    }
    // Runs only when no range is kept. The range goes from the shallowest model top to the deepest
    // top of a last layer.
    if (!HasSection) {
        MinDepth = 1e300;
        MaxDepth = -1e300;
        for (int s : columnStations) {
            const arofdouble& d = st[static_cast<std::size_t>(s)].depth;
            MinDepth = std::min(MinDepth, d.front());
            MaxDepth = std::max(MaxDepth, d.back());
        }
        // Half-spaces only: show some ground below the top all the same.
        if (!(MaxDepth > MinDepth)) MaxDepth = MinDepth + 10.0;
    }
    LeftX = Blocks[static_cast<std::size_t>(columnStations.front())].re;
    RightX = Blocks[static_cast<std::size_t>(columnStations.back())].im;
    HasSection = true;
}

void ModelSection::BuildScaleLimits(const ProfileData& profile) {
    DataMin = 1e10;
    DataMax = -1e10;
    for (int s : columnStations)
        for (double v : profile.stations[static_cast<std::size_t>(s)].params[static_cast<std::size_t>(Parameter)]) {
            if (v == MissingValue || !std::isfinite(v)) continue;
            DataMin = std::min(DataMin, v);
            DataMax = std::max(DataMax, v);
        }
    // The scale kind follows the parameter only while the user limits are unset.
    if (UserMin == MissingValue) LogScale = ParameterScaleKind(Parameter) == 0;
    const ScaleRange range = ParameterRange[Parameter == 1 ? 1 : 0];
    // User limits are used only when asked for, ordered, both set, inside the parameter's
    // admissible range and, for a log scale, positive. Otherwise UserMin and UserMax are
    // overwritten with the data limits, and negative values are raised to 0.
    const bool userOk = (UserMin > 0 || !LogScale) && UseUserLimits && UserMin < UserMax && UserMax != MissingValue &&
                        range.holds(UserMin) && range.holds(UserMax);
    if (userOk) {
        ScaleMin = std::max(0.0, UserMin);
        ScaleMax = std::max(0.0, UserMax);
    } else {
        ScaleMin = UserMin = std::max(0.0, DataMin);
        ScaleMax = UserMax = std::max(0.0, DataMax);
    }
    // A range reaching down to 0 cannot be logarithmic. A constant positive value v becomes
    // v..10v, so 5 gives 5..50; a constant 0 becomes 0..10.
    if (ScaleMax != ScaleMin && ScaleMin <= 0) {
        LogScale = false;
    } else if (ScaleMax == ScaleMin && ScaleMin != 0) {
        ScaleMax *= 10;
        ScaleMin = ScaleMax / 10;
    } else if (ScaleMax == ScaleMin) {
        ScaleMax = 10;
    }
    // Finally both limits are held inside the parameter's admissible range.
    ScaleMax = std::min(ScaleMax, range.high);
    ScaleMin = std::max(ScaleMin, range.low);
}

void ModelSection::BuildLevels() {
    Levels = BuildLevelValues(ScaleMin, ScaleMax, Numlevels, LogScale && ScaleMax > 0);
    FillColors = pal.interpolated(Numlevels);
}

// With no colours yet the result is white; a band index past the last colour takes the last one.
int ModelSection::colourOf(double v) const {
    if (FillColors.empty()) return 0xFFFFFF;
    const int k = bandIndexOf(v, Levels);
    return FillColors[static_cast<std::size_t>(std::min<int>(k, static_cast<int>(FillColors.size()) - 1))];
}

}  // namespace telvor
