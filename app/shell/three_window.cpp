/*
 * Arranges a window's plots in a splitter and keeps each handle's place as a percentage of the
 * usable length, so a resize keeps the proportions. SetupPlots builds the panes from the factory
 * and then calls SetOrientation, which sets orientation_ and lays the panes out; until then
 * orientation_ is -1 and ApplySplit does nothing. Resizes reach ApplySplit through
 * ThreeSplitter::onResize, drags write percents_ through SplitterMoved, and setPlotNumber shows or
 * hides panes and spreads the handles evenly again. While laying_ is set, ApplySplit and
 * SplitterMoved return at once, so the window's own splitter changes are not read back as drags.
 */
#include "app/shell/three_window.hpp"

#include <QAction>
#include <QCursor>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/plots/plot_keys.hpp"

namespace telvor::app {

// Types outside 0 to 4 give an empty caption, so menu texts built from it then lack a type name.
QString plotTypeCaption(int type) {
    switch (type) {
        case 0: return QObject::tr("Pseudo-section");
        case 1: return QObject::tr("Model-section");
        case 2: return QObject::tr("MultiCurves plot");
        case 3: return QObject::tr("ModelCurves plot");
        case 4: return QObject::tr("ProfilePlot");
        default: return {};
    }
}

// Example: extent 306, percents {33.33, 66.67}, three visible: usable = 306 - 2*3 = 300, first =
// 99, last = int(300*33.33/100) = 99, and the middle pane gets 300 - 99 - 99 = 102, so the sizes
// add up to usable. One visible pane takes the whole extent, none gives an empty vector, and
// missing percentage entries count as 0.
std::vector<int> paneExtents(int extent, const std::vector<double>& percents, int visibleCount) {
    std::vector<int> out;
    if (visibleCount <= 0) return out;
    if (visibleCount == 1) return {std::max(extent, 0)};
    const int usable = std::max(extent - TThreeWindow::SplitterWidth * (visibleCount - 1), 0);
    auto at = [&](int i) { return i < static_cast<int>(percents.size()) ? percents[static_cast<std::size_t>(i)] : 0.0; };
    const int first = static_cast<int>(usable * at(0) / 100.0);
    const int last = static_cast<int>(usable * (100.0 - at(visibleCount - 2)) / 100.0);
    out.push_back(first);
    int used = first;
    for (int i = 1; i < visibleCount - 1; ++i) {
        // The middle panes fill between their neighbours' splitters.
        const int edge = i == visibleCount - 2 ? usable - last : static_cast<int>(usable * at(i) / 100.0);
        out.push_back(std::max(edge - used, 0));
        used = edge;
    }
    out.push_back(std::max(last, 0));
    return out;
}

void ThreeSplitter::resizeEvent(QResizeEvent* e) {
    // The base handler runs first so width() and height() already hold the new size when onResize
    // lays the panes out from the percentages.
    QSplitter::resizeEvent(e);
    if (onResize) onResize();
}

TThreeWindow::TThreeWindow(Session& session, PlotFactory factory, QWidget* parent)
    : QWidget(parent), session_(session), factory_(std::move(factory)) {
    resize(686, 195);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The caption-bar buttons of the window, as a small strip.
    strip_ = new QToolBar(this);
    strip_->setIconSize(QSize(12, 12));
    strip_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    strip_->setStyleSheet(QStringLiteral("QToolBar { padding: 0px; spacing: 2px; } QToolButton { padding: 0px 4px; }"));
    QAction* options = strip_->addAction(tr("Options"));
    options->setToolTip(tr("Plot options"));
    connect(options, &QAction::triggered, this, [this] {
        fillOptionsMenu();
        menu_->popup(QCursor::pos());
    });
    QAction* previous = strip_->addAction(QStringLiteral("◀"));
    previous->setToolTip(tr("Previous"));
    // Previous and Next step the session's current station down or up by one; the window keeps no
    // station of its own.
    connect(previous, &QAction::triggered, this, [this] { session_.SelectStation(session_.currentStation() - 1); });
    QAction* next = strip_->addAction(QStringLiteral("▶"));
    next->setToolTip(tr("Next"));
    connect(next, &QAction::triggered, this, [this] { session_.SelectStation(session_.currentStation() + 1); });
    layout->addWidget(strip_);
    splitter_ = new ThreeSplitter(this);
    splitter_->setHandleWidth(SplitterWidth);
    // With collapsing off and the 40 by 40 minimum set on each pane in SetupPlots, a drag cannot
    // shrink a shown pane to nothing.
    splitter_->setChildrenCollapsible(false);
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background: silver; }"));
    splitter_->onResize = [this] { ApplySplit(); };
    connect(splitter_, &QSplitter::splitterMoved, this, &TThreeWindow::SplitterMoved);
    layout->addWidget(splitter_, 1);
    menu_ = new QMenu(this);
    // The default asks through an input box limited to 1..maximum with step 1; cancelling gives no
    // value.
    askNumber = [this](const QString& caption, const QString& prompt, int value, int maximum) -> std::optional<int> {
        bool ok = false;
        const int v = QInputDialog::getInt(this, caption, prompt, value, 1, maximum, 1, &ok);
        if (!ok) return std::nullopt;
        return v;
    };
}

