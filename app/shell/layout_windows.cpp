/*
 * Builds and manages the MDI windows of one layout: a model table window, plus the plot windows
 * that layoutPlan lists for the station count. Each plot window is a TThreeWindow whose panes are
 * made on request by PaneMaker. PaneMaker registers every plot in the owner's pointers and lists,
 * and lazily creates one options object shared by all model charts and one shared by all
 * multi-curve plots. Once the windows exist, rows linking the charts and the multi-curve plots are
 * built and the visible counts are pushed to the session. tile, arrangement and applyArrangement
 * place, record and restore the windows. build always starts from clear.
 */
#include "app/shell/layout_windows.hpp"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QEvent>

#include <algorithm>

#include "app/dialogs/chart_setup.hpp"
#include "app/dialogs/multi_curve_setup.hpp"
#include "app/dialogs/profile_plot_setup.hpp"
#include "app/editing/table_form.hpp"
#include "app/plots/chart_options.hpp"
#include "app/plots/model_chart.hpp"
#include "app/plots/model_chart_row.hpp"
#include "app/plots/multi_curve_plot.hpp"
#include "app/plots/multi_curve_row.hpp"
#include "app/plots/profile_chart.hpp"
#include "app/sections/model_section_view.hpp"
#include "app/sections/pseudo_section_view.hpp"
#include "app/shell/three_window.hpp"
#include "app/shell/tool_glyphs.hpp"
#include "core/inversion/inversion_settings.hpp"

namespace telvor::app {

namespace {

// Translations use the context LayoutWindows, because these free functions have no QObject tr of
// their own.
QString tr(const char* text) { return QCoreApplication::translate("LayoutWindows", text); }

// Parameter 1 is named Permittivity; every other value is named Resistivity.
QString parameterName(int parameter) { return parameter == 1 ? tr("Permittivity") : tr("Resistivity"); }

QString kindName(const Session& session, int kind) {
    // A kind outside the data kinds gives an empty name, and setupCaption then drops the leading
    // name and its space.
    if (kind < 0 || kind >= DataKindCount) return {};
    return QString::fromStdString(session.profile().labels().longNames[static_cast<std::size_t>(kind)]);
}

QString setupCaption(const QString& name, int type) {
    return (name.isEmpty() ? QString() : name + QLatin1Char(' ')) + plotTypeCaption(type) + tr(" setup");
}

// The layout's windows live until the layout is rebuilt: closing one
// minimises it, as MDI children of the layouts always did.
class MinimiseOnClose : public QObject {
public:
    using QObject::QObject;

protected:
    // Only a close of a sub-window whose area is shown is refused and turned into a minimise.
    // Returning true keeps the event from reaching the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        auto* w = static_cast<QMdiSubWindow*>(watched);
        // Closing the frame itself tears them down without asking.
        if (!w->mdiArea() || !w->mdiArea()->isVisible()) return false;
        event->ignore();
        w->showMinimized();
        return true;
    }
};

void keepOnClose(QMdiSubWindow* w) {
    // The filter is parented to the window, so it is destroyed with it. Layout windows are
    // otherwise deleted only by clear.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->installEventFilter(new MinimiseOnClose(w));
}

}  // namespace

// Makes the plots of one layout's panes and registers them.
struct LayoutWindows::PaneMaker {
    // The LayoutWindows whose pointers, lists and shared options each new plot is written into.
    LayoutWindows& owner;
    const LayoutPlan& plan;
    const Settings& settings;
    bool keepsOptions;
    // The planned window whose panes are being made. addPlotWindow sets it before each
    // TThreeWindow, and model sections read their parameter from it by pane index.
    const LayoutWindow* window = nullptr;
    int sectionsMade = 0;

