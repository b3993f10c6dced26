/*
 * Turns the points, polygons, RGB buffers, ticks and colour-bar layouts built by the core graphics
 * code into QPainter drawing, and supplies the fonts those pictures use, all measured in pixels.
 * Every paint function saves the painter on entry and restores it on exit, so the caller's pen,
 * brush, font, transform and antialiasing setting come back unchanged. Axis ticks and station
 * marks are given relative to the plot and are shifted by its left and top edges. Colour-bar
 * coordinates are drawn as given.
 */
#include "render/paint_helpers.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>

#include "core/graphics/axis_ticks.hpp"
#include "core/graphics/pseudo_section.hpp"

namespace telvor::render {

// Shifts each point by `offset`. Reserving first means the polygon never grows while points are
// appended.
QPolygonF toPolygon(const std::vector<PointF>& points, QPointF offset) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const PointF& q : points) poly << QPointF(q.x, q.y) + offset;
    return poly;
}

// The RGB buffer holds packed rows of width*3 bytes. It is copied row by row because QImage pads
// each scanline to four bytes: a width of 5 gives 15 bytes of pixels in a 16-byte scanline.
QImage toQImage(const RgbImage& image) {
    QImage img(image.width, image.height, QImage::Format_RGB888);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(img.scanLine(y), image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3,
                    static_cast<std::size_t>(image.width) * 3);
    return img;
}

namespace {
// The style hint lets Qt fall back to some sans-serif family when the named one is not installed.
QFont fontOfPixels(int px, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}
}  // namespace

QFont axisFont() { return fontOfPixels(11); }
QFont marksFont() { return fontOfPixels(9); }
QFont titleFont() { return fontOfPixels(13, true); }

QFont pictureFont(const std::optional<QFont>& chosen, const QFont& builtIn) {
    if (!chosen) return builtIn;
    QFont f = *chosen;
    // A font given in points is turned into pixels at 96 dpi, for example 9 pt becomes 12 px, and
    // never less than 1 px. A font already set in pixels reports no point size and is returned as
    // it is.
    if (f.pointSizeF() > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pointSizeF() * 96.0 / 72.0))));
    return f;
}

QFont titleFontFor(const std::optional<QFont>& axis) {
    if (!axis) return titleFont();
    QFont f = pictureFont(axis, axisFont());
    // The size is read after pictureFont has set pixels, so a chosen 9 pt axis font gives a 14 px
    // bold title.
    f.setPixelSize(f.pixelSize() + 2);
    f.setBold(true);
    return f;
}

void paintContourPicture(QPainter& p, const ContourPicture& pic, QPointF origin) {
    p.save();
    // Without antialiasing neighbouring bands meet without a seam.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (const FilledPolygon& f : pic.bands) {
        p.setBrush(toQColor(f.colour));
        p.drawPolygon(toPolygon(f.points, origin));
    }
    // Isolines are drawn after all bands, so they lie on top of the fills.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const Polyline& l : pic.isolines) {
        p.setPen(QPen(toQColor(l.colour), 1.0));
        p.drawPolyline(toPolygon(l.points, origin));
    }
    p.restore();
}

void paintAxes(QPainter& p, const QRectF& plot, const AxisLayout& layout) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(layout.font);
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    const SectionAxes& ax = layout.axes;

    // Ticks are asked for between the smaller and larger limit, so a reversed axis still gets
    // ticks; ax.px then places each value in the reversed direction.
    const std::vector<AxisTick> xt = ax.logX ? logTicks(std::min(ax.xMin, ax.xMax), std::max(ax.xMin, ax.xMax))
                                             : linearTicks(std::min(ax.xMin, ax.xMax), std::max(ax.xMin, ax.xMax),
                                                           plot.width(), 70);
    for (const AxisTick& t : xt) {
        const double x = plot.left() + ax.px(t.value);
        // A half-pixel allowance keeps ticks that fall on the frame edges but round just outside
        // them.
        if (x < plot.left() - 0.5 || x > plot.right() + 0.5) continue;
        const double len = t.major ? 5 : 3;
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + len));
        if (t.major) {
            const QString s = QString::fromStdString(t.label);
            p.drawText(QPointF(x - fm.horizontalAdvance(s) / 2, plot.bottom() + 6 + fm.ascent()), s);
        }
    }
    const std::vector<AxisTick> yt = ax.logY ? logTicks(std::min(ax.yMin, ax.yMax), std::max(ax.yMin, ax.yMax))
                                             : linearTicks(std::min(ax.yMin, ax.yMax), std::max(ax.yMin, ax.yMax),
                                                           plot.height(), 30);
    // The widest left label is kept so the rotated left title can be placed clear of every label.
    double labelWidth = 0;
    for (const AxisTick& t : yt) {
        const double y = plot.top() + ax.py(t.value);
        if (y < plot.top() - 0.5 || y > plot.bottom() + 0.5) continue;
        const double len = t.major ? 5 : 3;
        p.drawLine(QPointF(plot.left() - len, y), QPointF(plot.left(), y));
        if (t.major) {
            const QString s = QString::fromStdString(t.label);
            const double w = fm.horizontalAdvance(s);
            labelWidth = std::max(labelWidth, w);
            p.drawText(QPointF(plot.left() - 7 - w, y + fm.ascent() / 2 - 1), s);
        }
    }
    if (!layout.bottomTitle.empty()) {
        const QString s = QString::fromStdString(layout.bottomTitle);
        p.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(s) / 2, plot.bottom() + 8 + fm.height() + fm.ascent()), s);
    }
    if (!layout.leftTitle.empty()) {
        const QString s = QString::fromStdString(layout.leftTitle);
        // After the -90° turn the text runs upward from the origin. Starting it half its advance
        // below the plot's centre therefore centres it vertically. The restore at the end undoes
        // this transform.
        p.translate(plot.left() - 12 - labelWidth - fm.descent(), plot.center().y() + fm.horizontalAdvance(s) / 2);
        p.rotate(-90);
        p.drawText(QPointF(0, 0), s);
    }
    p.restore();
}

