/*
 * Tests the program setup window and the lateral inversion dialog by driving their controls with
 * key presses, mouse clicks and direct setter calls, then checking what ends up in the Settings
 * they write back. SetupWindowTest builds a ProgramSetupWindow over its own Settings and shows it.
 * Its reopen helper makes a value count as stored only if it survives a close-then-fill round
 * trip. SetupInWindowTest goes through a whole main window from ShellFixture instead, covering the
 * settings file across restarts, rebuilding station models and rebuilding the forward model.
 * Table-driven tests reset settings and refill the window before each case, so cases cannot leak
 * into one another.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/shell/inversion15d_dialog.hpp"
#include "app/shell/setup_window.hpp"
#include "core/forward/forward_model.hpp"
#include "app_test_support.hpp"

namespace telvor::test {
namespace {

using app::ProgramSetupWindow;

// Replaces an edit's text by typing, as the user does.
void type(QLineEdit* e, const QString& text) {
    // Selecting all and deleting first makes the following keyClicks replace the old text instead
    // of appending to it, and the text passes through the edit's own key handling.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// The window holds the Settings object it edits, so each test reads results straight from the
// settings member.
class SetupWindowTest : public ::testing::Test, public ShellFixture {
protected:
    SetupWindowTest() : setup(settings) { setup.show(); }

    // Close is what commits the controls into settings, and fill reloads the controls from
    // settings. A later check of a control therefore sees the stored value, not leftover typed
    // text.
    void reopen() {
        setup.close();
        setup.fill();
        setup.show();
    }

    // Declared before setup because members are built in declaration order, so settings already
    // exists when setup is constructed over it.
    Settings settings;
    ProgramSetupWindow setup;
};

// A typed number is taken only when it parses and lies in the control's range.
struct TypedCase {
    const char* control;
    const char* typed;
    double expected;
};

// Each rejected case expects the default value: alarm 50, threshold 0.01, thickness 0.3, step 0.5,
// smoothing 0.01. The alarm cases show "12,5" is read as 12.5 and "100" is accepted while "200"
// and "0.05" are not.
TEST_F(SetupWindowTest, TypedNumbersOutsideTheirRangeKeepTheOldValue) {
    const TypedCase cases[] = {
        {"alarm", "200", 50.0},  {"alarm", "0.05", 50.0}, {"alarm", "abc", 50.0}, {"alarm", "75", 75.0},
        {"alarm", "12,5", 12.5}, {"alarm", "100", 100.0}, {"threshold", "2", 0.01}, {"threshold", "0.5", 0.5},
        {"thickness", "5", 0.3}, {"thickness", "2", 2.0}, {"step", "0.001", 0.5}, {"step", "10", 10.0},
        {"smoothing", "1.5", 0.01}, {"smoothing", "0.2", 0.2},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " <- " + c.typed);
        // Without this reset a rejected entry would be compared with the previous case's accepted
        // value instead of the default.
        settings = Settings{};
        setup.fill();
        const std::string name = c.control;
        // Any name other than the first four falls through to the smoothing edit, and the stored
        // field below is picked the same way.
        QLineEdit* edit = name == "alarm"       ? setup.alarmEdit()
                          : name == "threshold" ? setup.thresholdEdit()
                          : name == "thickness" ? setup.thicknessFactorEdit()
                          : name == "step"      ? setup.linearStepEdit()
                                                : setup.smoothingEdit();
        type(edit, c.typed);
        reopen();
        const double stored = name == "alarm"       ? settings.alarmError
                              : name == "threshold" ? settings.focusThreshold
                              : name == "thickness" ? settings.thicknessFactor
                              : name == "step"      ? settings.linearAxisStep
                                                    : settings.smoothingFactor;
        EXPECT_DOUBLE_EQ(stored, c.expected);
    }
}

// Minimum and Maximum of the "Defaults" grid are taken only as a pair.
struct PairCase {
    int row;
    const char* min;
    const char* max;
    double expectedMin, expectedMax;
};

// The cases show Maximum must be strictly above Minimum, since 2/1 and 1/1 are both refused. A
// Maximum past the row's limit (thickness 30, resistivity 1e9) refuses the whole pair, and a
// non-numeric Minimum leaves permittivity at 0 to 50.
TEST_F(SetupWindowTest, DefaultsGridTakesMinimumAndMaximumOnlyAsAPair) {
    const PairCase cases[] = {
        {ThicknessRow, "2", "1", 0.05, 3.0},      // Maximum not above Minimum
        {ThicknessRow, "1", "1", 0.05, 3.0},
        {ThicknessRow, "0.1", "30", 0.05, 3.0},   // Maximum beyond the absolute limit
        {ThicknessRow, "0.1", "2", 0.1, 2.0},
        {ResistivityRow, "1", "1e9", 0.01, 1e6},
        {ResistivityRow, "1", "1e5", 1.0, 1e5},
        {PermittivityRow, "x", "40", 0.0, 50.0},
    };
    QTableWidget* grid = setup.defaultsGrid();
    for (const PairCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ": " + c.min + " / " + c.max);
        settings = Settings{};
        setup.fill();
        // Cell text is set directly rather than typed, because the grid is read only when the
        // window closes.
        grid->item(c.row, ProgramSetupWindow::MinimumColumn)->setText(c.min);
        grid->item(c.row, ProgramSetupWindow::MaximumColumn)->setText(c.max);
        reopen();
        EXPECT_DOUBLE_EQ(settings.defaults[c.row].min, c.expectedMin);
        EXPECT_DOUBLE_EQ(settings.defaults[c.row].max, c.expectedMax);
    }
}

TEST_F(SetupWindowTest, DefaultsGridShowsItsHeaderAndTheParameterSymbols) {
    QTableWidget* grid = setup.defaultsGrid();
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c) header << grid->horizontalHeaderItem(c)->text();
    // The first column holds the parameter symbol under the "><" header, and the rest are the
    // per-parameter Value, range and two check columns.
    EXPECT_EQ(header, (QStringList{"><", "Value", "Minimum", "Maximum", "Fixed", "Invert"}));
    EXPECT_EQ(grid->item(0, 0)->text(), QString::fromUtf8("ρ"));
    EXPECT_EQ(grid->item(1, 0)->text(), QString::fromUtf8("ε"));
    EXPECT_EQ(grid->item(2, 0)->text(), "h");
    // By default permittivity is fixed and not inverted.
    EXPECT_EQ(grid->item(1, ProgramSetupWindow::FixedColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(1, ProgramSetupWindow::InvertColumn)->checkState(), Qt::Unchecked);
}

TEST_F(SetupWindowTest, UncheckingDepthSmoothingStoresZeroAndReopensCleared) {
    ASSERT_TRUE(setup.depthSmoothingBox()->isChecked());
    // The click lands 5 pixels from the left edge, on the check indicator, so it toggles the box
    // as a user would.
    QTest::mouseClick(setup.depthSmoothingBox(), Qt::LeftButton, {}, QPoint(5, setup.depthSmoothingBox()->height() / 2));
    reopen();
    // An unticked box is stored as a depth resolution of 0, and after refilling the edit beside it
    // is disabled.
    EXPECT_EQ(settings.depthResolution, 0.0);
    EXPECT_FALSE(setup.depthSmoothingBox()->isChecked());
    EXPECT_FALSE(setup.depthSmoothingEdit()->isEnabled());

    // Ticking again re-enables the edit so that a new resolution can be typed and stored.
    QTest::mouseClick(setup.depthSmoothingBox(), Qt::LeftButton, {}, QPoint(5, setup.depthSmoothingBox()->height() / 2));
    type(setup.depthSmoothingEdit(), "4");
    reopen();
    EXPECT_EQ(settings.depthResolution, 4.0);
    EXPECT_TRUE(setup.depthSmoothingBox()->isChecked());
}

// "Construct layers from": label, factor enabling and the thickness factor.
struct ConstructCase {
    int from, to;
    const char* factorBefore;
    const char* label;
    bool parameterFactorEnabled;
    const char* factorAfter;
};

// Going from 1 to 0, a factor of 1.4 becomes 0.5 while 0.8 is kept. Going from 0 to 1, factors of
// 0.3 and 1 become 1.4 while 2 is kept. Index 0 also enables the parameter factor edit and
// relabels the count as a maximum.
TEST_F(SetupWindowTest, ConstructLayersFromSwitchesLabelFactorAndThicknessFactor) {
    const ConstructCase cases[] = {
        {1, 0, "1.4", "Max layers number", true, "0.5"},
        {1, 0, "0.8", "Max layers number", true, "0.8"},
        {0, 1, "0.3", "Layers number", false, "1.4"},
        {0, 1, "1", "Layers number", false, "1.4"},
        {0, 1, "2", "Layers number", false, "2"},
    };
    for (const ConstructCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " with " + c.factorBefore);
        settings = Settings{};
        settings.divideType = c.from;
        setup.fill();
        type(setup.thicknessFactorEdit(), c.factorBefore);
        QComboBox* box = setup.constructBox();
        box->setFocus();
        // A Down or Up key press on the focused combo box changes the selection the way the
        // keyboard does, so the window reacts through the same path as a user's choice.
        QTest::keyClick(box, c.to > c.from ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(box->currentIndex(), c.to);
        EXPECT_EQ(setup.layersLabel()->text(), c.label);
        EXPECT_EQ(setup.parameterFactorEdit()->isEnabled(), c.parameterFactorEnabled);
        EXPECT_EQ(setup.thicknessFactorEdit()->text(), c.factorAfter);
    }
}

// Each kind of control is changed once so that a single Close checks the store path for check
// boxes, spin boxes, combo boxes and grid check cells.
TEST_F(SetupWindowTest, ClosingStoresEveryKindOfControl) {
    setup.autosaveBox()->setChecked(true);
    setup.autosaveMinutesBox()->setValue(3);
    setup.styleBox()->setCurrentIndex(2);
    setup.filterBox()->setCurrentIndex(2);
    setup.profileStyleBox()->setCurrentIndex(1);
    setup.iterationsBox()->setValue(12);
    setup.robustBox()->setChecked(false);
    setup.defaultsGrid()->item(ThicknessRow, ProgramSetupWindow::FixedColumn)->setCheckState(Qt::Checked);
    // Written into settings directly, it comes back 0 after Close, which shows that Close
    // overwrites this field as well.
    settings.dimensionIndex = 3;
    QTest::mouseClick(setup.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(setup.isVisible());
    EXPECT_TRUE(settings.autosave);
    EXPECT_EQ(settings.autosaveMinutes, 3);
    EXPECT_EQ(settings.inversionStyle, 2);
    // Filter choice index 2 is stored as the value -1.
    EXPECT_EQ(settings.runTime.filterParameter, -1);
    EXPECT_EQ(settings.profileInversionStyle, 1);
    EXPECT_EQ(settings.maxIterations, 12);
    EXPECT_FALSE(settings.robustWeights);
    EXPECT_TRUE(settings.defaults[ThicknessRow].fixed);
    EXPECT_EQ(settings.dimensionIndex, 0);
}

TEST_F(SetupWindowTest, LateralDialogStoresEveryControlWhenItCloses) {
    // Tsupinvfrm edits settings.runTime.inversion15d, which is the object checked through o below.
    app::Tsupinvfrm dialog(settings);
    dialog.fill();
    EXPECT_EQ(dialog.weighPowerEdit()->text(), "1.0");
    dialog.enableBox()->setChecked(true);
    dialog.windowSizeBox()->setValue(3);
    dialog.layersBox()->setValue(2);
    dialog.thicknessBox()->setChecked(false);
    dialog.weighPowerEdit()->setText("2.5");
    dialog.shiftBox()->setChecked(true);
    // reject stores the controls just as a normal close does.
    dialog.reject();
    const Inversion15dOptions& o = settings.runTime.inversion15d;
    EXPECT_TRUE(o.enable);
    EXPECT_EQ(o.windowSize, 3);
    EXPECT_EQ(o.layersNumber, 2);
    EXPECT_FALSE(o.invertThicknesses);
    EXPECT_DOUBLE_EQ(o.weighPower, 2.5);
    EXPECT_TRUE(o.shiftReduce);

    // Text that does not parse is dropped, so the weigh power stays at the last accepted value.
    dialog.weighPowerEdit()->setText("much");
    dialog.reject();
    EXPECT_DOUBLE_EQ(o.weighPower, 2.5);
}

// Uses only ShellFixture's helpers: window, dir, example and qs.
class SetupInWindowTest : public ::testing::Test, public ShellFixture {};

TEST_F(SetupInWindowTest, SettingsSurviveARestartAndAMissingFileIsCreatedAtExit) {
    // The settings file sits in the fixture's temporary directory and must not exist yet, so the
    // first window starts from defaults.
    const QString file = qs(dir.file("telvor1d.in"));
    ASSERT_FALSE(QFileInfo::exists(file));
    {
        auto w = window();
        EXPECT_EQ(w->settings(), Settings{});
        w->showSetup();
        type(w->setupWindow()->alarmEdit(), "35");
        w->setupWindow()->depthSmoothingBox()->setChecked(false);
        w->setupWindow()->close();
        w->close();
    }
    ASSERT_TRUE(QFileInfo::exists(file));
    auto w = window();
    EXPECT_EQ(w->settings().alarmError, 35.0);
    EXPECT_EQ(w->settings().depthResolution, 0.0);
    w->showSetup();
    // The stored 35 is shown with one decimal place when the setup opens again.
    EXPECT_EQ(w->setupWindow()->alarmEdit()->text(), "35.0");
    EXPECT_FALSE(w->setupWindow()->depthSmoothingBox()->isChecked());
}

TEST_F(SetupInWindowTest, ReconstructModelsRebuildsEveryStationFromTheSetup) {
    auto w = window();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    w->showSetup();
    ProgramSetupWindow* setup = w->setupWindow();
    // Setting the index directly still triggers the window's reaction to a changed construction
    // method.
    setup->constructBox()->setCurrentIndex(1);  // incremental factor: a fixed number of layers
    setup->layersBox()->setValue(7);
    QTest::mouseClick(setup->reconstructButton(), Qt::LeftButton);
    EXPECT_EQ(w->settings().layersNumber, 7);
    for (const StationData& s : w->session().profile().stations) {
        EXPECT_EQ(s.layerCount(), 7) << s.name;
        // Equal parameters show that each station was recomputed after the rebuild, not just
        // relabelled.
        EXPECT_EQ(s.lastParams, s.params) << s.name;  // recomputed
    }
}

// Every station's calculated rows, as the charts show them.
std::vector<ararofdouble> calculatedRows(const ProfileData& p) {
    // Flattens each station's calculated series in station order, so two states of one profile can
    // be compared element by element.
    std::vector<ararofdouble> rows;
    for (const StationData& s : p.stations)
        for (const ararofdouble& kind : s.calculated) rows.push_back(kind);
    return rows;
}

// "Physical displacement currents" on the Options page, ticked and unticked
// with the mouse and applied by Close: the setting is stored, the forward
// model is rebuilt and every station recomputed; unticked, the profile's
// response is the default one again, bit for bit.
TEST_F(SetupInWindowTest, PhysicalDisplacementBoxRebuildsTheForwardModelAndRecomputesTheProfile) {
    auto w = window();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    const std::vector<ararofdouble> before = calculatedRows(w->session().profile());
    ASSERT_FALSE(w->session().profile().forward->physicalDisplacement);

    // The Options page is found by its tab text rather than its index, and the tab bar is clicked
    // so that the page is really shown. The box must be visible, otherwise the click would not
    // reach it.
    const auto toggle = [&] {
        w->showSetup();
        ProgramSetupWindow* setup = w->setupWindow();
        auto* tabs = setup->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        int options = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == "Options") options = i;
        ASSERT_GE(options, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(options).center());
        QCheckBox* box = nullptr;
        for (QCheckBox* b : setup->findChildren<QCheckBox*>())
            if (b->text() == "Physical displacement currents") box = b;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        // As in the depth smoothing test, the click targets the indicator at the box's left edge.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTest::mouseClick(setup->closeButton(), Qt::LeftButton);
        ASSERT_FALSE(setup->isVisible());
    };

    toggle();
    EXPECT_TRUE(w->settings().physicalDisplacement);
    // Besides the window setting, the default reported by physicalDisplacementDefault also follows
    // the box, which is why it is set back at the end.
    EXPECT_TRUE(physicalDisplacementDefault());
    ASSERT_TRUE(w->session().profile().forward);
    EXPECT_TRUE(w->session().profile().forward->physicalDisplacement);
    const std::vector<ararofdouble> physical = calculatedRows(w->session().profile());
    ASSERT_EQ(physical.size(), before.size());
    // Same number of series but different values shows that the rebuilt forward model was really
    // used.
    EXPECT_NE(physical, before);

    toggle();
    EXPECT_FALSE(w->settings().physicalDisplacement);
    EXPECT_FALSE(w->session().profile().forward->physicalDisplacement);
    EXPECT_EQ(calculatedRows(w->session().profile()), before);

    // Ticked again and stored in the settings file at exit.
    toggle();
    w->close();
    // Destroying the window writes the settings file before it is read below.
    w.reset();
    const QString text = qs(TempDir::read(dir.file("telvor1d.in")));
    // MultilineOption lets ^ and $ match a single line of the file, and spaces are allowed around
    // the equals sign.
    EXPECT_TRUE(text.contains(QRegularExpression("^PhysicalDisplacement *= *1\\s*$", QRegularExpression::MultilineOption)))
        << text.toStdString();
    // Resets the default that ticking the box changed, so later tests start from false.
    setPhysicalDisplacementDefault(false);
}

}  // namespace
}  // namespace telvor::test
