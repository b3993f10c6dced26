/*
 * Tests how the main window arranges its MDI windows. It covers the pure tiling function, which
 * turns a tile mode, window classes, pane counts and a client size into window rectangles, pane
 * orientations and a rectangle for the model table. It also covers the plot window with its
 * splitter percentages, orientation and plot number, and the named layouts with their captions,
 * panes, persistence in the settings file and reset to defaults. Plot-window tests build a
 * TThreeWindow directly on a bare Session, while LayoutTest opens example profiles in a full main
 * window sized 1600 by 1000.
 */
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

#include "app/plots/model_chart.hpp"
#include "app/plots/model_chart_row.hpp"
#include "app/sections/model_section_view.hpp"
#include "app/sections/pseudo_section_view.hpp"
#include "app/shell/layout_windows.hpp"
#include "app/shell/three_window.hpp"
#include "app/shell/window_layouts.hpp"
#include "app_test_support.hpp"

namespace telvor::test {
namespace {

using app::Stacked;
using app::SideBySide;

// --- Tiling ---------------------------------------------------------------------------

struct TileCase {
    const char* name;
    // 0 tiles horizontally and 1 vertically, as the case names show.
    int mode;
    // One class per window. Windows of the same class share a row in horizontal mode and a column
    // in vertical mode, as the expected rectangles show.
    std::vector<int> classes;
    // Panes in each window; with the window's extent, this decides whether its panes stack or sit
    // side by side.
    std::vector<int> panes;
    std::vector<QRect> windows;
    std::vector<int> orientations;
    // The model table fills what the last window leaves of its row or column.
    QRect table;
};

// Worked case "horizontal 1,1": W = 996 and H = 696. The first window spans 996 by two thirds of
// 696 = 464. The second takes two thirds of 996 = 664 in width and the remaining 232 in height,
// leaving 332 by 232 for the table.
TEST(WindowTiling, PlacesWindowsAndTableByModeAndClasses) {
    // Client 1000 x 700: W = 1000 - 2 - windows, H = 700 - 2 - windows.
    const TileCase cases[] = {
        // Three stacked sections of 154 px are too short: side by side.
        {"horizontal 1,1", 0, {0, 1}, {3, 3},
         {{0, 0, 996, 464}, {0, 464, 664, 232}}, {SideBySide, SideBySide}, {664, 464, 332, 232}},
        {"horizontal 1,1 two panes", 0, {0, 1}, {2, 3},
         {{0, 0, 996, 464}, {0, 464, 664, 232}}, {Stacked, SideBySide}, {664, 464, 332, 232}},
        {"horizontal 2,2", 0, {0, 0, 1, 2}, {2, 2, 3, 3},
         {{0, 0, 497, 231}, {497, 0, 497, 231}, {0, 231, 994, 231}, {0, 462, 662, 231}},
         {SideBySide, SideBySide, SideBySide, SideBySide}, {662, 462, 331, 231}},
        {"horizontal 1,2 three panes", 0, {0, 1, 2}, {3, 3, 3},
         {{0, 0, 995, 231}, {0, 231, 995, 231}, {0, 462, 663, 231}},
         {SideBySide, SideBySide, SideBySide}, {663, 462, 331, 231}},
        {"horizontal 1,2 one pane", 0, {0, 1, 2}, {1, 3, 3},
         {{0, 0, 995, 231}, {0, 231, 995, 231}, {0, 462, 663, 231}},
         {Stacked, SideBySide, SideBySide}, {663, 462, 331, 231}},
        {"vertical 1,1", 1, {0, 1}, {3, 3},
         {{0, 0, 664, 696}, {664, 0, 332, 464}}, {Stacked, Stacked}, {664, 464, 332, 232}},
        {"vertical 2,2", 1, {0, 0, 1, 2}, {2, 2, 3, 3},
         {{0, 0, 497, 347}, {0, 347, 497, 347}, {497, 0, 248, 694}, {745, 0, 248, 462}},
         {Stacked, Stacked, Stacked, Stacked}, {745, 462, 248, 231}},
        {"vertical 1,2", 1, {0, 1, 2}, {3, 3, 3},
         {{0, 0, 497, 695}, {497, 0, 248, 695}, {745, 0, 248, 463}},
         {Stacked, Stacked, Stacked}, {745, 463, 248, 231}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a QSize goes in, so the tiling is checked without any widget.
        const app::Tiling t = app::tileWindows(c.mode, c.classes, c.panes, QSize(1000, 700));
        EXPECT_EQ(t.windows, c.windows);
        EXPECT_EQ(t.orientations, c.orientations);
        EXPECT_EQ(t.table, c.table);
    }
    // A full HD frame leaves the stacked sections tall enough.
    const TileCase tall[] = {
        {"horizontal 2,2 on 1900 x 1000", 0, {0, 0, 1, 2}, {2, 2, 3, 3},
         {{0, 0, 947, 331}, {947, 0, 947, 331}, {0, 331, 1894, 331}, {0, 662, 1262, 331}},
         {Stacked, Stacked, SideBySide, SideBySide}, {1262, 662, 631, 331}},
    };
    for (const TileCase& c : tall) {
        SCOPED_TRACE(c.name);
        const app::Tiling t = app::tileWindows(c.mode, c.classes, c.panes, QSize(1900, 1000));
        EXPECT_EQ(t.windows, c.windows);
        EXPECT_EQ(t.orientations, c.orientations);
        EXPECT_EQ(t.table, c.table);
    }
}

// --- Plot window ------------------------------------------------------------------------

// A window of plain panes, as wide as asked.
struct PaneWindow {
    // Every pane is visible and of type PlotModelSection, so only the count and orientation vary
    // between tests.
    explicit PaneWindow(int panes, int orientation = SideBySide) : w(session, {}) {
        w.SetupPlots(orientation, 0, std::vector<bool>(static_cast<std::size_t>(panes), true),
                     std::vector<int>(static_cast<std::size_t>(panes), app::PlotModelSection));
        w.show();
    }
    // The height is fixed at 300. Processing events lets the new width reach the splitter before
    // widths are read.
    void resizeSplitter(int width) {
        w.resize(width, 300);
        QApplication::processEvents();
    }
    std::vector<int> widths() const {
        std::vector<int> out;
        for (int i = 0; i < w.plotCount(); ++i) out.push_back(w.plot(i)->width());
        return out;
    }
    // Members are built in declaration order, so the application exists before the session and the
    // session before the window that uses it.
    QApplication& app = application();
    Session session;
    app::TThreeWindow w;
};

TEST(PlotWindow, SplitsTheUsableExtentByPercentages) {
    PaneWindow two(2);
    // 603 px leaves 600 usable once the handle is taken out, and 50 % of that gives two panes of
    // 300.
    two.resizeSplitter(603);
    ASSERT_EQ(two.w.splitter()->width(), 603);
    EXPECT_EQ(two.widths(), (std::vector<int>{300, 300}));

    PaneWindow three(3);
    // One percentage per handle, measured as cumulative positions: three equal panes put the
    // handles at 33.3 and 66.7.
    ASSERT_EQ(three.w.SplitPercents().size(), 2u);
    EXPECT_NEAR(three.w.SplitPercents()[0], 33.3, 0.05);
    EXPECT_NEAR(three.w.SplitPercents()[1], 66.7, 0.05);
}

TEST(PlotWindow, MovedSplitterKeepsItsProportionThroughAResize) {
    PaneWindow two(2);
    two.resizeSplitter(603);
    QSplitterHandle* handle = two.w.splitter()->handle(1);
    const QPoint grip(1, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Subtracting handle->x() turns the target into a move relative to the handle, bringing it to
    // x = 150, which is 25 % of the 600 usable px.
    QTest::mouseMove(handle, grip + QPoint(150 - handle->x(), 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(150 - handle->x(), 0));
    QApplication::processEvents();
    ASSERT_NEAR(two.w.SplitPercents()[0], 25.0, 0.5);
    // Widening to 1203 leaves 1200 usable. Keeping 25 % gives 300 and 900 px, and the 3 px
    // tolerance absorbs rounding.
    two.resizeSplitter(1203);
    EXPECT_NEAR(two.widths()[0], 300, 3);
    EXPECT_NEAR(two.widths()[1], 900, 3);
}

TEST(PlotWindow, ChangeOrientationAndPlotNumber) {
    PaneWindow three(3);
    // The menu is filled on request, so it must be filled before its actions are read.
    three.w.fillOptionsMenu();
    QList<QAction*> items = three.w.optionsMenu()->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front()->text(), "Change orientation");
    items.front()->trigger();
    EXPECT_EQ(three.w.Orientation(), Stacked);
    EXPECT_EQ(three.w.splitter()->orientation(), Qt::Vertical);

    // Only the first plots of the kind stay; the window tells its owner.
    int told = -1;
    three.w.onPlotNumberChanged = [&](int, int n) { told = n; };
    // Only the first two plots of that kind stay visible, and the callback receives the new count.
    three.w.setPlotNumber(app::PlotModelSection, 2);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(three.w.Visible(), (std::vector<bool>{true, true, false}));
    // With two visible panes the only boundary is placed at exactly half.
    EXPECT_NEAR(three.w.SplitPercents()[0], 50.0, 1e-9);
}

// --- Layouts ----------------------------------------------------------------------------

class LayoutTest : public ::testing::Test, public ShellFixture {
protected:
    // A fixed frame makes the tiled geometry repeatable, and a failed open reports lastOpenError.
    std::unique_ptr<app::TMainForm> opened(const QString& file) {
        auto w = window();
        w->resize(1600, 1000);
        w->show();
        EXPECT_TRUE(w->openFile(file)) << w->lastOpenError().toStdString();
        return w;
    }
    static QStringList captions(app::TMainForm& w) {
        QStringList out;
        for (QMdiSubWindow* s : w.layoutWindows().windows()) out << s->windowTitle();
        return out;
    }
    // For each layout window, this lists the types of its visible plots in order; hidden plots are
    // left out, so a count change shows as a shorter list.
    static std::vector<std::vector<int>> panes(app::TMainForm& w) {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < static_cast<int>(w.layoutWindows().windows().size()); ++i) {
            std::vector<int> shown;
            const app::TThreeWindow* t = w.layoutWindows().plotWindow(i);
            for (int p = 0; p < t->plotCount(); ++p)
                if (t->Visible()[static_cast<std::size_t>(p)]) shown.push_back(t->PlotTypes()[static_cast<std::size_t>(p)]);
            out.push_back(shown);
        }
        return out;
    }
    // The first station of the small test file alone.
    QString oneStationFile() {
        return qs(dir.write("one.tvd", "1.5 10 20 0\nfr 1000 100 10000\n1 1 1\n0.5 0.5 0.5\n{\nB-2\n200 101.5 7\n"
                                       "re 1.5e-3 2.5e-3 3e-3\nim -1e-4 -2e-4 -3e-4\n}\n"));
    }
};

struct LayoutCase {
    int layout;
    QStringList captions;
    std::vector<std::vector<int>> panes;
};

TEST_F(LayoutTest, EachLayoutBuildsItsWindowsCaptionsAndPanes) {
    using namespace app;
    const LayoutCase many[] = {
        {LayoutProfi,
         {"Resistivity pseudo&section", "Profile&section", "Model Editor", "Graphics"},
         {{PlotPseudoSection, PlotModelSection}, {PlotModelSection, PlotProfile}, {3, 3, 3}, {2, 2, 2}}},
        {LayoutVision,
         {"Pseudo&section&profile", "Model editor"},
         {{PlotPseudoSection, PlotModelSection, PlotProfile}, {3, 3, 3}}},
        {LayoutInterpretation,
         {"Resistivity&Permittivity sections", "Model editor"},
         {{PlotModelSection, PlotModelSection}, {3, 3, 3}}},
        {LayoutStandart,
         {"Pseudo&section&profile", "Model editor", "Graphics"},
         {{PlotPseudoSection, PlotModelSection, PlotProfile}, {3, 3, 3}, {2, 2, 2}}},
    };
    auto w = opened(example("profile_reim.tvd"));
    for (const LayoutCase& c : many) {
        SCOPED_TRACE(c.layout);
        // The same window is reused, so each layout is built over the one chosen before it.
        w->chooseLayout(c.layout);
        EXPECT_EQ(captions(*w), c.captions);
        EXPECT_EQ(panes(*w), c.panes);
        // Every layout has the same model table, and its first model section starts on parameter
        // 0.
        EXPECT_EQ(w->layoutWindows().tableWindow()->windowTitle(), "Model table");
        EXPECT_EQ(w->layoutWindows().modelSection(0)->Parameter(), 0);
        // Exactly the action whose data equals the chosen layout is checked.
        for (QAction* a : w->layoutActions()) EXPECT_EQ(a->isChecked(), a->data().toInt() == c.layout);
    }

    // One station: the single-pane variants and no profile plot.
    const LayoutCase one[] = {
        {LayoutProfi, {"Resistivity section", "Permittivity section", "Model Editor", "Graphics"},
         {{PlotModelSection}, {PlotModelSection}, {3}, {2}}},
        {LayoutVision, {"Section", "Model editor"}, {{PlotModelSection}, {3}}},
        {LayoutStandart, {"User section", "Model editor", "Graphics"}, {{PlotModelSection}, {3}, {2}}},
    };
    // With a single station the layouts fall back to one pane per window and build no profile
    // chart.
    auto single = opened(oneStationFile());
    ASSERT_EQ(single->session().stationCount(), 1);
    for (const LayoutCase& c : one) {
        SCOPED_TRACE(c.layout);
        single->chooseLayout(c.layout);
        EXPECT_EQ(captions(*single), c.captions);
        EXPECT_EQ(panes(*single), c.panes);
        EXPECT_EQ(single->layoutWindows().profileChart(), nullptr);
    }
}

// A window closed by the user stays part of the layout, minimised, and the
// layout can still be rebuilt and stored.
TEST_F(LayoutTest, ClosingAWindowMinimisesIt) {
    auto w = opened(example("profile_reim.tvd"));
    QMdiSubWindow* first = w->layoutWindows().windows().front();
    first->close();
    QApplication::processEvents();
    // Closing does not destroy the subwindow: the same pointer stays first in the list, now
    // minimised.
    ASSERT_EQ(w->layoutWindows().windows().front(), first);
    EXPECT_TRUE(first->isMinimized());
    w->storeArrangement();
    w->chooseLayout(app::LayoutInterpretation);
    // Storing with a minimised window and switching layouts still builds the two windows of
    // Interpretation.
    EXPECT_EQ(w->layoutWindows().windows().size(), 2u);
}

TEST_F(LayoutTest, ChoosingTheCurrentLayoutDoesNothing) {
    auto w = opened(example("profile_reim.tvd"));
    const std::vector<QMdiSubWindow*> before = w->layoutWindows().windows();
    w->layoutWindows().windows().front()->setGeometry(5, 6, 300, 200);
    w->chooseLayout(w->settings().programStyle);
    // The window pointers are unchanged, so nothing was rebuilt, and the hand-set geometry
    // survives.
    EXPECT_EQ(w->layoutWindows().windows(), before);
    EXPECT_EQ(w->layoutWindows().windows().front()->geometry(), QRect(5, 6, 300, 200));
}

TEST_F(LayoutTest, ArrangementComesBackAfterARestartUnlessTheWindowCountDiffers) {
    const QString file = example("profile_reim.tvd");
    QRect moved;
    {
        auto w = opened(file);
        w->chooseLayout(app::LayoutVision);
        QMdiSubWindow* first = w->layoutWindows().windows().front();
        first->setGeometry(40, 30, 700, 420);
        moved = first->geometry();
        w->layoutWindows().plotWindow(0)->SetOrientation(SideBySide);
        w->layoutWindows().plotWindow(1)->setPlotNumber(app::PlotModelChart, 2);
        // Closing stores the layout, geometry, orientation and chart count; the next block reads
        // them from the same settings file.
        w->close();
    }
    {
        auto w = opened(file);
        EXPECT_EQ(w->settings().programStyle, app::LayoutVision);
        EXPECT_EQ(w->layoutWindows().windows().front()->geometry(), moved);
        EXPECT_EQ(w->layoutWindows().plotWindow(0)->Orientation(), SideBySide);
        EXPECT_EQ(w->layoutWindows().chartRow()->visibleCount(), 2);
        // After the restart the first chart of the row is the active one.
        EXPECT_EQ(w->session().activeModelChart(), 0);
    }
    // The same layout stored with another number of windows is tiled instead.
    {
        // The inner block lets QSettings write the file on destruction before the next window
        // reads it.
        QSettings ini(qs(dir.file("telvor1d.in")), QSettings::IniFormat);
        // The stored window count no longer matches the layout's windows, so the stored geometry
        // is ignored.
        ini.setValue("Telvor1d/Style1NumbWin", 3);
    }
    auto w = opened(file);
    EXPECT_NE(w->layoutWindows().windows().front()->geometry(), moved);
    const QRect tiledFirst = w->layoutWindows().windows().front()->geometry();
    w->tileWindows();
    // Tiling again gives the same first rectangle, which shows the opened window had been tiled.
    EXPECT_EQ(w->layoutWindows().windows().front()->geometry(), tiledFirst);
}

// "Default": the sections start with their built-in options, the stored
// ones and the layout's arrangement stay, the recent files are gone.
TEST_F(LayoutTest, DefaultRebuildsWithBuiltInSectionOptions) {
    {
        // The scope makes the stored option reach the file before the window opens and reads it.
        QSettings ini(qs(dir.file("telvor1d.in")), QSettings::IniFormat);
        ini.setValue("PS00/Numlevels", 7);
    }
    auto w = opened(example("profile_reim.tvd"));
    ASSERT_EQ(w->settings().programStyle, app::LayoutProfi);
    ASSERT_EQ(w->layoutWindows().pseudoSection()->request().levels, 7);
    w->layoutWindows().windows().front()->setGeometry(10, 20, 500, 300);
    w->storeArrangement();
    ASSERT_FALSE(app::RecentFiles().files().isEmpty());

    w->action(app::TMainForm::Command::LayoutDefault)->trigger();
    EXPECT_EQ(w->settings().programStyle, app::LayoutProfi);
    // Default swaps in the built-in 10 levels, while the stored 7 stays in the file, as checked
    // below.
    EXPECT_EQ(w->layoutWindows().pseudoSection()->request().levels, 10);
    // The geometry saved by storeArrangement is reapplied after the rebuild.
    EXPECT_EQ(w->layoutWindows().windows().front()->geometry(), QRect(10, 20, 500, 300));
    EXPECT_TRUE(app::RecentFiles().files().isEmpty());
    QSettings ini(qs(dir.file("telvor1d.in")), QSettings::IniFormat);
    EXPECT_EQ(ini.value("PS00/Numlevels").toInt(), 7);
}

TEST_F(LayoutTest, OptionsMenuNamesEachPlotsSetupAndSetsTheChartCount) {
    auto w = opened(example("profile_reim.tvd"));
    w->chooseLayout(app::LayoutProfi);
    // This fills the menu of one plot window and returns its item texts with separators left out.
    auto items = [&](int window) {
        app::TThreeWindow* t = w->layoutWindows().plotWindow(window);
        t->fillOptionsMenu();
        QStringList out;
        for (QAction* a : t->optionsMenu()->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    };
    // The pseudo-section and profile items are named after the profile's first long label, so the
    // expected texts are built from it.
    const QString kind0 = qs(w->session().profile().labels().longNames[0]);
    EXPECT_EQ(items(0), (QStringList{"Change orientation", kind0 + " Pseudo-section setup", "Resistivity Model-section setup"}));
    EXPECT_EQ(items(1), (QStringList{"Change orientation", "Permittivity Model-section setup", kind0 + " ProfilePlot setup"}));
    EXPECT_EQ(items(2), (QStringList{"Change orientation", "ModelCurves plot setup", "Set ModelCurves plot number"}));
    EXPECT_EQ(items(3), (QStringList{"Change orientation", "MultiCurves plot setup", "Set MultiCurves plot number"}));

    // The number item: answers out of range are asked again by the box; 2 shows two charts.
    app::TThreeWindow* editor = w->layoutWindows().plotWindow(2);
    // askNumber replaces the number dialog; it checks the caption, prompt, current value and
    // maximum, then answers 2.
    editor->askNumber = [](const QString& caption, const QString& prompt, int value, int maximum) -> std::optional<int> {
        EXPECT_EQ(caption, "Choose new ModelCurves plot number");
        EXPECT_EQ(prompt, "Enter value from 1 to 3");
        EXPECT_EQ(value, 3);
        EXPECT_EQ(maximum, 3);
        return 2;
    };
    editor->fillOptionsMenu();
    // The last action is "Set ModelCurves plot number".
    editor->optionsMenu()->actions().last()->trigger();
    EXPECT_EQ(w->layoutWindows().chartRow()->visibleCount(), 2);
    EXPECT_EQ(editor->VisibleCount(), 2);
    // The chart row and the editor window agree on two charts, and the third plot is hidden.
    EXPECT_FALSE(editor->plot(2)->isVisible());
}

TEST_F(LayoutTest, StationSelectionScrollsTheChartRow) {
    auto w = opened(example("profile_reim.tvd"));
    w->chooseLayout(app::LayoutInterpretation);
    app::ModelChartRow* row = w->layoutWindows().chartRow();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->visibleCount(), 3);
    w->session().SelectStation(4);
    // Selecting station 4 puts it at the right end of the three shown.
    ASSERT_EQ(row->shownStations(), (std::vector<int>{2, 3, 4}));

    struct Step {
        int station;
        std::vector<int> shown;
        int active;
    };
    // Station 7 lies past the row, so the row scrolls to end with it, making it active 2. Station
    // 0 lies before the row, so it becomes the first. Station 1 is already shown, so the row stays
    // put and only the active chart moves.
    const Step steps[] = {{7, {5, 6, 7}, 2}, {0, {0, 1, 2}, 0}, {1, {0, 1, 2}, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.station);
        w->session().SelectStation(s.station);
        EXPECT_EQ(row->shownStations(), s.shown);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(row->chart(i)->isActive(), i == s.active);
        EXPECT_EQ(w->session().activeModelChart(), s.active);
    }

    // Arrow keys on a plot window step every view.
    app::TThreeWindow* sections = w->layoutWindows().plotWindow(0);
    sections->setFocus();
    QTest::keyClick(sections, Qt::Key_Right);
    // The last step left station 1 current, so Right moves every view to station 2.
    EXPECT_EQ(w->session().currentStation(), 2);
}

}  // namespace
}  // namespace telvor::test
