#pragma once
// Start models: a layered model read off a station's own apparent-resistivity
// curve ("curve extremums") or laid down with geometrically growing
// thicknesses and default values ("incremental factor").

#include <array>

#include "core/data/profile.hpp"
#include "settings/settings_record.hpp"

namespace telvor {

enum class StartModelMethod { CurveExtremums = 0, IncrementalFactor = 1 };

// How the values of a data kind are drawn, which decides how a curve is
// smoothed and interpolated.
enum class AxisScale { Logarithmic = 0, Linear = 1, SignedLog = 2 };

struct DataAxis {
    AxisScale scale = AxisScale::Logarithmic;
    ValueRange accepted{};        // values outside are not part of the curve
    double signedLogScale = 0.0;  // station's scale; <= 0: 1 % of the curve's largest |value|
};

// The setup values a start model is built from.
struct StartModelSettings {
    StartModelMethod method = StartModelMethod::CurveExtremums;
    int layers = 4;                // largest number (extremums) or number (incremental) of layers
    double parameterFactor = 1.4;  // contrast of the values read off the curve
    double thicknessFactor = 0.3;  // ratio of successive thicknesses, scale of curve thicknesses
    std::array<double, ParamKindCount> initialValue{100.0, 0.0};
    double initialThickness = 0.3;
    std::array<bool, ParamKindCount> fixed{false, true};
    bool thicknessFixed = false;
    std::array<ValueRange, ParamKindCount> absoluteLimits{ResistivityLimits, PermittivityLimits};
    // Data kind each layer parameter is read from (-1: none).
    std::array<int, ParamKindCount> sourceKind{0, -1};
    std::array<DataAxis, DataKindCount> axes{
        DataAxis{AxisScale::Logarithmic, {}, 0.0},
        DataAxis{AxisScale::SignedLog, {}, 0.0},
        DataAxis{AxisScale::Linear, {}, 0.0},
    };
};

// The start-model part of the program's settings; values outside the
// setup's ranges are brought into them (any method but 1 counts as 0).
StartModelSettings startModelSettingsFrom(const Settings& settings);

// A curve of one data kind: abscissae strictly increasing, values valid.
struct StationCurve {
    arofdouble x;
    arofdouble v;
    int kind = -1;  // the data kind it was taken from, -1 when the station has none
};

// The points (pseudoDepth, observed row 0) of kind `kind` (the station's first
// present kind when it lacks `kind`) in frequency order that are present,
// finite, accepted by the kind's axis (positive on a logarithmic one) and lie
// right of the last kept point.
StationCurve stationCurve(const StationData& station, int kind, const StartModelSettings& settings);

// Index 0, every index where the direction of the curve changes (a step
// between equal values counts as falling), and the last index.
std::vector<int> turningPoints(const arofdouble& y);

// Replaces the station's layers, values, thicknesses, depths, fixed flags,
// bounds and limits by its start model. The caller raises the model-changed
// notification.
void BuildStartModel(StationData& station, const StartModelSettings& settings);

// Start models of every station ("ReConstruct models").
void buildStartModels(ProfileData& profile, const StartModelSettings& settings);

}  // namespace telvor
