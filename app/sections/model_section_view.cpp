/*
 * A widget that draws the session's profile as a layered model section for parameter 0 or 1, and
 * lets the user drag layer boundaries and type layer values, with every edit sent through the
 * session's ApplyLayerChange. Drawing is cached in picture_: paintEvent and the mouse handlers
 * call ensurePicture, which repaints fully or partly through canvas_ and then derives plot_,
 * columns_ and the shown depth range, which all later pixel and cell lookups rely on. The current
 * station line and the hover frame are painted over the cached picture on each paint. Options live
 * in an INI group named by layout and parameter, and a linked pseudo-section can lend its margins
 * and colour scale for the duration of a drawing.
 */
#include "app/sections/model_section_view.hpp"

#include <algorithm>
#include <cmath>

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>

#include "app/plots/plot_options_kept.hpp"
#include "app/sections/section_view_common.hpp"
#include "app/shell/section_export.hpp"
#include "core/graphics/level_scale.hpp"
#include "core/util/text.hpp"
#include "render/paint_helpers.hpp"
#include "render/picture_file.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

namespace {

// The first argument and the fixed true flag go straight to formatNumber; the result is trimmed,
// for the cursor text and the prompts' default answers.
QString formatValue(int extra, double v) { return QString::fromStdString(trimmed(formatNumber(extra, true, v))); }

// Accepts a comma as the decimal mark, so " 12,5 " gives 12.5; unparsable text and infinite or NaN
// results give nullopt.
std::optional<double> parseValue(QString text) {
    bool ok = false;
    const double v = text.trimmed().replace(',', '.').toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Strictly less: a boundary 2.9 pixels away counts as hovered, one 3 pixels away does not.
constexpr int BoundaryPixels = 3;  // a boundary is hovered closer than this

}  // namespace

TModelSection::TModelSection(Session& session, int parameter, int layout, QWidget* parent)
    : QWidget(parent), session_(session), layoutNumber_(layout), prompts_(dialogPrompts(this)) {
    // Any parameter other than 1 becomes 0; it is set before LoadOptions because the options group
    // name includes it.
    request_.parameter = parameter == 1 ? 1 : 0;
    request_.depthOfInvestigation = true;
    // Paired with removeObserver in the destructor.
    session_.addObserver(this);
    setMinimumSize(400, 160);
    // The paint event covers the whole widget with picture_, which is sized to the widget, so Qt
    // need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Hover moves arrive without a pressed button, which the cursor text and the hover frame need.
    setMouseTracking(true);
    // "Default" rebuilds the layout with the built-in options.
    if (!restoringDefaults()) LoadOptions();
    buildMenu();
}

TModelSection::~TModelSection() {
    // Written before the observer is removed, under the group of the parameter shown at that
    // moment.
    SaveOptions();
    session_.removeObserver(this);
}

QString TModelSection::optionsGroup() const {
    // Layout 2 with parameter 1 gives "PS21".
    return QStringLiteral("PS%1%2").arg(layoutNumber_).arg(request_.parameter);
}

void TModelSection::SaveOptions() const {
    // Off for runs that must only read options; the keys match those read in LoadOptions.
    if (!savesOptions_) return;
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.beginGroup(optionsGroup());
    writeCommonOptions(ini, request_.pal, request_.levels, request_.colourBar);
    ini.setValue("DrawLabels", request_.labels);
    ini.setValue("drawborder", request_.border);
    ini.setValue("DepthOfInvestigation", request_.depthOfInvestigation);
    ini.setValue("JoinedLevelScale", joinedLevelScale_);
    writeMargins(ini, margins_);
    writeFont(ini, "axisfont", axisFont_);
    writeFont(ini, "marksfont", marksFont_);
    ini.endGroup();
}

void TModelSection::LoadOptions() {
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.beginGroup(optionsGroup());
    readCommonOptions(ini, request_.pal, request_.levels, request_.colourBar);
    // Each read falls back to the current value, so a missing key keeps what the constructor or an
    // earlier load set.
    request_.labels = ini.value("DrawLabels", request_.labels).toBool();
    request_.border = ini.value("drawborder", request_.border).toBool();
    request_.depthOfInvestigation = ini.value("DepthOfInvestigation", request_.depthOfInvestigation).toBool();
    joinedLevelScale_ = ini.value("JoinedLevelScale", joinedLevelScale_).toBool();
    readMargins(ini, margins_);
    readFont(ini, "axisfont", axisFont_);
    readFont(ini, "marksfont", marksFont_);
    ini.endGroup();
}

// --- Menu -------------------------------------------------------------------------------

void TModelSection::buildMenu() {
    // Built once; the checked and visible states are refreshed by updateMenuMarks, also whenever
    // the menu is about to show.
    menu_ = new QMenu(this);
    // A plain action whose handler takes no argument.
    auto item = [this](const QString& caption, auto apply) {
        QAction* a = menu_->addAction(caption);
        connect(a, &QAction::triggered, this, apply);
        return a;
    };
    // A checkable action; the handler receives the new checked state.
    auto toggle = [this](const QString& caption, auto apply) {
        QAction* a = menu_->addAction(caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [apply](bool on) { apply(on); });
        return a;
    };
    toggle(tr("Log data scale"), [this](bool on) { setLogScale(on); });
    menu_->addSeparator();
    toggle(tr("Display labels"), [this](bool on) {
        request_.labels = on;
        invalidate();
    });
    toggle(tr("Display ColorBar"), [this](bool on) {
        request_.colourBar = on;
        invalidate();
    });
    toggle(tr("Depth of investigation"), [this](bool on) { setDepthOfInvestigation(on); });
    menu_->addSeparator();
    item(tr("Setup"), [this] { makeSetup()->exec(); });
    item(tr("Print preview"), [this] { printPreview(); });
    item(tr("Refresh section"), [this] { refreshSection(); });
    item(tr("Save picture"), [this] { askSavePicture(); });
    item(tr("Output settings"), [this] { Tprntset(pictureSettings_, this).exec(); });
    menu_->addSeparator();
    const QString modes[] = {tr("Layered section"), tr("Layered section[topo]"), tr("Contour section"),
                             tr("Smooth section")};
    // Tagged "mode0".."mode3" so updateMenuMarks finds them by data; they are not grouped, so only
    // updateMenuMarks keeps exactly the one matching request_.mode checked.
    for (int m = 0; m < 4; ++m) toggle(modes[m], [this, m](bool) { setDrawMode(m); })->setData(QStringLiteral("mode%1").arg(m));
    menu_->addSeparator();
    item(tr("Carotage data"), [this] { askCarotage(); });
    menu_->addSeparator();
    // Bottom 100 becomes 110; "Decrease" turns 110 back into 100.
    item(tr("Increase bottom"), [this] { scaleBottom(1.1); });
    item(tr("Decrease bottom"), [this] { scaleBottom(1 / 1.1); });
    item(tr("Set bottom"), [this] {
        const std::optional<QString> answer =
            prompts_.askText(tr("New bottom depth"), tr("Set new"), formatValue(1, MaxDepth()));
        // A cancelled prompt does nothing; a refused value is dropped silently by setBottom.
        if (answer) setBottom(*answer);
    });
    menu_->addSeparator();
    const QString params[] = {tr("Resistivity display"), tr("Permebility display")};
    for (int p = 0; p < 2; ++p)
        toggle(params[p], [this, p](bool) { setParameter(p); })->setData(QStringLiteral("param%1").arg(p));
    // Keeps the marks in step with changes made outside the menu, such as a setup dialog or a
    // parameter switch.
    connect(menu_, &QMenu::aboutToShow, this, [this] { updateMenuMarks(); });
    updateMenuMarks();
}

// Looked up by caption; updateMenuMarks dereferences the result, so its captions must match those
// given in buildMenu.
QAction* TModelSection::menuAction(const QString& caption) const { return findMenuAction(*menu_, caption); }

void TModelSection::updateMenuMarks() {
    menuAction(tr("Log data scale"))->setChecked(logScale_);
    menuAction(tr("Display labels"))->setChecked(request_.labels);
    menuAction(tr("Display ColorBar"))->setChecked(request_.colourBar);
    menuAction(tr("Depth of investigation"))->setChecked(request_.depthOfInvestigation);
    const auto& stations = session_.profile().stations;
    for (QAction* a : menu_->actions()) {
        const QString tag = a->data().toString();
        if (tag.startsWith("mode")) a->setChecked(tag.mid(4).toInt() == request_.mode);
        if (tag.startsWith("param")) {
            const int p = tag.mid(5).toInt();
            a->setChecked(p == request_.parameter);
            // A parameter entry shows only if at least one station has that parameter; with no
            // stations both entries are hidden.
            a->setVisible(std::any_of(stations.begin(), stations.end(), [p](const StationData& s) {
                return s.paramPresent[static_cast<std::size_t>(p)];
            }));
        }
    }
}

void TModelSection::openMenu(QPoint at) {
    updateMenuMarks();
    // The position is in widget coordinates and is mapped to the screen here.
    menu_->popup(mapToGlobal(at));
}

// --- Operations ---------------------------------------------------------------------------

std::unique_ptr<TSetupObjectsForm> TModelSection::makeSetup() {
    // The setup form gets a copy of the current options; its callback writes the accepted values
    // back and invalidates the picture.
    SectionSetupValues v = setupValuesOf(request_.scale, request_.levels, request_.pal);
    v.margins = margins_;
    v.axisFont = axisFont_;
    v.marksFont = marksFont_;
    v.hasBorder = true;
    v.border = request_.border;
    v.commonMargins = commonMargins_;
    v.joinedScale = joinedLevelScale_;
    return std::make_unique<TSetupObjectsForm>(tr("Model-section"), v, [this](const SectionSetupValues& n) {
        takeSetupValues(n, request_.scale, request_.levels, request_.pal);
        margins_ = n.margins;
        axisFont_ = n.axisFont;
        marksFont_ = n.marksFont;
        request_.border = n.border;
        commonMargins_ = n.commonMargins;
        joinedLevelScale_ = n.joinedScale;
        invalidate();
    }, this);
}

void TModelSection::setCommonMargins(bool on) {
    commonMargins_ = on;
    invalidate();
}

void TModelSection::setJoinedLevelScale(bool on) {
    joinedLevelScale_ = on;
    invalidate();
}

void TModelSection::setPseudoSection(TPseudoSection* ps) {
    // Only one pseudo-section's scaleChanged is followed at a time; passing null just unlinks.
    if (pseudoLink_) disconnect(pseudoLink_);
    pseudo_ = ps;
    if (ps)
        pseudoLink_ = connect(ps, &TPseudoSection::scaleChanged, this, [this] {
            // A pseudo-section change matters here only while margins or the colour scale are
            // shared.
            if (commonMargins_ || joinedLevelScale_) invalidate();
        });
    if (commonMargins_ || joinedLevelScale_) invalidate();
}

std::array<int, 4> TModelSection::marginsInUse() const {
    // The own margins are used when sharing is off or no pseudo-section is linked.
    return commonMargins_ && pseudo_ ? pseudo_->margins() : margins_;
}

TModelSection::OwnScale TModelSection::followPseudoScale() {
    // The own levels, palette and scale are returned so restoreOwnScale can put them back after
    // drawing; without that the borrowed scale would be saved as this section's options.
    const OwnScale own{request_.levels, request_.pal, request_.scale};
    // Apparent resistivity and resistivity share a scale; permittivity has no
    // pseudo-section of its own and keeps the section's scale.
    drawnJoined_ = joinedLevelScale_ && pseudo_ && request_.parameter == 0 && pseudo_->DataKind() == 0 &&
                   pseudo_->placed().filled;
    // drawnJoined_ records whether the latest drawing used the borrowed scale.
    if (drawnJoined_) {
        const render::PseudoSectionLayout& ps = pseudo_->placed();
        request_.levels = pseudo_->request().levels;
        request_.pal = pseudo_->request().pal;
        // The scale is reset, then pinned to the pseudo-section's drawn range, with log or linear
        // forced exactly as the pseudo-section drew it.
        request_.scale = {};
        request_.scale.range = render::UserRange{ps.scaleMin, ps.scaleMax};
        request_.scale.forceLog = ps.logScale;
        request_.scale.forceLinear = !ps.logScale;
    }
    return own;
}

void TModelSection::restoreOwnScale(const OwnScale& own) {
    request_.levels = own.levels;
    request_.pal = own.pal;
    request_.scale = own.scale;
}

bool TModelSection::setLogScale(bool on) {
    // Run first so columns_ holds the current section; chooseLogScale is told whether a section
    // exists with a positive minimum, so ScaleMin 0 passes false, and its result is returned.
    ensurePicture();
    const bool accepted = chooseLogScale(request_.scale, on, columns_.HasSection && columns_.ScaleMin > 0);
    invalidate();
    return accepted;
}

void TModelSection::setDrawMode(int mode) {
    // Mode 7 becomes 3 and -1 becomes 0.
    request_.mode = std::clamp(mode, 0, 3);
    invalidate();
}

void TModelSection::setDepthOfInvestigation(bool on) {
    request_.depthOfInvestigation = on;
    invalidate();
}

void TModelSection::setParameter(int parameter) {
    parameter = parameter == 1 ? 1 : 0;
    if (parameter == request_.parameter) return;
    // The old parameter's options are saved under its own group, then the new group is loaded; the
    // scale is cleared first so the old range is not carried over.
    SaveOptions();
    request_.parameter = parameter;
    request_.scale = {};
    LoadOptions();
    refreshSection();
}

bool TModelSection::setBottom(const QString& answer) {
    const std::optional<double> v = parseValue(answer);
    // Refused are unparsable text, negatives, values over 100000 and any value not below MinDepth;
    // with MinDepth 0, "0" is refused and "250,5" sets 250.5.
    if (!v || *v < 0 || *v > 100000 || *v <= MinDepth()) return false;
    request_.maxDepth = *v;
    invalidate();
    return true;
}

void TModelSection::scaleBottom(double factor) {
    // Run first so MaxDepth gives the depth currently drawn; no bounds are checked on the product.
    ensurePicture();
    request_.maxDepth = MaxDepth() * factor;
    invalidate();
}

void TModelSection::refreshSection() {
    // With both depths unset, the next ensurePicture takes the range again from what the drawing
    // shows.
    request_.minDepth.reset();
    request_.maxDepth.reset();
    invalidate();
}

void TModelSection::profileReplaced() {
    // Wells loaded for the old profile are dropped.
    request_.wells.clear();
    refreshSection();
}

IoResult TModelSection::savePictureAs(const QString& fileName) {
    if (const IoResult r = checkWritableTarget(fileName); !r) return r;
    return render::savePicture(fileName.toStdString(), size(),
                               [this](QPainter& p, const QRectF& area) { paintSection(p, area); });
}

IoResult TModelSection::saveBitmap(const QString& fileName) {
    // Nothing is drawn if the file cannot be written.
    if (const IoResult r = checkWritableTarget(fileName); !r) return r;
    ensurePicture();
    const QSize plot = plot_.size().toSize();
    const QSize size = pictureSize(pictureSettings_, this->size(), plot, request_.shown);
    // Only the saved picture's text grows; the view keeps its fonts.
    fontPoints_ = fontIncrementOf(pictureSettings_);
    const IoResult r = saveScaledPicture(fileName, pictureSettings_, size,
                                         [this](QPainter& p, const QRectF& area) { paintSection(p, area); });
    fontPoints_ = 0;
    return r;
}

IoResult TModelSection::SaveSection(const QString& stem) {
    // Both targets are checked before anything is written; the export draws at no less than 800 by
    // 400.
    for (const char* ext : {".svg", ".sec"})
        if (const IoResult r = checkWritableTarget(stem + ext); !r) return r;
    return exportModelSection(stem, session_.profile(), request_, size().expandedTo(QSize(800, 400)));
}

IoResult TModelSection::loadCarotage(const QString& listFile) {
    std::vector<carotagedata> wells;
    const IoResult r = LoadCarotage(listFile.toStdString(), wells);
    // On failure the wells already loaded stay in place.
    if (!r) return r;
    request_.wells = std::move(wells);
    invalidate();
    return r;
}

void TModelSection::askSavePicture() {
    // Bitmaps go through the picture settings.
    askAndSavePicture(prompts_, [this](const QString& name) {
        // The extension test ignores case, so "a.BMP" is saved as a bitmap.
        return name.endsWith(".bmp", Qt::CaseInsensitive) ? saveBitmap(name) : savePictureAs(name);
    });
}

void TModelSection::askCarotage() {
    const QString name = prompts_.askOpenName(tr("Carotage data"), tr("Carotage data [*.crt] (*.crt)"));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty()) return;
    const IoResult r = loadCarotage(name);
    if (!r) prompts_.warn(tr("The well list was not read"), QString::fromStdString(r.reason));
}