TThreeWindow::~TThreeWindow() = default;

void TThreeWindow::SetupPlots(int orientation, int layoutId, const std::vector<bool>& visible,
                              const std::vector<int>& types) {
    layoutId_ = layoutId;
    types_ = types;
    visible_ = visible;
    // Missing visibility entries default to shown and extra ones are dropped, so visible_ matches
    // types_ in length.
    visible_.resize(types_.size(), true);
    for (std::size_t i = 0; i < types_.size(); ++i) {
        // Without a factory, or when it returns no widget, an empty placeholder widget fills the
        // pane so pane indexes still line up with types_.
        PlotPane pane = factory_ ? factory_(types_[i], static_cast<int>(i), orientation, splitter_) : PlotPane{};
        if (!pane.widget) pane.widget = new QWidget(splitter_);
        pane.widget->setMinimumSize(40, 40);
        splitter_->addWidget(pane.widget);
        panes_.push_back(std::move(pane));
    }
    // Visibility is set before resetPercents, which counts visible_ to spread the handles evenly.
    for (std::size_t i = 0; i < panes_.size(); ++i) panes_[i].widget->setVisible(visible_[i]);
    resetPercents();
    // Setting the orientation last is what enables ApplySplit, which ignores calls while
    // orientation_ is still -1.
    SetOrientation(orientation);
}

int TThreeWindow::VisibleCount() const { return static_cast<int>(std::count(visible_.begin(), visible_.end(), true)); }

QWidget* TThreeWindow::plot(int index) const {
    return index >= 0 && index < plotCount() ? panes_[static_cast<std::size_t>(index)].widget : nullptr;
}

void TThreeWindow::resetPercents() {
    const int n = VisibleCount();
    // One entry per handle between all panes, hidden ones included, and at least one entry. For
    // three visible panes the first two become 33.33 and 66.67; for two, 50; one or none gives
    // 100. Entries past the visible handles stay 0.
    percents_.assign(std::max<std::size_t>(panes_.size() > 1 ? panes_.size() - 1 : 1, 1), 0.0);
    if (n <= 1) {
        percents_[0] = 100.0;
        return;
    }
    for (int j = 0; j + 1 < n; ++j) percents_[static_cast<std::size_t>(j)] = (j + 1) * 100.0 / n;
}

void TThreeWindow::SetOrientation(int o) {
    if (o < 0 || panes_.empty()) return;
    orientation_ = std::clamp(o, 0, 1);
    // Layout requests raised while the orientation flips are dropped by laying_; the ApplySplit
    // after it lays out once along the new axis.
    laying_ = true;
    splitter_->setOrientation(orientation_ == 0 ? Qt::Horizontal : Qt::Vertical);
    laying_ = false;
    ApplySplit();
}

