/*
 * Builds the engine's setup from the program's settings record in one pass. Each numeric value is
 * clamped into its setting range, and each integer style code is mapped onto its enum, with any
 * unknown code falling back to the enum's first value. The invert flags and absolute limits are
 * then copied per kind.
 */
#include "core/inversion/inversion_settings.hpp"

#include <algorithm>

namespace telvor {

InversionSettings inversionSettingsFrom(const Settings& s) {
    InversionSettings st;
    // Only the upper end of the range is enforced here, so a value below its low end, including
    // zero or a negative one, passes through unchanged.
    st.smoothingFactor = std::min(s.smoothingFactor, setting_ranges::SmoothingFactor.high);
    st.style = s.inversionStyle == 1   ? InversionStyle::Smooth
               : s.inversionStyle == 2 ? InversionStyle::Focused
               : s.inversionStyle == 3 ? InversionStyle::Occam
                                       : InversionStyle::Standart;
    st.focusThreshold =
        std::clamp(s.focusThreshold, setting_ranges::Threshold.low, setting_ranges::Threshold.high);
    // Any code other than 1 or -1 becomes 0, the resistivity filter.
    st.filterParameter = s.runTime.filterParameter == 1 ? 1 : s.runTime.filterParameter == -1 ? -1 : 0;
    st.robust = s.robustWeights;
    st.iterations = std::clamp(s.maxIterations, static_cast<int>(setting_ranges::Iterations.low),
                               static_cast<int>(setting_ranges::Iterations.high));
    st.reductionLevel =
        std::clamp(s.reductionLevel, setting_ranges::ReductionError.low, setting_ranges::ReductionError.high);
    // A depth resolution of zero or less turns depth smoothing off (0) rather than raising it to
    // the range's low end.
    st.depthSmoothing = s.depthResolution > 0.0 ? std::clamp(s.depthResolution, setting_ranges::DepthSmoothing.low,
                                                             setting_ranges::DepthSmoothing.high)
                                                : 0.0;
    st.profileStyle = s.profileInversionStyle == 1   ? ProfileStyle::StartStationModel
                      : s.profileInversionStyle == 2 ? ProfileStyle::PreviousStationModel
                                                     : ProfileStyle::CurrentStationModel;
    // The whole 1.5D option block is copied first, and only its window size and layer count are
    // clamped afterwards; its other fields pass through as set.
    st.lateral = s.runTime.inversion15d;
    st.escapeLocalMinima = s.escapeLocalMinima;
    st.lateral.windowSize = std::clamp(st.lateral.windowSize, static_cast<int>(setting_ranges::WindowSize15d.low),
                                       static_cast<int>(setting_ranges::WindowSize15d.high));
    st.lateral.layersNumber =
        std::clamp(st.lateral.layersNumber, static_cast<int>(setting_ranges::LayersNumber15d.low),
                   static_cast<int>(setting_ranges::LayersNumber15d.high));
    st.occamLayers = std::clamp(s.occamLayers, static_cast<int>(setting_ranges::OccamLayers.low),
                                static_cast<int>(setting_ranges::OccamLayers.high));
    st.targetError = std::clamp(s.targetError, setting_ranges::TargetError.low, setting_ranges::TargetError.high);
    // The loop covers resistivity, permittivity and thickness, which is the size of both arrays;
    // the shift kind has neither a flag nor a limit.
    for (int k = 0; k < 3; ++k) {
        st.invert[k] = s.defaults[k].invert;
        st.absoluteLimits[k] = AbsoluteLimits[k];
    }
    return st;
}

}  // namespace telvor
