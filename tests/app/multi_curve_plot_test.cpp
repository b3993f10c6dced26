// The multi-curve plot and its row driven with real mouse, key and wheel
// events: the row follows the current station, hidden sides give the plot
// their width, grading and Ctrl-drag shifts are one undo step each, rows
// are set apart by the curve shift, and the options live in the settings
// file per layout.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "app/dialogs/multi_curve_setup.hpp"
#include "app/plots/multi_curve_plot.hpp"
#include "app/plots/multi_curve_row.hpp"
#include "plots_fixture.hpp"

namespace telvor::test {
namespace {

using app::MultiCurveOptions;
using app::MultiCurveRow;
using app::TMultiCurvePlot;

// One plot of station 0 with the given kinds on its sides.
struct McpFixture : PlotFixture {
    // The options are created in the initialiser list and, being declared before the plot, exist
    // when the plot takes them; the last constructor argument is the layout number that names the
    // settings group, and a side of -1 hides that side.
    explicit McpFixture(int left = 0, int right = 1, int stations = 5, int curves = 1)
        : PlotFixture(stations, curves), options(std::make_shared<MultiCurveOptions>()) {
        plot = std::make_unique<TMultiCurvePlot>(session, options, 0, 0);
        plot->resize(600, 420);
        plot->setKinds(left, right);
        plot->show();
        plot->ShowStation(0);
        // Showing the station and replotting before any point is asked for makes the pixel
        // positions match the drawn graphs.
        plot->replot();
    }
    // Returns the pixel of a drawn observed point for a side and row, rounded to whole pixels for
    // the mouse calls.
    QPoint point(int side, int row, int drawn) const { return plot->observedPointPixel(side, row, drawn).toPoint(); }
    // If several actions share the text, the last one wins; the menu is hidden after the trigger
    // so it is not left open for the next step.
    void clickMenuItem(QMenu* menu, const QString& text) {
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == text) action = a;
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
        menu->hide();
    }
    // QTest::mouseMove takes no buttons or modifiers, so a move with the left button held and Ctrl
    // down is sent as an explicit event.
    void ctrlMove(QPoint to) {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), QPointF(plot->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                      Qt::ControlModifier);
        QApplication::sendEvent(plot.get(), &e);
    }
    std::shared_ptr<MultiCurveOptions> options;
    std::unique_ptr<TMultiCurvePlot> plot;
};

// --- The row ------------------------------------------------------------------------

struct RowStep {
    // -1 leaves the current station as it is, so the first step checks the row right after it is
    // built.
    int select;                 // station made current, -1 none
    std::vector<int> stations;  // what the plots in use show
    // The index, within the row, of the plot that shows the current station.
    int active;
};
struct RowCase {
    const char* name;
    int stationCount;
    std::vector<RowStep> steps;
};

class McpRow : public ::testing::TestWithParam<RowCase> {};

// Three plots share one options object; at each step the shown stations, the row's active index
// and the session's active plot must agree, and only the active title is red.
TEST_P(McpRow, FollowsTheCurrentStation) {
    const RowCase& c = GetParam();
    PlotFixture f(c.stationCount);
    auto options = std::make_shared<MultiCurveOptions>();
    std::vector<std::unique_ptr<TMultiCurvePlot>> owned;
    std::vector<TMultiCurvePlot*> plots;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<TMultiCurvePlot>(f.session, options, i, 0));
        owned.back()->setKinds(0, 1);
        plots.push_back(owned.back().get());
    }
    MultiCurveRow row(f.session, plots);
    for (const RowStep& step : c.steps) {
        if (step.select >= 0) f.session.SelectStation(step.select);
        ASSERT_EQ(row.shownStations(), step.stations) << c.name << ", station " << step.select;
        EXPECT_EQ(row.activeIndex(), step.active) << c.name;
        EXPECT_EQ(f.session.activeMultiCurve(), step.active) << c.name;
        for (int i = 0; i < row.visibleCount(); ++i)
            EXPECT_EQ(plots[static_cast<std::size_t>(i)]->titleElement()->textColor(),
                      i == step.active ? QColor(Qt::red) : QColor(Qt::blue))
                << c.name << ", plot " << i;
    }
    EXPECT_EQ(row.visibleCount(), static_cast<int>(c.steps.back().stations.size()));
    for (int i = row.visibleCount(); i < 3; ++i) EXPECT_TRUE(plots[static_cast<std::size_t>(i)]->isHidden()) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, McpRow,
    ::testing::Values(RowCase{"forward and back", 10,
                              {{-1, {0, 1, 2}, 0},
                               {4, {2, 3, 4}, 2},
                               {3, {2, 3, 4}, 1},
                               {7, {5, 6, 7}, 2},
                               {0, {0, 1, 2}, 0}}},
                      RowCase{"two stations, three plots", 2, {{-1, {0, 1}, 0}, {1, {0, 1}, 1}}}),
    [](const auto& info) { return std::string(info.param.stationCount == 2 ? "TwoStations" : "ForwardAndBack"); });

