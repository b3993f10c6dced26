#pragma once
// The program's settings as one plain record with its built-in defaults.
// No Qt here: core code includes this header to read the values it needs.

#include <array>
#include <limits>
#include <string>

namespace telvor {

// A closed interval; an infinite end means that side is open.
struct ValueRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    constexpr bool contains(double v) const { return v >= low && v <= high; }
};

// Absolute limits of model values. They bound the "Defaults" grid, and serve
// the inversion and the start model where a value has no bounds of its own.
inline constexpr ValueRange ResistivityLimits{0.0001, 1e8};
inline constexpr ValueRange PermittivityLimits{0.0, 90.0};
inline constexpr ValueRange ThicknessLimits{0.01, 27.0};

// Rows of the "Defaults" grid: the two layer parameters, then thickness.
inline constexpr int ResistivityRow = 0;
inline constexpr int PermittivityRow = 1;
inline constexpr int ThicknessRow = 2;
inline constexpr std::array<ValueRange, 3> AbsoluteLimits{ResistivityLimits, PermittivityLimits,
                                                          ThicknessLimits};

// What the setup controls accept; the file reader applies the same ranges.
namespace setting_ranges {
inline constexpr ValueRange LayersNumber{2, 60};
inline constexpr ValueRange ThicknessFactor{0.0001, 4};
inline constexpr ValueRange ParameterFactor{1, 5};
inline constexpr ValueRange AutosaveMinutes{1, 100};
inline constexpr ValueRange SmoothingFactor{-std::numeric_limits<double>::infinity(), 1};
inline constexpr ValueRange RmsValue{0.00001, 5};
inline constexpr ValueRange Iterations{3, 300};
inline constexpr ValueRange LinearAxisStep{0.01, 1000};
inline constexpr ValueRange FontSize{1, 15};
inline constexpr ValueRange AlarmError{0.1, 100};
inline constexpr ValueRange DepthSmoothing{1, 10};  // 0 stored when switched off
inline constexpr ValueRange ReductionError{0.00001, 10};
inline constexpr ValueRange Threshold{0.001, 1};
inline constexpr ValueRange WindowSize15d{0, 20};
inline constexpr ValueRange LayersNumber15d{1, 5};
inline constexpr ValueRange OccamLayers{5, 60};
inline constexpr ValueRange TargetError{0, 100};  // 0: automatic
inline constexpr ValueRange AnyNumber{};
}  // namespace setting_ranges

// One row of the "Defaults" grid: how the layers of a new model start.
struct LayerDefaults {
    double initial = 0.0;
    double min = 0.0;
    double max = 0.0;
    bool fixed = false;   // starts fixed in new models
    bool invert = false;  // takes part in inversion
    friend bool operator==(const LayerDefaults&, const LayerDefaults&) = default;
};

// Options of the lateral-constraint ("1.5D") inversion.
struct Inversion15dOptions {
    bool enable = false;
    int windowSize = 1;    // neighbouring stations on each side
    int layersNumber = 1;  // top layers free per neighbour
    bool invertThicknesses = true;
    double weighPower = 1.0;
    bool shiftReduce = false;
    friend bool operator==(const Inversion15dOptions&, const Inversion15dOptions&) = default;
};

struct Settings {
    // --- Start model ---------------------------------------------------------
    int fieldCurveIndex = 0;
    int divideType = 0;  // 0 curve extremums, 1 incremental factor
    int paramType = 0;
    int dimensionType = 0;
    int dimensionIndex = 0;
    int layersNumber = 4;
    double thicknessFactor = 0.3;
    double parameterFactor = 1.4;
    // Indexed by ResistivityRow, PermittivityRow, ThicknessRow.
    std::array<LayerDefaults, 3> defaults{{
        {100.0, 0.01, 1e6, false, true},
        {0.0, 0.0, 50.0, true, false},
        {0.3, 0.05, 3.0, false, true},
    }};

    // --- Shell ---------------------------------------------------------------
    int programStyle = 0;    // current window layout, 0..3
    int windowTileMode = 0;  // 0 horizontal, 1 vertical
    int autosaveMinutes = 10;
    bool autosave = false;
    std::string lastPath;  // last opened field data file
    double linearAxisStep = 0.5;
    std::string fontName = "Arial";
    int labelFontSize = 7;
    int legendFontSize = 10;
    double alarmError = 50.0;  // misfit in percent shown as an alarm
    std::string updateAddress;  // https address of the update archive; empty: no update check

    // --- Inversion -----------------------------------------------------------
    int inversionMode = 0;
    int inversionStyle = 0;         // 0 standard, 1 smooth, 2 focused, 3 Occam
    int profileInversionStyle = 0;  // 0 current, 1 start, 2 previous station model
    bool escapeLocalMinima = true;  // profile runs re-invert stranded stations
    double smoothingFactor = 0.01;
    double minRelativeError = 0.1;  // kept with the stop conditions, not consulted
    int maxIterations = 50;
    double depthResolution = 2.0;  // growth of damping with depth; 0 = off
    double reductionLevel = 0.1;   // minimum error reduction per iteration
    double focusThreshold = 0.01;
    bool l2Eps = false;
    bool robustWeights = true;
    int occamLayers = 25;      // layers of the smooth ("Occam") model
    double targetError = 0.0;  // its target model error, percent; 0 automatic
    bool physicalDisplacement = false;  // forward model: physical displacement currents in the earth

    // Kept only while the program runs; never written to the file.
    struct RunTime {
        int filterParameter = 0;  // 0 resistivity, 1 permittivity, -1 any
        Inversion15dOptions inversion15d;
        friend bool operator==(const RunTime&, const RunTime&) = default;
    } runTime;

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace telvor
