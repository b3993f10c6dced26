/*
 * Places axis ticks in data units. Linear axes get majors at a 1-2-5 step with one minor halfway
 * between, walked in half steps. Log axes get a tick at every integer multiple of each decade in
 * range. Only majors get labels from tickLabel.
 */
#include "core/graphics/axis_ticks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace telvor {

namespace {

std::string tickLabel(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, decimals), v);
    std::string s(buf);
    // A small negative value printed with few decimals, such as -0.2 at 0 decimals, comes out as
    // "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::vector<AxisTick> linearTicks(double lo, double hi, double pixels, double minSpacing) {
    std::vector<AxisTick> ticks;
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || pixels <= 0) return ticks;
    // The data span covered by minSpacing pixels. E.g. 0..100 over 500 pixels at 40 px gives 8 and
    // p = 1; 1, 2 and 5 are all below 8, so the step stays 10.
    const double wanted = (hi - lo) * std::max(minSpacing, 1.0) / pixels;
    const double p = std::pow(10.0, std::floor(std::log10(wanted)));
    double step = 10 * p;
    for (double m : {1.0, 2.0, 5.0})
        if (m * p >= wanted) {
            step = m * p;
            break;
        }
    // Enough decimals to print the step: 0.2 gives 1 and 10 gives 0. The 1e-9 absorbs rounding in
    // log10.
    const int decimals = static_cast<int>(std::max(0.0, -std::floor(std::log10(step) + 1e-9)));
    const double first = std::ceil(lo / step - 1e-9) * step;
    for (double v = first - step / 2; v <= hi + step * 1e-9; v += step / 2) {
        if (v < lo - step * 1e-9) continue;
        // Snapping to the nearest half step keeps values exact despite the summed loop variable.
        // Even multiples are majors, so 0..100 with step 10 yields 21 ticks, 11 of them labelled.
        const double k = std::round(v / (step / 2));
        const bool major = std::fmod(std::fabs(k), 2.0) == 0.0;
        const double value = k * step / 2;
        ticks.push_back({value, major, major ? tickLabel(value, decimals) : std::string{}});
        if (ticks.size() > 1000) break;
    }
    return ticks;
}

std::vector<AxisTick> logTicks(double lo, double hi) {
    std::vector<AxisTick> ticks;
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return ticks;
    // E.g. 3..40 spans 1.1 decades, so 5, 10 and 20 are also majors. Labels below 1 get -d
    // decimals, so 0.02 prints as "0.02".
    const bool dense = std::log10(hi / lo) < 2.0;
    const int d0 = static_cast<int>(std::floor(std::log10(lo))), d1 = static_cast<int>(std::ceil(std::log10(hi)));
    for (int d = d0; d <= d1 && ticks.size() < 1000; ++d) {
        const double base = std::pow(10.0, d);
        for (int m = 1; m <= 9; ++m) {
            const double v = m * base;
            if (v < lo * (1 - 1e-12) || v > hi * (1 + 1e-12)) continue;
            const bool major = m == 1 || (dense && (m == 2 || m == 5));
            ticks.push_back({v, major, major ? tickLabel(v, std::max(0, -d)) : std::string{}});
        }
    }
    return ticks;
}

}  // namespace telvor
