/*
 * Builds the one table that ties each settings-file key name to its field in a Settings record
 * and, for numbers, to the range a read value must fall in. Each entry stores a captureless
 * lambda, turned into a plain function pointer, that returns the address of its field in whatever
 * record it is given; so the table can be constexpr and still serve any record. The pointer type
 * inside the returned variant tells a caller whether the value is an int, double, bool or string.
 * Entries that give no range get ValueRange{}, whose ends are infinite, so any number passes.
 * settingKeys() hands the table out as a read-only span.
 */
#include "settings/settings_keys.hpp"

#include <array>

namespace telvor {

namespace {

namespace r = setting_ranges;

// Layout menu and combo boxes: their item indices.
constexpr ValueRange LayoutIndex{0, 3};
// Matches windowTileMode: 0 horizontal, 1 vertical.
constexpr ValueRange TileMode{0, 1};
// Matches divideType: 0 curve extremums, 1 incremental factor.
constexpr ValueRange DivideType{0, 1};
// Matches profileInversionStyle: 0 current, 1 start, 2 previous station model.
constexpr ValueRange StyleIndex{0, 2};
// Matches inversionStyle: 0 standard, 1 smooth, 2 focused, 3 Occam.
constexpr ValueRange InversionStyleIndex{0, 3};
// 0 (off) or the control's range; values between 0 and 1 are refused after reading.
constexpr ValueRange DepthResolutionRange{0, r::DepthSmoothing.high};

// The lambda captures nothing, so it converts to SettingField (*)(Settings&). The field's type
// picks the variant alternative: &s.layersNumber is int*, and &s.defaults[ThicknessRow].min is
// double*.
#define TELVOR_FIELD(expr) [](Settings& s) -> SettingField { return &s.expr; }

// Class template argument deduction takes the element type and the count from the initializers.
// The names are spelled exactly as the file stores them, odd case included
// ("parametersDefaultMin0" beside "ParametersDefaultMax0"). Renaming one would make existing files
// fall back to that key's default. Settings::runTime has no entry, so it is never read or written.
constexpr std::array keys{
    SettingKey{"ForwardModelDefaultFieldCurveIndex", TELVOR_FIELD(fieldCurveIndex)},
    SettingKey{"ForwardModelDefaultDivideType", TELVOR_FIELD(divideType), DivideType},
    SettingKey{"ForwardModelDefaultParamType", TELVOR_FIELD(paramType)},
    SettingKey{"ForwardModelDefaultDimensionType", TELVOR_FIELD(dimensionType)},
    SettingKey{"ForwardModelDefaultDimensionIndex", TELVOR_FIELD(dimensionIndex)},
    SettingKey{"ForwardModelDefaultLayer_numb", TELVOR_FIELD(layersNumber), r::LayersNumber},
    SettingKey{"ForwardModelDefaultThicknessKoeff", TELVOR_FIELD(thicknessFactor),
               r::ThicknessFactor},
    SettingKey{"ForwardModelDefaultParamKoeff", TELVOR_FIELD(parameterFactor), r::ParameterFactor},
    SettingKey{"parametersInitialValues0", TELVOR_FIELD(defaults[ResistivityRow].initial),
               ResistivityLimits},
    SettingKey{"parametersInitialValues1", TELVOR_FIELD(defaults[PermittivityRow].initial),
               PermittivityLimits},
    SettingKey{"thicknessinitialValue", TELVOR_FIELD(defaults[ThicknessRow].initial),
               ThicknessLimits},
    SettingKey{"parametersDefaultMin0", TELVOR_FIELD(defaults[ResistivityRow].min),
               ResistivityLimits},
    SettingKey{"parametersDefaultMin1", TELVOR_FIELD(defaults[PermittivityRow].min),
               PermittivityLimits},
    SettingKey{"ParametersDefaultMax0", TELVOR_FIELD(defaults[ResistivityRow].max),
               ResistivityLimits},
    SettingKey{"ParametersDefaultMax1", TELVOR_FIELD(defaults[PermittivityRow].max),
               PermittivityLimits},
    SettingKey{"MinThicknessDefault", TELVOR_FIELD(defaults[ThicknessRow].min), ThicknessLimits},
    SettingKey{"MaxThicknessDefault", TELVOR_FIELD(defaults[ThicknessRow].max), ThicknessLimits},
    SettingKey{"DefaultFixed0", TELVOR_FIELD(defaults[ResistivityRow].fixed)},
    SettingKey{"DefaultFixed1", TELVOR_FIELD(defaults[PermittivityRow].fixed)},
    SettingKey{"DefaultFixed2", TELVOR_FIELD(defaults[ThicknessRow].fixed)},
    SettingKey{"Invert0", TELVOR_FIELD(defaults[ResistivityRow].invert)},
    SettingKey{"Invert1", TELVOR_FIELD(defaults[PermittivityRow].invert)},
    SettingKey{"Invert2", TELVOR_FIELD(defaults[ThicknessRow].invert)},
    SettingKey{"ProgramStyle", TELVOR_FIELD(programStyle), LayoutIndex},
    SettingKey{"InversionMode", TELVOR_FIELD(inversionMode)},
    SettingKey{"time_autosaving", TELVOR_FIELD(autosaveMinutes), r::AutosaveMinutes},
    SettingKey{"isautosaving", TELVOR_FIELD(autosave)},
    SettingKey{"alpha", TELVOR_FIELD(smoothingFactor), r::SmoothingFactor},
    SettingKey{"MinRelerr", TELVOR_FIELD(minRelativeError), r::RmsValue},
    SettingKey{"maxiter", TELVOR_FIELD(maxIterations), r::Iterations},
    SettingKey{"LastPath", TELVOR_FIELD(lastPath)},
    SettingKey{"WindowTileMode", TELVOR_FIELD(windowTileMode), TileMode},
    SettingKey{"LinearAxisDivideStep", TELVOR_FIELD(linearAxisStep), r::LinearAxisStep},
    SettingKey{"DefaultFontName", TELVOR_FIELD(fontName)},
    SettingKey{"DefaultFontSize", TELVOR_FIELD(labelFontSize), r::FontSize},
    SettingKey{"LegendFontsize", TELVOR_FIELD(legendFontSize), r::FontSize},
    SettingKey{"eps_Alarm", TELVOR_FIELD(alarmError), r::AlarmError},
    SettingKey{"profinversionstyle", TELVOR_FIELD(profileInversionStyle), StyleIndex},
    SettingKey{"EscapeLocalMinima", TELVOR_FIELD(escapeLocalMinima)},
    SettingKey{"depthresolution", TELVOR_FIELD(depthResolution), DepthResolutionRange},
    SettingKey{"redlevel", TELVOR_FIELD(reductionLevel), r::ReductionError},
    SettingKey{"inversionstyle", TELVOR_FIELD(inversionStyle), InversionStyleIndex},
    SettingKey{"es", TELVOR_FIELD(focusThreshold), r::Threshold},
    SettingKey{"L2eps", TELVOR_FIELD(l2Eps)},
    SettingKey{"RobustWeights", TELVOR_FIELD(robustWeights)},
    SettingKey{"UpdateAddress", TELVOR_FIELD(updateAddress)},
    SettingKey{"occamlayers", TELVOR_FIELD(occamLayers), r::OccamLayers},
    SettingKey{"targeterror", TELVOR_FIELD(targetError), r::TargetError},
    SettingKey{"PhysicalDisplacement", TELVOR_FIELD(physicalDisplacement)},
};

#undef TELVOR_FIELD

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const SettingKey> settingKeys() {
    return keys;
}

}  // namespace telvor