    // Called by TThreeWindow for each pane with the plot type, the pane index in the window, the
    // orientation and the parent. An unknown type returns an empty pane. Each plot's cursor text
    // is forwarded to owner.showCursorText when that is set.
    PlotPane make(int type, int index, int orientation, QWidget* parent) {
        Session& session = owner.session_;
        const int layout = owner.layout_;
        const LayoutSelections& sel = plan.selections;
        auto cursor = [this](const QString& text) {
            if (owner.showCursorText) owner.showCursorText(text);
        };
        PlotPane pane;
        switch (type) {
        case PlotPseudoSection: {
            // A negative pseudo-section kind in the selections falls back to kind 0.
            const int kind = std::max(sel.pseudoKind, 0);
            auto* ps = new TPseudoSection(session, kind, layout, parent);
            ps->setSavesOptions(keepsOptions);
            QObject::connect(ps, &TPseudoSection::cursorTextChanged, ps, cursor);
            owner.pseudo_ = ps;
            pane.widget = ps;
            pane.setupCaption = setupCaption(kindName(session, ps->DataKind()), type);
            pane.setup = [ps] {
                if (auto form = ps->makeSetup()) form->exec();
            };
            break;
        }
        case PlotModelSection: {
            const int p = window->parameters[static_cast<std::size_t>(index)];
            // The parameter is taken from the planned window by pane index; a negative one becomes
            // 0.
            auto* ms = new TModelSection(session, std::max(p, 0), layout, parent);
            ms->setSavesOptions(keepsOptions);
            QObject::connect(ms, &TModelSection::cursorTextChanged, ms, cursor);
            // Only the first two model sections are registered. Later ones are still made but
            // cannot be reached through modelSection or linked to the pseudo-section.
            if (sectionsMade < 2) owner.sections_[static_cast<std::size_t>(sectionsMade++)] = ms;
            pane.widget = ms;
            pane.setupCaption = setupCaption(parameterName(ms->Parameter()), type);
            pane.setup = [ms] {
                if (auto form = ms->makeSetup()) form->exec();
            };
            break;
        }
        case PlotMultiCurve: {
            // The first multi-curve pane creates the options that every later one shares. The
            // setup dialog edits that object and gets a callback that reapplies it to every
            // multi-curve plot of the layout, not only the one asked.
            if (!owner.multiOptions_) owner.multiOptions_ = std::make_shared<MultiCurveOptions>();
            auto* mc = new TMultiCurvePlot(session, owner.multiOptions_, index, layout, parent);
            mc->setSavesOptions(keepsOptions);
            mc->setKinds(sel.multiCurveKinds[0], sel.multiCurveKinds[1]);
            mc->setOrientation(orientation);
            QObject::connect(mc, &TMultiCurvePlot::cursorTextChanged, mc, cursor);
            owner.multi_.push_back(mc);
            pane.widget = mc;
            pane.setupCaption = setupCaption({}, type);
            pane.setup = [this, mc] {
                MultiCurveSetupDialog(owner.multiOptions_, [this] {
                    for (TMultiCurvePlot* p : owner.multi_) p->applyOptions();
                }, mc).exec();
            };
            // The plot's own setup request runs the same dialog as the pane's setup entry.
            mc->OnSetup = [setup = pane.setup](TMultiCurvePlot&) { setup(); };
            break;
        }
        case PlotModelChart: {
            // Chart options are created once per layout and seeded from the program settings. All
            // model charts share them, and the dialog's callback reconfigures every chart.
            if (!owner.chartOptions_) {
                owner.chartOptions_ = std::make_shared<ChartOptions>();
                takeProgramSettings(*owner.chartOptions_, settings);
            }
            auto* c = new TModelChart(session, owner.chartOptions_, index, parent);
            QObject::connect(c, &TModelChart::cursorTextChanged, c, cursor);
            owner.charts_.push_back(c);
            pane.widget = c;
            pane.setupCaption = setupCaption({}, type);
            pane.setup = [this, c] {
                ChartSetupDialog(owner.chartOptions_, [this] {
                    for (TModelChart* t : owner.charts_) t->reconfigure();
                }, c).exec();
            };
            c->OnSetup = [setup = pane.setup](TModelChart&) { setup(); };
            break;
        }
        case PlotProfile: {
            auto* pc = new TProfileChart(session, layout, parent);
            pc->setSavesOptions(keepsOptions);
            pc->setKind(sel.profileKinds[0]);
            QObject::connect(pc, &TProfileChart::cursorTextChanged, pc, cursor);
            owner.profile_ = pc;
            pane.widget = pc;
            pane.setupCaption = setupCaption(kindName(session, pc->kind()), type);
            // A handler set on the chart takes over its setup; without one, the standard profile
            // plot setup runs.
            pane.setup = [pc] {
                if (pc->OnSetup) pc->OnSetup(*pc);
                else ProfilePlotSetup(*pc, pc);
            };
            break;
        }
        default:
            break;
        }
        return pane;
    }
};

