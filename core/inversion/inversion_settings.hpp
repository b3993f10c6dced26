#pragma once
// The setup values the inversion engine works with, as a plain record: the
// program fills it from its settings, tests and the command line set it
// directly.

#include <array>

#include "core/data/profile.hpp"
#include "settings/settings_record.hpp"

namespace telvor {

enum class InversionStyle { Standart = 0, Smooth = 1, Focused = 2, Occam = 3 };
enum class ProfileStyle { CurrentStationModel = 0, StartStationModel = 1, PreviousStationModel = 2 };

// Quantities of the parameter list: the two layer parameters, thickness, and
// the data shift of the profile inversion.
inline constexpr int KindResistivity = 0;
inline constexpr int KindPermittivity = 1;
inline constexpr int KindThickness = 2;
inline constexpr int KindShift = 3;

struct InversionSettings {
    double smoothingFactor = 0.01;  // alpha
    InversionStyle style = InversionStyle::Standart;
    double focusThreshold = 0.01;   // tau
    int filterParameter = 0;        // 0 resistivity, 1 permittivity, -1 each parameter's own kind
    bool robust = true;
    int iterations = 50;
    double reductionLevel = 0.1;  // percent; smaller reductions count towards the stop
    double depthSmoothing = 2.0;  // delta; 0 when off
    ProfileStyle profileStyle = ProfileStyle::CurrentStationModel;
    // Which of resistivity, permittivity and thickness are inverted.
    std::array<bool, 3> invert{true, false, true};
    // Limits of values whose bounds are (0, 0).
    std::array<ValueRange, 3> absoluteLimits{ResistivityLimits, PermittivityLimits, ThicknessLimits};
    // The 1.5D window; with `enable` off the station is inverted alone.
    Inversion15dOptions lateral;
    // A profile run inverts a station stranded far above its neighbours'
    // errors again from their models (see local_minimum_escape.hpp).
    bool escapeLocalMinima = true;
    // "Occam": layers of the smooth model, and its target model error in
    // percent (0: automatic).
    int occamLayers = 25;
    double targetError = 0.0;
};

// The inversion part of the program's settings; out-of-range values are
// brought into the setup's ranges.
InversionSettings inversionSettingsFrom(const Settings& settings);

}  // namespace telvor
