/*
 * Holds the helpers that both section views call, so their behaviour matches. The functions keep
 * no state between calls, except doiCacheOf, which keeps one cache per session for the life of the
 * program. The option readers read each key with the current value as its default, so a key that
 * is missing or out of range keeps what the view already had. The setup helpers convert a
 * section's scale, level count and palette into the setup form's values and back again.
 */
#include "app/sections/section_view_common.hpp"

#include <map>
#include <memory>

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QWidget>

#include "app/editing/table_colors.hpp"
#include "app/plots/plot_keys.hpp"

namespace telvor::app {

int mouseRegionOf(const QRectF& plot, QPointF at, int previous) {
    // Left and right are tested before above and below, so a point up and to the left of the plot
    // counts as 1.
    if (plot.contains(at)) return 0;
    if (at.x() < plot.left()) return 1;
    if (at.x() > plot.right()) return 2;
    if (at.y() < plot.top()) return 3;
    if (at.y() > plot.bottom()) return 4;
    return previous;
}

QAction* findMenuAction(const QMenu& menu, const QString& caption) {
    for (QAction* a : menu.actions())
        if (a->text() == caption) return a;
    return nullptr;
}

bool passKeyToSession(Session& session, QKeyEvent& event) {
    const std::optional<SessionKey> key = sessionKeyOf(event);
    return key && session.HandleKey(*key);
}

void showPrintPreview(QWidget* view, const SectionPainter& paint) {
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, view);
    // The lambda holds `paint` by reference. This works because the dialog is modal and paints
    // only while exec runs.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, view, [view, &paint](QPrinter* pr) {
        QPainter p(pr);
        const QRectF page = pr->pageLayout().paintRectPixels(pr->resolution());
        // One factor for both axes keeps the aspect. Example: a 2000×1400 page and a 1000×500 view
        // give min(2, 2.8) = 2, so the picture fills 2000×1000.
        const double s = std::min(page.width() / view->width(), page.height() / view->height());
        p.scale(s, s);
        paint(p, QRectF(0, 0, view->width(), view->height()));
    });
    dialog.exec();
}

void askAndSavePicture(const SectionPrompts& prompts, const std::function<IoResult(const QString&)>& save) {
    const QString name = prompts.askSaveName(QWidget::tr("Save picture"),
                                             QWidget::tr("SVG pictures (*.svg);;PNG images (*.png);;Bitmaps (*.bmp)"));
    // An empty name means the dialog was cancelled, and nothing is saved or reported.
    if (name.isEmpty()) return;
    const IoResult r = save(withSuffix(name, ".svg", {"svg", "png", "bmp"}));
    if (!r) prompts.warn(QWidget::tr("The picture was not saved"), QString::fromStdString(r.reason));
}

bool chooseLogScale(render::ScaleChoice& scale, bool on, bool positiveRange) {
    // Example: asking for log on a range that is not all positive sets forceLinear and returns
    // false. Asking for linear always returns true.
    const bool log = on && positiveRange;
    scale.forceLog = log;
    scale.forceLinear = !log;
    return log == on;
}

SectionSetupValues setupValuesOf(const render::ScaleChoice& scale, int levels, const TGradPalette& pal) {
    SectionSetupValues v;
    v.levels = levels;
    v.useUserLimits = scale.range.has_value();
    if (scale.range) {
        v.userMin = scale.range->min;
        v.userMax = scale.range->max;
    }
    v.pal = pal;
    return v;
}

void takeSetupValues(const SectionSetupValues& v, render::ScaleChoice& scale, int& levels, TGradPalette& pal) {
    levels = v.levels;
    pal = v.pal;
    // When the limits are equal or inverted, any user range is dropped and the scale goes back to
    // its automatic limits.
    if (v.useUserLimits && v.userMin < v.userMax)
        scale.range = render::UserRange{v.userMin, v.userMax};
    else
        scale.range.reset();
}

void readCommonOptions(QSettings& ini, TGradPalette& pal, int& levels, bool& colourBar) {
    // A palette text that is not four colours leaves the palette as it is.
    pal.fromText(ini.value("pal", QString::fromStdString(pal.toText())).toString().toStdString());
    bool ok = false;
    const int n = ini.value("Numlevels", levels).toInt(&ok);
    // A level count that is not a number, or lies outside 2..50, leaves `levels` unchanged.
    if (ok && n >= 2 && n <= 50) levels = n;
    colourBar = ini.value("CBVisible", colourBar).toBool();
}

void writeCommonOptions(QSettings& ini, const TGradPalette& pal, int levels, bool colourBar) {
    ini.setValue("pal", QString::fromStdString(pal.toText()));
    ini.setValue("Numlevels", levels);
    ini.setValue("CBVisible", colourBar);
}

namespace {
const char* const MarginKeys[] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
}

void readMargins(QSettings& ini, std::array<int, 4>& margins) {
    for (std::size_t i = 0; i < 4; ++i) {
        bool ok = false;
        const int m = ini.value(MarginKeys[i], margins[i]).toInt(&ok);
        // Each margin is checked on its own, so one bad entry does not reset the other three.
        if (ok && m >= 0 && m <= 100) margins[i] = m;
    }
}

void writeMargins(QSettings& ini, const std::array<int, 4>& margins) {
    for (std::size_t i = 0; i < 4; ++i) ini.setValue(MarginKeys[i], margins[i]);
}

void readFont(QSettings& ini, const QString& key, QFont& font) {
    // The font is touched only when the key exists, so an absent key leaves the font unchanged.
    if (ini.contains(key)) fontFromSettingText(ini.value(key).toString(), font);
}

void writeFont(QSettings& ini, const QString& key, const QFont& font) { ini.setValue(key, fontSettingText(font)); }

std::optional<QFont> chosenFont(const QFont& font, const QFont& builtIn, const QFont& drawingFont, int points) {
    // The family is compared without case, so "arial" at the built-in size and style still counts
    // as the default.
    const bool isDefault = font.family().compare(builtIn.family(), Qt::CaseInsensitive) == 0 &&
                           font.pointSizeF() == builtIn.pointSizeF() && font.bold() == builtIn.bold() &&
                           font.italic() == builtIn.italic();
    if (isDefault && points == 0) return std::nullopt;
    QFont f = isDefault ? drawingFont : font;
    if (points == 0) return f;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(1.0, f.pointSizeF() + points));
    else
        f.setPixelSize(std::max(1, f.pixelSize() + static_cast<int>(std::lround(points * 96.0 / 72.0))));
    return f;
}

QRectF marginArea(const QRectF& area, const std::array<int, 4>& m) {
    const QRectF inner = area.adjusted(m[0], m[1], -m[2], -m[3]);
    // Margins wider than the view leave the drawing a sliver, never a negative box.
    return QRectF(inner.topLeft(), inner.size().expandedTo(QSizeF(1, 1)));
}

DoiCache& doiCacheOf(const Session& session) {
    // Entries are checked against each station's model and the profile's
    // set-up when used, so a session made later at the same address finds
    // nothing stale.
    static std::map<const Session*, std::unique_ptr<DoiCache>> caches;
    std::unique_ptr<DoiCache>& c = caches[&session];
    // The cache is made on first request only.
    if (!c) c = std::make_unique<DoiCache>();
    return *c;
}

}  // namespace telvor::app
