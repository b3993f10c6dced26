/*
 * Shows one data kind of the profile as a pseudo-section, keeping the rendered image in picture_
 * and painting it again only after invalidate() clears pictureValid_ or the widget's pixel size
 * changes; each paint then draws the current station's marker over it. Options live in a settings
 * group named by layout and kind, so setKind saves the old kind's group before loading the new
 * one. The popup menu is re-marked from request_ before it shows. After every fresh picture,
 * noteScale compares a text digest of the drawn scale, levels, palette and margins and emits
 * scaleChanged only when it differs. The mouse selects stations through stationAt, tooltips come
 * from tipAt, and keys go to the session first.
 */
#include "app/sections/pseudo_section_view.hpp"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QSettings>
#include <QToolTip>

#include "app/plots/plot_options_kept.hpp"
#include "app/sections/section_view_common.hpp"
#include "core/graphics/pseudo_section.hpp"
#include "core/util/text.hpp"
#include "render/paint_helpers.hpp"
#include "render/picture_file.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

namespace {

// Kind 0 has a fixed translated name; any other kind takes the profile's long name at that index,
// and the menu loop passes only 0 to DataKindCount-1.
QString kindName(const ProfileData& profile, int kind) {
    if (kind == 0) return QObject::tr("Apparent resistivity");
    return QString::fromStdString(profile.labels().longNames[static_cast<std::size_t>(kind)]);
}

// True when at least one station holds data of the kind; an empty profile gives false, which hides
// every kind item in the menu.
bool kindPresent(const ProfileData& profile, int kind) {
    return std::any_of(profile.stations.begin(), profile.stations.end(),
                       [kind](const StationData& s) { return s.dataPresent[static_cast<std::size_t>(kind)]; });
}

QString formatValue(double v) { return QString::fromStdString(trimmed(formatNumber(2, true, v))); }

}  // namespace

// The kind is clamped before LoadOptions because optionsGroup() reads it, and buildMenu runs after
// loading so its first updateMenuMarks shows the loaded options.
TPseudoSection::TPseudoSection(Session& session, int kind, int layout, QWidget* parent)
    : QWidget(parent), session_(session), layoutNumber_(layout), prompts_(dialogPrompts(this)) {
    // An out-of-range kind lands on the nearest end, so -1 becomes 0.
    request_.kind = std::clamp(kind, 0, DataKindCount - 1);
    session_.addObserver(this);
    setMinimumSize(400, 160);
    // paintEvent covers the whole widget with picture_, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking lets mouseMoveEvent update the cursor text and cursor shape with no button held.
    setMouseTracking(true);
    // "Default" rebuilds the layout with the built-in options.
    if (!restoringDefaults()) LoadOptions();
    buildMenu();
}

// Options are saved while request_ still holds this view's kind, before the view leaves the
// session's observers.
TPseudoSection::~TPseudoSection() {
    SaveOptions();
    session_.removeObserver(this);
}

// Layout 2 with kind 3 gives the group "PS23".
QString TPseudoSection::optionsGroup() const { return QStringLiteral("PS%1%2").arg(layoutNumber_).arg(request_.kind); }

// Nothing is written for views made only for a picture; the read side is LoadOptions, key for key.
void TPseudoSection::SaveOptions() const {
    if (!savesOptions_) return;
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.beginGroup(optionsGroup());
    writeCommonOptions(ini, request_.pal, request_.levels, request_.colourBar);
    ini.setValue("ipal", QString::fromStdString(request_.ipal.toText()));
    ini.setValue("drawgrid", request_.dataPoints);
    ini.setValue("LinesVisible", request_.isolines);
    ini.setValue("JoinedLevelScale", joinedLevelScale_);
    writeMargins(ini, margins_);
    writeFont(ini, "axisfont", axisFont_);
    ini.endGroup();
}

