// The profile plot driven with real mouse events: weights of a frequency,
// hiding and deleting frequencies, the station markers, stored options,
// and the colouring of its curves with the graphics setup.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "app/dialogs/graphics_setup.hpp"
#include "app/dialogs/profile_plot_setup.hpp"
#include "app/plots/multigraph.hpp"
#include "app/plots/profile_chart.hpp"
#include "core/graphics/grad_palette.hpp"
#include "plots_fixture.hpp"

namespace telvor::test {
namespace {

using app::TProfileChart;

// Five stations on one chart of the given layout and kind; the missing values at station 2 are
// what the weight cases check against.
struct ProfileFixture : PlotFixture {
    explicit ProfileFixture(int kind = 0, int layout = 0) : PlotFixture(5) {
        // Station 2 has no value at frequency 3 of either kind.
        for (int k = 0; k < 2; ++k) station(2).observed[static_cast<std::size_t>(k)][0][3] = MissingValue;
        chart = std::make_unique<TProfileChart>(session, layout);
        chart->resize(900, 400);
        chart->setKind(kind);
        chart->show();
        // The chart is shown and replotted here so that the pixel positions asked for later, from
        // pointPixel, legendItemRect and markerPixel, match what is on screen.
        chart->replot();
    }
    // Runs `answer` on the modal dialog the next action opens.
    template <class Dialog, class F>
    void whenModal(F answer) {
        // A zero timer fires only once the event loop turns, which happens inside the modal
        // dialog's own loop, so the answer finds the dialog open. The answer must accept or close
        // it, or the action that opened it never returns. An ASSERT here leaves only the lambda.
        QTimer::singleShot(0, [answer] {
            auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            answer(d);
        });
    }
    // Matches the whole action text and gives null when no action matches.
    QAction* menuAction(const QString& text) const {
        for (QAction* a : chart->contextMenu()->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Opens the menu with a double click and clicks one of its items.
    void chooseFromMenu(const QString& text) {
        // A left double click on the plot opens the context menu, which must be visible before an
        // item can be clicked.
        QTest::mouseDClick(chart.get(), Qt::LeftButton, {}, QPoint(300, 200));
        QMenu* menu = chart->contextMenu();
        ASSERT_TRUE(menu->isVisible());
        QAction* a = menuAction(text);
        ASSERT_NE(a, nullptr) << text.toStdString();
        // Clicking inside the action's own rectangle goes through the menu's mouse handling, as a
        // user's click would.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    // A click on legend entry f ticks or unticks frequency f.
    void clickLegend(int f) { QTest::mouseClick(chart.get(), Qt::LeftButton, {}, chart->legendItemRect(f).center()); }
    // Only the first curve row is read; each kind has one row in this profile.
    double weight(int kind, int st, int f) {
        return station(st).weights[static_cast<std::size_t>(kind)][0][static_cast<std::size_t>(f)];
    }

    std::unique_ptr<TProfileChart> chart;
};

// One entry typed into the weight prompt, and the weight it should leave.
struct WeightCase {
    const char* typed;
    double expected;  // at stations with an observed value; the rest keep 1
};

class ProfileWeight : public ::testing::TestWithParam<WeightCase> {};

// For kind 1, a right click on the point of frequency 3 asks for a weight, offering 1 with the
// range 0..1, and sets it for that frequency alone. Station 2 has no observed value there and
// keeps 1, as do frequency 2 and kind 0.
TEST_P(ProfileWeight, RightClickOnACurveAsksAndSetsTheFrequency) {
    const WeightCase c = GetParam();
    ProfileFixture f(1);
    const QPoint at = f.chart->pointPixel(3, 1, true).toPoint();
    ASSERT_FALSE(at.isNull());
    QString title, prompt, offered;
    f.whenModal<QInputDialog>([&](QInputDialog* d) {
        title = d->windowTitle();
        prompt = d->labelText();
        offered = d->textValue();
        d->setTextValue(QString::fromLatin1(c.typed));
        d->accept();
    });
    QTest::mouseClick(f.chart.get(), Qt::RightButton, {}, at);
    EXPECT_TRUE(title.startsWith("Set weight ")) << title.toStdString();
    EXPECT_EQ(prompt, "  0..1");
    EXPECT_EQ(offered, "1");
    for (int st = 0; st < 5; ++st) {
        EXPECT_EQ(f.weight(1, st, 3), st == 2 ? 1.0 : c.expected) << "station " << st;
        EXPECT_EQ(f.weight(1, st, 2), 1.0) << "another frequency";
        EXPECT_EQ(f.weight(0, st, 3), 1.0) << "another kind";
    }
}

// Out-of-range and unreadable text leave 1, 0 is taken as given, and a comma works as the decimal
// point, so 0,5 gives 0.5.
INSTANTIATE_TEST_SUITE_P(Entries, ProfileWeight,
                         ::testing::Values(WeightCase{"1.5", 1.0}, WeightCase{"0", 0.0}, WeightCase{"abc", 1.0},
                                           WeightCase{"0.5", 0.5}, WeightCase{"0,5", 0.5}));

// On kind 0 the same right click shows the context menu and leaves every weight at 1.
TEST(ProfileChart, ApparentResistivityCurvesOpenTheMenuInsteadOfAWeight) {
    ProfileFixture f(0);
    QTest::mouseClick(f.chart.get(), Qt::RightButton, {}, f.chart->pointPixel(3, 1, true).toPoint());
    EXPECT_TRUE(f.chart->contextMenu()->isVisible());
    f.chart->contextMenu()->hide();
    for (int st = 0; st < 5; ++st) EXPECT_EQ(f.weight(0, st, 3), 1.0);
}

// Hidden actions are left out and separators read as a dash, so the list shows what the user sees,
// ending with one display item for each long name in the profile's labels.
TEST(ProfileChart, MenuItemsInOrder) {
    ProfileFixture f(0);
    QTest::mouseDClick(f.chart.get(), Qt::LeftButton, {}, QPoint(300, 200));
    QStringList texts;
    for (QAction* a : f.chart->contextMenu()->actions())
        if (a->isVisible()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    f.chart->contextMenu()->hide();
    const ProfileData& p = f.session.profile();
    const QStringList expected{"Setup", "Print preview", "-", "Display calculated", "Delete invisible", "-", "-",
                               QString::fromStdString(p.labels().longNames[0]) + " display",
                               QString::fromStdString(p.labels().longNames[1]) + " display"};
    EXPECT_EQ(texts, expected);
}

// Unticking frequency 2 and then deleting makes it missing in observed and calculated data, with
// weight 0, for every station, kind and curve row. Frequency 1 keeps its value at all five
// stations.
TEST(ProfileChart, DeleteInvisibleClearsTheUntickedFrequencyEverywhere) {
    ProfileFixture f(0);
    f.clickLegend(2);
    ASSERT_FALSE(f.chart->frequencyShown(2));
    ASSERT_TRUE(f.chart->frequencyShown(1));
    f.chooseFromMenu("Delete invisible");
    for (int st = 0; st < 5; ++st)
        for (std::size_t k = 0; k < DataKindCount; ++k)
            for (std::size_t r = 0; r < f.station(st).observed[k].size(); ++r) {
                EXPECT_EQ(f.station(st).observed[k][r][2], MissingValue);
                EXPECT_EQ(f.station(st).calculated[k][r][2], MissingValue);
                EXPECT_EQ(f.station(st).weights[k][r][2], 0.0);
                EXPECT_NE(f.station(st).observed[k][r][1], MissingValue) << "a shown frequency stays";
            }
    EXPECT_TRUE(f.chart->observedGraph(2)->data()->isEmpty());
    EXPECT_TRUE(f.chart->calculatedGraph(2)->data()->isEmpty());
    EXPECT_EQ(f.chart->observedGraph(1)->data()->size(), 5);
    // Ticking it again shows nothing for it.
    f.clickLegend(2);
    EXPECT_TRUE(f.chart->frequencyShown(2));
    EXPECT_TRUE(f.chart->observedGraph(2)->data()->isEmpty());
}

// Pressing on a curve of frequency 5 hides every other frequency until the button is released,
// when all of them are shown again.
TEST(ProfileChart, HoldingTheLeftButtonOnACurveShowsOnlyThatFrequency) {
    ProfileFixture f(0);
    const QPoint at = f.chart->pointPixel(5, 1, true).toPoint();
    QTest::mousePress(f.chart.get(), Qt::LeftButton, {}, at);
    for (int fr = 0; fr < f.chart->frequencyCount(); ++fr)
        EXPECT_EQ(f.chart->observedGraph(fr)->visible(), fr == 5) << fr;
    QTest::mouseRelease(f.chart.get(), Qt::LeftButton, {}, at);
    for (int fr = 0; fr < f.chart->frequencyCount(); ++fr) EXPECT_TRUE(f.chart->observedGraph(fr)->visible()) << fr;
}

// With 0 and 3 unticked among the 8 frequencies, one notch down moves the pattern to 1 and 4. Two
// notches up then give 0 and 3, then 2 and 7, the step below 0 wrapping round to 7.
TEST(ProfileChart, WheelOverTheLegendShiftsTheTickedPattern) {
    ProfileFixture f(0);
    f.clickLegend(0);
    f.clickLegend(3);
    const QPointF at = f.chart->legendItemRect(1).center();
    const auto wheel = [&](int delta) {
        // Builds a wheel event at the legend position with the given vertical delta, 120 being one
        // notch, and sends it straight to the chart.
        QWheelEvent e(at, f.chart->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.chart.get(), &e);
    };
    wheel(-120);  // down: on to the following frequencies
    EXPECT_EQ(f.chart->hiddenFrequencies(), (std::vector<int>{1, 4}));
    wheel(120);
    wheel(120);
    EXPECT_EQ(f.chart->hiddenFrequencies(), (std::vector<int>{2, 7}));
    // Elsewhere the wheel does nothing.
    QWheelEvent e(QPointF(300, 200), f.chart->mapToGlobal(QPointF(300, 200)), {}, {0, -120}, Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.chart.get(), &e);
    EXPECT_EQ(f.chart->hiddenFrequencies(), (std::vector<int>{2, 7}));
}

// Selecting station 3 in the session marks it: its marker is red both in the grabbed picture and
// in markerColour, and the other four are black.
TEST(ProfileChart, TheCurrentStationMarkerIsRed) {
    ProfileFixture f(0);
    f.session.SelectStation(3);
    EXPECT_EQ(f.chart->markedStation(), 3);
    const QImage picture = f.chart->grab().toImage();
    for (int st = 0; st < 5; ++st) {
        const QColor c = picture.pixelColor(f.chart->markerPixel(st).toPoint());
        if (st == 3) EXPECT_EQ(c, QColor(Qt::red)) << st;
        else EXPECT_NE(c, QColor(Qt::red)) << st;
        EXPECT_EQ(f.chart->markerColour(st), st == 3 ? QColor(Qt::red) : QColor(Qt::black));
    }
    // Stepping stations keeps the curves.
    QCPGraph* before = f.chart->observedGraph(0);
    f.session.SelectStation(4);
    EXPECT_EQ(f.chart->observedGraph(0), before);
}

// A click on the marker of station 2 calls OnChangeStation with 2 and also makes it the session's
// current station.
TEST(ProfileChart, ClickingAMarkerSelectsItsStation) {
    ProfileFixture f(0);
    int told = -1;
    f.chart->OnChangeStation = [&](int s) { told = s; };
    QTest::mouseClick(f.chart.get(), Qt::LeftButton, {}, f.chart->markerPixel(2).toPoint());
    EXPECT_EQ(told, 2);
    EXPECT_EQ(f.session.currentStation(), 2);
}

// After station 1's calculated value at frequency 4 is set to 777 and the station is refreshed,
// the calculated curve holds 777 at that station's position.
TEST(ProfileChart, AModelChangeRedrawsThatStationsCalculatedPoint) {
    ProfileFixture f(0);
    f.chart->setDrawCalculated(true);
    f.station(1).calculated[0][0][4] = 777.0;
    f.session.RefreshStation(1, false, false, false, false);
    const QCPGraph* g = f.chart->calculatedGraph(4);
    bool found = false;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
        if (it->key == f.station(1).x) found = it->value == 777.0;
    EXPECT_TRUE(found);
}

// Options go to the settings file in a section named by layout and kind. Layout 3 with kind 1
// writes ProfGr3_1 and nothing for kind 0, plus the MGr33PC sections of the curve colouring.
TEST(ProfileChart, OptionsAreKeptPerLayoutAndKind) {
    {
        ProfileFixture f(1, 3);
        f.chooseFromMenu("Display calculated");
        EXPECT_TRUE(f.chart->drawCalculated());
        EXPECT_TRUE(f.chart->calculatedGraph(0)->visible());
        f.chart->setLabelStyle(0);
        // The file is read only after the chart is destroyed, since the checks expect the options
        // to be written by then.
        f.chart.reset();
        QSettings ini(QString::fromStdString(f.dir.file("telvor1d.in")), QSettings::IniFormat);
        EXPECT_EQ(ini.value("ProfGr3_1/drawth").toBool(), true);
        EXPECT_EQ(ini.value("ProfGr3_1/drawobs").toBool(), true);
        EXPECT_EQ(ini.value("ProfGr3_1/LabelStyle").toInt(), 0);
        EXPECT_FALSE(ini.contains("ProfGr3_0/drawth"));
        EXPECT_TRUE(ini.contains("MGr33PC_os/mgparams"));
        EXPECT_TRUE(ini.contains("MGr33PC_ts/seroptions"));

        // Read back for the same layout and kind; another kind has its own.
        TProfileChart again(f.session, 3);
        // A new chart on layout 3 reads each kind's section when the kind is set: kind 1 gets the
        // stored values, and kind 0 gets the defaults, with calculated curves off and label style
        // 2.
        again.setKind(1);
        EXPECT_TRUE(again.drawCalculated());
        EXPECT_EQ(again.labelStyle(), 0);
        again.setKind(0);
        EXPECT_FALSE(again.drawCalculated());
        EXPECT_EQ(again.labelStyle(), 2);
    }
    {
        // A picture run writes nothing.
        ProfileFixture f(1, 4);
        // With saving turned off, destroying the chart leaves layout 4 with no section at all.
        f.chart->setSavesOptions(false);
        f.chart->setDrawCalculated(true);
        f.chart.reset();
        QSettings ini(QString::fromStdString(f.dir.file("telvor1d.in")), QSettings::IniFormat);
        EXPECT_FALSE(ini.contains("ProfGr4_1/drawth"));
        EXPECT_FALSE(ini.contains("MGr44PC_os/mgparams"));
    }
}

// The value axis is logarithmic while all values are positive. A negative value, put in and
// reloaded through replaceProfile, switches it to linear, and that frequency is still drawn at all
// five stations.
TEST(ProfileChart, ValueAxisIsLogarithmicUnlessTheValuesChangeSign) {
    ProfileFixture f(1);
    EXPECT_EQ(f.chart->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(f.chart->xAxis->label(), "Position, m");
    f.station(0).observed[1][0][0] = -0.3;
    f.session.replaceProfile(f.session.profile());
    EXPECT_EQ(f.chart->yAxis->scaleType(), QCPAxis::stLinear);
    EXPECT_EQ(f.chart->observedGraph(0)->data()->size(), 5) << "the negative value is drawn";
}

// Setup opens the profile plot dialog on its Profile plot tab. Home on the mark style box picks
// the first style, and Close keeps it, so the chart's label style becomes 0.
TEST(ProfileChart, SetupOpensTheProfilePlotTab) {
    ProfileFixture f(0);
    QString caption, tab;
    f.whenModal<app::TProfilePlotSetup>([&](app::TProfilePlotSetup* d) {
        caption = d->windowTitle();
        auto* tabs = d->findChild<QTabWidget*>();
        tab = tabs ? tabs->tabText(0) : QString();
        QTest::keyClick(d->markStyle(), Qt::Key_Home);  // "Left points"
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == "Close") b->click();
    });
    f.chooseFromMenu("Setup");
    EXPECT_EQ(caption, "ProfilePlot setup");
    EXPECT_EQ(tab, "Profile plot");
    EXPECT_EQ(f.chart->labelStyle(), 0);
}

// --- Colouring -----------------------------------------------------------------------

struct Curves {
    // Adds n graphs to one plot so each test can read their pen colours back.
    explicit Curves(int n) {
        for (int i = 0; i < n; ++i) graphs.push_back(plot.addGraph());
    }
    QColor line(int i) const { return graphs[static_cast<std::size_t>(i)]->pen().color(); }
    // Members are built in declaration order, so the application exists before the plot widget is
    // made.
    QApplication& app = application();  // before the plot
    QCustomPlot plot;
    std::vector<QCPGraph*> graphs;
};

// Two curves take the palette keys unchanged: interpolating for two returns the first three keys,
// and curves 0 and 1 get keys 0 and 1.
TEST(Multigraph, InterpolateWithTwoCurvesUsesTheFirstKeysUnchanged) {
    Curves c(2);
    app::multigraph mg;
    mg.setCurves(c.graphs);
    const auto& keys = mg.style().keys;
    EXPECT_EQ(TGradPalette(keys).interpolated(2), (arofint{keys[0], keys[1], keys[2]}));
    EXPECT_EQ(c.line(0), app::qColour(keys[0]));
    EXPECT_EQ(c.line(1), app::qColour(keys[1]));
    // The pointer override is on by default: white pointers, black frames.
    EXPECT_EQ(c.graphs[0]->scatterStyle().brush().color(), QColor(Qt::white));
    EXPECT_EQ(c.graphs[0]->scatterStyle().pen().color(), QColor(Qt::black));
}

// The default palette gives red, yellow and green for three curves and starts sixteen at red, with
// the last two of those still distinct.
TEST(Multigraph, DefaultPaletteRunsFromRedToBlue) {
    app::multigraph mg;
    EXPECT_EQ(mg.colours(3), (arofint{clRed, clYellow, clGreen}));
    const arofint sixteen = mg.colours(16);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen.front(), clRed);
    // Entry 16 of the table of 17 would be the max key; the last curve is next to it.
    EXPECT_EQ(TGradPalette(mg.style().keys).interpolated(16).back(), clBlue);
    EXPECT_NE(sixteen[14], sixteen[15]);
}

// A parameter text must hold twelve numbers. Eleven are refused by both setParamsText and read,
// absent keys keep the current values, and what write stores reads back the same in another
// multigraph.
TEST(Multigraph, ParameterTextsThatAreNotTwelveNumbersChangeNothing) {
    application();
    app::multigraph mg;
    MultigraphStyle s;
    s.colourStyle = 1;
    s.constantColour = 0x123456;
    mg.setStyle(s);
    const QString before = mg.paramsText();
    EXPECT_FALSE(mg.setParamsText("1 2 3 4 5 6 7 8 9 10 11"));
    EXPECT_EQ(mg.paramsText(), before);

    TempDir dir;
    QSettings ini(QString::fromStdString(dir.file("mg.in")), QSettings::IniFormat);
    ini.setValue("MGr1x/mgparams", "1 2 3 4 5 6 7 8 9 10 11");
    mg.read(ini, "MGr1x");
    EXPECT_EQ(mg.paramsText(), before) << "eleven numbers";
    const QString series = mg.seriesText();
    mg.read(ini, "MGr2x");
    EXPECT_EQ(mg.paramsText(), before) << "absent keys";
    EXPECT_EQ(mg.seriesText(), series);
    mg.write(ini, "MGr3x");
    app::multigraph other;
    other.read(ini, "MGr3x");
    EXPECT_EQ(other.paramsText(), before);
}

// Each choice in the dialog reaches the curves at once. Down picks Constant, with black lines and
// one visible colour key. Down again picks Random, with the palette group disabled. The line
// override paints all four curves in its colour, and Default restores the default style and the
// key colours.
TEST(GraphicsSetup, StyleChoicesReachTheCurvesAtOnce) {
    Curves c(4);
    app::multigraph mg;
    mg.setCurves(c.graphs);
    app::TsetMG dialog(mg);
    dialog.show();
    QTest::keyClick(dialog.styleBox(), Qt::Key_Down);  // "Constant"
    ASSERT_EQ(mg.style().colourStyle, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.line(i), QColor(Qt::black)) << i;
    EXPECT_EQ(dialog.keyButton(0)->text(), "  Color");
    EXPECT_FALSE(dialog.keyButton(1)->isVisible());
    QTest::keyClick(dialog.styleBox(), Qt::Key_Down);  // "Random"
    EXPECT_EQ(mg.style().colourStyle, 2);
    EXPECT_FALSE(dialog.paletteGroup()->isEnabled());
    EXPECT_EQ(c.line(0), app::qColour(mg.randomTable()[0]));
    // The line override takes the line colour.
    dialog.overrideBox(0)->setFocus();
    QTest::keyClick(dialog.overrideBox(0), Qt::Key_Space);
    EXPECT_TRUE(mg.style().lineOverride);
    EXPECT_TRUE(dialog.overrideColour(0)->isEnabled());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.line(i), app::qColour(mg.style().lineColour));
    QTest::mouseClick(dialog.defaultButton(), Qt::LeftButton);
    EXPECT_EQ(mg.style(), MultigraphStyle{});
    EXPECT_EQ(dialog.styleBox()->currentIndex(), 0);
    EXPECT_EQ(c.line(1), app::qColour(mg.style().keys[1]));
}

}  // namespace
}  // namespace telvor::test
