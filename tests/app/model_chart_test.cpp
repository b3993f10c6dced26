// The curve-and-model chart driven with real mouse events: drags through the
// change path, the recompute at release, undo, titles, error bars and the
// point-weight menu, curve labels, interrupted lines and linked charts.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/plots/chart_rules.hpp"
#include "app/plots/model_chart.hpp"
#include "app/plots/model_editor_window.hpp"
#include "plots_fixture.hpp"

namespace telvor::test {
namespace {

using app::TModelChart;

// Fixture with one shown, active chart of station 0, built on a PlotFixture made with 5 and the
// curve count. The arrays give the data kind and the model parameter for the left and right sides;
// in these tests -1 leaves that side without that content. The helpers turn model points into
// widget pixels and run mouse drags.
struct ChartFixture : PlotFixture {
    explicit ChartFixture(int curves = 1, std::array<int, 2> dataKinds = {0, -1},
                          std::array<int, 2> params = {0, 1})
        : PlotFixture(5, curves) {
        auto options = std::make_shared<app::ChartOptions>();
        options->AxisDataKind = dataKinds;
        options->AxisParameter = params;
        chart = std::make_unique<TModelChart>(session, options, 0);
        chart->resize(800, 420);
        chart->show();
        // The station is shown and the chart replotted before any helper runs, so the pixel
        // helpers read positions from a laid-out plot.
        chart->ShowStation(0);
        chart->setActive(true);
        chart->replot();
    }
    // Rounds the model point's pixel position to whole pixels, as QTest events need integer
    // positions.
    QPoint pixel(int side, int point) const { return chart->modelPointPixel(side, point).toPoint(); }
    // Middle of the horizontal step of a layer.
    QPoint stepMiddle(int side, int layer) const {
        // Points layer and layer + 1 share the y of the layer's horizontal step, so the middle
        // takes their mean x at that y; points at x 100 and 200 with y 50 give (150, 50).
        const QPointF a = chart->modelPointPixel(side, layer), b = chart->modelPointPixel(side, layer + 1);
        return QPointF((a.x() + b.x()) / 2.0, a.y()).toPoint();
    }
    // Middle of the vertical step at a boundary.
    QPoint boundaryMiddle(int side, int boundary) const {
        // The vertical step stands at the x of point `boundary` and runs from the y of point
        // boundary - 1 to its own y, so boundary must be at least 1.
        const QPointF a = chart->modelPointPixel(side, boundary - 1), b = chart->modelPointPixel(side, boundary);
        return QPointF(b.x(), (a.y() + b.y()) / 2.0).toPoint();
    }
    // Press, a move to the midpoint, a move to the end, then release. `during` is read before the
    // release so a test can tell recomputes made while moving from the one made at release.
    void drag(Qt::MouseButton button, QPoint from, QPoint to) {
        QTest::mousePress(chart.get(), button, {}, from);
        QTest::mouseMove(chart.get(), (from + to) / 2);
        QTest::mouseMove(chart.get(), to);
        during = recomputes;
        QTest::mouseRelease(chart.get(), button, {}, to);
    }
    std::unique_ptr<TModelChart> chart;
    // Stays -1 until a drag has run.
    int during = -1;
};

TEST(ModelChart, DraggingAStepChangesThatLayerAndRecomputesAtRelease) {
    ChartFixture f;
    const int before = f.recomputes;
    // A copy, because `now` below refers to the live station data after the drag.
    const arofdouble model = f.station(0).params[0];
    const QPoint from = f.stepMiddle(0, 1);
    // A negative y is upward on screen, so the step is raised 40 pixels.
    f.drag(Qt::LeftButton, from, from + QPoint(0, -40));
    EXPECT_EQ(f.during, before) << "no recompute while dragging";
    EXPECT_EQ(f.recomputes, before + 1) << "one recompute at release";
    const arofdouble& now = f.station(0).params[0];
    // Only layer 1's value is expected to change, and raising the step makes it larger.
    EXPECT_GT(now[1], model[1]);
    EXPECT_EQ(now[0], model[0]);
    EXPECT_EQ(now[2], model[2]);
    EXPECT_EQ(now[3], model[3]);
    EXPECT_EQ(f.station(0).params[1], arofdouble({5, 10, 15, 20})) << "the other parameter stays";
    EXPECT_EQ(f.chart->editState(), EditMode::WNone);

    // The whole drag is one step back.
    ASSERT_TRUE(f.session.Undo());
    EXPECT_EQ(f.station(0).params[0], model);
}

// Dragging the first boundary 30 pixels deeper with each button.
struct BoundaryCase {
    Qt::MouseButton button;
    bool firstChanges, secondChanges, deeperDepthsMove;
};

class BoundaryDrag : public ::testing::TestWithParam<BoundaryCase> {};

// The vertical step at boundary 1 is dragged 30 pixels right, that is deeper, so the first
// thickness grows with either button. Thickness 2 and all parameters must stay as they were.
TEST_P(BoundaryDrag, MovesTheRightThicknesses) {
    const BoundaryCase c = GetParam();
    ChartFixture f;
    const StationData before = f.station(0);
    const QPoint from = f.boundaryMiddle(0, 1);
    f.drag(c.button, from, from + QPoint(30, 0));
    const StationData& s = f.station(0);
    EXPECT_EQ(s.thick[0] != before.thick[0], c.firstChanges);
    EXPECT_GT(s.thick[0], before.thick[0]);
    EXPECT_EQ(s.thick[1] != before.thick[1], c.secondChanges);
    EXPECT_DOUBLE_EQ(s.thick[2], before.thick[2]);
    EXPECT_EQ(s.depth[2] != before.depth[2], c.deeperDepthsMove);
    EXPECT_EQ(s.depth[3] != before.depth[3], c.deeperDepthsMove);
    EXPECT_EQ(s.params, before.params);
}

// The right button moves only the first thickness and shifts every deeper depth. The left button
// takes the change from the second thickness, so depths 2 and 3 stay where they were.
INSTANTIATE_TEST_SUITE_P(Buttons, BoundaryDrag,
                         ::testing::Values(BoundaryCase{Qt::RightButton, true, false, true},
                                           BoundaryCase{Qt::LeftButton, true, true, false}));

// A right-button drag of boundary 2 by 20 pixels toward shallower depth; one undo restores
// thicknesses and depths together.
TEST(ModelChart, UndoAfterABoundaryDragRestoresTheModelInOneStep) {
    ChartFixture f;
    const StationData before = f.station(0);
    const QPoint from = f.boundaryMiddle(0, 2);
    f.drag(Qt::RightButton, from, from + QPoint(-20, 0));
    ASSERT_NE(f.station(0).thick, before.thick);
    ASSERT_TRUE(f.session.Undo());
    EXPECT_EQ(f.station(0).thick, before.thick);
    EXPECT_EQ(f.station(0).depth, before.depth);
}

TEST(ModelChart, AFixedLayerStaysAndTheDragStillEnds) {
    ChartFixture f;
    // Marks parameter 0 of layer 1 as fixed before the drag.
    f.station(0).fixed[0][1] = true;
    const double v = f.station(0).params[0][1];
    const QPoint from = f.stepMiddle(0, 1);
    f.drag(Qt::LeftButton, from, from + QPoint(0, -40));
    EXPECT_EQ(f.station(0).params[0][1], v);
    // Even though the value could not change, the session must not be left with a drag open.
    EXPECT_FALSE(f.session.dragInProgress());
}

TEST(ModelChart, ShiftOrEmptySpaceStartsNoDrag) {
    ChartFixture f;
    const StationData before = f.station(0);
    const QPoint step = f.stepMiddle(0, 1);
    // The left press carries the Shift modifier while it sits on layer 1's step, and the test
    // expects no edit to start.
    QTest::mousePress(f.chart.get(), Qt::LeftButton, Qt::ShiftModifier, step);
    QTest::mouseMove(f.chart.get(), step + QPoint(0, -30));
    QTest::mouseRelease(f.chart.get(), Qt::LeftButton, Qt::ShiftModifier, step + QPoint(0, -30));
    EXPECT_EQ(f.station(0).params, before.params);
    EXPECT_EQ(f.chart->editState(), EditMode::WNone);
}

TEST(ModelChart, TheStaircaseClosesAtThePlotEdges) {
    ChartFixture f;
    // The staircase of the station's model is expected to hold five points. The first and last
    // keys are pinned to the x-axis range, so the steps reach both edges of the plot.
    QCPGraph* g = f.chart->modelGraph(0);
    ASSERT_EQ(g->data()->size(), 5);
    const QCPRange r = f.chart->xAxis->range();
    EXPECT_DOUBLE_EQ(g->data()->at(0)->key, r.lower);
    EXPECT_DOUBLE_EQ(g->data()->at(4)->key, r.upper);
    EXPECT_DOUBLE_EQ(g->data()->at(4)->value, 50.0);
    EXPECT_DOUBLE_EQ(g->data()->at(2)->key, 3.0);
}

// Equal distances: the left side's horizontal step wins.
TEST(ModelChartHitTest, TiesAndNearestStep) {
    using app::HitKind;
    using app::StairPoint;
    // One hit-test case: pixel staircases for the left and right sides, the mouse position, and
    // the kind, step index and side that are expected.
    struct Case {
        const char* what;
        std::array<std::vector<StairPoint>, 2> px;
        double mx, my;
        HitKind kind;
        int index, side;
    };
    // The left staircase has a horizontal step at y 100 from x 0 to 50 and one at y 200 from x 100
    // to 150, with the vertical step at x 100.
    const std::vector<StairPoint> left{{0, 100}, {50, 100}, {100, 200}, {150, 200}};
    const std::vector<StairPoint> right{{0, 102}, {60, 102}, {100, 300}, {150, 300}};
    const std::vector<StairPoint> rightFar{{0, 400}, {150, 400}};
    // Worked cases: at (20, 101) both sides are 1 px away and the left side wins. At (20, 101.5)
    // the right step is 0.5 px away against 1.5, so it wins. At (101, 150) the vertical step at x
    // 100 is 1 px away and is reported as boundary 2. At (20, 110) the nearest step is 10 px away,
    // beyond 4, so nothing is hit. At x 150 the closing edge does not count, and the last
    // horizontal step is reported.
    const Case cases[] = {
        {"tie between sides", {left, {{0, 98}, {150, 98}}}, 20, 100 - 0.0 + 0.0, HitKind::Horizontal, 0, 0},
        {"equal distance both sides", {left, {{0, 102}, {150, 102}}}, 20, 101, HitKind::Horizontal, 0, 0},
        {"nearer right step", {left, right}, 20, 101.5, HitKind::Horizontal, 0, 1},
        {"vertical step", {left, rightFar}, 101, 150, HitKind::Vertical, 2, 0},
        {"nothing within 4 px", {left, rightFar}, 20, 110, HitKind::None, -1, -1},
        {"closing edge is no boundary", {left, rightFar}, 150, 200, HitKind::Horizontal, 2, 0},
    };
    for (const Case& c : cases) {
        // hitTest takes both sides' pixel points and the mouse position and returns what the mouse
        // is on, if anything.
        const app::StairHit h = app::hitTest(c.px, c.mx, c.my);
        EXPECT_EQ(h.kind, c.kind) << c.what;
        EXPECT_EQ(h.index, c.index) << c.what;
        EXPECT_EQ(h.side, c.side) << c.what;
    }
}

// With one curve the names carry no number; with three they are numbered from 1. Calculated graphs
// take the same name with _o replaced by _c. The graph just past the last curve must not exist.
TEST(ModelChart, ObservedTitlesCarryCurveNumbersOnlyForSeveralCurves) {
    struct Case {
        int curves;
        QStringList titles;
    };
    const Case cases[] = {{1, {"ρₐ_o"}}, {3, {"ρₐ_o1", "ρₐ_o2", "ρₐ_o3"}}};
    for (const Case& c : cases) {
        ChartFixture f(c.curves);
        for (int i = 0; i < c.curves; ++i) {
            ASSERT_NE(f.chart->observedGraph(0, i), nullptr);
            EXPECT_EQ(f.chart->observedGraph(0, i)->name(), c.titles[i]);
            EXPECT_EQ(f.chart->calculatedGraph(0, i)->name(), QString(c.titles[i]).replace("_o", "_c"));
        }
        EXPECT_EQ(f.chart->observedGraph(0, c.curves), nullptr);
    }
}

TEST(ModelChart, ErrorBarsFollowTheWeights) {
    struct Case {
        double weight, relative;
    };
    // Worked mapping from weight to error bar fraction: weight 1 gives no bar, 0 gives half the
    // value, 0.5 gives a quarter, 2 gives half, and weights of 3 and above give 0.99.
    const Case cases[] = {{1.0, 0.0}, {0.0, 0.5}, {0.5, 0.25}, {3.0, 0.99}, {7.0, 0.99}, {2.0, 0.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(app::errorBarFraction(c.weight), c.relative) << c.weight;

    PlotFixture p;
    // Indices are data kind 0, curve 0, then the point; points 3 and 4 get weights 0 and 3.
    p.session.profile().stations[0].weights[0][0][3] = 0.0;
    p.session.profile().stations[0].weights[0][0][4] = 3.0;
    TModelChart chart(p.session, std::make_shared<app::ChartOptions>());
    chart.ShowStation(0);
    QCPErrorBars* bars = chart.errorBars(0, 0);
    ASSERT_NE(bars, nullptr);
    const double y3 = chart.observedGraph(0, 0)->data()->at(3)->value;
    const double y4 = chart.observedGraph(0, 0)->data()->at(4)->value;
    // The bars scale the observed value: weight 0 at point 3 gives 0.5 of y3 below, weight 3 at
    // point 4 gives 0.99 of y4 above, and weight 1 at point 0 gives none.
    EXPECT_DOUBLE_EQ(bars->data()->at(3).errorMinus, 0.5 * y3);
    EXPECT_DOUBLE_EQ(bars->data()->at(4).errorPlus, 0.99 * y4);
    EXPECT_DOUBLE_EQ(bars->data()->at(0).errorPlus, 0.0);
}

// The weight menu on the field component drawn on the right side, with no
// staircase that a click could catch first.
struct WeightFixture : ChartFixture {
    // Data kind 0 on the left and kind 1 on the right, with no model parameter on either side.
    // This leaves no staircase for a click to hit before the observed points of the right side.
    WeightFixture() : ChartFixture(1, {0, 1}, {-1, -1}) {}
    // Clicks drawn point `drawnPoint` of curve 0 on the right side, expects the weight menu to
    // open, and triggers the item with the given text. The menu is hidden afterwards so the next
    // click starts from a closed menu.
    void grade(int drawnPoint, const QString& item) {
        const QPoint at = chart->observedPointPixel(1, 0, drawnPoint).toPoint();
        QTest::mouseClick(chart.get(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(chart->weightMenu()->isVisible()) << "menu at drawn point " << drawnPoint;
        QAction* action = nullptr;
        for (QAction* a : chart->weightMenu()->actions())
            if (a->text() == item) action = a;
        ASSERT_NE(action, nullptr) << item.toStdString();
        action->trigger();
        chart->weightMenu()->hide();
    }
    // Weights of data kind 1, curve 0, which are the points that grade() clicks.
    const arofdouble& weights() { return station(0).weights[1][0]; }
};

TEST(ModelChartWeights, MenuHasNineItemsInThreeGroups) {
    WeightFixture f;
    const QList<QAction*> a = f.chart->weightMenu()->actions();
    // Twelve actions, with separators at 3, 7 and 11: three groups of three items, each group
    // followed by a separator.
    ASSERT_EQ(a.size(), 12);
    for (int i : {3, 7, 11}) EXPECT_TRUE(a[i]->isSeparator()) << i;
    EXPECT_EQ(a[0]->text(), "Good point");
    EXPECT_EQ(a[6]->text(), "Very bad point >>");
    EXPECT_EQ(a[10]->text(), "Very bad point <<");
}

TEST(ModelChartWeights, ANoValuePointIsSkippedAndTheMenuGradesTheRightElement) {
    WeightFixture f;
    // Data element 2 of kind 1, curve 0 gets no value; both the observed and the calculated graph
    // then draw 7 of the 8 points.
    f.station(0).observed[1][0][2] = MissingValue;
    f.chart->ShowStation(0);
    f.chart->replot();
    EXPECT_EQ(f.chart->observedGraph(1, 0)->data()->size(), 7);
    EXPECT_EQ(f.chart->calculatedGraph(1, 0)->data()->size(), 7);
    // Drawn point 3 is data element 4.
    f.grade(3, "Bad point");
    arofdouble expected(8, 1.0);
    expected[4] = 0.5;
    EXPECT_EQ(f.weights(), expected);
}

TEST(ModelChartWeights, ItemsReachTheirPoints) {
    struct Case {
        int drawnPoint;
        const char* item;
        arofdouble expected;
    };
    // Worked cases. "Very bad point >>" at drawn 7 zeroes point 7 to the end. "Bad points >>" at 5
    // sets 0.5 on points 5 to 7. "Very bad point <<" at 2 zeroes points 0 to 2. "Very bad point"
    // zeroes only its own point.
    const Case cases[] = {
        {7, "Very bad point >>", {1, 1, 1, 1, 1, 1, 1, 0}},
        {5, "Bad points >>", {1, 1, 1, 1, 1, 0.5, 0.5, 0.5}},
        {2, "Very bad point <<", {0, 0, 0, 1, 1, 1, 1, 1}},
        {0, "Very bad point", {0, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so every case starts from all eight weights at 1.0.
        WeightFixture f;
        f.grade(c.drawnPoint, c.item);
        EXPECT_EQ(f.weights(), c.expected) << c.item;
        // Grading is one undo step.
        ASSERT_TRUE(f.session.Undo());
        EXPECT_EQ(f.weights(), arofdouble(8, 1.0)) << c.item;
    }
}

TEST(ModelChartWeights, ResistivityCurvesOpenNoMenuByDefault) {
    ChartFixture f;
    // In the default fixture, kind 0 is on the left; clicking its point 3 must not open the weight
    // menu.
    const QPoint at = f.chart->observedPointPixel(0, 0, 3).toPoint();
    QTest::mouseClick(f.chart.get(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(f.chart->weightMenu()->isVisible());
}

TEST(ModelChart, AxisParameterIsRefusedWhenTheOtherSideShowsIt) {
    app::ChartOptions o;
    // Side 0 may not take parameter 1 while side 1 shows it, and the refused call leaves side 0 at
    // 0. Once side 1 is cleared with -1, the same call succeeds and also sets side 0's scale kind
    // to 1.
    EXPECT_FALSE(o.setAxisParameter(0, 1));
    EXPECT_EQ(o.AxisParameter[0], 0);
    EXPECT_TRUE(o.setAxisParameter(1, -1));
    EXPECT_TRUE(o.setAxisParameter(0, 1));
    EXPECT_EQ(o.AxisScaleKind[0], 1) << "the scale follows the parameter";
}

TEST(ModelChart, OptionsAndSeriesAppearanceReadBackTheSame) {
    PlotFixture p;
    QString styleText;
    {
        auto o = std::make_shared<app::ChartOptions>();
        // The first chart lives only inside this block, so it is destroyed before the second chart
        // is built.
        TModelChart chart(p.session, o, 0);
        chart.ShowStation(0);
        o->LabelStyle = 1;
        o->ShowWeights = false;
        chart.modelGraph(0)->setPen(QPen(QColor(10, 20, 30), 4, Qt::DashLine));
        styleText = app::seriesAppearanceText(*chart.modelGraph(0));
    }
    // The second chart starts from new default options and is expected to read back the label
    // style, the weight display and the model pen set on the first.
    auto o = std::make_shared<app::ChartOptions>();
    TModelChart chart(p.session, o, 0);
    chart.ShowStation(0);
    EXPECT_EQ(o->LabelStyle, 1);
    EXPECT_FALSE(o->ShowWeights);
    EXPECT_EQ(app::seriesAppearanceText(*chart.modelGraph(0)), styleText);
    EXPECT_EQ(chart.modelGraph(0)->pen().color(), QColor(10, 20, 30));
    // A line value the text format does not accept is refused.
    EXPECT_FALSE(app::applySeriesAppearanceText(*chart.modelGraph(0), "line=nonsense"));
}

TEST(ModelEditor, SelectStationScrollsTheRowOfCharts) {
    // Ten stations, with the window showing three charts in a row.
    PlotFixture f(10);
    app::ModelEditorWindow w(f.session);
    ASSERT_EQ(w.chartCount(), 3);
    f.session.SelectStation(2);
    EXPECT_EQ(w.shownStations(), (std::vector<int>{0, 1, 2}));
    struct Step {
        int station;
        std::vector<int> shown;
        int active;
    };
    // Worked steps: selecting 7 scrolls to 5, 6, 7 with the last chart active. Selecting 6 needs
    // no scroll and makes the middle chart active. Selecting 0 scrolls back to 0, 1, 2. Selecting
    // 3 scrolls by one to 1, 2, 3.
    const Step steps[] = {{7, {5, 6, 7}, 2}, {6, {5, 6, 7}, 1}, {0, {0, 1, 2}, 0}, {3, {1, 2, 3}, 2}};
    for (const Step& s : steps) {
        f.session.SelectStation(s.station);
        EXPECT_EQ(w.shownStations(), s.shown) << s.station;
        EXPECT_EQ(w.activeChart(), w.chart(s.active)) << s.station;
        EXPECT_EQ(f.session.activeModelChart(), s.active);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w.chart(i)->isActive(), i == s.active);
    }
    // The arrow keys step through the stations.
    w.show();
    // The right arrow on a chart moves from station 3 to 4, and the row scrolls by one to 2, 3, 4.
    QTest::keyClick(w.chart(2), Qt::Key_Right);
    EXPECT_EQ(f.session.currentStation(), 4);
    EXPECT_EQ(w.shownStations(), (std::vector<int>{2, 3, 4}));
}

// A model editor of three linked charts over four stations, shown.
struct EditorFixture : PlotFixture {
    // Four stations. The window's shared options get the parameters, and then each chart is
    // reconfigured so it is built with them before the window is shown.
    explicit EditorFixture(std::array<int, 2> params) : PlotFixture(4), w(session) {
        w.options().AxisParameter = params;
        for (int i = 0; i < w.chartCount(); ++i) w.chart(i)->reconfigure();
        w.resize(1200, 400);
        w.show();
    }
    app::ModelEditorWindow w;
};

TEST(ModelEditor, ContextMenuChoosesTheAxisParameters) {
    EditorFixture f({0, -1});
    app::ModelEditorWindow& w = f.w;
    TModelChart* c = w.chart(1);
    c->replot();
    // With -1 as the right parameter, the middle chart has no right-side staircase.
    ASSERT_EQ(c->modelGraph(1), nullptr);
    // A double click outside the plotting rectangle opens the menu with the choices ticked.
    QTest::mouseDClick(c, Qt::LeftButton, {}, QPoint(3, 3));
    QMenu* m = c->contextMenu();
    ASSERT_TRUE(m->isVisible());
    // Finds a menu action by its text, or null when none has that text.
    const auto item = [&](const QString& text) {
        for (QAction* a : m->actions())
            if (a->text() == text) return a;
        return static_cast<QAction*>(nullptr);
    };
    EXPECT_TRUE(item("Left axis Resistivity")->isChecked());
    EXPECT_FALSE(item("Right axis Permebility")->isChecked());
    EXPECT_EQ(item("Print preview") != nullptr, true);
    EXPECT_FALSE(item("Setup")->isEnabled()) << "no setup dialog to open";
    m->hide();
    struct Step {
        const char* item;
        std::array<int, 2> after;
    };
    // Worked steps: the right side cannot take resistivity while the left shows it, so the
    // parameters stay {0, -1}. Permebility is accepted on the right. The left side then cannot
    // take it while the right shows it, so the parameters stay {0, 1}.
    const Step steps[] = {{"Right axis Resistivity", {0, -1}},  // the left side shows it
                          {"Right axis Permebility", {0, 1}},
                          {"Left axis Permebility", {0, 1}}};
    for (const Step& s : steps) {
        item(s.item)->trigger();
        EXPECT_EQ(w.options().AxisParameter, s.after) << s.item;
    }
    // The choice was made in the middle chart's menu but changes the shared options, so every
    // chart must now draw a right-side staircase.
    for (int i = 0; i < w.chartCount(); ++i) EXPECT_NE(w.chart(i)->modelGraph(1), nullptr) << "every chart follows";
    // Display legend reaches every chart.
    item("Display legend")->trigger();
    for (int i = 0; i < w.chartCount(); ++i) EXPECT_TRUE(w.chart(i)->legend->visible());
}

TEST(ModelEditor, TakesFontsAndLayoutFromTheProgramSettings) {
    PlotFixture f(4);
    app::ModelEditorWindow w(f.session);
    // Font name, legend font size and program style are set, and the test expects them to reach
    // the charts' axis label fonts and the layout option.
    Settings settings;
    settings.fontName = "DejaVu Sans";
    settings.legendFontSize = 12;
    settings.programStyle = 2;
    w.applySettings(settings);
    EXPECT_EQ(w.options().layout, 2);
    for (int i = 0; i < w.chartCount(); ++i) {
        EXPECT_EQ(w.chart(i)->xAxis->labelFont().family(), "DejaVu Sans");
        EXPECT_EQ(w.chart(i)->xAxis->labelFont().pointSize(), 12);
    }
}

TEST(ModelEditor, ClickingAChartTitleSelectsItsStation) {
    PlotFixture f(6);
    app::ModelEditorWindow w(f.session);
    w.resize(1200, 400);
    w.show();
    TModelChart* c = w.chart(2);
    c->replot();
    // The top element of the plot layout is expected to be a grid whose cell (0, 1) holds the
    // chart title.
    auto* top = qobject_cast<QCPLayoutGrid*>(c->plotLayout()->element(0, 0));
    ASSERT_NE(top, nullptr);
    const QPoint title = top->element(0, 1)->rect().center();
    QTest::mouseClick(c, Qt::LeftButton, {}, title);
    // With six stations, clicking the third chart's title selects station 2 and makes that chart
    // the active one.
    EXPECT_EQ(f.session.currentStation(), 2);
    EXPECT_EQ(w.activeChart(), c);
}

TEST(ModelEditor, AZoomReachesTheLinkedChartsAndADoubleClickUndoesIt) {
    PlotFixture f(4);
    app::ModelEditorWindow w(f.session);
    // Nothing to catch the mouse: the press starts a zoom rectangle.
    w.options().AxisParameter = {-1, -1};
    w.options().AxisDataKind = {-1, -1};
    for (int i = 0; i < w.chartCount(); ++i) w.chart(i)->reconfigure();
    w.resize(1200, 400);
    w.show();
    TModelChart* c = w.chart(0);
    c->replot();
    const QCPRange before = c->xAxis->range();
    const QRect plot = c->axisRect()->rect();
    // The rectangle runs from a quarter to half of the width, so the new x range lies strictly
    // inside the old one.
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, 20);
    const QPoint to = plot.topLeft() + QPoint(plot.width() / 2, plot.height() - 20);
    QTest::mousePress(c, Qt::LeftButton, {}, from);
    QTest::mouseMove(c, to);
    QTest::mouseRelease(c, Qt::LeftButton, {}, to);
    const QCPRange zoomed = c->xAxis->range();
    EXPECT_GT(zoomed.lower, before.lower);
    EXPECT_LT(zoomed.upper, before.upper);
    // Every other chart must take exactly the zoomed x range.
    for (int i = 1; i < w.chartCount(); ++i) EXPECT_EQ(w.chart(i)->xAxis->range(), zoomed) << i;
    QTest::mouseDClick(c, Qt::LeftButton, {}, plot.center());
    EXPECT_EQ(c->xAxis->range(), before);
}

TEST(ModelEditor, LinkedChartsShareTheHorizontalRange) {
    PlotFixture f(4);
    // Thicknesses 0.1, 0.2 and 20 give boundaries at 0.1, 0.3 and 20.3 once the depths are rebuilt
    // from them.
    f.station(2).thick = {0.1, 0.2, 20.0};
    DepthsFromThicknesses(f.station(2));
    app::ModelEditorWindow w(f.session);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(w.chart(i)->xAxis->range(), w.chart(0)->xAxis->range());
    // Each chart's x range must cover this station's shallowest and deepest boundaries, and the
    // other charts share it.
    EXPECT_LT(w.chart(0)->xAxis->range().lower, 0.1);
    EXPECT_GT(w.chart(0)->xAxis->range().upper, 20.3);
}

// A chart of the small profile with its options and station set before the
// station is shown; the curves of the multi-curve kind are on `side`.
struct CurveChart : PlotFixture {
    // Two stations and no staircase. With side 0 only the left shows kind 0; with side 1 the left
    // shows kind 1 and the right shows kind 0, so the multi-curve kind moves to the right. The
    // chart is not built until show(), so options and station data can be changed first.
    explicit CurveChart(int curves, int side = 0) : PlotFixture(2, curves), options(std::make_shared<app::ChartOptions>()) {
        options->AxisParameter = {-1, -1};
        options->AxisDataKind = side == 0 ? std::array<int, 2>{0, -1} : std::array<int, 2>{1, 0};
    }
    // Builds, sizes and shows the chart, shows station 0 and replots, so every change made to the
    // options or data beforehand is in place.
    TModelChart& show() {
        chart = std::make_unique<TModelChart>(session, options, 0);
        chart->resize(800, 420);
        chart->show();
        chart->ShowStation(0);
        chart->replot();
        return *chart;
    }
    std::shared_ptr<app::ChartOptions> options;
    std::unique_ptr<TModelChart> chart;
};

TEST(ModelChartLabels, PointChosenByTheLabelStyle) {
    struct Case {
        int style, order, drawn, point;
    };
    // Worked cases for (style, order, drawn): style 0 picks the first point and style 2 the last.
    // Style 1 picks the point at index order, and order 5 with 3 drawn points falls back to the
    // last, 2. Styles 3 and -1, or no drawn points, give -1 for no label.
    const Case cases[] = {{0, 2, 8, 0}, {1, 2, 8, 2}, {1, 5, 3, 2}, {2, 1, 8, 7}, {3, 0, 8, -1}, {-1, 0, 8, -1}, {2, 0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(app::curveLabelPoint(c.style, c.order, c.drawn), c.point) << c.style << " " << c.order << " " << c.drawn;
}

TEST(ModelChartLabels, TwoAxisCurvesCarryTheirFrLabels) {
    struct Case {
        const char* what;
        int style;
        int abscissaKind;
        bool altAxis;
        arofint rowMarkers;
        int side;
        std::vector<int> points;  // drawn point of each curve's label, -1 none
        QStringList texts;
    };
    // Labels need abscissa kind 2 or a second abscissa in the profile. Markers {-1, 0, 2, 1} give
    // curve i the row whose marker is i, labeled by that row's number counted from 1. Curve 0
    // takes row 1 as fr2, curve 1 takes row 3 as fr4, and curve 2 takes row 2 as fr3.
    const Case cases[] = {
        {"last point", 2, 2, false, {}, 0, {7, 7, 7}, {"fr1", "fr2", "fr3"}},
        {"first point", 0, 2, false, {}, 0, {0, 0, 0}, {"fr1", "fr2", "fr3"}},
        {"point of the curve's number", 1, 2, false, {}, 0, {0, 1, 2}, {"fr1", "fr2", "fr3"}},
        {"no labels", 4, 2, false, {}, 0, {-1, -1, -1}, {}},
        {"one abscissa, none", 2, 0, false, {}, 0, {-1, -1, -1}, {}},
        {"second abscissa in the profile", 2, 0, true, {}, 0, {7, 7, 7}, {"fr1", "fr2", "fr3"}},
        {"rows found by the markers", 2, 2, false, {-1, 0, 2, 1}, 0, {7, 7, 7}, {"fr2", "fr4", "fr3"}},
        {"right axis", 1, 2, false, {}, 1, {0, 1, 2}, {"fr1", "fr2", "fr3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurveChart f(3, c.side);
        f.options->LabelStyle = c.style;
        f.options->AbscissaKind[0] = c.abscissaKind;
        if (c.altAxis) f.session.profile().altAxis = {1.0, 2.0, 3.0};
        f.station(0).rowMarkers = c.rowMarkers;
        TModelChart& chart = f.show();
        for (int curve = 0; curve < 3; ++curve) {
            QCPItemText* label = chart.curveLabel(c.side, curve);
            const int point = c.points[static_cast<std::size_t>(curve)];
            if (point < 0) {
                EXPECT_EQ(label, nullptr) << curve;
                continue;
            }
            ASSERT_NE(label, nullptr) << curve;
            EXPECT_EQ(label->text(), c.texts[curve]);
            const auto at = chart.observedGraph(c.side, curve)->data()->at(point);
            EXPECT_DOUBLE_EQ(label->position->key(), at->key) << curve;
            EXPECT_DOUBLE_EQ(label->position->value(), at->value) << curve;
            // Each label is placed against the value axis of the side its curve is drawn on.
            EXPECT_EQ(label->position->valueAxis(), c.side == 0 ? chart.yAxis : chart.yAxis2);
        }
        // Labels are the only items expected on the chart, so the item count equals the number of
        // labels.
        EXPECT_EQ(chart.itemCount(), static_cast<int>(c.texts.size()));
    }
}

TEST(ModelChartLabels, ShortCurvesAndWeightedPoints) {
    struct Case {
        const char* what;
        bool showWeights;
        double lastWeight;
        int missingFrom;  // curve 2 has no value from this point on
        int point;        // drawn point of curve 2's label, -1 none
    };
    // With style 1, curve 2 would take drawn point 2. If values are missing from point 2 on, it
    // takes its last drawn point, 1. If point 2 has weight 0.5 and weights are shown, there is no
    // label. With weights hidden, the label stays at point 2.
    const Case cases[] = {
        {"short curve takes its last point", true, 1.0, 2, 1},
        {"weighted point loses its label", true, 0.5, 8, -1},
        {"weights not shown keep it", false, 0.5, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurveChart f(3);
        f.options->LabelStyle = 1;
        f.options->AbscissaKind[0] = 2;
        f.options->ShowWeights = c.showWeights;
        f.station(0).weights[0][2][2] = c.lastWeight;
        for (std::size_t j = static_cast<std::size_t>(c.missingFrom); j < 8; ++j) f.station(0).observed[0][2][j] = MissingValue;
        TModelChart& chart = f.show();
        QCPItemText* label = chart.curveLabel(0, 2);
        if (c.point < 0) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->position->key(), chart.observedGraph(0, 2)->data()->at(c.point)->key);
    }
}

TEST(ModelChartLabels, RegradingAPointReplacesTheLabel) {
    // Two curves, with kind 0 drawn on the right side.
    CurveChart f(2, 1);
    f.options->AbscissaKind[0] = 2;
    TModelChart& chart = f.show();
    ASSERT_NE(chart.curveLabel(1, 0), nullptr);
    // Weight 0 on the last point of curve 0; after the station is shown again, that curve's label
    // is gone, and only curve 1's label remains as the one item.
    f.station(0).weights[0][0][7] = 0.0;
    chart.ShowStation(0);
    EXPECT_EQ(chart.curveLabel(1, 0), nullptr);
    EXPECT_NE(chart.curveLabel(1, 1), nullptr);
    EXPECT_EQ(chart.itemCount(), 1);
}

// Whether the line between drawn points j and j + 1 shows in the picture.
bool segmentDrawn(TModelChart& chart, int j) {
    // Renders the chart to an image and looks in a 5×5 patch around the midpoint of the two drawn
    // points. The line counts as drawn if any pixel there has red exceeding both green and blue by
    // more than 60.
    const QImage img = chart.toPixmap(chart.width(), chart.height()).toImage();
    const QPointF a = chart.observedPointPixel(0, 0, j), b = chart.observedPointPixel(0, 0, j + 1);
    const QPoint mid = ((a + b) / 2.0).toPoint();
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor px = img.pixelColor(mid + QPoint(dx, dy));
            if (px.red() - px.green() > 60 && px.red() - px.blue() > 60) return true;
        }
    return false;
}

TEST(ModelChartLines, ChangedDataInterruptTheLine) {
    struct Case {
        const char* what;
        bool changed;
        arofdouble zeros;
        int missing;                  // data element without a value, -1 none
        std::vector<int> brokenAfter;  // drawn points whose line stops
    };
    // Worked cases: the line stops where the frequency zeros change, and only when the profile is
    // marked changed. Zeros {0,0,0,1,...} stop it after point 2, and {0,1,...,2,2} after points 0
    // and 5. With element 3 missing, drawn point 2 is followed by element 4, and zeros move from 0
    // to 1 there.
    const Case cases[] = {
        {"profile not changed", false, {0, 0, 0, 1, 1, 1, 1, 1}, -1, {}},
        {"zeros change once", true, {0, 0, 0, 1, 1, 1, 1, 1}, -1, {2}},
        {"zeros change twice", true, {0, 1, 1, 1, 1, 1, 2, 2}, -1, {0, 5}},
        {"same zeros", true, {3, 3, 3, 3, 3, 3, 3, 3}, -1, {}},
        {"across a missing point", true, {0, 0, 0, 0, 1, 1, 1, 1}, 3, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurveChart f(1);
        f.session.profile().changed = c.changed;
        f.session.profile().freqZeros = c.zeros;
        if (c.missing >= 0) f.station(0).observed[0][0][static_cast<std::size_t>(c.missing)] = MissingValue;
        TModelChart& chart = f.show();
        const int drawn = chart.observedGraph(0, 0)->data()->size();
        std::vector<double> keys;
        // The breaks are expected as the keys of the drawn points after which the line stops, and
        // the same keys come back for both values of the flag.
        for (int j : c.brokenAfter) keys.push_back(chart.observedGraph(0, 0)->data()->at(j)->key);
        EXPECT_EQ(chart.curveBreaks(0, 0, true), keys);
        EXPECT_EQ(chart.curveBreaks(0, 0, false), keys);
        for (int j = 0; j + 1 < drawn; ++j) {
            const bool broken = std::find(c.brokenAfter.begin(), c.brokenAfter.end(), j) != c.brokenAfter.end();
            EXPECT_EQ(segmentDrawn(chart, j), !broken) << "segment after drawn point " << j;
        }
    }
}

TEST(ModelEditor, AZoomOrUnzoomCopiesTheAppearanceToTheLinkedCharts) {
    enum class Gesture { Zoom, Unzoom };
    for (const Gesture g : {Gesture::Zoom, Gesture::Unzoom}) {
        SCOPED_TRACE(g == Gesture::Zoom ? "zoom" : "unzoom");
        EditorFixture f({0, -1});
        app::ModelEditorWindow& w = f.w;
        TModelChart* c = w.chart(0);
        c->replot();
        // Changes the observed pen, the model pen and the y-axis pen of the first chart only, so
        // the checks below show whether the gesture copies them.
        c->observedGraph(0, 0)->setPen(QPen(Qt::darkGreen, 2.0, Qt::DotLine));
        c->modelGraph(0)->setPen(QPen(Qt::magenta, 5.0));
        c->yAxis->setBasePen(QPen(Qt::darkCyan));
        const QRect plot = c->axisRect()->rect();
        // A place away from the staircase, where a press starts a zoom rectangle.
        QPoint from;
        // Candidate points step across the plot at k/40 of its width, with y cycling through the
        // middle, a quarter lower and a quarter higher. The first point where the cursor stays an
        // arrow is taken as free space.
        for (int k = 1; k < 20 && from.isNull(); ++k) {
            const QPoint at = plot.topLeft() + QPoint(plot.width() * k / 40, plot.height() / 2 + (k % 3 - 1) * plot.height() / 4);
            QTest::mouseMove(c, at);
            if (c->cursor().shape() == Qt::ArrowCursor) from = at;
        }
        ASSERT_FALSE(from.isNull());
        if (g == Gesture::Zoom) {
            const QPoint to = plot.topLeft() + QPoint(plot.width() * 3 / 4, plot.height() - 10);
            QTest::mousePress(c, Qt::LeftButton, {}, from);
            QTest::mouseMove(c, to);
            QTest::mouseRelease(c, Qt::LeftButton, {}, to);
            // The drag must not have started a model edit, or it would not be a zoom.
            ASSERT_EQ(c->editState(), EditMode::WNone);
        } else {
            QTest::mouseDClick(c, Qt::LeftButton, {}, from);
        }
        // After either gesture, every linked chart must carry the first chart's pens; after a zoom
        // it must also share its x range.
        for (int i = 1; i < w.chartCount(); ++i) {
            TModelChart* o = w.chart(i);
            EXPECT_EQ(app::seriesAppearanceText(*o->observedGraph(0, 0)), app::seriesAppearanceText(*c->observedGraph(0, 0))) << i;
            EXPECT_EQ(app::seriesAppearanceText(*o->modelGraph(0)), app::seriesAppearanceText(*c->modelGraph(0))) << i;
            EXPECT_EQ(o->yAxis->basePen().color(), QColor(Qt::darkCyan)) << i;
            if (g == Gesture::Zoom) {
                EXPECT_EQ(o->xAxis->range(), c->xAxis->range()) << i;
            }
        }
    }
}

}  // namespace
}  // namespace telvor::test
