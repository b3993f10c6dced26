/*
 * Draws the About picture into a pixmap of the requested size and shows it. drawSplash paints from
 * back to front: a gradient sky over the top 45%, five curved earth bands, then a source, two
 * receivers and field loops on a line above the ground, and finally the title, subtitle, version
 * and a footer. Shapes are placed as fractions of the size, but the text boxes use fixed pixel
 * offsets. showAbout puts the picture in a splash screen that deletes itself when closed and
 * closes after twenty seconds.
 */
#include "app/shell/about_splash.hpp"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSplashScreen>
#include <QTimer>

namespace telvor::app {

QPixmap drawSplash(const QSize& size) {
    QPixmap pixmap(size);
    const double w = size.width();
    const double h = size.height();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Sky, then four layers of earth above a half-space.
    QLinearGradient sky(0, 0, 0, h * 0.45);
    sky.setColorAt(0, QColor(18, 38, 74));
    sky.setColorAt(1, QColor(46, 86, 140));
    p.fillRect(QRectF(0, 0, w, h * 0.45), sky);
    const QColor layers[] = {QColor(196, 164, 110), QColor(160, 120, 78), QColor(118, 132, 96),
                             QColor(92, 98, 120), QColor(62, 66, 86)};
    const double tops[] = {0.45, 0.55, 0.66, 0.79, 0.91, 1.0};
    for (int i = 0; i < 5; ++i) {
        QPainterPath band;
        const double y0 = h * tops[i];
        band.moveTo(0, y0);
        // The control points bend each top a few pixels. Even bands rise near the left third and
        // sink near the right; odd bands do the opposite, so neighbouring boundaries bow in
        // opposite directions.
        band.cubicTo(w * 0.3, y0 + (i % 2 ? 6 : -5), w * 0.7, y0 + (i % 2 ? -7 : 5), w, y0);
        // Each band reaches the bottom; the next one is painted over it, so
        // no seam shows between curved tops.
        band.lineTo(w, h);
        band.lineTo(0, h);
        band.closeSubpath();
        p.fillPath(band, layers[i]);
    }

    // Source and two receivers on one line above the ground, with field lines.
    const double lineY = h * 0.40;
    const QPointF source(w * 0.22, lineY);
    const QPointF rx1(w * 0.52, lineY), rx2(w * 0.78, lineY);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 4; ++k) {
        // The loop radii grow by equal steps. On a 600×300 picture, loop k measures 42k by 25.5k
        // pixels.
        const double rx = w * 0.07 * k, ry = h * 0.085 * k;
        // Each loop's centre sits 0.55 of its vertical radius below the source, so the loops hang
        // mostly below the line.
        p.drawEllipse(QPointF(source.x(), source.y() + ry * 0.55), rx, ry);
    }
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.drawLine(QPointF(w * 0.16, lineY), QPointF(w * 0.84, lineY));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 60));
    p.drawEllipse(source, 8, 8);
    p.setBrush(QColor(120, 220, 250));
    p.drawEllipse(rx1, 6, 6);
    p.drawEllipse(rx2, 6, 6);

    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSizeF(30);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(24, 18, w - 48, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Telvor1D"));
    QFont sub = p.font();
    sub.setPointSizeF(11);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRectF(26, 70, w - 52, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("About", "Near-field frequency-domain EM soundings · 1D inversion"));
    const QString version = QCoreApplication::applicationVersion();
    // The version shares the title's box, right-aligned, and is drawn only when the application
    // has a version set.
    if (!version.isEmpty())
        p.drawText(QRectF(24, 18, w - 48, 52), Qt::AlignRight | Qt::AlignVCenter,
                   QCoreApplication::translate("About", "version %1").arg(version));
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(26, h - 30, w - 52, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ρ · ε · h"));
    p.end();
    return pixmap;
}

void showAbout(QWidget* parent) {
    auto* splash = new QSplashScreen(drawSplash());
    splash->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent the splash stays wherever Qt first places it.
    if (parent) splash->move(parent->geometry().center() - splash->rect().center());
    splash->show();
    // The splash is the timer's context, so if the splash is closed and deleted first the pending
    // close is dropped.
    QTimer::singleShot(20000, splash, &QWidget::close);
}

}  // namespace telvor::app
