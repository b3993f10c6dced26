/*
 * Turns each column of the model section into one filled polygon per layer, in image pixels,
 * coloured by the layer's value, with black border polylines where the colour changes, and
 * supplies the text, colour and position of each value label. layeredBlocks walks the columns
 * through appendColumnBlocks, which can also rebuild a single column. Three shapes are used: flat
 * rectangles, blocks whose layer edges follow the stored relief outline, and six-corner blocks
 * whose edges bend at the station to meet the neighbours' model tops.
 */
#include "core/graphics/model_section_blocks.hpp"

#include <algorithm>
#include <cmath>

#include "core/graphics/colours.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace {

Polyline borderLine(std::vector<PointF> points) {
    Polyline l;
    l.points = std::move(points);
    l.colour = clBlack;
    return l;
}

}  // namespace

SectionBlocks layeredBlocks(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes,
                            bool relief, const arofcomplex& reliefLine) {
    SectionBlocks out;
    if (!section.HasSection) return out;
    for (std::size_t k = 0; k < section.columnStations.size(); ++k)
        appendColumnBlocks(out, section, profile, axes, relief, k, reliefLine);
    return out;
}

void appendColumnBlocks(SectionBlocks& out, const ModelSection& section, const ProfileData& profile,
                        const SectionAxes& axes, bool relief, std::size_t k, const arofcomplex& reliefLine) {
    if (!section.HasSection || k >= section.columnStations.size()) return;
    const double H = axes.height;
    // Depths outside the image are clamped onto its top or bottom edge.
    auto py = [&](double depth) { return std::clamp(axes.py(depth), 0.0, H); };
    // The outline shape needs the relief line as well as the relief flag; with fewer than two
    // relief points, relief falls back to the six-corner blocks.
    const bool useOutline = relief && reliefLine.size() >= 2;
    const auto& cols = section.columnStations;
    const std::size_t P = static_cast<std::size_t>(section.Parameter);
    {
        const int s = cols[k];
        const StationData& st = profile.stations[static_cast<std::size_t>(s)];
        const arofdouble& v = st.params[P];
        const arofdouble& d = st.depth;
        // Only layers with both a value and a depth are drawn; with none, the column adds nothing.
        const int L = static_cast<int>(std::min(v.size(), d.size()));
        if (L == 0) return;
        const complex b = section.Blocks[static_cast<std::size_t>(s)];
        const double xl = axes.px(b.re), xr = axes.px(b.im), xm = axes.px(st.x);
        arofint colour(static_cast<std::size_t>(L));
        for (int j = 0; j < L; ++j) colour[static_cast<std::size_t>(j)] = section.colourOf(v[static_cast<std::size_t>(j)]);

        // Six-corner blocks meet their neighbours halfway between the model tops.
        double leftShift = 0.0, rightShift = 0.0;
        // Example: own top 10 and left neighbour's top 20 give leftShift = 15 − 10 = 5. The
        // neighbour's right shift is 15 − 20 = −5, so both corners lie at 15. The shift moves
        // every boundary of the column, not only its top.
        if (relief && !useOutline) {
            const double d0 = d.front();
            if (k > 0) leftShift = (d0 + profile.stations[static_cast<std::size_t>(cols[k - 1])].depth.front()) / 2 - d0;
            if (k + 1 < cols.size())
                rightShift = (d0 + profile.stations[static_cast<std::size_t>(cols[k + 1])].depth.front()) / 2 - d0;
        }
        const arofcomplex& outline = section.TopOutlines.size() > static_cast<std::size_t>(s)
                                         ? section.TopOutlines[static_cast<std::size_t>(s)]
                                         : arofcomplex{};
        // The label's vertical position uses the ground at the station itself rather than at the
        // block edges.
        const double groundAtStation = useOutline ? polylineAt(outline, st.x) : d.front();

        for (int j = 0; j < L; ++j) {
            const bool last = j + 1 == L;
            const double top = d[static_cast<std::size_t>(j)];
            // The last layer is the half-space and reaches down to MaxDepth.
            const double bottom = last ? section.MaxDepth : d[static_cast<std::size_t>(j) + 1];
            LayerBlock blk;
            blk.station = s;
            blk.layer = j;
            blk.value = v[static_cast<std::size_t>(j)];
            blk.colour = colour[static_cast<std::size_t>(j)];
            std::vector<PointF> topEdge, bottomEdge;  // both left to right
            if (!relief) {
                topEdge = {{xl, py(top)}, {xr, py(top)}};
                bottomEdge = {{xl, py(bottom)}, {xr, py(bottom)}};
                blk.labelBox = {xl, py(top), xr, py(bottom)};
            } else if (useOutline && outline.size() >= 2) {
                // Each layer edge is the relief outline moved down by the layer's depth below the
                // model top, so the layers keep their thickness under the ground.
                const double down = top - d.front();
                for (const complex& o : outline) topEdge.push_back({axes.px(o.re), py(o.im + down)});
                if (last) {
                    bottomEdge = {{xl, py(section.MaxDepth)}, {xr, py(section.MaxDepth)}};
                } else {
                    const double downB = bottom - d.front();
                    for (const complex& o : outline) bottomEdge.push_back({axes.px(o.re), py(o.im + downB)});
                }
                blk.labelBox = {xl, py(groundAtStation + down), xr,
                                last ? py(section.MaxDepth) : py(groundAtStation + bottom - d.front())};
            } else {
                // The middle corner lies at the station's own depth, and the outer corners lie at
                // the shifted depths.
                topEdge = {{xl, py(top + leftShift)}, {xm, py(top)}, {xr, py(top + rightShift)}};
                if (last)
                    bottomEdge = {{xl, H}, {xm, H}, {xr, H}};
                else
                    bottomEdge = {{xl, py(bottom + leftShift)}, {xm, py(bottom)}, {xr, py(bottom + rightShift)}};
                blk.labelBox = {xl, py(top), xr, last ? H : py(bottom)};
            }
            // The top edge runs left to right and the bottom edge is appended right to left, so
            // the corners go round the block once.
            blk.polygon = topEdge;
            blk.polygon.insert(blk.polygon.end(), bottomEdge.rbegin(), bottomEdge.rend());

            if (section.drawborder) {
                // A boundary is drawn only where the colour changes, so neighbouring layers in the
                // same band look like one.
                if (j == 0 || colour[static_cast<std::size_t>(j) - 1] != blk.colour)
                    out.borders.push_back(borderLine(topEdge));
                if (!last && colour[static_cast<std::size_t>(j) + 1] != blk.colour)
                    out.borders.push_back(borderLine(bottomEdge));
            } else if (!relief && j == 0) {
                out.borders.push_back(borderLine(topEdge));  // the model top is always shown
            }
            out.blocks.push_back(std::move(blk));
        }
    }
}