TEST(McpRowCount, VisibleCountIsClampedAndStartsAtTheCurrentStation) {
    PlotFixture f(10);
    f.session.SelectStation(6);
    auto options = std::make_shared<MultiCurveOptions>();
    TMultiCurvePlot a(f.session, options, 0, 0), b(f.session, options, 1, 0), c(f.session, options, 2, 0);
    MultiCurveRow row(f.session, {&a, &b, &c});
    // Starting at station 6 puts that station on the last of three plots, so the row shows 4, 5,
    // 6.
    EXPECT_EQ(row.shownStations(), (std::vector<int>{4, 5, 6}));
    // The visible count is clamped to between one and the number of plots: 7 becomes 3 and 0
    // becomes 1.
    row.setVisibleCount(7);
    EXPECT_EQ(row.visibleCount(), 3);
    row.setVisibleCount(0);
    EXPECT_EQ(row.visibleCount(), 1);
    EXPECT_EQ(row.shownStations(), (std::vector<int>{6}));
    EXPECT_TRUE(b.isHidden());
    // With two plots the current station stays last, at index 1, with station 5 before it.
    row.setVisibleCount(2);
    EXPECT_EQ(row.shownStations(), (std::vector<int>{5, 6}));
    EXPECT_EQ(row.activeIndex(), 1);
}

TEST(McpRowCount, ClickingATitleSelectsThatStation) {
    PlotFixture f(10);
    auto options = std::make_shared<MultiCurveOptions>();
    TMultiCurvePlot a(f.session, options, 0, 0), b(f.session, options, 1, 0);
    MultiCurveRow row(f.session, {&a, &b});
    // Only the second plot is shown and laid out, so its title has a rect to click.
    b.resize(500, 400);
    b.show();
    b.replot();
    ASSERT_EQ(b.station(), 1);
    // Clicking the title of the plot showing station 1 makes that station current and that plot
    // active.
    QTest::mouseClick(&b, Qt::LeftButton, {}, b.titleElement()->rect().center());
    EXPECT_EQ(f.session.currentStation(), 1);
    EXPECT_EQ(row.activeIndex(), 1);
    EXPECT_TRUE(b.titleElement()->text().startsWith("S2 10")) << b.titleElement()->text().toStdString();
    EXPECT_TRUE(b.titleElement()->text().endsWith("/1")) << b.titleElement()->text().toStdString();
}

// --- Sides ----------------------------------------------------------------------------

TEST(McpSides, AHiddenSideGivesThePlotItsWidth) {
    struct Case {
        int left, right;
    };
    // Each case builds its own fixture; a hidden side hides its axis and draws no rows, and the
    // axis rect reaches within a pixel or two of that widget edge but keeps at least 20 pixels
    // when the side is shown.
    for (const Case c : {Case{-1, 1}, Case{0, -1}, Case{0, 1}}) {
        McpFixture f(c.left, c.right);
        const QRect r = f.plot->axisRect()->rect();
        EXPECT_EQ(f.plot->yAxis->visible(), c.left >= 0) << c.left << " " << c.right;
        EXPECT_EQ(f.plot->yAxis2->visible(), c.right >= 0) << c.left << " " << c.right;
        if (c.left < 0)
            EXPECT_LE(r.left(), 1) << "left hidden";
        else
            EXPECT_GT(r.left(), 20) << "left shown";
        if (c.right < 0)
            EXPECT_GE(r.right(), f.plot->width() - 2) << "right hidden";
        else
            EXPECT_LT(r.right(), f.plot->width() - 20) << "right shown";
        EXPECT_EQ(f.plot->rowCount(0), c.left >= 0 ? 1 : 0);
        EXPECT_EQ(f.plot->rowCount(1), c.right >= 0 ? 1 : 0);
    }
}

