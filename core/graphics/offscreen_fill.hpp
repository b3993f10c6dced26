#pragma once
// Smooth colour fill of the sections: a small software rasteriser that draws
// triangles and quadrilaterals into a white RGB image, interpolating a
// per-vertex palette coordinate linearly across each primitive and looking it
// up (nearest, clamped) in the section's palette reversed.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/graphics/grad_palette.hpp"
#include "core/graphics/picture_geometry.hpp"
#include "core/util/types.hpp"

namespace telvor {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes per pixel, rows from the top

    int pixel(int x, int y) const;  // 0x00BBGGRR
    void setPixel(int x, int y, int colour);
    void fill(int colour);
};

// A vertex in image pixels (origin top-left, y down) with its palette coordinate.
struct TexVertex {
    double x = 0.0;
    double y = 0.0;
    double s = 0.0;
};

class OffscreenFill {
public:
    // Level-scale limits the palette coordinates follow.
    double ScaleMin = 0.0;
    double ScaleMax = 1.0;
    bool LogScale = false;

    // A white W x H image. An empty rectangle makes no image, and nothing is drawn then.
    bool CreateContext(int width, int height);
    void ReleaseContext();
    bool hasContext() const { return image_.width > 0 && image_.height > 0; }

    // The 251 palette colours, largest value first.
    void BuildPaletteTexture(const TGradPalette& palette);
    const arofint& TextureColors() const { return texture_; }

    // 0 at ScaleMax, 1 at ScaleMin; values beyond take the end colours.
    double ValueToTexCoord(double v) const;
    int colourOfTexCoord(double s) const;

    // Clears to white and runs the section's drawing step.
    void Render(const std::function<void(OffscreenFill&)>& drawingStep);

    void fillTriangle(const TexVertex& a, const TexVertex& b, const TexVertex& c);
    // Split along the diagonal from the first corner.
    void fillQuad(const TexVertex& a, const TexVertex& b, const TexVertex& c, const TexVertex& d);
    void drawLine(PointF a, PointF b, int colour);

    // Later drawing touches only pixels x0 <= x < x1, y0 <= y < y1 (an edit
    // redraws a part of the image); each primitive sets the same pixels there
    // as it would without the clip.
    void setClip(int x0, int y0, int x1, int y1);
    void resetClip();
    // White inside the clip.
    void clearClip();

    const RgbImage& image() const { return image_; }

private:
    RgbImage image_;
    arofint texture_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
};

}  // namespace telvor
