#pragma once
// How typed values are taken into the settings: the rules of the setup
// window, usable without widgets (the command line applies them too).
// A refused value leaves the setting as it was; nothing is reported.

#include <string_view>

#include "settings/settings_record.hpp"

namespace telvor {

// A number edit: `text` is taken when it is a number within `range`, ends
// included. A comma is accepted as the decimal point.
bool takeNumber(std::string_view text, ValueRange range, double& value);

// A spin box: as takeNumber, and the number must be whole.
bool takeInteger(std::string_view text, ValueRange range, int& value);

// A Minimum/Maximum pair of the "Defaults" grid: taken only together, when
// both are numbers within `limits` and max > min.
bool takeLimitPair(std::string_view minText, std::string_view maxText, ValueRange limits,
                   double& min, double& max);

// The "Depth smoothing" check box with its value: off stores 0; on takes the
// value within its range, or keeps the previous one.
bool takeDepthSmoothing(bool checked, std::string_view text, double& depthResolution);

// The check box shows ticked when depth smoothing is on.
inline bool depthSmoothingOn(const Settings& s) {
    return s.depthResolution > 0.0;
}

// Whether values read from elsewhere (the settings file) obey the same rules.
bool validLimitPair(double min, double max, ValueRange limits);
bool validDepthResolution(double v);

}  // namespace telvor