void TThreeWindow::ApplySplit() {
    if (panes_.empty() || orientation_ < 0 || laying_) return;
    const int extent = orientation_ == 0 ? splitter_->width() : splitter_->height();
    const std::vector<int> sizes = paneExtents(extent, percents_, VisibleCount());
    QList<int> all;
    std::size_t next = 0;
    // Visible panes take the computed sizes in pane order; hidden ones get 0.
    for (std::size_t i = 0; i < panes_.size(); ++i) all << (visible_[i] && next < sizes.size() ? sizes[next++] : 0);
    // laying_ makes SplitterMoved and ApplySplit ignore anything setSizes triggers.
    laying_ = true;
    splitter_->setSizes(all);
    laying_ = false;
}

void TThreeWindow::SplitterMoved(int pos, int index) {
    if (laying_) return;
    const int n = VisibleCount();
    const int extent = orientation_ == 0 ? splitter_->width() : splitter_->height();
    // Example: width 306 with three visible panes gives usable 300; dragging the handle before
    // widget 1 to pos 150 stores percents_[0] = 50.
    const int usable = extent - SplitterWidth * (n - 1);
    // The handle before widget `index` is splitter index - 1 among the shown panes.
    const int i = index - 1;
    if (usable <= 0 || i < 0 || i >= static_cast<int>(percents_.size())) return;
    percents_[static_cast<std::size_t>(i)] = 100.0 * pos / usable;
}

int TThreeWindow::plotNumber(int type) const {
    int n = 0;
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (types_[i] == type && visible_[i]) ++n;
    return n;
}

void TThreeWindow::setPlotNumber(int type, int n) {
    int seen = 0;
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (types_[i] != type) continue;
        // The first n panes of the type, in pane order, are shown and the rest hidden; n above the
        // count shows them all.
        visible_[i] = seen++ < n;
        panes_[i].widget->setVisible(visible_[i]);
    }
    resetPercents();
    ApplySplit();
    if (onPlotNumberChanged) onPlotNumberChanged(type, plotNumber(type));
}

void TThreeWindow::askPlotNumber(int type) {
    // The box allows 1 up to the number of panes of this type, starting at the count currently
    // shown.
    const int maximum = static_cast<int>(std::count(types_.begin(), types_.end(), type));
    const int current = plotNumber(type);
    const QString caption = tr("Choose new ") + plotTypeCaption(type) + tr(" number");
    const QString prompt = tr("Enter value from 1 to ") + QString::number(maximum);
    if (!askNumber) return;
    const std::optional<int> answer = askNumber(caption, prompt, current, maximum);
    // Cancelling keeps the current number.
    if (!answer || *answer < 1 || *answer > maximum || *answer == current) return;
    setPlotNumber(type, *answer);
}

void TThreeWindow::fillOptionsMenu() {
    // Rebuilt on every press of Options, so it reflects the current panes and orientation.
    menu_->clear();
    menu_->addAction(tr("Change orientation"), this, [this] { SetOrientation(1 - orientation_); });
    menu_->addSeparator();
    bool multiCurves = false, modelCharts = false;
    std::vector<int> seenTypes;
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        const int t = types_[i];
        // These flags decide the number items at the end; they count every pane of the type, shown
        // or hidden.
        multiCurves |= t == 2;
        modelCharts |= t == 3;
        // Rows of one kind of chart share one setup.
        if ((t == 2 || t == 3) && std::find(seenTypes.begin(), seenTypes.end(), t) != seenTypes.end()) continue;
        seenTypes.push_back(t);
        const PlotPane& pane = panes_[i];
        // Panes whose factory gave no caption or no setup callback add no item.
        if (pane.setupCaption.isEmpty() || !pane.setup) continue;
        menu_->addAction(pane.setupCaption, this, pane.setup);
    }
    if (multiCurves)
        menu_->addAction(tr("Set ") + plotTypeCaption(2) + tr(" number"), this, [this] { askPlotNumber(2); });
    if (modelCharts)
        menu_->addAction(tr("Set ") + plotTypeCaption(3) + tr(" number"), this, [this] { askPlotNumber(3); });
}

void TThreeWindow::keyPressEvent(QKeyEvent* e) {
    // Keys that sessionKeyOf maps and the session accepts stop here; any other key goes to
    // QWidget's default handling.
    if (const auto key = sessionKeyOf(*e); key && session_.HandleKey(*key)) return;
    QWidget::keyPressEvent(e);
}

}  // namespace telvor::app
