/*
 * Decides the value range of the contour levels and the levels themselves. contourScaleLimits
 * chooses usable user limits or the data range and widens a constant range. BuildLevelValues
 * spaces the levels strictly inside that range, rounds each to a power of ten matching its
 * spacing, and may snap one level to zero. bandIndexOf and levelLabel map values to bands and
 * levels to text. readableScale proposes a range from the 2nd and 98th percentiles.
 */
#include "core/graphics/level_scale.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace telvor {

namespace {

bool userLimitsUsable(const ScaleRequest& r) {
    if (!r.useUserLimits) return false;
    if (r.userMin == MissingValue || r.userMax == MissingValue) return false;
    if (!(r.userMax > r.userMin)) return false;
    if (r.logScale && !(r.userMin > 0)) return false;
    // Both limits must fall in the same admissible range. A regular grid, or an empty list,
    // accepts any limits that passed the checks above.
    if (r.regularGrid || r.admissible.empty()) return true;
    return std::any_of(r.admissible.begin(), r.admissible.end(), [&](const ScaleRange& a) {
        return a.holds(r.userMin) && a.holds(r.userMax);
    });
}

// Rounds v to a multiple of 10^p without the representation error of
// multiplying by a negative power of ten.
double roundToPower(double v, int p) {
    if (p >= 0) {
        // For a negative p the value is multiplied and divided by 10^−p instead. For example,
        // 0.1234 with p = −2 gives round(12.34) / 100 = 0.12.
        const double m = std::pow(10.0, p);
        return std::round(v / m) * m;
    }
    const double m = std::pow(10.0, -p);
    return std::round(v * m) / m;
}

}  // namespace

ScaleLimits contourScaleLimits(const ScaleRequest& r) {
    ScaleLimits s;
    if (userLimitsUsable(r)) {
        s.scaleMin = r.userMin;
        s.scaleMax = r.userMax;
    } else {
        s.scaleMin = r.dataMin;
        s.scaleMax = r.dataMax;
    }
    // A constant range is widened around its value. 5 on scattered data becomes 0.5 to 50. −5
    // gives −0.5 and −50, which are then swapped.
    if (s.scaleMin == s.scaleMax) {
        const double f = r.regularGrid ? 100.0 : 10.0;
        if (s.scaleMin == 0.0) {
            // Nothing to scale by: keep zero in the middle band.
            s.scaleMin = -1.0;
            s.scaleMax = 1.0;
        } else {
            s.scaleMin /= f;
            s.scaleMax *= f;
            // A negative constant would otherwise turn the range over.
            if (s.scaleMin > s.scaleMax) std::swap(s.scaleMin, s.scaleMax);
        }
    }
    // The user limits are replaced by the effective scale, so they always describe what was used.
    s.userMin = s.scaleMin;
    s.userMax = s.scaleMax;
    return s;
}

ReadableScale readableScale(arofdouble values, bool logByDefault) {
    ReadableScale s;
    // Missing and non-finite values are ignored. If none remain, the result is marked constant
    // with its default range.
    std::erase_if(values, [](double v) { return v == MissingValue || !std::isfinite(v); });
    if (values.empty()) {
        s.constant = true;
        return s;
    }
    std::sort(values.begin(), values.end());
    const double lo = values.front(), hi = values.back();
    // A log scale is used only when every value is positive, and then either by default or when
    // the data span at least two decades.
    s.log = lo > 0 && (logByDefault || hi / lo >= 100);
    s.constant = lo == hi;
    // Nearest-rank percentile. With 101 values, at(0.02) is index 2 and at(0.98) is index 98.
    auto at = [&](double q) { return values[static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)))]; };
    s.min = at(0.02);
    s.max = at(0.98);
    // When the percentiles coincide, the full minimum and maximum are used instead.
    if (!(s.max > s.min)) {
        s.min = lo;
        s.max = hi;
    }
    return s;
}

