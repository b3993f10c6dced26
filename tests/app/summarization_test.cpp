// "Layers summarization" driven with its keys and buttons: the preview on
// the active chart, Apply enabled exactly when the summary succeeded, and
// one undo step per Apply.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/editing/refoc_form.hpp"
#include "app/plots/model_chart.hpp"
#include "plots_fixture.hpp"

namespace telvor::test {
namespace {

// Eight layers in two blocks of drifting values: a clear two-group model.
void blockyModel(StationData& s) {
    // Eight layers take eight values in each parameter row but only seven thicknesses, one fewer
    // than the layer count, as the two-layer case below also shows. The first row drops from about
    // 100 to about 10 between layers four and five, and the second row steps from 5 to 10 at the
    // same boundary.
    SetLayerCount(s, 8);
    s.params[0] = {100, 105, 98, 102, 10, 11, 9.5, 10.5};
    s.params[1] = {5, 5, 5, 5, 10, 10, 10, 10};
    s.thick = {1, 1.2, 1.4, 1.6, 2, 2.5, 3};
    DepthsFromThicknesses(s);
}

// Stations 0 and 1 get the same blocky model, so the arrow keys that move to station 1 still find
// something to summarize. The chart must exist, show station 0 and be active before the form
// opens, because the form reads it at once.
struct RefocFixture : PlotFixture {
    RefocFixture() {
        blockyModel(station(0));
        blockyModel(station(1));
        session.SelectStation(0, true);
        chart = std::make_unique<app::TModelChart>(session, std::make_shared<app::ChartOptions>());
        chart->ShowStation(0);
        chart->setActive(true);
        // The form gets the chart through a callback that reads the fixture's pointer when called.
        // The lambda captures this, so the fixture must stay where it was built.
        form = std::make_unique<app::TRefocForm>(session, [this] { return chart.get(); });
        form->show();
    }
    std::unique_ptr<app::TModelChart> chart;
    std::unique_ptr<app::TRefocForm> form;
};

TEST(Summarization, PreviewAndApplyIsOneUndoStep) {
    RefocFixture f;
    // Opening the form already summarizes at the default level of 20.00, so Apply is usable with
    // no input.
    ASSERT_TRUE(f.form->applyButton()->isEnabled());
    EXPECT_EQ(f.form->levelEdit()->text(), "20.00");
    EXPECT_TRUE(f.chart->previewGraph(0)->visible());
    const int groups = f.form->tool().summary().groupCount();
    // The preview holds one point more than the summary has groups: two groups give three points.
    EXPECT_EQ(f.chart->previewGraph(0)->data()->size(), groups + 1);

    // The whole station is copied so that both rows and thicknesses can be compared after the
    // undo.
    const StationData before = f.station(0);
    QTest::mouseClick(f.form->applyButton(), Qt::LeftButton);
    EXPECT_EQ(f.station(0).layerCount(), groups);
    // A single Undo brings back both the parameters and the thicknesses.
    ASSERT_TRUE(f.session.Undo());
    EXPECT_EQ(f.station(0).params, before.params);
    EXPECT_EQ(f.station(0).thick, before.thick);
}

TEST(Summarization, Keys) {
    RefocFixture f;
    struct Step {
        int key;
        double level;
        int station;
    };
    // Up and Down move the level by 10 (20, 30, 40, 30). Left and Right change the station and
    // keep the level. After each key, the session's current station and the tool's station must
    // agree.
    const Step steps[] = {{Qt::Key_Up, 30, 0},   {Qt::Key_Up, 40, 0},   {Qt::Key_Down, 30, 0},
                          {Qt::Key_Right, 30, 1}, {Qt::Key_Left, 30, 0}};
    for (const Step& s : steps) {
        QTest::keyClick(f.form->levelEdit(), static_cast<Qt::Key>(s.key));
        EXPECT_DOUBLE_EQ(f.form->tool().level(), s.level);
        EXPECT_EQ(f.session.currentStation(), s.station);
        EXPECT_EQ(f.form->tool().station(), s.station);
    }
    // The up button steps by 1 (30 to 31), unlike the Up key.
    QTest::mouseClick(f.form->upButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f.form->tool().level(), 31);
    // Enter applies.
    const int groups = f.form->tool().summary().groupCount();
    // The count is read first because Return replaces station 0's layers. Left has made station 0
    // current again.
    QTest::keyClick(f.form->levelEdit(), Qt::Key_Return);
    EXPECT_EQ(f.station(0).layerCount(), groups);
}

TEST(Summarization, ApplyIsEnabledExactlyWhenTheSummarySucceeds) {
    RefocFixture f;
    // A two-layer model has no jump scale: nothing to summarize.
    SetLayerCount(f.station(2), 2);
    // Two layers, with one thickness.
    f.station(2).params[0] = {10, 100};
    f.station(2).params[1] = {1, 1};
    f.station(2).thick = {2};
    DepthsFromThicknesses(f.station(2));
    struct Case {
        int station;
        const char* level;
        double expectedLevel;
        bool enabled;
    };
    // A typed level above 100 is ignored.
    const Case cases[] = {{0, "20", 20, true}, {0, "0", 0, true}, {0, "150", 15, true}, {2, "50", 50, false},
                          {1, "50", 50, true}};
    // Typing "150" sends 1, 5 and 0 one at a time. The 0 would make 150, so it is dropped and the
    // level stays at 15.
    for (const Case& c : cases) {
        f.session.SelectStation(c.station);
        // Cleared first so that the typed characters replace the old level instead of adding to
        // it.
        f.form->levelEdit()->clear();
        QTest::keyClicks(f.form->levelEdit(), c.level);
        EXPECT_DOUBLE_EQ(f.form->tool().level(), c.expectedLevel) << c.level;
        // The button and the tool's canApply must agree in every case, enabled or not.
        EXPECT_EQ(f.form->applyButton()->isEnabled(), f.form->tool().canApply()) << c.level;
        EXPECT_EQ(f.form->applyButton()->isEnabled(), c.enabled) << c.station << " " << c.level;
    }
}

TEST(Summarization, ClosingClearsThePreview) {
    RefocFixture f;
    ASSERT_TRUE(f.chart->previewGraph(0)->visible());
    // reject closes the form, and that must hide the chart's preview and close the tool.
    f.form->reject();
    EXPECT_FALSE(f.chart->previewGraph(0)->visible());
    EXPECT_FALSE(f.form->tool().isOpen());
}

}  // namespace
}  // namespace telvor::test