void TModelSection::printPreview() {
    showPrintPreview(this, [this](QPainter& p, const QRectF& area) { paintSection(p, area); });
}

// --- Drawing -------------------------------------------------------------------------------

void TModelSection::drawWithRequest(const QRectF& area, int current, const std::function<void(const QRectF&)>& draw) {
    // Steps in order: current station, fonts, depths of investigation, borrowed scale, drawing
    // into the margin-reduced area, then restoring the own scale, which must follow the drawing.
    request_.currentStation = current;
    request_.axisFont = chosenFont(axisFont_, defaultAxisFont(), render::axisFont(), fontPoints_);
    request_.marksFont = chosenFont(marksFont_, defaultMarksFont(), render::marksFont(), fontPoints_);
    takeDepthsOfInvestigation();
    const OwnScale own = followPseudoScale();
    draw(marginArea(area, marginsInUse()));
    restoreOwnScale(own);
}

void TModelSection::takeDepthsOfInvestigation() {
    // Both lists are emptied each time, so with the option off they stay empty.
    request_.doiStandard.clear();
    request_.doiConservative.clear();
    if (!request_.depthOfInvestigation) return;
    // Computed for the stations whose model changed since the last picture only.
    const std::vector<telvor::DepthOfInvestigation>& doi = doiCacheOf(session_).update(session_.profile());
    for (const telvor::DepthOfInvestigation& d : doi) {
        // A failed result still adds a NaN entry, keeping one entry per result in both lists.
        request_.doiStandard.push_back(d.ok ? d.standard : std::nan(""));
        request_.doiConservative.push_back(d.ok ? d.conservative : std::nan(""));
    }
}

