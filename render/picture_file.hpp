#pragma once
// Writing a painted picture as PNG (or another bitmap format) or SVG, through
// a temporary file in the target's folder that replaces the target at the end.

#include <functional>
#include <string>

#include <QPainter>
#include <QRectF>
#include <QSize>

#include "core/util/file_io.hpp"

namespace telvor::render {

using PaintFunction = std::function<void(QPainter&, const QRectF&)>;

// The format follows the extension: ".svg" a vector picture, ".png", ".bmp",
// ".jpg" a bitmap on white.
IoResult savePicture(const std::string& fileName, QSize size, const PaintFunction& paint);

}  // namespace telvor::render
