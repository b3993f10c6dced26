#pragma once
// Geometry the graphics core hands to a drawing layer: points, coloured
// polygons and polylines in picture pixels (y grows downward).

#include <vector>

namespace telvor {

struct PointF {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

struct FilledPolygon {
    std::vector<PointF> points;
    int colour = 0;  // 0x00BBGGRR
};

struct Polyline {
    std::vector<PointF> points;
    int colour = 0;
    bool closed = false;
};

}  // namespace telvor