// Each read falls back to the value already in the request, so a missing key keeps the current or
// built-in option.
void TPseudoSection::LoadOptions() {
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.beginGroup(optionsGroup());
    readCommonOptions(ini, request_.pal, request_.levels, request_.colourBar);
    request_.ipal.fromText(ini.value("ipal", QString::fromStdString(request_.ipal.toText())).toString().toStdString());
    request_.dataPoints = ini.value("drawgrid", request_.dataPoints).toBool();
    request_.isolines = ini.value("LinesVisible", request_.isolines).toBool();
    joinedLevelScale_ = ini.value("JoinedLevelScale", joinedLevelScale_).toBool();
    readMargins(ini, margins_);
    readFont(ini, "axisfont", axisFont_);
    ini.endGroup();
}

// --- Menu -------------------------------------------------------------------------------

void TPseudoSection::buildMenu() {
    // The menu is a child of the view and goes away with it.
    menu_ = new QMenu(this);
    connect(menu_->addAction(tr("Setup")), &QAction::triggered, this, [this] { makeSetup()->exec(); });
    connect(menu_->addAction(tr("Print preview")), &QAction::triggered, this, [this] { printPreview(); });
    // Makes a checkable item and hands its new checked state to `apply`; updateMenuMarks later
    // sets the ticks from the request.
    auto toggle = [this](const QString& caption, auto apply) {
        QAction* a = menu_->addAction(caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [a, apply](bool on) { apply(on); });
        return a;
    };
    toggle(tr("Log data scale"), [this](bool on) { setLogScale(on); });
    toggle(tr("Smooth image"), [this](bool on) { setSmoothImage(on); });
    toggle(tr("Display labels"), [this](bool on) { setDataPoints(on); });
    toggle(tr("Display ColorBar"), [this](bool on) { setColourBarVisible(on); });
    connect(menu_->addAction(tr("Save XYZ file")), &QAction::triggered, this, [this] { askSaveXyz(); });
    connect(menu_->addAction(tr("Save picture")), &QAction::triggered, this, [this] { askSavePicture(); });
    menu_->addSeparator();
    // One item per data kind with empty text and the kind number as data; updateMenuMarks fills in
    // the name and hides kinds the profile lacks.
    for (int k = 0; k < DataKindCount; ++k) {
        QAction* a = menu_->addAction(QString());
        a->setCheckable(true);
        a->setData(k);
        connect(a, &QAction::triggered, this, [this, k] { setKind(k); });
    }
    // Kinds that hold a table over both abscissas choose which one runs downward.
    QAction* sep = menu_->addSeparator();
    // Tagging the separator lets updateMenuMarks hide it together with the abscissa items.
    sep->setData(QStringLiteral("abscissa"));
    const QString names[] = {tr("VT"), tr("Frequency")};
    for (int c = 0; c < 2; ++c) {
        QAction* a = menu_->addAction(names[c] + tr(" vertical"));
        a->setCheckable(true);
        a->setData(QStringLiteral("abscissa"));
        connect(a, &QAction::triggered, this, [this, c] {
            // The second abscissa needs two values to make an axis.
            const int choice = c == 1 && session_.profile().altAxis.size() < 2 ? 0 : c;
            setAbscissa(choice, abscissaIndex_);
        });
    }
    for (int c = 0; c < 2; ++c) {
        QAction* a = menu_->addAction(tr("Set active ") + names[c]);
        a->setData(QStringLiteral("abscissa"));
        connect(a, &QAction::triggered, this, [this, c] { askAbscissaIndex(c); });
    }
    // The marks are refreshed each time the menu is about to appear, so they follow changes made
    // elsewhere.
    connect(menu_, &QMenu::aboutToShow, this, [this] { updateMenuMarks(); });
    updateMenuMarks();
}

// Captions are matched after translation, so they must be built with the same tr() texts as in
// buildMenu.
QAction* TPseudoSection::menuAction(const QString& caption) const { return findMenuAction(*menu_, caption); }

