/*
 * Applies the setup window's rules to typed text. Each take function parses into a local, checks
 * it, and writes to its output only on success, so refused text leaves the setting as it was.
 * Every parse goes through parseInRange, which trims, parses and tests the range with both ends
 * included. validLimitPair and validDepthResolution apply the same checks to values that are
 * already numbers.
 */
#include "settings/settings_rules.hpp"

#include <cmath>
#include <limits>

#include "core/util/text.hpp"

namespace telvor {

namespace {

// The plain parse followed by our own bounds check: a range starting at 0
// (window size, permittivity) is a real bound here, not "open".
bool parseInRange(std::string_view text, ValueRange range, double& v) {
    // Text that parseNumber cannot read yields a value isMissing reports, and that value is
    // refused.
    v = parseNumber(trimmed(text));
    return !isMissing(v) && range.contains(v);
}

}  // namespace

bool takeNumber(std::string_view text, ValueRange range, double& value) {
    double v = 0.0;
    if (!parseInRange(text, range, v)) return false;
    value = v;
    return true;
}

bool takeInteger(std::string_view text, ValueRange range, int& value) {
    double v = 0.0;
    // A value in range but not whole is refused, for example "12.5".
    if (!parseInRange(text, range, v) || v != std::trunc(v)) return false;
    // Needed when the range is open: with ValueRange{}, 3e9 would pass the range check, and
    // casting it to int is undefined behaviour.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

bool validLimitPair(double min, double max, ValueRange limits) {
    // The comparison is strict, so a pair such as (5, 5) is refused.
    return limits.contains(min) && limits.contains(max) && max > min;
}

bool takeLimitPair(std::string_view minText, std::string_view maxText, ValueRange limits,
                   double& min, double& max) {
    double lo = 0.0;
    double hi = 0.0;
    // Both texts are checked before either output is written, so a bad maximum leaves the minimum
    // unchanged as well.
    if (!parseInRange(minText, limits, lo) || !parseInRange(maxText, limits, hi)) return false;
    if (!validLimitPair(lo, hi, limits)) return false;
    min = lo;
    max = hi;
    return true;
}

bool validDepthResolution(double v) {
    // 0 means off; otherwise 1 to 10. So 0.5 is refused.
    return v == 0.0 || setting_ranges::DepthSmoothing.contains(v);
}

bool takeDepthSmoothing(bool checked, std::string_view text, double& depthResolution) {
    // When unchecked, the text is ignored entirely and the call always succeeds.
    if (!checked) {
        depthResolution = 0.0;
        return true;
    }
    return takeNumber(text, setting_ranges::DepthSmoothing, depthResolution);
}

}  // namespace telvor
