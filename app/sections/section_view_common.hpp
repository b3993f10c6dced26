#pragma once
// What the two section views share: the mouse region, the print preview,
// the picture save with its warning, menu lookup, the session's keys and the
// options both keep.

#include <array>
#include <functional>
#include <optional>

#include <QFont>
#include <QRectF>
#include <QString>

#include "app/dialogs/setup_objects_form.hpp"
#include "app/sections/section_prompts.hpp"
#include "core/graphics/grad_palette.hpp"
#include "core/inversion/doi_cache.hpp"
#include "core/session/session.hpp"
#include "render/section_pictures.hpp"

class QAction;
class QKeyEvent;
class QMenu;
class QPainter;
class QSettings;
class QWidget;

namespace telvor::app {

// 0 inside `plot`, else 1..4 for left, right, above, below; `previous` when none applies.
int mouseRegionOf(const QRectF& plot, QPointF at, int previous);

QAction* findMenuAction(const QMenu& menu, const QString& caption);

// True when the key went to the session.
bool passKeyToSession(Session& session, QKeyEvent& event);

using SectionPainter = std::function<void(QPainter&, const QRectF&)>;
// Qt's print preview of the view's picture, scaled to the page.
void showPrintPreview(QWidget* view, const SectionPainter& paint);
// Asks for an SVG, PNG or BMP name and saves; a failure is shown naming the file.
void askAndSavePicture(const SectionPrompts& prompts, const std::function<IoResult(const QString&)>& save);

// Chooses a logarithmic or linear level scale; a logarithmic one needs a
// positive range, else the scale turns linear and the answer is false.
bool chooseLogScale(render::ScaleChoice& scale, bool on, bool positiveRange);

// The setup's shared values from a section and back; user limits are used
// only when they make a range.
SectionSetupValues setupValuesOf(const render::ScaleChoice& scale, int levels, const TGradPalette& pal);
void takeSetupValues(const SectionSetupValues& v, render::ScaleChoice& scale, int& levels, TGradPalette& pal);

// The keys both views keep: "pal", "Numlevels", "CBVisible"; a key that is
// absent or not valid leaves the value.
void readCommonOptions(QSettings& ini, TGradPalette& pal, int& levels, bool& colourBar);
void writeCommonOptions(QSettings& ini, const TGradPalette& pal, int levels, bool colourBar);

// "MarginLeft", "MarginTop", "MarginRight", "MarginBottom" (0..100) and a font key.
void readMargins(QSettings& ini, std::array<int, 4>& margins);
void writeMargins(QSettings& ini, const std::array<int, 4>& margins);
void readFont(QSettings& ini, const QString& key, QFont& font);
void writeFont(QSettings& ini, const QString& key, const QFont& font);

// The area the drawing layer lays out in: the view less its blank margins
// (left, top, right, bottom); the axes, labels and colour bar stay inside.
QRectF marginArea(const QRectF& area, const std::array<int, 4>& margins);

// The font a section hands the drawing: none while it is the built-in
// default (the drawing's own font), else the font grown by `points`; a grown
// default is the drawing's own font grown.
std::optional<QFont> chosenFont(const QFont& font, const QFont& builtIn, const QFont& drawingFont, int points = 0);

// The depths of investigation of the session's profile, kept once for every
// view of it (a section pair and the model table share one computation).
DoiCache& doiCacheOf(const Session& session);

}  // namespace telvor::app