// Items without data are skipped; those tagged "abscissa" are shown only for a kind whose
// abscissaKind_ is 2, and every other data item is treated as a kind item.
void TPseudoSection::updateMenuMarks() {
    const ProfileData& profile = session_.profile();
    menuAction(tr("Log data scale"))->setChecked(LogScale());
    menuAction(tr("Smooth image"))->setChecked(request_.smooth);
    menuAction(tr("Display labels"))->setChecked(request_.dataPoints);
    menuAction(tr("Display ColorBar"))->setChecked(request_.colourBar);
    const bool table = abscissaKind_[static_cast<std::size_t>(request_.kind)] == 2;
    for (QAction* a : menu_->actions()) {
        if (!a->data().isValid()) continue;
        if (a->data().toString() == QLatin1String("abscissa")) {
            a->setVisible(table);
            const QString t = a->text();
            if (t == tr("VT") + tr(" vertical")) a->setChecked(abscissaChoice_ == 0);
            if (t == tr("Frequency") + tr(" vertical")) a->setChecked(abscissaChoice_ == 1);
            // Only the index of the abscissa that is not shown can be fixed.
            if (t == tr("Set active ") + tr("VT")) a->setEnabled(abscissaChoice_ == 1);
            if (t == tr("Set active ") + tr("Frequency")) a->setEnabled(abscissaChoice_ == 0);
            continue;
        }
        // For example kind 1 gets its long name plus " display", is ticked only when it is the
        // kind shown, and is hidden when no station has its data.
        const int k = a->data().toInt();
        a->setText(kindName(profile, k) + tr(" display"));
        a->setVisible(kindPresent(profile, k));
        a->setChecked(k == request_.kind);
    }
}

void TPseudoSection::openMenu(QPoint at) {
    updateMenuMarks();
    menu_->popup(mapToGlobal(at));
}

// Vertex 0 is skipped, as in stationAt and tipAt. With no vertices dataMin stays at 1e300, so the
// choice then rests on the layout having been filled with a positive scale minimum.
bool TPseudoSection::setLogScale(bool on) {
    // A logarithmic scale needs a positive range: the scale drawn and every value.
    double dataMin = 1e300;
    for (int i = 1; i < layout_.engine.PointCount; ++i)
        dataMin = std::min(dataMin, layout_.engine.Vertices[static_cast<std::size_t>(i)].z);
    // Values 0.5 and 3 with a scale minimum of 0.5 allow a log scale; a single zero value refuses
    // it.
    const bool accepted = chooseLogScale(request_.scale, on, layout_.filled && layout_.scaleMin > 0 && dataMin > 0);
    // The repaint runs even when refused, and paintEvent's updateMenuMarks then unticks the item.
    invalidate();
    return accepted;
}

void TPseudoSection::setSmoothImage(bool on) {
    request_.smooth = on;
    invalidate();
}

void TPseudoSection::setDataPoints(bool on) {
    request_.dataPoints = on;
    invalidate();
}

void TPseudoSection::setColourBarVisible(bool on) {
    request_.colourBar = on;
    invalidate();
}

// The same kind or one out of range changes nothing; saving before the switch stores the old
// kind's options under its own group, and LoadOptions afterwards reads the new kind's group.
void TPseudoSection::setKind(int kind) {
    if (kind < 0 || kind >= DataKindCount || kind == request_.kind) return;
    SaveOptions();
    request_.kind = kind;
    // Another kind forgets the scale chosen for the last one.
    request_.scale = {};
    LoadOptions();
    invalidate();
}

// An unchanged choice and index return early, so the user's range limits survive a repeated click.
void TPseudoSection::setAbscissa(int choice, int index) {
    if (choice == abscissaChoice_ && index == abscissaIndex_) return;
    // Another abscissa shows other values: the user limits go.
    request_.scale.range.reset();
    abscissaChoice_ = choice;
    abscissaIndex_ = index;
    invalidate();
}

