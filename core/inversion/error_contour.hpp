#pragma once
// The model error of a station over a 9 x 9 grid of two of its model values,
// with the data replaced by the model's own response, so that the grid shows
// how the error grows away from the model in every direction. Works on a
// copy: the station is left exactly as it was.

#include <string>

#include "core/data/profile.hpp"
#include "core/editing/edit_settings.hpp"
#include "core/forward/forward_model.hpp"

namespace telvor {

inline constexpr int ContourSamples = 9;

struct ContourAxis {
    int kind = 0;  // 0 resistivity, 1 permittivity, 2 thickness
    int layer = 0;
    bool logarithmic = false;
    arofdouble samples;  // the values set, ascending
    arofdouble axis;     // ln of the samples on a logarithmic axis, else the samples
};

struct ErrorContour {
    bool ok = false;
    std::string reason;  // why there is no grid
    ContourAxis first, second;
    // error[j][k]: model error (percent) with the first value at sample j and
    // the second at sample k.
    ararofdouble error;
};

// Sampling of each value: thickness and values drawn on a logarithmic scale
// from v/5 to 5v, uniform in ln (sample 4 is v itself); values drawn on a
// linear scale (or not positive) from v - d to v + d, d a tenth of the
// kind's absolute range, kept inside that range. Refused for an element the
// station does not have and for the same element twice.
ErrorContour ErrorContourGrid(const ForwardModel& fm, const StationData& station, int kind1, int layer1, int kind2,
                              int layer2, const EditSettings& scales);

// The same for a station of a profile.
ErrorContour ErrorContourGrid(ProfileData& profile, int station, int kind1, int layer1, int kind2, int layer2,
                              const EditSettings& scales);

}  // namespace telvor
