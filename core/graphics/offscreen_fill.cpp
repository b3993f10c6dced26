/*
 * Rasterises palette-coloured triangles, quadrilaterals and lines into an RGB byte image held by
 * OffscreenFill. CreateContext must come first; it makes a white image and sets the clip to cover
 * it. BuildPaletteTexture fills the texture that fillTriangle reads, and Render builds a default
 * one when none exists. Callers turn data values into palette coordinates with ValueToTexCoord and
 * put them on vertices; fillTriangle interpolates them per pixel and looks up the nearest texel.
 * The clip rectangle, shared by all drawing calls, limits which pixels change, so one part of the
 * image can be cleared and drawn again.
 */
#include "core/graphics/offscreen_fill.hpp"

#include <algorithm>
#include <cmath>

#include "core/graphics/colours.hpp"

namespace telvor {

int RgbImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return clWhite;
    // Pixel (x, y) starts at byte (y*width + x)*3, so in a 4-wide image (1, 2) starts at byte 27;
    // coordinates outside the image read as white.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return rgbColour(rgb[i], rgb[i + 1], rgb[i + 2]);
}

void RgbImage::setPixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    rgb[i] = static_cast<std::uint8_t>(redOf(colour));
    rgb[i + 1] = static_cast<std::uint8_t>(greenOf(colour));
    rgb[i + 2] = static_cast<std::uint8_t>(blueOf(colour));
}

void RgbImage::fill(int colour) {
    // The bound i + 2 < size stops before a trailing partial pixel, so the loop never writes past
    // the buffer.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        rgb[i] = static_cast<std::uint8_t>(redOf(colour));
        rgb[i + 1] = static_cast<std::uint8_t>(greenOf(colour));
        rgb[i + 2] = static_cast<std::uint8_t>(blueOf(colour));
    }
}

bool OffscreenFill::CreateContext(int width, int height) {
    // Releasing first means a refused size leaves no image rather than the old one.
    ReleaseContext();
    if (width <= 0 || height <= 0) return false;
    image_.width = width;
    image_.height = height;
    image_.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0xFF);
    resetClip();
    return true;
}

void OffscreenFill::ReleaseContext() {
    image_ = RgbImage{};
    resetClip();
}

void OffscreenFill::setClip(int x0, int y0, int x1, int y1) {
    clipX0_ = std::clamp(x0, 0, image_.width);
    clipY0_ = std::clamp(y0, 0, image_.height);
    // Right and bottom are clamped to be no less than left and top, so an inverted rectangle
    // becomes an empty clip; on a 100x50 image, setClip(-5, 10, 3, 2) keeps x from 0 to 3 and an
    // empty y range at 10.
    clipX1_ = std::clamp(x1, clipX0_, image_.width);
    clipY1_ = std::clamp(y1, clipY0_, image_.height);
}

void OffscreenFill::resetClip() { setClip(0, 0, image_.width, image_.height); }

void OffscreenFill::clearClip() {
    for (int y = clipY0_; y < clipY1_; ++y) {
        std::uint8_t* row = image_.rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                                                 static_cast<std::size_t>(clipX0_)) * 3;
        std::fill(row, row + static_cast<std::size_t>(clipX1_ - clipX0_) * 3, std::uint8_t{0xFF});
    }
}

void OffscreenFill::BuildPaletteTexture(const TGradPalette& palette) {
    texture_ = palette.interpolated(PaletteTableSize - 1);
    // Reversed so that index 0 holds the colour of the largest value, matching ValueToTexCoord's 0
    // at ScaleMax.
    std::reverse(texture_.begin(), texture_.end());
}

double OffscreenFill::ValueToTexCoord(double v) const {
    // Log case: s = ln(max/v)/ln(max/min), so with limits 1 and 100, v = 10 gives 0.5. In the
    // linear case with limits 0 and 1, v = 0.25 gives 0.75. Equal limits give 0.5 in both cases.
    if (LogScale && ScaleMin > 0 && ScaleMax > 0) {
        if (!(v > 0)) return 1.0;  // below any logarithmic scale
        const double d = std::log(ScaleMax / ScaleMin);
        return d != 0 ? std::log(ScaleMax / v) / d : 0.5;
    }
    const double d = ScaleMax - ScaleMin;
    return d != 0 ? (ScaleMax - v) / d : 0.5;
}

namespace {
// Nearest texel, clamped at both ends; NaN gives -1.
inline int texelIndex(double s, int n) {
    // s is scaled by the texture size and truncated: with 251 texels, s = 0.5 gives 125, and any s
    // from 250/251 upward gives the last texel. NaN fails every comparison and ends at -1.
    const double f = s * n;
    if (f >= n - 1) return n - 1;
    if (f >= 0) return static_cast<int>(f);
    return f < 0 ? 0 : -1;
}
}  // namespace

int OffscreenFill::colourOfTexCoord(double s) const {
    if (texture_.empty()) return clWhite;
    const int i = texelIndex(s, static_cast<int>(texture_.size()));
    return i < 0 ? clWhite : texture_[static_cast<std::size_t>(i)];
}