// The count comes from the periods or the second axis; with none, no question is asked.
void TPseudoSection::askAbscissaIndex(int abscissa) {
    const ProfileData& profile = session_.profile();
    const int count = static_cast<int>(abscissa == 0 ? profile.periods.size() : profile.altAxis.size());
    if (count < 1) return;
    const QString label = abscissa == 0 ? tr("VT") : tr("Frequency");
    QString shown = QString::number(abscissaIndex_ + 1);
    // Asked again until the answer is an index; a cancel keeps the index.
    for (;;) {
        const std::optional<QString> answer = prompts_.askText(tr("Choose new ") + label + tr(" index"),
                                                               tr("Enter value from 1 to ") + QString::number(count), shown);
        if (!answer) return;
        bool ok = false;
        // The answer is one-based and may use a decimal comma: with 12 values, "3,4" reads 3.4,
        // rounds to 3 and sets index 2, while "0" or "13" asks again showing the text typed.
        const double v = QString(*answer).trimmed().replace(',', '.').toDouble(&ok);
        if (ok && std::isfinite(v)) {
            const long long n = std::llround(v);
            if (n >= 1 && n <= count) {
                setAbscissa(abscissaChoice_, static_cast<int>(n - 1));
                return;
            }
        }
        shown = *answer;
    }
}

void TPseudoSection::setMargins(const std::array<int, 4>& m) {
    margins_ = m;
    invalidate();
}

// The form starts from copies of the current values; its callback writes the accepted values back
// and repaints. The form's parent is the view.
std::unique_ptr<TSetupObjectsForm> TPseudoSection::makeSetup() {
    SectionSetupValues v = setupValuesOf(request_.scale, request_.levels, request_.pal);
    v.margins = margins_;
    v.axisFont = axisFont_;
    v.hasIsolines = true;
    v.isolines = request_.isolines;
    v.ipal = request_.ipal;
    return std::make_unique<TSetupObjectsForm>(tr("Pseudo-section"), v, [this](const SectionSetupValues& n) {
        takeSetupValues(n, request_.scale, request_.levels, request_.pal);
        margins_ = n.margins;
        axisFont_ = n.axisFont;
        request_.isolines = n.isolines;
        request_.ipal = n.ipal;
        invalidate();
    }, this);
}

// --- Exports ------------------------------------------------------------------------------

IoResult TPseudoSection::saveXyz(const QString& fileName) {
    // layout_ holds what the last paint produced, so the file needs a paint that found points; the
    // target check comes first so its reason is reported.
    if (const IoResult r = checkWritableTarget(fileName); !r) return r;
    if (!layout_.filled) return IoResult::failure("the pseudo-section shows no points to save");
    return writeXyzFile(fileName.toStdString(), layout_.engine, request_.kind);
}

// The picture takes the widget's current size, and paintSection draws the current station into it.
IoResult TPseudoSection::savePictureAs(const QString& fileName) {
    if (const IoResult r = checkWritableTarget(fileName); !r) return r;
    return render::savePicture(fileName.toStdString(), size(),
                               [this](QPainter& p, const QRectF& area) { paintSection(p, area); });
}

// An empty name means the dialog was cancelled; a refused save is reported with its reason.
void TPseudoSection::askSaveXyz() {
    const QString name = prompts_.askSaveName(tr("Save XYZ file"), tr("Data XYZ files [*.dat] (*.dat)"));
    if (name.isEmpty()) return;
    const IoResult r = saveXyz(withSuffix(name, ".dat"));
    if (!r) prompts_.warn(tr("The XYZ file was not saved"), QString::fromStdString(r.reason));
}

void TPseudoSection::askSavePicture() {
    askAndSavePicture(prompts_, [this](const QString& name) { return savePictureAs(name); });
}

void TPseudoSection::printPreview() {
    showPrintPreview(this, [this](QPainter& p, const QRectF& area) { paintSection(p, area); });
}

// --- Drawing and mouse -----------------------------------------------------------------

void TPseudoSection::prepareRequest() {
    // Gathers the font and abscissa settings into the request; both painting paths call it before
    // rendering.
    request_.axisFont = chosenFont(axisFont_, defaultAxisFont(), render::axisFont());
    // Only a kind with a table over both abscissas chooses; the others keep their own.
    const int own = abscissaKind_[static_cast<std::size_t>(request_.kind)];
    // A kind whose own value is 0 or 1 always draws that abscissa; only a value of 2 uses the
    // menu's choice.
    request_.abscissa = own == 2 ? abscissaChoice_ : own;
    request_.abscissaIndex = abscissaIndex_;
    request_.abscissaKind = abscissaKind_;
}