void TModelSection::paintSection(QPainter& p, const QRectF& area) {
    // Unlike the cached picture, drawn with the current station, for print, vector saving and
    // bitmap saving.
    drawWithRequest(area, session_.currentStation(),
                    [&](const QRectF& a) { render::paintModelSection(p, a, session_.profile(), request_); });
}

void TModelSection::invalidate() {
    // Forces a full redraw on the next ensurePicture.
    pictureValid_ = false;
    update();
}

void TModelSection::modelsEdited() {
    // Lets the next ensurePicture try a partial update instead of a full redraw.
    modelsEdited_ = true;
    update();
}

void TModelSection::ensurePicture() {
    // A resized widget is never kept, so resizing always draws everything again.
    const bool kept = pictureValid_ && picture_.size() == size();
    if (kept && !modelsEdited_) return;
    modelsEdited_ = false;
    // After edits the kept picture is brought up to date where the edited
    // stations reach; the canvas refuses when the whole picture changes.
    bool updated = false;
    if (kept)
        drawWithRequest(QRectF(rect()), -1, [&](const QRectF& a) {
            updated = canvas_.update(picture_, a, session_.profile(), request_);
        });
    if (!updated) {
        // At least 1 by 1, so a collapsed widget still gets a valid image.
        picture_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        drawWithRequest(QRectF(rect()), -1, [&](const QRectF& a) { canvas_.paint(picture_, a, session_.profile(), request_); });
    }
    // Geometry and log state are taken after drawing, from the request that was passed to the
    // drawing call.
    plot_ = render::sectionPlotRect(marginArea(QRectF(rect()), marginsInUse()));
    columns_ = ModelSection{};
    columns_.Parameter = request_.parameter;
    columns_.SetStations(session_.profile());
    logScale_ = request_.shownLog;
    // The depth range stays while models change, so a drag never moves the axes.
    if (columns_.HasSection && !request_.minDepth) {
        request_.minDepth = request_.shown.top;
        request_.maxDepth = request_.shown.bottom;
    }
    pictureValid_ = true;
    updateMenuMarks();
}