TEST(McpSides, TheLeftAxisIsRedAndBothCarryUnits) {
    McpFixture f(0, 1);
    EXPECT_EQ(f.plot->yAxis->basePen().color(), QColor(Qt::red));
    EXPECT_EQ(f.plot->yAxis->tickLabelColor(), QColor(Qt::red));
    EXPECT_EQ(f.plot->yAxis2->basePen().color(), QColor(Qt::blue));
    EXPECT_EQ(f.plot->xAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(f.plot->xAxis->label(), "√T, s½");
    EXPECT_EQ(f.plot->observedGraph(0, 0)->name(), "ρₐ_o");
    EXPECT_EQ(f.plot->calculatedGraph(1, 0)->name(), "Re_c");
}

TEST(McpSides, AKindThroughZeroGetsALinearAxis) {
    PlotFixture f;
    // Only station 2 holds the negative value, yet the plot shows station 0; side 1 still turns
    // linear because the log choice is made over the whole profile.
    f.station(2).observed[1][0][3] = -0.2;
    auto options = std::make_shared<MultiCurveOptions>();
    TMultiCurvePlot plot(f.session, options, 0, 0);
    plot.setKinds(0, 1);
    plot.ShowStation(0);
    EXPECT_TRUE(plot.logSide(0));
    EXPECT_FALSE(plot.logSide(1)) << "decided over the profile, not the station shown";
    EXPECT_EQ(plot.yAxis2->scaleType(), QCPAxis::stLinear);
}

// --- Grading --------------------------------------------------------------------------

TEST(McpGrading, VeryBadToTheRightOnTheLastPointGradesOnlyIt) {
    // Only the right side is drawn; drawn index 7 is the last of eight points, so grading to the
    // right touches only it.
    McpFixture f(-1, 1);
    QTest::mouseClick(f.plot.get(), Qt::LeftButton, {}, f.point(1, 0, 7));
    ASSERT_TRUE(f.plot->weightMenu()->isVisible());
    f.clickMenuItem(f.plot->weightMenu(), "Very bad point >>");
    arofdouble expected(8, 1.0);
    expected[7] = 0.0;
    EXPECT_EQ(f.station(0).weights[1][0], expected);
    EXPECT_EQ(f.plot->weightMarks(1, 0), QStringList{"0.0"});
    // A weight of 0 draws an error bar whose lower arm is half the point's value.
    EXPECT_DOUBLE_EQ(f.plot->errorBars(1, 0)->data()->at(7).errorMinus,
                     0.5 * f.plot->observedGraph(1, 0)->data()->at(7)->value);
    // A single Undo restores all eight weights and clears the weight marks.
    ASSERT_TRUE(f.session.Undo());
    EXPECT_EQ(f.station(0).weights[1][0], arofdouble(8, 1.0)) << "one undo restores";
    EXPECT_TRUE(f.plot->weightMarks(1, 0).isEmpty());
}

TEST(McpGrading, ItemsReachTheirPointsAndFollowTheClickedKind) {
    struct Case {
        int drawn;
        const char* item;
        arofdouble expected;
    };
    // Bad point sets 0.5 at one point, Bad points >> sets 0.5 from the clicked point to the end,
    // and Very bad point << sets 0 from the clicked point back to the first.
    const Case cases[] = {
        {3, "Bad point", {1, 1, 1, 0.5, 1, 1, 1, 1}},
        {5, "Bad points >>", {1, 1, 1, 1, 1, 0.5, 0.5, 0.5}},
        {2, "Very bad point <<", {0, 0, 0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps the grading from one case out of the next.
        McpFixture f(0, 1);
        QTest::mouseClick(f.plot.get(), Qt::LeftButton, {}, f.point(1, 0, c.drawn));
        ASSERT_TRUE(f.plot->weightMenu()->isVisible()) << c.item;
        f.clickMenuItem(f.plot->weightMenu(), c.item);
        EXPECT_EQ(f.station(0).weights[1][0], c.expected) << c.item;
        EXPECT_EQ(f.station(0).weights[0][0], arofdouble(8, 1.0)) << "the other kind stays";
    }
    // Apparent resistivity opens no grading menu.
    McpFixture f(0, 1);
    QTest::mouseClick(f.plot.get(), Qt::LeftButton, {}, f.point(0, 0, 3));
    EXPECT_FALSE(f.plot->weightMenu()->isVisible());
}

TEST(McpGrading, GradingANeighbourMakesItCurrent) {
    McpFixture f(-1, 1);
    // The plot is moved to station 2 while the session's current station stays 0.
    f.plot->ShowStation(2);
    f.plot->replot();
    QTest::mouseClick(f.plot.get(), Qt::LeftButton, {}, f.point(1, 0, 1));
    f.clickMenuItem(f.plot->weightMenu(), "Bad point");
    EXPECT_EQ(f.session.currentStation(), 2);
    EXPECT_EQ(f.station(2).weights[1][0][1], 0.5);
    ASSERT_TRUE(f.session.Undo());
    EXPECT_EQ(f.station(2).weights[1][0][1], 1.0);
}

// --- Shifting a row -------------------------------------------------------------------

TEST(McpShift, CtrlDragShiftsTheWholeRowByOneFactorInOneUndoStep) {
    // The drag runs twice: once with shifting allowed for kind 1 and once with it left off.
    for (const bool allowed : {true, false}) {
        McpFixture f(-1, 1);
        f.options->ShiftEditing[1] = allowed;
        const arofdouble before = f.station(0).observed[1][0];
        const QPoint from = f.point(1, 0, 3);
        // The factor the mouse asks for, on the scale before the release.
        const double asked = f.plot->valueAxis(1)->pixelToCoord(from.y() - 40) / before[3];
        QTest::mousePress(f.plot.get(), Qt::LeftButton, Qt::ControlModifier, from);
        // The move goes up in two steps of 20 pixels, ending where the asked factor was read.
        f.ctrlMove(from + QPoint(0, -20));
        f.ctrlMove(from + QPoint(0, -40));
        QTest::mouseRelease(f.plot.get(), Qt::LeftButton, Qt::ControlModifier, from + QPoint(0, -40));
        const arofdouble& now = f.station(0).observed[1][0];
        if (!allowed) {
            EXPECT_EQ(now, before) << "no kind allows shifting by default";
            continue;
        }
        // Every point of the curve must move by the same ratio, which must also lie within two
        // percent of the asked factor.
        const double factor = now[0] / before[0];
        EXPECT_GT(factor, 1.05);
        for (std::size_t j = 0; j < now.size(); ++j) EXPECT_NEAR(now[j] / before[j], factor, 1e-9) << j;
        EXPECT_NEAR(factor, asked, 0.02 * asked);
        // The kind 0 curve of station 0 is compared with that of station 1, which the drag does
        // not touch.
        EXPECT_EQ(f.station(0).observed[0][0], arofdouble(f.station(1).observed[0][0])) << "the other kind stays";
        ASSERT_TRUE(f.session.Undo());
        EXPECT_EQ(f.station(0).observed[1][0], before);
    }
}

// --- Row separation -------------------------------------------------------------------

TEST(McpRows, CurvesShiftSetsRowsApartByPowersOfTen) {
    // Row r is multiplied by 10^(r·p/100): with p = 50, row 2 is raised tenfold, with p = 100 a
    // hundredfold, and with p = 0 every row stays as observed.
    for (const double p : {0.0, 50.0, 100.0}) {
        McpFixture f(0, -1, 5, 3);
        f.options->percentdivision = p;
        // Changing the options does nothing to the graphs until applyOptions runs.
        f.plot->applyOptions();
        ASSERT_EQ(f.plot->rowCount(0), 3);
        for (int r = 0; r < 3; ++r) {
            const double factor = std::pow(10.0, r * p / 100.0);
            const arofdouble& obs = f.station(0).observed[0][static_cast<std::size_t>(r)];
            const arofdouble& calc = f.station(0).calculated[0][static_cast<std::size_t>(r)];
            for (int j = 0; j < 8; ++j) {
                EXPECT_NEAR(f.plot->observedGraph(0, r)->data()->at(j)->value, obs[static_cast<std::size_t>(j)] * factor,
                            1e-9 * factor * obs[static_cast<std::size_t>(j)])
                    << p << " row " << r;
                EXPECT_NEAR(f.plot->calculatedGraph(0, r)->data()->at(j)->value,
                            calc[static_cast<std::size_t>(j)] * factor, 1e-9 * factor * calc[static_cast<std::size_t>(j)]);
            }
        }
        EXPECT_EQ(f.plot->observedGraph(0, 2)->name(), "ρₐ_o3");
    }
}

TEST(McpRows, TheSetupDialogAppliesToEveryPlotSharingTheOptions) {
    PlotFixture f(6, 2);
    auto options = std::make_shared<MultiCurveOptions>();
    TMultiCurvePlot a(f.session, options, 0, 0), b(f.session, options, 1, 0);
    for (TMultiCurvePlot* p : {&a, &b}) p->setKinds(0, -1);
    MultiCurveRow row(f.session, {&a, &b});
    const double before = b.observedGraph(0, 1)->data()->at(0)->value;
    // The dialog writes into the shared options and calls back the row, so Apply reaches both
    // plots.
    app::MultiCurveSetupDialog dialog(options, [&row] { row.applyOptions(); });
    EXPECT_EQ(dialog.windowTitle(), "MultiCurves plot setup");
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 1);
    // A doubled ampersand in Qt text shows one ampersand rather than marking a shortcut.
    EXPECT_EQ(tabs->tabText(0), "Curve&&Model plot");
    QStringList styles;
    for (int i = 0; i < dialog.markStyle()->count(); ++i) styles << dialog.markStyle()->itemText(i);
    EXPECT_EQ(styles, (QStringList{"Left points", "All points", "Right points", "None"}));
    dialog.show();
    dialog.markStyle()->setCurrentIndex(0);
    dialog.curvesShift()->setValue(100.0);
    QPushButton* apply = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Apply") apply = button;
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(options->labelstyle, 0);
    EXPECT_DOUBLE_EQ(options->percentdivision, 100.0);
    // Curve row 1 with a shift of 100 percent is multiplied by 10^(1·100/100) = 10.
    EXPECT_NEAR(b.observedGraph(0, 1)->data()->at(0)->value, before * 10.0, 1e-9 * before * 10.0);
    // After Apply the value axis of the first plot is widened so the shifted last point of row 1
    // lies inside it.
    EXPECT_GT(a.valueAxis(0)->range().upper, a.observedGraph(0, 1)->data()->at(7)->value) << "rescaled";
}

// --- Tools and menus ------------------------------------------------------------------

TEST(McpTools, AltShowsTheCursorToolAndTheWheelSizesIt) {
    McpFixture f(0, 1);
    const QPoint at = f.point(0, 0, 4);
    // The mouse is placed over a point before Alt is pressed, so the tool appears there.
    QTest::mouseMove(f.plot.get(), at);
    QTest::keyPress(f.plot.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(f.plot->cursorToolVisible());
    const int start = f.plot->cursorToolSize();
    const auto wheel = [&](int delta, int times) {
        for (int i = 0; i < times; ++i) {
            // The wheel events are built by hand so each carries the Alt modifier and the vertical
            // delta.
            QWheelEvent e(QPointF(at), QPointF(f.plot->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::AltModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.plot.get(), &e);
        }
    };
    wheel(120, 1);
    EXPECT_GT(f.plot->cursorToolSize(), start);
    // Fifty more notches up stop the size at 100, and fifty down stop it at 4.
    wheel(120, 50);
    EXPECT_EQ(f.plot->cursorToolSize(), 100);
    wheel(-120, 50);
    EXPECT_EQ(f.plot->cursorToolSize(), 4);
    QTest::keyRelease(f.plot.get(), Qt::Key_Alt);
    EXPECT_FALSE(f.plot->cursorToolVisible());
}

TEST(McpTools, MovingTheMouseWritesTheCursorText) {
    McpFixture f(0, 1);
    QString said;
    QObject::connect(f.plot.get(), &TMultiCurvePlot::cursorTextChanged, [&](const QString& t) { said = t; });
    QTest::mouseMove(f.plot.get(), f.plot->axisRect()->rect().center());
    EXPECT_EQ(said, f.plot->cursorText());
    // The cursor text has three space-separated parts.
    EXPECT_EQ(said.split(' ').size(), 3) << said.toStdString();
}

TEST(McpTools, DoubleClickOutsideOpensTheOptionsMenuWithItsTicks) {
    McpFixture f(0, 1);
    f.options->ShowWeights = false;
    f.options->ShowLegend = true;
    QMenu attached;
    attached.addAction("Setup");
    attached.addAction("Print preview");
    attached.addAction("Show weights")->setCheckable(true);
    attached.addAction("Display legend")->setCheckable(true);
    // The plot shows the menu it is given and ticks actions 2 and 3 from the ShowWeights and
    // ShowLegend options.
    f.plot->setOptionsMenu(&attached);
    const QRect r = f.plot->axisRect()->rect();
    // Halfway across the left margin lies outside the axis rect, which is where a double click
    // opens the options menu.
    QTest::mouseDClick(f.plot.get(), Qt::LeftButton, {}, QPoint(r.left() / 2, r.center().y()));
    ASSERT_TRUE(attached.isVisible());
    EXPECT_FALSE(attached.actions()[2]->isChecked());
    EXPECT_TRUE(attached.actions()[3]->isChecked());
    attached.hide();
}

// --- Stored options -------------------------------------------------------------------

TEST(McpOptions, StoredPerLayoutAndReadBack) {
    PlotFixture f;
    {
        auto o = std::make_shared<MultiCurveOptions>();
        TMultiCurvePlot plot(f.session, o, 0, 3);
        TMultiCurvePlot second(f.session, o, 1, 3);
        plot.setKinds(1, 2);
        plot.ShowStation(0);
        o->labelstyle = 1;
        o->percentdivision = 25;
        o->ShowWeights = false;
        o->seriestype = 1;
        o->ShowLegend = false;
        plot.observedGraph(0, 0)->setPen(QPen(QColor(10, 20, 30), 2));
    }
    {
        // The file is read directly: the layout number names the group, the label style is also
        // stored as LabelStyle3, and layout 0 gets no group.
        QSettings ini(settingsFilePath(), QSettings::IniFormat);
        ini.beginGroup("MCPoptions3");
        EXPECT_EQ(ini.value("labelstyle").toInt(), 1);
        EXPECT_EQ(ini.value("LabelStyle3").toInt(), 1);
        EXPECT_DOUBLE_EQ(ini.value("percentdivision").toDouble(), 25.0);
        EXPECT_FALSE(ini.value("ShowWeights").toBool());
        EXPECT_EQ(ini.value("seriestype").toInt(), 1);
        ini.endGroup();
        EXPECT_FALSE(ini.childGroups().contains("MCPoptions0")) << "only its own layout";
    }
    // New options on the same layout are filled from the file once a plot is built and shown,
    // including the pen colour of the first observed graph.
    auto o = std::make_shared<MultiCurveOptions>();
    TMultiCurvePlot plot(f.session, o, 0, 3);
    plot.setKinds(1, 2);
    plot.ShowStation(0);
    EXPECT_EQ(o->labelstyle, 1);
    EXPECT_DOUBLE_EQ(o->percentdivision, 25.0);
    EXPECT_FALSE(o->ShowWeights);
    EXPECT_EQ(o->seriestype, 1);
    EXPECT_FALSE(o->ShowLegend);
    EXPECT_EQ(plot.observedGraph(0, 0)->pen().color(), QColor(10, 20, 30));
    EXPECT_EQ(plot.observedGraph(0, 0)->lineStyle(), QCPGraph::lsLine) << "series type 1 joins the points";
}

TEST(McpOptions, APlotThatSavesNothingLeavesTheFileAlone) {
    PlotFixture f;
    {
        auto o = std::make_shared<MultiCurveOptions>();
        TMultiCurvePlot plot(f.session, o, 0, 5);
        // With saving off, destroying the plot writes no group for layout 5.
        plot.setSavesOptions(false);
        o->labelstyle = 0;
    }
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    EXPECT_FALSE(ini.childGroups().contains("MCPoptions5"));
}

}  // namespace
}  // namespace telvor::test