LayoutWindows::LayoutWindows(Session& session, QMdiArea* area) : session_(session), area_(area) {}

LayoutWindows::~LayoutWindows() = default;

TPseudoSection* LayoutWindows::pseudoSection() const { return pseudo_; }
TModelSection* LayoutWindows::modelSection(int index) const {
    // Only indexes 0 and 1 exist. Other indexes, or a section already deleted (its QPointer is
    // then null), give nullptr.
    return index >= 0 && index < 2 ? sections_[static_cast<std::size_t>(index)].data() : nullptr;
}
ModelChartRow* LayoutWindows::chartRow() const { return chartRow_; }
TTableForm* LayoutWindows::table() const { return table_; }
TProfileChart* LayoutWindows::profileChart() const { return profile_; }
MultiCurveRow* LayoutWindows::multiCurveRow() const { return multiRow_; }

TThreeWindow* LayoutWindows::plotWindow(int index) const {
    if (index < 0 || index >= static_cast<int>(windows_.size())) return nullptr;
    // A window whose widget is not a TThreeWindow gives nullptr.
    return qobject_cast<TThreeWindow*>(windows_[static_cast<std::size_t>(index)]->widget());
}

void LayoutWindows::clear() {
    // Rows before their charts: they still talk to them while they go.
    delete chartRow_.data();
    delete multiRow_.data();
    // Plot windows are deleted last to first, each taking its plots with it. The lists and shared
    // options are then dropped so the next build starts fresh ones.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete *it;
    windows_.clear();
    classes_.clear();
    delete tableWindow_;
    tableWindow_ = nullptr;
    charts_.clear();
    multi_.clear();
    chartOptions_.reset();
    multiOptions_.reset();
    // The session hears that no charts or multi-curve plots are visible until build syncs the
    // counts again.
    session_.setPlotCounts(0, 0);
}

TThreeWindow* LayoutWindows::addPlotWindow(const LayoutWindow& planned, int orientation, PaneMaker& maker) {
    maker.window = &planned;
    // The factory forwards each pane request to maker, which now points at this planned window.
    auto* w = new TThreeWindow(session_, [&maker](int type, int index, int o, QWidget* parent) {
        return maker.make(type, index, o, parent);
    });
    w->SetupPlots(orientation, layout_, planned.visible, planned.types);
    w->fillOptionsMenu();
    // Multi-curve plots get the window's options menu, which exists only after fillOptionsMenu.
    for (int i = 0; i < w->plotCount(); ++i)
        if (auto* mc = qobject_cast<TMultiCurvePlot*>(w->plot(i))) mc->setOptionsMenu(w->optionsMenu());
    QMdiSubWindow* sub = area_->addSubWindow(w);
    // "&" in a caption reads "and" here, not an accelerator.
    sub->setWindowTitle(planned.caption);
    keepOnClose(sub);
    sub->setWindowIcon(toolGlyph(Glyph::Split));
    windows_.push_back(sub);
    // classes_ stays parallel to windows_, one class per window, for tileWindows.
    classes_.push_back(planned.windowClass);
    return w;
}

