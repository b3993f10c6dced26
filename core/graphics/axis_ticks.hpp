#pragma once
// Tick marks and labels of the section axes.

#include <string>
#include <vector>

namespace telvor {

struct AxisTick {
    double value = 0.0;
    bool major = true;
    std::string label;  // majors only
};

// Majors at 1, 2 or 5 times a power of ten, at least `minSpacing` apart over
// `pixels`, with one minor tick between neighbouring majors.
std::vector<AxisTick> linearTicks(double lo, double hi, double pixels, double minSpacing);

// Majors at the decades (and at 2 and 5 when the range spans less than two
// decades), minors at the other integer multiples.
std::vector<AxisTick> logTicks(double lo, double hi);

}  // namespace telvor
