/*
 * Draws the program's tool-bar and status-bar glyphs with QPainter instead of loading images.
 * paint lays each glyph out in fractions of the side length s, so one description serves every
 * size; glyphPixmap paints onto a transparent square and toolGlyph bundles several sizes into one
 * icon. The shared colours and the layers and page helpers give the model and document glyphs the
 * same look.
 */
#include "app/shell/tool_glyphs.hpp"

#include <QPainter>
#include <QPainterPath>

namespace telvor::app {

namespace {

// Shared palette for all glyphs, built once.
const QColor Ink(40, 52, 70);
const QColor Earth(196, 150, 96);
const QColor Deep(110, 124, 150);
const QColor Accent(30, 120, 200);
const QColor Warn(200, 60, 50);

// Three layers of a model, the middle one `middle` coloured.
void layers(QPainter& p, double s, const QColor& middle) {
    // Three bands 0.22 s tall from 0.14 s to 0.86 s with 0.03 s gaps; at s = 24 the outline is 1
    // px and each band about 5.3 px.
    p.setPen(QPen(Ink, s / 24));
    p.setBrush(Earth);
    p.drawRect(QRectF(s * 0.12, s * 0.14, s * 0.76, s * 0.22));
    p.setBrush(middle);
    p.drawRect(QRectF(s * 0.12, s * 0.39, s * 0.76, s * 0.22));
    p.setBrush(Deep);
    p.drawRect(QRectF(s * 0.12, s * 0.64, s * 0.76, s * 0.22));
}

// A sheet 0.5 s by 0.6 s with its top-left corner at `at`, ruled 0.15, 0.30 and 0.45 s below its
// top; Copy and Paste place it at different offsets.
void page(QPainter& p, double s, QPointF at) {
    p.setPen(QPen(Ink, s / 24));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(at.x(), at.y(), s * 0.5, s * 0.6));
    for (int i = 1; i <= 3; ++i)
        p.drawLine(QPointF(at.x() + s * 0.08, at.y() + s * 0.15 * i), QPointF(at.x() + s * 0.42, at.y() + s * 0.15 * i));
}

void paint(QPainter& p, Glyph g, double s) {
    p.setRenderHint(QPainter::Antialiasing);
    const double pen = s / 14;
    switch (g) {
        case Glyph::Open: {
            p.setPen(QPen(Ink, s / 24));
            p.setBrush(QColor(236, 196, 90));
            QPainterPath folder;
            folder.moveTo(s * 0.08, s * 0.25);
            folder.lineTo(s * 0.38, s * 0.25);
            folder.lineTo(s * 0.45, s * 0.33);
            folder.lineTo(s * 0.9, s * 0.33);
            folder.lineTo(s * 0.9, s * 0.82);
            folder.lineTo(s * 0.08, s * 0.82);
            folder.closeSubpath();
            p.drawPath(folder);
            break;
        }
        case Glyph::Save:
            p.setPen(QPen(Ink, s / 24));
            p.setBrush(Accent);
            p.drawRoundedRect(QRectF(s * 0.14, s * 0.12, s * 0.72, s * 0.76), s * 0.06, s * 0.06);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(s * 0.28, s * 0.12, s * 0.44, s * 0.26));
            p.drawRect(QRectF(s * 0.26, s * 0.55, s * 0.48, s * 0.33));
            break;
        case Glyph::Setup: {
            p.setPen(QPen(Ink, pen));
            for (int i = 0; i < 3; ++i) {
                const double y = s * (0.25 + 0.25 * i);
                p.drawLine(QPointF(s * 0.12, y), QPointF(s * 0.88, y));
                // The knobs sit at different places along the three lines: 0.32, 0.64 and 0.45 of
                // s from top to bottom.
                const double x = s * (i == 1 ? 0.64 : i == 0 ? 0.32 : 0.45);
                p.setBrush(Accent);
                p.drawEllipse(QPointF(x, y), s * 0.09, s * 0.09);
            }
            break;
        }
        case Glyph::Split:
            layers(p, s, QColor(230, 210, 170));
            p.setPen(QPen(Accent, pen));
            p.drawLine(QPointF(s * 0.04, s * 0.5), QPointF(s * 0.96, s * 0.5));
            break;
        case Glyph::Merge:
            p.setPen(QPen(Ink, s / 24));
            p.setBrush(Earth);
            // One band spanning where the top two bands of layers() sit, from 0.14 s to 0.61 s,
            // with a downward arrow drawn into it.
            p.drawRect(QRectF(s * 0.12, s * 0.14, s * 0.76, s * 0.47));
            p.setBrush(Deep);
            p.drawRect(QRectF(s * 0.12, s * 0.64, s * 0.76, s * 0.22));
            p.setPen(QPen(Accent, pen));
            p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.55));
            p.drawLine(QPointF(s * 0.38, s * 0.43), QPointF(s * 0.5, s * 0.55));
            p.drawLine(QPointF(s * 0.62, s * 0.43), QPointF(s * 0.5, s * 0.55));
            break;
        case Glyph::Delete:
            // The model bands with a pale middle layer, crossed in the warning colour.
            layers(p, s, QColor(240, 240, 240));
            p.setPen(QPen(Warn, pen));
            p.drawLine(QPointF(s * 0.3, s * 0.38), QPointF(s * 0.7, s * 0.62));
            p.drawLine(QPointF(s * 0.3, s * 0.62), QPointF(s * 0.7, s * 0.38));
            break;
        case Glyph::Invert: {
            // Observed points and the curve fitted through them.
            p.setPen(QPen(Ink, s / 24));
            p.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.9, s * 0.9));
            p.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.1, s * 0.1));
            QPainterPath curve;
            curve.moveTo(s * 0.14, s * 0.75);
            curve.cubicTo(s * 0.35, s * 0.75, s * 0.45, s * 0.2, s * 0.86, s * 0.22);
            p.setPen(QPen(Accent, pen));
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve);
            p.setPen(Qt::NoPen);
            p.setBrush(Warn);
            // Point positions are fractions of s, scaled when drawn so they follow the icon size.
            for (QPointF pt : {QPointF(0.2, 0.72), QPointF(0.38, 0.6), QPointF(0.5, 0.36), QPointF(0.7, 0.26)})
                p.drawEllipse(QPointF(pt.x() * s, pt.y() * s), s * 0.055, s * 0.055);
            break;
        }
        case Glyph::Copy:
            page(p, s, QPointF(s * 0.12, s * 0.1));
            page(p, s, QPointF(s * 0.38, s * 0.3));
            break;
        case Glyph::Paste:
            p.setPen(QPen(Ink, s / 24));
            p.setBrush(QColor(200, 170, 120));
            p.drawRoundedRect(QRectF(s * 0.14, s * 0.14, s * 0.56, s * 0.74), s * 0.05, s * 0.05);
            page(p, s, QPointF(s * 0.4, s * 0.32));
            break;
        case Glyph::Undo: {
            QPainterPath arc;
            arc.moveTo(s * 0.3, s * 0.4);
            arc.cubicTo(s * 0.55, s * 0.2, s * 0.95, s * 0.35, s * 0.8, s * 0.75);
            // Round caps end the thick arc; the filled triangle at the left is its arrowhead.
            p.setPen(QPen(Accent, pen * 1.2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            QPolygonF head{QPointF(s * 0.12, s * 0.48), QPointF(s * 0.42, s * 0.22), QPointF(s * 0.42, s * 0.58)};
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawPolygon(head);
            break;
        }
        case Glyph::Station:
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            // A filled triangle pointing down, its apex at 0.85 s.
            p.drawPolygon(QPolygonF{QPointF(s * 0.5, s * 0.85), QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.2)});
            break;
        case Glyph::ModelError:
            p.setPen(QPen(Warn, pen));
            p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.8, s * 0.2));
            p.setBrush(Warn);
            p.drawEllipse(QPointF(s * 0.28, s * 0.3), s * 0.1, s * 0.1);
            p.drawEllipse(QPointF(s * 0.72, s * 0.7), s * 0.1, s * 0.1);
            break;
        case Glyph::Progress:
            p.setPen(QPen(Ink, s / 16));
            p.setBrush(Qt::NoBrush);
            // A circle of radius 0.36 s with two hands from its centre.
            p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.36, s * 0.36);
            p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.24));
            p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.68, s * 0.6));
            break;
    }
}

}  // namespace

QPixmap glyphPixmap(Glyph glyph, int size) {
    // The glyph is painted on a size by size square; whatever it leaves unpainted stays
    // transparent.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, glyph, size);
    return pm;
}

QIcon toolGlyph(Glyph glyph) {
    QIcon icon;
    // Four sizes let QIcon pick the pixmap nearest to the size a bar asks for rather than scaling
    // a single one.
    for (int size : {16, 24, 32, 48}) icon.addPixmap(glyphPixmap(glyph, size));
    return icon;
}

}  // namespace telvor::app
