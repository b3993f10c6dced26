// The chart's menus (point weights, context menu, print preview) and its
// options in the settings file.
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <array>

#include "app/plots/chart_axes.hpp"
#include "app/plots/model_chart.hpp"
#include "app/plots/plot_options_kept.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

// --- Menus -----------------------------------------------------------------------

void TModelChart::buildWeightMenu() {
    // The menu is owned by the chart and is popped up for a clicked point.
    weightMenu_ = new QMenu(this);
    const auto& items = weightItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        // Each action captures its own item index, which is passed to the grading step.
        weightMenu_->addAction(items[static_cast<std::size_t>(i)].text, this, [this, i] { gradeClickedPoint(i); });
        // A separator follows every third item: with nine items they fall after items 2, 5 and 8.
        if (i % 3 == 2) weightMenu_->addSeparator();
    }
}

void TModelChart::gradeClickedPoint(int item) {
    // Nothing happens without a valid station or a clicked axis side.
    if (!session_.hasStation(station_) || clickedSide_ < 0) return;
    // The clicked side selects the data kind shown on that axis; a negative kind means the side
    // shows no data.
    const int kind = options_->AxisDataKind[static_cast<std::size_t>(clickedSide_)];
    if (kind < 0) return;
    // Grading is one undoable step, like every recorded operation.
    if (!session_.undoHistory().justPushed()) session_.PushUndo();
    StationData& s = session_.profile().stations[static_cast<std::size_t>(station_)];
    // When gradePoints reports that nothing changed, the station is neither refreshed nor recorded
    // again.
    if (!gradePoints(s, kind, clickedCurve_, clickedPoint_, item)) return;
    session_.noteUnrecordedChange();
    // The station is refreshed with every flag off, so its points are redrawn.
    session_.RefreshStation(station_, false, false, false, false);
    // This second push records the graded state after the edit.
    session_.PushUndo();
}

void TModelChart::buildContextMenu() {
    contextMenu_ = new QMenu(this);
    // Print preview is the first item in the menu.
    contextMenu_->addAction(tr("Print preview"), this, [this] { printPreview(); });
    QAction* legendAction = contextMenu_->addAction(tr("Display legend"));
    legendAction->setCheckable(true);
    // Only the shared option changes here; listeners of optionsChanged redraw the charts.
    connect(legendAction, &QAction::triggered, this, [this](bool on) {
        options_->ShowLegend = on;
        emit optionsChanged();
    });
    QAction* setup = contextMenu_->addAction(tr("Setup"), this, [this] {
        // Setup runs only when a callback is assigned; otherwise the item is disabled when the
        // menu opens.
        if (OnSetup) OnSetup(*this);
    });
    contextMenu_->addSeparator();
    static const char* names[] = {QT_TR_NOOP("Resistivity"), QT_TR_NOOP("Permebility")};
    // The actions are kept by side and parameter so the aboutToShow handler can tick them.
    std::array<std::array<QAction*, ParamKindCount>, 2> paramActions{};
    for (int side = 0; side < 2; ++side) {
        if (side == 1) contextMenu_->addSeparator();
        for (int p = 0; p < ParamKindCount; ++p) {
            QAction* a = contextMenu_->addAction((side == 0 ? tr("Left axis ") : tr("Right axis ")) + tr(names[p]));
            a->setCheckable(true);
            // The data packs side and parameter: the right axis with parameter 1 gives 11.
            a->setData(side * 10 + p);
            paramActions[static_cast<std::size_t>(side)][static_cast<std::size_t>(p)] = a;
            // Each action captures its side and parameter by value, so every entry sets only its
            // own combination.
            connect(a, &QAction::triggered, this, [this, side, p] {
                const auto sd = static_cast<std::size_t>(side);
                // Choosing the parameter already shown emits nothing.
                if (options_->AxisParameter[sd] == p) return;
                if (!options_->setAxisParameter(side, p)) return;  // the other side shows it
                emit optionsChanged();
            });
        }
    }
    // The ticks show the current choices whenever the menu opens.
    connect(contextMenu_, &QMenu::aboutToShow, this, [this, legendAction, setup, paramActions] {
        // The ticks are taken from the options each time, as other charts may have changed them.
        legendAction->setChecked(options_->ShowLegend);
        setup->setEnabled(static_cast<bool>(OnSetup));
        for (int side = 0; side < 2; ++side)
            for (int p = 0; p < ParamKindCount; ++p)
                paramActions[static_cast<std::size_t>(side)][static_cast<std::size_t>(p)]->setChecked(
                    options_->AxisParameter[static_cast<std::size_t>(side)] == p);
    });
}

// The menu must already exist, so buildContextMenu has to run before the first popup.
void TModelChart::popupContextMenu(QPoint globalPos) { contextMenu_->popup(globalPos); }

// The preview is built from this chart.
void TModelChart::printPreview() { printPreviewOf(*this); }

// --- Settings ------------------------------------------------------------------

void TModelChart::readSettings() {
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    // The chart options are read into the object this chart shares.
    readChartOptions(ini, *options_);
}

void TModelChart::writeSettings() {
    // Nothing is written unless plot options are to be kept.
    if (!plotOptionsKept()) return;
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    writeChartOptions(ini, *options_);
    // Axis and series sections are named after the layout, so each layout keeps its own look.
    const int layout = options_->layout;
    ini.beginGroup(axesSection(layout));
    // The keys name screen sides: left and right are the two value axes, top and bottom the two
    // horizontal ones.
    ini.setValue(QStringLiteral("left"), axisAppearanceText(*yAxis));
    ini.setValue(QStringLiteral("right"), axisAppearanceText(*yAxis2));
    ini.setValue(QStringLiteral("top"), axisAppearanceText(*xAxis2));
    ini.setValue(QStringLiteral("bottom"), axisAppearanceText(*xAxis));
    ini.endGroup();
    // A null graph is skipped, so slots without a series leave the file untouched.
    const auto store = [&](const QCPGraph* g, const QString& key) {
        if (g) ini.setValue(seriesSection(layout, key) + QStringLiteral("/ser_QCPGraph"), seriesAppearanceText(*g));
    };
    for (int side = 0; side < 2; ++side) {
        const auto sd = static_cast<std::size_t>(side);
        for (std::size_t c = 0; c < observed_[sd].size(); ++c)
            store(observed_[sd][c].graph, QStringLiteral("MC_os%1_%2").arg(side).arg(c));
        for (std::size_t c = 0; c < calculated_[sd].size(); ++c)
            store(calculated_[sd][c].graph, QStringLiteral("MC_ts%1_%2").arg(side).arg(c));
        // The model series of each side gets one key per side.
        store(model_[sd], QStringLiteral("MC_ms_%1").arg(side));
    }
    // The marker series is stored under its own key.
    store(marker_, QStringLiteral("MC_curs_"));
}

}  // namespace telvor::app