QPointF TModelSection::pixelOf(double x, double depth) const {
    // Maps a model position and depth to widget pixels with axes built from the shown rectangle
    // and the plot size.
    const RectF& s = request_.shown;
    const SectionAxes ax{s.left, s.right, s.top, s.bottom, false, plot_.width(), plot_.height()};
    return plot_.topLeft() + QPointF(ax.px(x), ax.py(depth));
}

double TModelSection::depthAt(double pixelY) const {
    const RectF& s = request_.shown;
    const SectionAxes ax{s.left, s.right, s.top, s.bottom, false, plot_.width(), plot_.height()};
    // The vertical inverse of pixelOf.
    return ax.yAt(pixelY - plot_.top());
}

QRectF TModelSection::cellRect(int station, int layer) const {
    // The cell spans the station's block horizontally (re to im) and runs from the layer's top
    // depth to the next boundary, or to MaxDepth for the last layer.
    const StationData& st = session_.profile().stations[static_cast<std::size_t>(station)];
    const complex b = columns_.Blocks[static_cast<std::size_t>(station)];
    const double top = st.depth[static_cast<std::size_t>(layer)];
    const bool last = layer + 1 >= static_cast<int>(st.depth.size());
    const double bottom = last ? MaxDepth() : st.depth[static_cast<std::size_t>(layer) + 1];
    return QRectF(pixelOf(b.re, top), pixelOf(b.im, bottom)).normalized();
}

