#pragma once
// The two interpolated drawing modes of the model section: the contour mode
// (a lattice of samples per station handed to the contour engine) and the
// smooth mode (one quadrilateral per station pair and layer boundary).

#include <array>
#include <optional>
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

// Pixel rectangles of an image that must be drawn again; overlapping ones
// are merged.
using DirtyRects = std::vector<RectF>;
void addDirtyRect(DirtyRects& rects, RectF r);

// The contour mode kept between edits: the lattice in the engine and the
// bands of every triangle, so a changed model re-cuts only the triangles that
// use its lattice column.
struct ContourSection {
    ContourLattice lattice;
    ContourEngine engine;
    PointF origin;  // image pixel of the engine's picture origin
    std::vector<std::vector<FilledPolygon>> bands;  // per triangle, image pixels
    std::vector<RectF> bounds;                      // pixels each triangle covers

    void build(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes);
    // The lattice taken again from the models; the triangles of changed
    // columns are re-cut. Returns where the picture changed, or nothing when
    // the lattice changed its shape or extent and must be built anew.
    std::optional<DirtyRects> update(const ModelSection& section, const ProfileData& profile);
    ContourPicture picture(double width, double height) const;

private:
    void cut(int triangle);
};

// The smooth mode kept between edits: its quadrilaterals and rendered image.
struct SmoothSection {
    std::vector<SmoothQuad> quads;
    OffscreenFill fill;

    // False when the image is empty.
    bool build(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes);
    // Quadrilaterals taken again from the models; those that changed are
    // drawn again with everything they overlap. Returns where the image
    // changed, or nothing when their number changed (build anew).
    std::optional<DirtyRects> update(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes);
};

}  // namespace telvor
