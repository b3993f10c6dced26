#pragma once
// Data coordinates → pixels of a section's image: the horizontal axis left to
// right, the vertical axis downward (depth, or a logarithmic abscissa).

#include <cmath>

#include "core/graphics/picture_geometry.hpp"

namespace telvor {

struct SectionAxes {
    double xMin = 0.0, xMax = 1.0;  // data at the image's left and right edges
    double yMin = 0.0, yMax = 1.0;  // data at the image's top and bottom edges
    bool logY = false;
    double width = 1.0, height = 1.0;  // image size in pixels
    bool logX = false;

    double px(double x) const {
        if (logX) {
            const double a = std::log10(xMin), b = std::log10(xMax);
            return b != a && x > 0 ? (std::log10(x) - a) / (b - a) * width : 0.0;
        }
        return xMax != xMin ? (x - xMin) / (xMax - xMin) * width : 0.0;
    }
    double py(double y) const {
        if (logY) {
            const double a = std::log10(yMin), b = std::log10(yMax);
            return b != a && y > 0 ? (std::log10(y) - a) / (b - a) * height : 0.0;
        }
        return yMax != yMin ? (y - yMin) / (yMax - yMin) * height : 0.0;
    }
    PointF toPixel(double x, double y) const { return {px(x), py(y)}; }
    double xAt(double pixel) const {
        if (logX) return std::pow(10.0, std::log10(xMin) + pixel / width * (std::log10(xMax) - std::log10(xMin)));
        return xMin + pixel / width * (xMax - xMin);
    }
    double yAt(double pixel) const {
        if (logY) return std::pow(10.0, std::log10(yMin) + pixel / height * (std::log10(yMax) - std::log10(yMin)));
        return yMin + pixel / height * (yMax - yMin);
    }
};

}  // namespace telvor