TModelSection::Cell TModelSection::cellAt(QPointF at) const {
    Cell c;
    // The returned cell keeps its default members when nothing is found.
    if (!columns_.HasSection || !plot_.contains(at)) return c;
    const RectF& s = request_.shown;
    // Linear pixel-to-position mapping: with shown 0..1000 over a 500-pixel plot, 250 pixels in
    // gives 500.
    const double x = s.left + (at.x() - plot_.left()) / plot_.width() * (s.right - s.left);
    const double d = depthAt(at.y());
    const auto& stations = session_.profile().stations;
    for (std::size_t i = 0; i < columns_.Blocks.size() && i < stations.size(); ++i) {
        const complex b = columns_.Blocks[i];
        // Blocks with re above im are skipped; the first block containing x decides.
        if (b.re > b.im || x < b.re || x > b.im) continue;
        const arofdouble& depth = stations[i].depth;
        const int n = static_cast<int>(depth.size());
        // A point above the first boundary, or a station without layers, hits no cell.
        if (n == 0 || d < depth[0]) return c;
        int layer = n - 1;  // below the last boundary: the half-space
        // Both ends are inclusive, so a point exactly on a boundary falls in the upper layer; with
        // depths [0,10,30], depth 20 gives layer 1 and depth 50 gives layer 2.
        for (int k = 0; k + 1 < n; ++k)
            if (d >= depth[static_cast<std::size_t>(k)] && d <= depth[static_cast<std::size_t>(k) + 1]) {
                layer = k;
                break;
            }
        c.station = static_cast<int>(i);
        c.layer = layer;
        // The hovered boundary: the layer's nearer edge within a few pixels
        // (the model top itself cannot be dragged).
        auto near = [&](int k) {
            return k >= 1 && k < n && std::abs(pixelOf(x, depth[static_cast<std::size_t>(k)]).y() - at.y()) < BoundaryPixels;
        };
        // above is the layer's top boundary, below its bottom one; for the last layer below equals
        // n and never counts as near.
        const int above = layer, below = layer + 1;
        const bool a = near(above), w = near(below);
        // When both are near, the closer one wins, and a tie goes to the upper boundary.
        if (a && w)
            c.boundary = std::abs(pixelOf(x, depth[static_cast<std::size_t>(above)]).y() - at.y()) <=
                                 std::abs(pixelOf(x, depth[static_cast<std::size_t>(below)]).y() - at.y())
                             ? above
                             : below;
        else if (a)
            c.boundary = above;
        else if (w)
            c.boundary = below;
        return c;
    }
    // No block contains x.
    return c;
}

