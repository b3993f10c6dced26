#pragma once
// The two interpolated drawing modes of the model section: the contour mode
// (a lattice of samples per station handed to the contour engine) and the
// smooth mode (one quadrilateral per station pair and layer boundary).

#include <array>
#include <vector>

#include "core/graphics/contour_engine.hpp"
#include "core/graphics/model_section.hpp"
#include "core/graphics/offscreen_fill.hpp"
#include "core/graphics/section_axes.hpp"

namespace telvor {

// Samples of the contour mode, column by column (one column per station used).
struct ContourLattice {
    int columns = 0;
    int rows = 0;
    arofint stations;  // profile indices of the columns
    arofdouble x;
    std::vector<arofdouble> depths;  // rows per column, top to bottom
    std::vector<arofdouble> values;
};

ContourLattice contourLattice(const ModelSection& section, const ProfileData& profile);

// Bands of the contour mode in the image pixels of `axes`.
ContourPicture contourSectionPicture(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes);

// One quadrilateral of the smooth mode: corners (x, depth) in the order
// (station i, top), (station i+1, top), (station i+1, bottom), (station i, bottom).
struct SmoothQuad {
    std::array<PointF, 4> corners;
    std::array<double, 4> values;
};

std::vector<SmoothQuad> smoothQuads(const ModelSection& section, const ProfileData& profile);

// Renders the smooth mode into `fill`, whose context must be the image size of `axes`.
void renderSmoothSection(OffscreenFill& fill, const ModelSection& section, const ProfileData& profile,
                         const SectionAxes& axes);

}  // namespace telvor
