/*
 * Picks extremes under a sign filter, finds a robust centre by dropping outliers one at a time,
 * smooths with three-point weights and maps values through a signed logarithm and back. The
 * helpers do not depend on one another.
 */
#include "core/util/value_lists.hpp"

#include <cmath>

#include "core/util/complex_math.hpp"

namespace telvor {

namespace {

// MissingValue and NaN are never eligible. Zero fails both sign modes, so it counts only in mode
// 0.
bool eligible(double v, int mode) {
    if (v == MissingValue || std::isnan(v)) return false;
    if (mode == 1) return v > 0.0;
    if (mode == 2) return v < 0.0;
    return true;
}

}  // namespace

double ListMax(const arofdouble& list, int mode) {
    double best = -1e20;
    bool found = false;
    for (double v : list) {
        if (!eligible(v, mode)) continue;
        if (!found || v > best) best = v;
        found = true;
    }
    return best;
}

double ListMin(const arofdouble& list, int mode) {
    double best = 1e20;
    bool found = false;
    for (double v : list) {
        if (!eligible(v, mode)) continue;
        if (!found || v < best) best = v;
        found = true;
    }
    return best;
}

double CentralValue(const arofdouble& list) {
    arofdouble active;
    active.reserve(list.size());
    for (double v : list)
        if (v != MissingValue && std::isfinite(v)) active.push_back(v);
    if (active.empty()) return MissingValue;
    // Each pass drops the entry farthest from the current mean, so the cost grows with the square
    // of the count. With {1, 2, 10}, 10 goes first. Then {1, 2} ties at 0.5 from 1.5, index 0 is
    // dropped, and the result is 2.
    while (active.size() > 1) {
        double sum = 0.0;
        for (double v : active) sum += v;
        const double mean = sum / static_cast<double>(active.size());
        std::size_t far = 0;
        for (std::size_t i = 1; i < active.size(); ++i)
            if (std::fabs(active[i] - mean) > std::fabs(active[far] - mean)) far = i;
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(far));
    }
    return active.front();
}

arofdouble WeightedSmooth3(const arofdouble& list, double a) {
    const std::size_t n = list.size();
    if (n <= 3) return list;
    arofdouble out(n);
    // With a = 2 and {3, 6, 9, 12}, out[0] = (6 + 6) / 3 = 4 and out[1] = (12 + 3 + 9) / 4 = 6.
    out[0] = (a * list[0] + list[1]) / (a + 1.0);
    for (std::size_t i = 1; i + 1 < n; ++i)
        out[i] = (a * list[i] + list[i - 1] + list[i + 1]) / (a + 2.0);
    out[n - 1] = (a * list[n - 1] + list[n - 2]) / (a + 1.0);
    return out;
}

// log1p/expm1 keep full precision for values far below s, where
// log10(1 + t) would round t away.
constexpr double ln10 = 2.302585092994045684;

// Dividing the natural log by ln10 gives log10. For example, x = 9 and s = 1 gives 1.
double SignedLog(double x, double s) { return sign(x) * std::log1p(std::fabs(x) / s) / ln10; }

double SignedLogInverse(double y, double s) { return sign(y) * std::expm1(std::fabs(y) * ln10) * s; }

}  // namespace telvor