std::string layerLabelText(double v) {
    const double a = std::fabs(v);
    double r = v;
    // Precision follows magnitude: whole numbers above 10, one decimal above 1, two above 0.1, and
    // below that one significant digit. Example: 0.0347 gives floor(log10) = −2 and m = 100, so
    // the result is 0.03.
    if (a > 10) {
        r = std::round(v);
    } else if (a > 1) {
        r = std::round(v * 10) / 10;
    } else if (a > 0.1) {
        r = std::round(v * 100) / 100;
    } else if (a > 0) {
        const double p = std::floor(std::log10(a));
        const double m = std::pow(10.0, -p);
        r = std::round(v * m) / m;
    }
    return formatNumber(0, true, r);
}

std::vector<std::string> layerLabelForms(double v) {
    std::vector<std::string> forms{layerLabelText(v)};
    std::string s = forms.front();
    const std::size_t point = s.find('.');
    // When only zeros follow the point, the whole-number form is added, and "-0.0" shortens to
    // "0".
    if (point != std::string::npos && s.find_first_not_of('0', point + 1) == std::string::npos) {
        s.erase(point);
        if (s == "-0") s = "0";
        forms.push_back(s);
    }
    return forms;
}

int labelColourOn(int fill) {
    // Red is the low byte of the fill. A brightness below 128 takes white text.
    const double r = fill & 0xFF, g = (fill >> 8) & 0xFF, b = (fill >> 16) & 0xFF;
    // Perceived brightness (ITU-R BT.601 weights).
    return 0.299 * r + 0.587 * g + 0.114 * b < 128 ? clWhite : clBlack;
}

std::optional<PointF> labelPosition(const RectF& box, double textWidth, double textHeight) {
    // The text needs 30% room to spare in each direction; a 100-pixel-wide box takes text narrower
    // than about 76.9 pixels. The negated tests also turn down NaN sizes. The returned corner
    // centres the text and is rounded to whole pixels.
    if (!(1.3 * textWidth < box.width()) || !(1.3 * textHeight < box.height())) return std::nullopt;
    return PointF{std::round((box.left + box.right) / 2 - textWidth / 2),
                  std::round((box.top + box.bottom) / 2 - textHeight / 2)};
}

}  // namespace telvor