void TModelSection::paintEvent(QPaintEvent*) {
    ensurePicture();
    QPainter p(this);
    p.drawImage(0, 0, picture_);
    paintCurrentStation(p);
    // The hover indices are checked against the current profile because the model may have changed
    // since they were set; the frame is drawn only in the layered modes 0 and 1.
    if (hoverStation_ >= 0 && hoverLayer_ >= 0 && hoverStation_ < session_.stationCount() &&
        hoverLayer_ < static_cast<int>(session_.profile().stations[static_cast<std::size_t>(hoverStation_)].depth.size()) &&
        request_.mode <= 1) {
        // Framed so it shows on any fill colour.
        const QRectF r = cellRect(hoverStation_, hoverLayer_).intersected(plot_).adjusted(0.5, 0.5, -0.5, -0.5);
        // XOR inverts what lies beneath, so the frame stays visible on any fill.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

void TModelSection::paintCurrentStation(QPainter& p) const {
    const int current = session_.currentStation();
    if (!columns_.HasSection || !session_.hasStation(current) || plot_.isEmpty()) return;
    const StationData& st = session_.profile().stations[static_cast<std::size_t>(current)];
    const double x = pixelOf(st.x, request_.shown.top).x();
    // Half a pixel of slack lets a station lying on the plot's edge still be marked.
    if (x < plot_.left() - 0.5 || x > plot_.right() + 0.5) return;
    p.save();
    p.setPen(QPen(QColor(255, 0, 0, 110), 1.0, Qt::DashLine));
    p.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
    p.restore();
    // In the font of the names under it.
    render::paintStationMarks(p, plot_, {{x - plot_.left(), st.name, true}}, Qt::white,
                              render::pictureFont(chosenFont(marksFont_, defaultMarksFont(), render::marksFont()),
                                                  render::marksFont()));
}

// --- Mouse ----------------------------------------------------------------------------------

void TModelSection::dragTo(QPointF at, ChangeSource source) {
    // Mode 3 (left drag) moves boundary dragBoundary_ straight to the cursor depth; otherwise
    // (right drag) it sets the thickness of the layer above it, e.g. layer top 10 with cursor at
    // 25 gives thickness 15.
    const StationData& st = session_.profile().stations[static_cast<std::size_t>(dragStation_)];
    const double d = depthAt(at.y());
    const int row = request_.parameter;
    if (dragMode_ == 3) {
        arofdouble depths = st.depth;
        depths[static_cast<std::size_t>(dragBoundary_)] = d;
        session_.ApplyLayerChange(dragStation_, row, EditMode::WChangeDepth, depths, dragBoundary_, source);
    } else {
        const int layer = dragBoundary_ - 1;
        arofdouble thick = st.thick;
        thick[static_cast<std::size_t>(layer)] = d - st.depth[static_cast<std::size_t>(layer)];
        session_.ApplyLayerChange(dragStation_, row, EditMode::WChangeThickness, thick, layer, source);
    }
}

void TModelSection::mouseMoveEvent(QMouseEvent* event) {
    ensurePicture();
    const QPointF at = event->position();
    // The previous region is passed in along with the plot and cursor position.
    mouseRegion_ = mouseRegionOf(plot_, at, mouseRegion_);
    if (dragMode_ != 0 && session_.hasStation(dragStation_)) {
        dragMoved_ = true;
        // Each move sends an edit marked Drag; the release sends the final one.
        dragTo(at, ChangeSource::Drag);
    }
    if (columns_.HasSection) {
        const RectF& s = request_.shown;
        const double x = s.left + (at.x() - plot_.left()) / plot_.width() * (s.right - s.left);
        cursorText_ = formatValue(1, x) + " " + formatValue(1, depthAt(at.y()));
        // During a drag the cell stays pinned to the dragged station and boundary so the hover
        // frame does not jump between layers.
        const Cell c = dragMode_ != 0 ? Cell{dragStation_, hoverLayer_, dragBoundary_} : cellAt(at);
        if (c.station >= 0)
            cursorText_ += QStringLiteral(" station %1 layer %2").arg(c.station + 1).arg(c.layer + 1);
        const bool moved = c.station != hoverStation_ || c.layer != hoverLayer_;
        hoverStation_ = c.station;
        hoverLayer_ = c.layer;
        hoverBoundary_ = c.boundary;
        // The resize cursor shows only over a draggable boundary in the layered modes.
        setCursor(hoverBoundary_ >= 1 && request_.mode <= 1 ? Qt::SizeVerCursor : Qt::ArrowCursor);
        if (moved) update();
        emit cursorTextChanged(cursorText_);
    }
    QWidget::mouseMoveEvent(event);
}

void TModelSection::mousePressEvent(QMouseEvent* event) {
    ensurePicture();
    // Shift-clicks are ignored entirely.
    if (event->modifiers() & Qt::ShiftModifier) return;
    const QPointF at = event->position();
    if (!columns_.HasSection) return;
    if (plot_.contains(at)) {
        const Cell c = cellAt(at);
        if (c.station >= 0 && c.station != session_.currentStation()) session_.SelectStation(c.station);
        // A drag starts only over a boundary and only with the left or right button; the clicked
        // station is selected first.
        if (c.station >= 0 && c.boundary >= 1 &&
            (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
            dragMode_ = event->button() == Qt::LeftButton ? 3 : 2;
            dragStation_ = c.station;
            dragBoundary_ = c.boundary;
            hoverLayer_ = c.layer;
            dragMoved_ = false;
        }
    } else if (event->button() == Qt::RightButton && at.x() < plot_.left()) {
        // The left margin's thirds: lower deepens the section, upper makes it shallower.
        const double f = (at.y() - plot_.top()) / plot_.height();
        if (f > 2.0 / 3.0) scaleBottom(1.1);
        else if (f < 1.0 / 3.0) scaleBottom(1 / 1.1);
    }
}

void TModelSection::mouseReleaseEvent(QMouseEvent* event) {
    if (dragMode_ != 0) {
        // A drag that moved ends with a DragRelease edit; otherwise any drag the session still has
        // open is finished.
        if (dragMoved_ && session_.hasStation(dragStation_)) dragTo(event->position(), ChangeSource::DragRelease);
        else if (session_.dragInProgress()) session_.finishDrag();
        dragMode_ = 0;
        dragStation_ = dragBoundary_ = -1;
    }
    QWidget::mouseReleaseEvent(event);
}

void TModelSection::editValue(int station, int layer) {
    const int param = request_.parameter;
    // The prompt offers the layer's current value of the shown parameter.
    const arofdouble& values = session_.profile().stations[static_cast<std::size_t>(station)].params[static_cast<std::size_t>(param)];
    const std::optional<QString> answer =
        prompts_.askText(tr("Parameter value"), tr("Enter new"), formatValue(1, values[static_cast<std::size_t>(layer)]));
    if (!answer) return;
    const std::optional<double> v = parseValue(*answer);
    const ScaleRange range = ParameterRange[param];
    // The value must lie within the shown parameter's ParameterRange.
    if (!v || !range.holds(*v)) return;  // refused edits are silent
    arofdouble changed = values;
    changed[static_cast<std::size_t>(layer)] = *v;
    // Sent as a typed change of one layer's value.
    session_.ApplyLayerChange(station, param, EditMode::WChangeParam, changed, layer, ChangeSource::Typed);
}

void TModelSection::mouseDoubleClickEvent(QMouseEvent* event) {
    ensurePicture();
    // Updates the mouse region and hover before deciding what the double click does.
    mouseMoveEvent(event);
    // A double click outside the plot opens the menu there.
    if (mouseRegion_ != 0) {
        openMenu(event->position().toPoint());
        return;
    }
    if (dragMode_ != 0 || !columns_.HasSection) return;
    if (request_.mode >= 2) {
        invalidate();  // the interpolated modes draw again
        return;
    }
    const Cell c = cellAt(event->position());
    if (c.station >= 0 && c.layer >= 0) editValue(c.station, c.layer);
}

void TModelSection::keyPressEvent(QKeyEvent* event) {
    // The session handles keys first; only keys it does not take reach QWidget.
    if (!passKeyToSession(session_, *event)) QWidget::keyPressEvent(event);
}

}  // namespace telvor::app