arofdouble BuildLevelValues(double scaleMin, double scaleMax, int count, bool logScale) {
    arofdouble levels;
    if (count <= 0) return levels;
    const bool useLog = logScale && scaleMin > 0 && scaleMax > 0;
    const double lo = useLog ? std::log(scaleMin) : scaleMin;
    const double hi = useLog ? std::log(scaleMax) : scaleMax;
    levels.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Levels divide the range into count + 1 equal steps and exclude both ends. From 0 to 100
        // with count 4 they are 20, 40, 60 and 80.
        double v = lo + (hi - lo) * (i + 1) / (count + 1);
        if (useLog) v = std::exp(v);
        levels[static_cast<std::size_t>(i)] = v;
    }
    const arofdouble raw = levels;
    for (int i = 0; i < count; ++i) {
        const double l = raw[static_cast<std::size_t>(i)];
        if (l == 0.0) continue;
        double gap;
        if (count == 1) {
            // One level: the distance to the nearer end of the scale.
            gap = std::min(l - scaleMin, scaleMax - l);
        } else if (i + 1 < count) {
            gap = raw[static_cast<std::size_t>(i) + 1] - l;
        } else {
            gap = l - raw[static_cast<std::size_t>(i) - 1];
        }
        if (!(gap > 0) || !std::isfinite(gap)) continue;
        // Rounds to the smaller power of ten of the gap and of the level itself. For 23.7 with a
        // gap of 20, min(1.30, 1.37) floors to 1, giving 20.
        const double e = std::floor(std::min(std::log10(gap), std::log10(std::fabs(l))));
        if (!std::isfinite(e)) continue;
        levels[static_cast<std::size_t>(i)] = roundToPower(l, static_cast<int>(e));
    }
    // A level whose neighbours lie on either side of zero becomes 0. Two
    // levels can qualify (the last negative and the first positive one): the
    // one nearer zero is moved, so no sliver of a band is left beside zero.
    int snap = -1;
    for (int i = 1; i + 1 < count; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (!(levels[u - 1] < 0 && levels[u + 1] > 0)) continue;
        if (snap < 0 || std::fabs(levels[u]) < std::fabs(levels[static_cast<std::size_t>(snap)])) snap = i;
    }
    if (snap >= 0) levels[static_cast<std::size_t>(snap)] = 0.0;
    return levels;
}

int bandIndexOf(double v, const arofdouble& levels) {
    const int n = static_cast<int>(levels.size());
    if (n == 0) return 0;
    // A value equal to a level falls in the band below it, matching the (lo, hi] clipping of
    // bands.
    if (v <= levels.front()) return 0;
    if (v > levels.back()) return n;
    // First level not below v: the band that ends there.
    const auto it = std::lower_bound(levels.begin(), levels.end(), v);
    return static_cast<int>(it - levels.begin());
}

int levelLabelDecimals(const arofdouble& levels, int i) {
    const int n = static_cast<int>(levels.size());
    if (i < 0 || i >= n) return 0;
    const double l = levels[static_cast<std::size_t>(i)];
    if (l == 0.0 || n < 2) return 0;
    const double gap = i > 0 ? l - levels[static_cast<std::size_t>(i) - 1]
                             : levels[1] - l;
    const double g = std::fabs(gap);
    if (!(g > 0)) return 0;
    // Decimals follow the smaller power of ten of the gap and the level. Levels 0.1 and 0.2 give p
    // = −1, so one decimal.
    const double p = std::floor(std::min(std::log10(g), std::log10(std::fabs(l))));
    if (!std::isfinite(p) || p >= 0) return 0;
    return static_cast<int>(-p);
}

std::string levelLabel(const arofdouble& levels, int i) {
    if (i < 0 || i >= static_cast<int>(levels.size())) return {};
    char buf[64];
    // The precision comes from levelLabelDecimals, so labels show as many decimals as the level
    // spacing needs.
    std::snprintf(buf, sizeof buf, "%.*f", levelLabelDecimals(levels, i), levels[static_cast<std::size_t>(i)]);
    return buf;
}

}  // namespace telvor