// Used for exports and print preview: unlike the kept picture it includes the current station, and
// it also refreshes layout_.
void TPseudoSection::paintSection(QPainter& p, const QRectF& area) {
    prepareRequest();
    request_.currentStation = session_.currentStation();
    render::paintPseudoSection(p, marginArea(area, margins_), session_.profile(), request_, &layout_);
}

// Emits only when something a joined model section takes has changed.
void TPseudoSection::noteScale() {
    // What a joined model section takes: the scale drawn, the levels, the palette and the margins.
    QString now = QStringLiteral("%1 %2 %3 %4 %5 %6 ")
                      .arg(request_.kind)
                      .arg(layout_.filled)
                      .arg(layout_.scaleMin, 0, 'g', 17)
                      .arg(layout_.scaleMax, 0, 'g', 17)
                      .arg(layout_.logScale)
                      .arg(request_.levels);
    now += QString::fromStdString(request_.pal.toText());
    for (int m : margins_) now += QStringLiteral(" %1").arg(m);
    if (now == drawnScale_) return;
    drawnScale_ = now;
    emit scaleChanged();
}

// Only marks the picture stale; the rendering happens in the next paintEvent.
void TPseudoSection::invalidate() {
    pictureValid_ = false;
    update();
}

void TPseudoSection::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: 400 by 160 at ratio 1.5 gives 600 by 240.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!pictureValid_ || picture_.size() != pixels) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::white);
        QPainter ip(&picture_);
        ip.setRenderHint(QPainter::Antialiasing);
        // Stepping along the profile moves only the current station's
        // marker, drawn over the kept picture.
        request_.currentStation = -1;
        prepareRequest();
        render::paintPseudoSection(ip, marginArea(QRectF(rect()), margins_), session_.profile(), request_, &layout_);
        pictureValid_ = true;
        updateMenuMarks();  // a refused log scale shows unticked at once
        // Runs after the render, so the digest reflects the layout just drawn.
        noteScale();
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), picture_);
    const int current = session_.currentStation();
    // With no points drawn or no valid current station only the kept picture shows.
    if (!layout_.filled || !session_.hasStation(current)) return;
    // The first marker that belongs to the current station gets the dashed line and the marked
    // name.
    for (std::size_t i = 0; i < layout_.markStations.size(); ++i) {
        if (layout_.markStations[i] != current) continue;
        const QRectF& plot = layout_.plot;
        const double x = plot.left() + layout_.markPixels[i];
        p.setPen(QPen(QColor(255, 0, 0, 110), 1.0, Qt::DashLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        render::paintStationMarks(p, plot,
                                  {{layout_.markPixels[i], session_.profile().stations[static_cast<std::size_t>(current)].name, true}},
                                  Qt::black);
        break;
    }
}

int TPseudoSection::stationAt(QPointF at) const {
    if (!layout_.filled) return -1;
    const QRectF& plot = layout_.plot;
    // Markers and their names stand above the plot's top edge.
    if (at.y() <= plot.top() + 2 && at.y() >= plot.top() - 60) {
        for (std::size_t i = 0; i < layout_.markPixels.size(); ++i)
            if (std::abs(plot.left() + layout_.markPixels[i] - at.x()) <= 5) return layout_.markStations[i];
    }
    const ContourEngine& e = layout_.engine;
    for (int i = 1; i < e.PointCount; ++i) {
        const dVertex3d& d = e.Vertices[static_cast<std::size_t>(i)];
        const QPointF px = plot.topLeft() + QPointF(layout_.axes.px(d.RawX), layout_.axes.py(d.RawY));
        if (std::abs(px.x() - at.x()) <= 3.5 && std::abs(px.y() - at.y()) <= 3.5) {
            // The first station at the point's position.
            const auto& st = session_.profile().stations;
            for (std::size_t s = 0; s < st.size(); ++s)
                if (st[s].x == d.RawX) return static_cast<int>(s);
        }
    }
    return -1;
}

void TPseudoSection::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Before any filled paint the plot box is worked out from the margins, so the region is still
    // known.
    const QRectF plot = layout_.filled ? layout_.plot : render::sectionPlotRect(marginArea(QRectF(rect()), margins_));
    // The previous region is passed along with the point.
    mouseRegion_ = mouseRegionOf(plot, at, mouseRegion_);
    if (layout_.filled) {
        const double x = layout_.axes.xAt(at.x() - plot.left());
        const double y = layout_.axes.yAt(at.y() - plot.top());
        cursorText_ = formatValue(x) + " " + formatValue(y);
        // The hand cursor shows where a left click would select a station.
        setCursor(stationAt(at) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        emit cursorTextChanged(cursorText_);
    }
    QWidget::mouseMoveEvent(event);
}

void TPseudoSection::mousePressEvent(QMouseEvent* event) {
    // A left press on a marker or data point makes that station current; a right press is only
    // recorded for the release.
    if (event->button() == Qt::LeftButton) {
        const int s = stationAt(event->position());
        if (s >= 0) session_.SelectStation(s);
    } else if (event->button() == Qt::RightButton) {
        rightDown_ = true;
        rightPress_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void TPseudoSection::mouseReleaseEvent(QMouseEvent* event) {
    // A right click that is not a drag opens the menu, as on most desktops.
    if (event->button() == Qt::RightButton && rightDown_) {
        rightDown_ = false;
        // A move shorter than the platform's drag distance still counts as a click.
        if ((event->position().toPoint() - rightPress_).manhattanLength() < QApplication::startDragDistance())
            openMenu(event->position().toPoint());
    }
    QWidget::mouseReleaseEvent(event);
}

void TPseudoSection::mouseDoubleClickEvent(QMouseEvent* event) {
    // Over the image nothing happens; beside it the menu opens.
    mouseMoveEvent(event);
    if (mouseRegion_ != 0) openMenu(event->position().toPoint());
}

// A data point's tip is checked only while the points are shown; the marker band here reaches 12
// pixels above the plot, narrower than stationAt's 60.
QString TPseudoSection::tipAt(QPointF at) const {
    if (!layout_.filled) return {};
    const QRectF& plot = layout_.plot;
    // The data points (when shown): position, abscissa and value.
    if (request_.dataPoints) {
        const ContourEngine& e = layout_.engine;
        for (int i = 1; i < e.PointCount; ++i) {
            const dVertex3d& d = e.Vertices[static_cast<std::size_t>(i)];
            const QPointF px = plot.topLeft() + QPointF(layout_.axes.px(d.RawX), layout_.axes.py(d.RawY));
            if (std::abs(px.x() - at.x()) <= 3.5 && std::abs(px.y() - at.y()) <= 3.5)
                return formatValue(d.RawX) + " " + formatValue(d.RawY) + " " + formatValue(d.z);
        }
    }
    // A station marker: its name.
    if (at.y() <= plot.top() + 2 && at.y() >= plot.top() - 12) {
        const auto& stations = session_.profile().stations;
        for (std::size_t i = 0; i < layout_.markPixels.size(); ++i) {
            const int s = layout_.markStations[i];
            // The station number is checked against the profile before its name is read.
            if (std::abs(plot.left() + layout_.markPixels[i] - at.x()) <= 5 && s >= 0 &&
                s < static_cast<int>(stations.size()))
                return QString::fromStdString(stations[static_cast<std::size_t>(s)].name);
        }
    }
    return {};
}

// Tooltip events are always consumed: an empty tip hides any tip shown and marks the event
// ignored, a non-empty one shows at the cursor.
bool TPseudoSection::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void TPseudoSection::keyPressEvent(QKeyEvent* event) {
    // The session gets the key first; only keys it does not take reach QWidget.
    if (!passKeyToSession(session_, *event)) QWidget::keyPressEvent(event);
}

}  // namespace telvor::app