void LayoutWindows::build(int layout, const Settings& settings, bool keepsOptions) {
    clear();
    layout_ = layout;
    const int n = session_.stationCount();
    // With no stations the layout stays empty after clear: there is no table and no plot window.
    if (n == 0) return;

    // The table looks up the chart row's active chart at each call, because the row is built only
    // after the windows.
    table_ = new TTableForm(session_, [this]() -> TModelChart* {
        return chartRow_ ? chartRow_->activeChart() : nullptr;
    });
    // The main window's settings outlive its layout; the analysis windows
    // take them as they are when opened.
    table_->inversionSettings = [&settings] { return inversionSettingsFrom(settings); };
    tableWindow_ = area_->addSubWindow(table_);
    tableWindow_->setWindowTitle(tr("Model table"));
    keepOnClose(tableWindow_);
    tableWindow_->setWindowIcon(toolGlyph(Glyph::Station));

    const LayoutPlan plan = layoutPlan(layout, n);
    PaneMaker maker{*this, plan, settings, keepsOptions};
    for (const LayoutWindow& planned : plan.windows) {
        // Class 0 windows with two or more plot types stack their panes; all other windows start
        // side by side.
        const int o = planned.windowClass == 0 && planned.types.size() >= 2 ? Stacked : SideBySide;
        TThreeWindow* w = addPlotWindow(planned, o, maker);
        // Only windows of a nonzero class report changes to their pane counts. A change resizes
        // the matching row and updates the session's counts.
        if (planned.windowClass != 0) {
            w->onPlotNumberChanged = [this](int t, int number) {
                if (t == PlotModelChart && chartRow_) chartRow_->setVisibleCount(number);
                if (t == PlotMultiCurve && multiRow_) multiRow_->setVisibleCount(number);
                syncPlotCounts();
            };
        }
    }
    // The rows are built only after every window has made its plots, because they take the
    // complete lists. An options change in any chart reconfigures all of them.
    if (!charts_.empty()) {
        chartRow_ = new ModelChartRow(session_, charts_);
        for (TModelChart* c : charts_) {
            QObject::connect(c, &TModelChart::optionsChanged, c, [this] {
                for (TModelChart* t : charts_) t->reconfigure();
            });
        }
    }
    if (!multi_.empty()) multiRow_ = new MultiCurveRow(session_, multi_);
    // Each window holding model charts or multi-curve plots sets its row's visible count. When
    // several do, the last one in plan order wins.
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        TThreeWindow* w = plotWindow(static_cast<int>(i));
        if (!w) continue;
        if (chartRow_ && w->plotNumber(PlotModelChart) > 0) chartRow_->setVisibleCount(w->plotNumber(PlotModelChart));
        if (multiRow_ && w->plotNumber(PlotMultiCurve) > 0) multiRow_->setVisibleCount(w->plotNumber(PlotMultiCurve));
    }
    // The model sections can take the pseudo-section's scale and margins.
    for (const QPointer<TModelSection>& ms : sections_)
        if (ms && pseudo_) ms->setPseudoSection(pseudo_);
    syncPlotCounts();
    // Windows are shown only once complete, plot windows before the table window.
    for (QMdiSubWindow* sub : windows_) sub->show();
    tableWindow_->show();
}

void LayoutWindows::syncPlotCounts() {
    session_.setPlotCounts(chartRow_ ? chartRow_->visibleCount() : 0, multiRow_ ? multiRow_->visibleCount() : 0);
}