void paintColourBar(QPainter& p, const ColourBarLayout& layout, const std::string& caption, const QFont& font) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (const FilledPolygon& f : layout.bands) {
        p.setBrush(toQColor(f.colour));
        // Each band is drawn as the rectangle spanned by its first and third points, taken as
        // opposite corners.
        const PointF& a = f.points[0];
        const PointF& c = f.points[2];
        p.drawRect(QRectF(a.x, a.y, c.x - a.x, c.y - a.y));
    }
    for (const Polyline& t : layout.ticks) {
        p.setPen(QPen(toQColor(t.colour), 1.0));
        p.drawLine(QPointF(t.points[0].x, t.points[0].y), QPointF(t.points[1].x, t.points[1].y));
    }
    p.setFont(font);
    const QFontMetricsF fm(p.font());
    p.setPen(Qt::black);
    for (const ColourBarLabel& l : layout.labels)
        p.drawText(QPointF(l.x, l.y + fm.ascent()), QString::fromStdString(l.text));
    // Caption: base text with an optional subscript after '_'.
    const std::size_t sub = caption.find('_');
    const QString base = QString::fromStdString(caption.substr(0, sub));
    QPointF at(layout.captionAt.x, layout.captionAt.y + fm.ascent());
    // A font set in points reports pixel size -1, so its line height stands in as the pixel
    // measure. For a 11 px font and caption "rho_a", "rho" is drawn at 14 px and "a" at 9 px,
    // three pixels lower.
    const int px = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(fm.height()));
    QFont big = font;
    big.setPixelSize(px + 3);
    p.setFont(big);
    p.drawText(at, base);
    if (sub != std::string::npos) {
        const double w = QFontMetricsF(big).horizontalAdvance(base);
        QFont small = font;
        small.setPixelSize(std::max(6, px - 2));
        p.setFont(small);
        p.drawText(at + QPointF(w, 3), QString::fromStdString(caption.substr(sub + 1)));
    }
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    // The frame comes last, so its outline covers the band edges.
    p.drawRect(QRectF(layout.frame.left, layout.frame.top, layout.frame.width(), layout.frame.height()));
    p.restore();
}

void paintStationMarks(QPainter& p, const QRectF& plot, const std::vector<StationMark>& marks, QColor colour,
                       const QFont& font) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(font);
    const QFontMetricsF fm(p.font());
    for (const StationMark& m : marks) {
        const double x = plot.left() + m.x;
        // The current station is always red; the others take `colour`.
        const QColor c = m.current ? QColor(Qt::red) : colour;
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(c);
        // Each triangle's apex sits one pixel above the plot, with a base 7 px wide and 6 px high.
        // Each name starts 9 px above the plot and is turned to run upward, shifted by half its
        // ascent to centre it on the mark.
        const double y = plot.top() - 1;
        p.drawPolygon(QPolygonF({QPointF(x - 3.5, y - 6), QPointF(x + 3.5, y - 6), QPointF(x, y)}));
        p.save();
        p.translate(x + fm.ascent() / 2 - 1, y - 9);
        p.rotate(-90);
        p.setPen(Qt::black);
        p.drawText(QPointF(0, 0), QString::fromStdString(stationMarkLabel(m.name)));
        p.restore();
    }
    p.restore();
}

// The notice is drawn centred in `area` in the axis font, in dark grey.
void paintNotice(QPainter& p, const QRectF& area, const std::string& text) {
    p.save();
    p.setFont(axisFont());
    p.setPen(Qt::darkGray);
    p.drawText(area, Qt::AlignCenter, QString::fromStdString(text));
    p.restore();
}

}  // namespace telvor::render
