/*
 * Builds small set-up profiles for the forward tests. Frequencies are spaced evenly in log, sorted
 * descending, and stored as periods equal to sqrt(1/f). frequencyOf reverses that conversion. For
 * example, f = 100 gives a period of 0.1, and 1/0.1² gives back 100.
 */
#pragma once
// Small profiles with a chosen set-up for the forward-model tests.

#include <cmath>
#include <vector>

#include "core/data/profile.hpp"
#include "core/forward/forward_model.hpp"

namespace telvor::testing {

inline std::vector<double> logFrequencies(double lo, double hi, int n) {
    std::vector<double> f(n);
    // Each step multiplies by (hi/lo)^(1/(n-1)), so (100, 1e5, 7) gives 100, 316.2, 1000, … 1e5.
    // With n = 1 the exponent is 0 and only lo is returned.
    for (int i = 0; i < n; ++i) f[i] = lo * std::pow(hi / lo, n > 1 ? static_cast<double>(i) / (n - 1) : 0.0);
    return f;
}

// Periods ascending (frequencies descending), as after the set-up.
inline ProfileData setupProfile(double height, double r1, double r2, int style, std::vector<double> freqs,
                                double c1 = 1.0, double c2 = 1.0) {
    ProfileData p;
    p.header = {height, r1, r2, static_cast<double>(style)};
    std::sort(freqs.begin(), freqs.end(), std::greater<>());
    for (double f : freqs) p.periods.push_back(std::sqrt(1.0 / f));
    // Each of the two coefficient rows holds one entry per frequency, all equal to c1 or c2.
    p.freqParams = {arofdouble(freqs.size(), c1), arofdouble(freqs.size(), c2)};
    return p;
}

inline double frequencyOf(const ForwardModel& fm, int f) { return 1.0 / (fm.periods[f] * fm.periods[f]); }

}  // namespace telvor::testing