void LayoutWindows::tile(int mode) {
    // With no plot windows, tile does nothing, not even to the table.
    if (windows_.empty()) return;
    std::vector<int> panes;
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        TThreeWindow* w = plotWindow(static_cast<int>(i));
        // A window that is not a TThreeWindow counts as one pane.
        panes.push_back(w ? w->VisibleCount() : 1);
    }
    // Windows are made normal first, so the geometry set below becomes their normal geometry
    // instead of being overridden by a minimised or maximised state.
    for (QMdiSubWindow* sub : windows_) sub->showNormal();
    if (tableWindow_) tableWindow_->showNormal();
    const Tiling t = tileWindows(mode, classes_, panes, area_->viewport()->size());
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        windows_[i]->setGeometry(t.windows[i]);
        if (TThreeWindow* w = plotWindow(static_cast<int>(i))) w->SetOrientation(t.orientations[i]);
    }
    if (tableWindow_) tableWindow_->setGeometry(t.table);
}

namespace {

// States are 0 for normal, 1 for minimised and 2 for maximised. Minimised is tested first.
int stateOf(const QMdiSubWindow* w) { return w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0; }

// The bounds a window has when shown normally.
QRect normalBounds(QMdiSubWindow* w) {
    // A minimised or maximised window is shown normally for a moment to read its normal bounds,
    // then put back into its state.
    if (stateOf(w) == 0) return w->geometry();
    const int state = stateOf(w);
    w->showNormal();
    const QRect r = w->geometry();
    if (state == 1) w->showMinimized();
    if (state == 2) w->showMaximized();
    return r;
}

void setState(QMdiSubWindow* w, int state) {
    if (state == 1) w->showMinimized();
    else if (state == 2) w->showMaximized();
    else w->showNormal();
}

}  // namespace

// Records the state and normal bounds of the table and of each plot window in windows_ order, plus
// each plot window's orientation (a negative one stored as 0) and visible pane count.
Arrangement LayoutWindows::arrangement() const {
    Arrangement a;
    if (tableWindow_) {
        a.tableState = stateOf(tableWindow_);
        a.table = normalBounds(tableWindow_);
    }
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        WindowArrangement w;
        w.state = stateOf(windows_[i]);
        w.bounds = normalBounds(windows_[i]);
        if (TThreeWindow* t = plotWindow(static_cast<int>(i))) {
            w.orientation = std::max(t->Orientation(), 0);
            w.number = t->VisibleCount();
        }
        a.windows.push_back(w);
    }
    return a;
}

void LayoutWindows::applyArrangement(const Arrangement& a) {
    // Each window is made normal, given its bounds, then put into its stored state. This way the
    // bounds become its normal geometry even when it ends minimised or maximised.
    if (tableWindow_) {
        tableWindow_->showNormal();
        tableWindow_->setGeometry(a.table);
        setState(tableWindow_, a.tableState);
    }
    // Only as many windows as both lists hold are restored; any extra stored entries or current
    // windows are left as they are.
    for (std::size_t i = 0; i < windows_.size() && i < a.windows.size(); ++i) {
        const WindowArrangement& w = a.windows[i];
        QMdiSubWindow* sub = windows_[i];
        sub->showNormal();
        sub->setGeometry(w.bounds);
        if (TThreeWindow* t = plotWindow(static_cast<int>(i))) {
            t->SetOrientation(w.orientation);
            // A window of one kind of chart shows its stored count of them.
            const int type = t->PlotTypes().empty() ? -1 : t->PlotTypes().front();
            // A row window is one whose panes are all model charts or all multi-curve plots.
            const bool row = std::all_of(t->PlotTypes().begin(), t->PlotTypes().end(), [type](int x) { return x == type; }) &&
                             (type == PlotModelChart || type == PlotMultiCurve);
            if (row) {
                // For example, a stored 5 with 3 stations and 4 panes gives min(5,3) = 3, which
                // lies within 1..4, so 3. With 0 stations the count still becomes 1.
                const int n = std::clamp(std::min(w.number, session_.stationCount()), 1, t->plotCount());
                if (n != t->plotNumber(type)) t->setPlotNumber(type, n);
            }
        }
        setState(sub, w.state);
    }
}

}  // namespace telvor::app
