#pragma once
// The model section's computational half: the column of every station, the
// relief outlines, the depth range, the level scale and the colour of values.
// The drawing modes build on it (model_section_blocks, model_section_fill).

#include <vector>

#include "core/data/profile.hpp"
#include "core/graphics/grad_palette.hpp"
#include "core/graphics/level_scale.hpp"
#include "core/util/types.hpp"

namespace telvor {

// Scale kind of a layer parameter: 0 logarithmic (resistivity), 1 linear.
inline int ParameterScaleKind(int parameter) { return parameter == 0 ? 0 : 1; }

// Linear interpolation along a polyline of (x, y) points sorted by x; ends
// are held outside. Empty: 0.
double polylineAt(const arofcomplex& line, double x);

class ModelSection {
public:
    enum DrawModes { Layered = 0, LayeredRelief = 1, Contour = 2, Smooth = 3 };

    // --- Options -----------------------------------------------------------
    int Parameter = 0;
    int Numlevels = 10;
    bool LogScale = true;
    bool UseUserLimits = false;
    double UserMax = MissingValue;
    double UserMin = MissingValue;
    bool DrawLabels = true;
    bool drawborder = true;
    int DrawMode = Layered;
    TGradPalette pal;

    // --- Columns and depth range --------------------------------------------
    arofcomplex Blocks;                    // (left, right) per profile station; (-1, -2) without the parameter
    std::vector<arofcomplex> TopOutlines;  // relief polyline over each column
    arofint columnStations;                // profile indices of the stations with the parameter
    double MinDepth = 0.0, MaxDepth = 0.0;
    double LeftX = 0.0, RightX = 0.0;
    bool HasSection = false;

    // --- Level scale -----------------------------------------------------------
    double DataMax = 0.0, DataMin = 0.0;
    double ScaleMax = 0.0, ScaleMin = 0.0;
    arofdouble Levels;
    arofint FillColors;

    // Columns, scale limits and levels from the profile. `relief` is the
    // profile's relief line as (position, depth of the ground) points.
    void SetStations(const ProfileData& profile, const arofcomplex& relief = {});
    // Forgets the depth range so the next SetStations takes it from the models.
    void RefreshSection() { HasSection = false; }

    void BuildColumns(const ProfileData& profile, const arofcomplex& relief);
    void BuildScaleLimits(const ProfileData& profile);
    void BuildLevels();

    // Band colour of a value.
    int colourOf(double v) const;
    bool usesParameter(const StationData& s) const;
};

}  // namespace telvor