void OffscreenFill::Render(const std::function<void(OffscreenFill&)>& drawingStep) {
    if (!hasContext()) return;
    // Drawing needs a texture, so a default palette is built on first use.
    if (texture_.empty()) BuildPaletteTexture(TGradPalette{});
    image_.fill(clWhite);
    if (drawingStep) drawingStep(*this);
}

void OffscreenFill::fillTriangle(const TexVertex& a, const TexVertex& b0, const TexVertex& c0) {
    if (!hasContext() || texture_.empty()) return;
    for (const TexVertex* v : {&a, &b0, &c0})
        if (!std::isfinite(v->x) || !std::isfinite(v->y)) return;
    TexVertex b = b0, c = c0;
    // This is twice the signed area. Swapping b and c makes it positive, so the edge functions
    // below are non-negative inside the triangle whichever way its corners wind.
    double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    // Triangles with zero, nearly zero or NaN area draw nothing.
    if (!(area > 1e-12)) return;
    // The bounding box is cut to the clip rectangle, so pixels outside the clip are never tested.
    const int x0 = std::max(clipX0_, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(clipX1_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(clipY0_, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(clipY1_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1) return;

    // Edge functions, each the weight of the opposite corner; all >= 0 inside.
    // Each is evaluated from the edge's lower end, so the two triangles of a
    // shared edge get the same value with opposite signs and leave no gap.
    struct EdgeFn {
        double ox, oy, dx, dy, sign;
        EdgeFn(const TexVertex& p, const TexVertex& q) {
            const bool flip = q.y < p.y || (q.y == p.y && q.x < p.x);
            const TexVertex& o = flip ? q : p;
            const TexVertex& e = flip ? p : q;
            ox = o.x;
            oy = o.y;
            dx = e.x - o.x;
            dy = e.y - o.y;
            sign = flip ? -1.0 : 1.0;
        }
        double at(double px, double py) const { return sign * (dx * (py - oy) - dy * (px - ox)); }
    };
    const EdgeFn eA(b, c), eB(c, a), eC(a, b);
    // The three edge weights sum to the area, so dividing by it turns them into barycentric
    // weights for the palette coordinate.
    const double inv = 1.0 / area;
    const int n = static_cast<int>(texture_.size());
    for (int y = y0; y <= y1; ++y) {
        // Pixels are sampled at their centres. A pixel whose centre lies exactly on a shared edge
        // has a zero weight there and is drawn by both triangles.
        const double py = y + 0.5;
        std::uint8_t* row = image_.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) * 3;
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5;
            const double wA = eA.at(px, py);
            if (wA < 0) continue;
            const double wB = eB.at(px, py);
            if (wB < 0) continue;
            const double wC = eC.at(px, py);
            if (wC < 0) continue;
            const int i = texelIndex((wA * a.s + wB * b.s + wC * c.s) * inv, n);
            // A NaN palette coordinate leaves the pixel untouched.
            if (i < 0) continue;
            const int colour = texture_[static_cast<std::size_t>(i)];
            std::uint8_t* q = row + static_cast<std::size_t>(x) * 3;
            q[0] = static_cast<std::uint8_t>(redOf(colour));
            q[1] = static_cast<std::uint8_t>(greenOf(colour));
            q[2] = static_cast<std::uint8_t>(blueOf(colour));
        }
    }
}

void OffscreenFill::fillQuad(const TexVertex& a, const TexVertex& b, const TexVertex& c, const TexVertex& d) {
    // Both halves share the diagonal from a to c, so the corners must be given in order around the
    // quadrilateral.
    fillTriangle(a, b, c);
    fillTriangle(a, c, d);
}

void OffscreenFill::drawLine(PointF a, PointF b, int colour) {
    if (!hasContext()) return;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    // Clip to the image first so that far-off ends cost nothing.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    // Liang-Barsky clipping of the segment against the image bounds: each p/q pair is one side,
    // entering parameters raise t0 and leaving parameters lower t1.
    const double q[4] = {a.x, image_.width - a.x, a.y, image_.height - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // A segment parallel to a side and outside it is dropped.
            if (q[i] < 0) return;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
    }
    if (t0 > t1) return;
    const PointF s{a.x + t0 * dx, a.y + t0 * dy}, e{a.x + t1 * dx, a.y + t1 * dy};
    const double len = std::max(std::fabs(e.x - s.x), std::fabs(e.y - s.y));
    // One step per pixel along the longer axis: from (0,0) to (10,3) gives 10 steps, at t = 0,
    // 0.1, ..., 1.
    const int steps = static_cast<int>(std::ceil(len));
    // The steps follow the whole line, so a clipped part is drawn as the whole one.
    for (int i = 0; i <= steps; ++i) {
        const double t = steps ? static_cast<double>(i) / steps : 0.0;
        const int x = static_cast<int>(std::floor(s.x + t * (e.x - s.x)));
        const int y = static_cast<int>(std::floor(s.y + t * (e.y - s.y)));
        // The clip rectangle is applied per pixel here, since the segment clip above used the
        // whole image.
        if (x >= clipX0_ && x < clipX1_ && y >= clipY0_ && y < clipY1_) image_.setPixel(x, y, colour);
    }
}

}  // namespace telvor
