#pragma once
// Scattered values → Delaunay triangles (or a regular lattice of triangles)
// → contour levels → colour bands and smoothed isolines, as geometry in the
// pixels of a picture of a given size. Draws nothing itself.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/graphics/grad_palette.hpp"
#include "core/graphics/level_scale.hpp"
#include "core/graphics/picture_geometry.hpp"
#include "core/util/types.hpp"

namespace telvor {

struct dVertex3d {
    double x = 0.0;  // coordinates used for triangulation and drawing
    double y = 0.0;
    double z = 0.0;  // the value
    bool FirstOfStation = false;
    double RawX = 0.0;  // data coordinates
    double RawY = 0.0;
    std::string Label;
};

struct TriangleRec {
    std::array<int, 3> Corners{};     // 1-based indices into Vertices
    std::array<int, 3> Neighbours{};  // triangle across edge k (corner k to k+1), 0 = none
    std::array<std::uint8_t, 3> NeighbourEdge{255, 255, 255};
    std::array<int, 3> OnBoundary{};
    std::array<std::uint8_t, 3> Visited{};
};

// The bands and isolines of one DrawContours.
struct ContourPicture {
    double width = 0;
    double height = 0;
    std::vector<FilledPolygon> bands;
    std::vector<Polyline> isolines;
};

class ContourEngine {
public:
    static constexpr int MaxPoints = 4500;

    // --- Options -----------------------------------------------------------
    int Numlevels = 10;
    bool LogScale = false;
    bool LinesVisible = true;
    bool SmoothImage = false;
    double pictureWidth = 1024;  // the picture the geometry is drawn for, in pixels
    double pictureHeight = 768;
    TGradPalette pal;                                   // band colours
    TGradPalette ipal{TGradPalette::ReversedKeys};      // isoline colours

    // --- Level scale ---------------------------------------------------------
    bool UseUserLimits = false;
    double UserMax = MissingValue;
    double UserMin = MissingValue;
    double ScaleMax = 0.0, ScaleMin = 0.0;
    double DataMax = 0.0, DataMin = 0.0;
    // User limits must lie in one of these (the shown kind's data range and
    // the linked section's parameter range); empty: any limits.
    std::vector<ScaleRange> admissibleRanges;

    // --- State ---------------------------------------------------------------
    std::vector<dVertex3d> Vertices{1};  // entry 0 unused
    int PointCount = 1;                  // one more than the number of points
    std::vector<TriangleRec> Triangles{1};
    int TriangleCount = 0;
    arofdouble Levels;
    arofint FillColors;
    arofint LineColors;
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    double ScaleX = 1, ScaleY = 1;

    void clear();
    int pointCount() const { return PointCount - 1; }

    // Points past MaxPoints are ignored.
    void AddPoint(bool firstOfStation, double z, double rawY, double rawX);

    // Incremental Delaunay triangulation of the points (at least 3), the
    // scale limits, and the neighbours of every triangle.
    void Triangulate();

    // Two triangles per cell of a lattice added column by column
    // (point of column c, row r at c * rows + r + 1).
    void BuildGrid(int columns, int rows);

    // Levels from the scale limits, FillColors (Numlevels + 1) from pal and
    // LineColors (Numlevels + 2) from ipal. Needs Numlevels > 0 and 3 triangles.
    void BuildLevels();
    // Levels set by the caller: moves values that sit exactly on a level.
    void nudgeValuesOffLevels();

    // Recomputes x, y from RawX, RawY (log10 for a logarithmic axis), the
    // extents and the picture scales. Triangles stay as they are.
    void PlaceCoordinates(bool logX, bool logY);

    // Bands (unless SmoothImage) and isolines (if LinesVisible).
    ContourPicture DrawContours();
    // The bands of triangle t (1-based) alone, as DrawContours cuts them.
    void DrawTriangleBands(int t, std::vector<FilledPolygon>& out);

    // Picture pixel of a point in drawing coordinates.
    PointF toPicture(double x, double y) const { return {(x - MinX) * ScaleX, (y - MinY) * ScaleY}; }

private:
    void computeExtents();
    // Scale limits of the data just measured; a regular grid skips the
    // admissible ranges of scattered data.
    void applyScaleLimits(bool regularGrid);
    void computeScales();
    void computeNeighbours();
    void bandsOf(const TriangleRec& t, std::vector<FilledPolygon>& out) const;
    void isolinesOf(int level, std::vector<Polyline>& out);
};

// The six-point quadratic Bézier smoothing of a traced isoline.
std::vector<PointF> smoothIsoline(const std::vector<PointF>& points, bool closed);

}  // namespace telvor
