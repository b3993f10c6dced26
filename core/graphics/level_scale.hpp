#pragma once
// Level scales of the contoured pictures: the limits in use, the contour
// levels with their rounding and zero snapping, the colour of a value.

#include <string>
#include <vector>

#include "core/util/types.hpp"

namespace telvor {

struct ScaleRange {
    double low = 0.0;
    double high = 0.0;
    bool holds(double v) const { return v >= low && v <= high; }
};

// Admissible values per data kind and per layer parameter.
inline constexpr ScaleRange DataRange[3] = {{1e-8, 1e6}, {-1e5, 1e5}, {-1e5, 1e5}};
inline constexpr ScaleRange ParameterRange[2] = {{1e-4, 1e8}, {0.0, 90.0}};

// What decides the limits of a contour scale.
struct ScaleRequest {
    bool useUserLimits = false;
    double userMin = MissingValue;
    double userMax = MissingValue;
    bool logScale = false;
    double dataMin = 0.0;
    double dataMax = 0.0;
    // User limits must lie inside one of these; empty: any limits are admissible.
    std::vector<ScaleRange> admissible;
    // Regular grids skip the range test and widen a constant value by 100, not 10.
    bool regularGrid = false;
};

struct ScaleLimits {
    double scaleMin = 0.0;
    double scaleMax = 0.0;
    // The user limits as they stand afterwards: the range in use.
    double userMin = 0.0;
    double userMax = 0.0;
};

// Limits of the triangulated contour picture.
ScaleLimits contourScaleLimits(const ScaleRequest& r);

// Default limits of a picture's scale: the values between the 2nd and 98th
// percentiles, so a few extreme points do not squeeze the bulk of a profile
// into one band (they keep the end colours); logarithmic when `logByDefault`
// or when all values are positive and span two decades or more.
struct ReadableScale {
    double min = 0.0;
    double max = 0.0;
    bool log = false;
    bool constant = false;  // every value equal (or none): nothing to spread
};
ReadableScale readableScale(arofdouble values, bool logByDefault);

// `count` levels strictly inside scaleMin..scaleMax, spaced logarithmically
// when `logScale` and scaleMin > 0, rounded to the decimal of their gap, with
// a middle level between a negative and a positive neighbour set to 0.
arofdouble BuildLevelValues(double scaleMin, double scaleMax, int count, bool logScale);

// Index into the band colours (Levels.size() + 1 of them) of a value:
// 0 up to the first level, k + 1 above level k and up to level k + 1.
int bandIndexOf(double v, const arofdouble& levels);

// Decimals shown for level i of a colour bar.
int levelLabelDecimals(const arofdouble& levels, int i);
std::string levelLabel(const arofdouble& levels, int i);

}  // namespace telvor
