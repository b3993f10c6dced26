/*
 * Tests the main window from the user's side. It covers which commands are enabled with and
 * without a profile; opening from the command line, through dialog filters, and when opening
 * fails; recent files; the layout menu and tiling; and the status bar. It also covers the layer
 * and paste buttons, inversion of one station or along the profile with Esc, rescue and alarms,
 * update checks and each save kind. Every test uses a fresh window from ShellFixture, whose said
 * record collects warnings, information and questions, and whose said.answer supplies the reply to
 * questions.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/sections/pseudo_section_view.hpp"
#include "app/shell/desktop_services.hpp"
#include "app_test_support.hpp"
#include "support/csv_reader.hpp"

namespace telvor::test {
namespace {

using app::TMainForm;
using Command = TMainForm::Command;

// Commands that need an open profile.
constexpr Command ProfileCommands[] = {Command::Split, Command::Merge, Command::Delete, Command::Invert,
                                       Command::Copy,  Command::Paste, Command::Undo,   Command::SaveData};

// Each profile command is checked on its tool button, SaveData also through its action, while open
// and program setup stay enabled either way.
void expectCommandsEnabled(const TMainForm& w, bool enabled) {
    for (Command c : ProfileCommands) EXPECT_EQ(w.toolButton(c)->isEnabled(), enabled) << static_cast<int>(c);
    EXPECT_EQ(w.action(Command::SaveData)->isEnabled(), enabled);
    EXPECT_TRUE(w.toolButton(Command::OpenData)->isEnabled());
    EXPECT_TRUE(w.toolButton(Command::ProgramSetup)->isEnabled());
}

class MainWindowTest : public ::testing::Test, public ShellFixture {};

TEST_F(MainWindowTest, StartsEmptyWithTheProfileCommandsDisabled) {
    auto w = window();
    EXPECT_EQ(w->windowTitle(), "Telvor1d");
    expectCommandsEnabled(*w, false);
    EXPECT_FALSE(w->action(Command::EditData)->isEnabled());
    // No section windows exist before a file is opened.
    EXPECT_EQ(w->sectionWindowCount(), 0);
}

// The command-line file: which ones open at start.
struct StartCase {
    const char* file;
    bool opens;
    int stations;
};

TEST_F(MainWindowTest, CommandLineFileSetsCaptionAndEnablesCommands) {
    // The .telpr file comes from the test data rather than the examples. openModeForStart gives no
    // mode for it, so nothing opens and the counts stay zero.
    const StartCase cases[] = {
        {"profile_reim.tvd", true, 40},
        {"profile_reim.tvx", true, 40},
        {"small.telpr", false, 0},  // imported projects are not opened at start
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto w = window();
        const QString file = QString(c.file).endsWith(".telpr") ? testData(c.file) : example(c.file);
        EXPECT_EQ(w->openStartFile(file), c.opens);
        EXPECT_EQ(w->session().stationCount(), c.stations);
        EXPECT_EQ(w->windowTitle(), c.opens ? "Telvor1d [" + QFileInfo(file).absoluteFilePath() + "]" : "Telvor1d");
        expectCommandsEnabled(*w, c.opens);
        EXPECT_EQ(w->action(Command::EditData)->isEnabled(), c.opens);
    }
}

TEST_F(MainWindowTest, CommandLineFileOpensAtTheFirstTickAndJoinsTheRecentFiles) {
    auto w = window();
    w->setStartFile(example("profile_reim.tvd"));
    // The spy is made before waiting. wait runs the event loop until startFileDone arrives, giving
    // up after 5 s; the signal's first argument is the success flag.
    QSignalSpy done(w.get(), &TMainForm::startFileDone);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_TRUE(done.first().first().toBool());
    EXPECT_EQ(w->session().stationCount(), 40);
    // The recent list stores the absolute path, newest first.
    EXPECT_EQ(app::RecentFiles().files().value(0), QFileInfo(example("profile_reim.tvd")).absoluteFilePath());
    EXPECT_EQ(w->recentMenu()->actions().size(), 1);
}

TEST_F(MainWindowTest, FailedOpenSaysSoAndKeepsCaptionWindowsAndProfile) {
    auto w = window();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    const QString caption = w->windowTitle();
    const int windows = w->sectionWindowCount();
    const std::string before = w->session().profile().fileName;
    // The three bad inputs are a file that is not a profile, an empty file and a file that does
    // not exist.
    for (const QString& bad : {example("wells_reim.crt"), qs(dir.write("empty.tvd", "")),
                               qs(dir.file("missing.tvd"))}) {
        SCOPED_TRACE(bad.toStdString());
        // Cleared each time so that the equality below sees only this open's warning.
        said.warned.clear();
        EXPECT_FALSE(w->openFile(bad));
        EXPECT_EQ(said.warned, QStringList{"Error in data file"});
        EXPECT_FALSE(w->lastOpenError().isEmpty());
        EXPECT_EQ(w->windowTitle(), caption);
        EXPECT_EQ(w->sectionWindowCount(), windows);
        EXPECT_EQ(w->session().stationCount(), 40);
        EXPECT_EQ(w->session().profile().fileName, before);
        expectCommandsEnabled(*w, true);
    }
}

TEST_F(MainWindowTest, WhatTheReaderPassedOverIsShownAfterOpening) {
    const std::string good = TempDir::read(example("profile_reim.tvd").toStdString());
    struct Case {
        const char* name;
        std::string content;
        bool warned;
    } cases[] = {{"whole.tvd", good, false}, {"cut.tvd", good + "{\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        said = Said{};
        auto w = window();
        ASSERT_TRUE(w->openFile(qs(dir.write(c.name, c.content))));
        EXPECT_EQ(w->session().stationCount(), 40);
        EXPECT_EQ(said.warned, c.warned ? QStringList{"The file was opened; some of it was passed over"} : QStringList{});
    }
}

// The open dialog's filter decides the mode.
struct FilterCase {
    const char* file;
    int filter;
    bool opens;
};

TEST_F(MainWindowTest, OpenFilterDecidesWhetherAndHowAFileOpens) {
    // Filter 0 takes field data only, filter 1 also takes a .tvx as a project model, and filter 2
    // opens a model onto an already open profile.
    const FilterCase cases[] = {
        {"profile_reim.tvd", 0, true},  {"profile_reim.tvd", 1, true},  // field data under any filter
        {"profile_reim.tvx", 0, false},                                  // a model file is not field data
        {"profile_reim.tvx", 1, true},  {"profile_reim.tvx", 2, true},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " under filter " + std::to_string(c.filter));
        auto w = window();
        // A model opened under filter 2 needs a profile to go onto, so one is opened first.
        if (c.filter == 2) {
            ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));  // models go onto a profile
        }
        const QString before = w->windowTitle();
        EXPECT_EQ(w->openChosen(example(c.file), c.filter), c.opens);
        EXPECT_EQ(w->windowTitle(), c.opens ? "Telvor1d [" + QFileInfo(example(c.file)).absoluteFilePath() + "]" : before);
        EXPECT_TRUE(said.warned.isEmpty());
    }
}

TEST(OpenChoice, ModesByExtensionAndFilter) {
    struct Case {
        const char* file;
        int filter;
        std::optional<OpenMode> mode;
    } cases[] = {
        {"a.tvd", 0, OpenMode::FieldData},   {"a.TVD", 2, OpenMode::FieldData},
        {"a.telpr", 1, OpenMode::FieldData}, {"a.tvx", 0, std::nullopt},
        {"a.tvx", 1, OpenMode::ProjectModel}, {"a.Tvx", 2, OpenMode::ModelOnly},
        {"a.crt", 0, std::nullopt},          {"a", 1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(app::openModeForChoice(c.file, c.filter), c.mode) << c.file << c.filter;
    // At start a .telpr gives no mode, while a .tvx opens as a project model.
    EXPECT_EQ(app::openModeForStart("x/a.telpr"), std::nullopt);
    EXPECT_EQ(app::openModeForStart("x/a.tvx"), OpenMode::ProjectModel);
}

TEST(SaveChoice, OfferedNameIsCutBeforeTheFirstPointOfTheFileName) {
    // Only the file name is cut at its first point: "line1.v2.tvd" gives "line1", and a point in
    // the directory name is kept.
    EXPECT_EQ(app::offeredSaveName("/data/line1.v2.tvd"), "/data/line1");
    EXPECT_EQ(app::offeredSaveName("/data.2024/line1.tvd"), "/data.2024/line1");
    EXPECT_EQ(app::withExtension("/data.2024/line1", ".tvx"), "/data.2024/line1.tvx");
    // An existing extension is replaced; a name without one simply gets it appended.
    EXPECT_EQ(app::withExtension("/d/line1.tvd", ".dat"), "/d/line1.dat");
}

TEST_F(MainWindowTest, RecentFilesKeepTheLastSixNewestFirst) {
    app::RecentFiles recent;
    // After f0 to f7 the six newest are f7 down to f2. Adding f3 again moves it to the front,
    // giving f3, f7, f6, f5, f4, f2 with no duplicate.
    for (int i = 0; i < 8; ++i) recent.add(dir.file("f" + std::to_string(i) + ".tvd").c_str());
    recent.add(dir.file("f3.tvd").c_str());
    const QStringList files = recent.files();
    ASSERT_EQ(files.size(), 6);
    EXPECT_TRUE(files[0].endsWith("f3.tvd"));
    EXPECT_TRUE(files[1].endsWith("f7.tvd"));
    EXPECT_EQ(files.filter("f3.tvd").size(), 1);
}

TEST_F(MainWindowTest, LayoutItemsAreCaptionedAndTheCurrentOneIsChecked) {
    auto w = window();
    QStringList captions;
    for (QAction* a : w->layoutActions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Telvor \"Standart\"", "Telvor \"Interpretation\"", "Telvor \"Profi\"",
                                     "Telvor \"Vision\""}));
    // Action order is not layout-number order: the second item carries data 2, which the checks
    // below rely on.
    w->layoutActions()[1]->trigger();
    EXPECT_EQ(w->settings().programStyle, 2);
    // The checks are updated when the Window menu is about to show, so the signal is emitted by
    // hand.
    emit w->windowMenu()->aboutToShow();
    for (QAction* a : w->layoutActions()) EXPECT_EQ(a->isChecked(), a->data().toInt() == 2) << a->text().toStdString();
}

// Both tiling commands keep their mode as a setting and leave no window
// over another, all inside the frame.
TEST_F(MainWindowTest, TilingPlacesEveryWindowWithoutOverlap) {
    auto w = window();
    w->resize(1600, 1000);
    w->show();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    auto* area = w->findChild<QMdiArea*>();
    for (const auto& [command, mode] : {std::pair{Command::TileVertical, 1}, std::pair{Command::TileHorizontal, 0}}) {
        w->action(command)->trigger();
        EXPECT_EQ(w->settings().windowTileMode, mode);
        const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
        ASSERT_GE(windows.size(), 3);  // plot windows and the model table
        for (int i = 0; i < windows.size(); ++i) {
            // Every window must lie inside the MDI viewport and overlap no other window, in both
            // modes.
            EXPECT_TRUE(area->viewport()->rect().contains(windows[i]->geometry())) << i;
            for (int j = i + 1; j < windows.size(); ++j)
                EXPECT_FALSE(windows[i]->geometry().intersects(windows[j]->geometry())) << i << " " << j;
        }
    }
}

TEST_F(MainWindowTest, StatusBarHasSixPanelsWithTheModelErrorOfTheCurrentStation) {
    auto w = window();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    // Widths are fixed for the first five panels; the sixth is checked by its text alone.
    const int widths[] = {20, 200, 90, 90, 18};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w->statusPanel(i)->width(), widths[i]) << i;
    EXPECT_EQ(w->statusPanel(2)->text(), "Model error, %");
    EXPECT_EQ(w->statusPanel(3)->text(), qs(misfitText(w->session().profile().stations[0].misfit)));
    EXPECT_TRUE(w->statusPanel(5)->text().startsWith("Station: "));

    // Above "Alarm if error >" the model error is shown as an alarm.
    for (const double alarm : {100.0, 1.0}) {
        w->settings().alarmError = alarm;
        w->session().SelectStation(1);
        // Moving away and back makes the panel refresh with the new alarm level.
        w->session().SelectStation(0);
        // With alarm 100 the error stays plain; with alarm 1 it is coloured. The test's threshold
        // of 50 only separates these two values.
        EXPECT_EQ(w->statusPanel(3)->styleSheet().contains("color"), alarm < 50) << alarm;
    }
}

// Paste with the left button goes into the current station, with the right
// one into it and every following station.
TEST_F(MainWindowTest, PasteButtonLeftIntoCurrentRightIntoFollowing) {
    struct Case {
        Qt::MouseButton button;
        int lastChanged;
    } cases[] = {{Qt::LeftButton, 5}, {Qt::RightButton, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button == Qt::LeftButton ? "left" : "right");
        auto w = window();
        w->show();
        ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
        Session& s = w->session();
        ASSERT_EQ(s.currentStation(), 0);
        QTest::mouseClick(w->toolButton(Command::Split), Qt::LeftButton);
        QTest::mouseClick(w->toolButton(Command::Split), Qt::LeftButton);
        // Two splits make station 0's model differ from the others before it is copied.
        QTest::mouseClick(w->toolButton(Command::Copy), Qt::LeftButton);
        const arofdouble copied = s.profile().stations[0].params[0];
        ASSERT_TRUE(s.SelectStation(5));
        QTest::mouseClick(w->toolButton(Command::Paste), c.button);
        // Station 0 is the source, so the comparison starts at station 1.
        for (int i = 1; i < 40; ++i) {
            const bool changed = i >= 5 && i <= c.lastChanged;
            EXPECT_EQ(s.profile().stations[i].params[0] == copied, changed) << "station " << i;
        }
    }
}

TEST_F(MainWindowTest, LayerButtonsEditTheCurrentStationAndUndoStepsBack) {
    auto w = window();
    w->show();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    // A reference, so each check sees the station after the latest command.
    const StationData& st = w->session().profile().stations[0];
    const int layers = st.layerCount();
    QTest::mouseClick(w->toolButton(Command::Split), Qt::LeftButton);
    EXPECT_EQ(st.layerCount(), layers + 1);
    QTest::mouseClick(w->toolButton(Command::Merge), Qt::LeftButton);
    QTest::mouseClick(w->toolButton(Command::Delete), Qt::LeftButton);
    // Merge cancels the split, bringing the count back, and Delete then removes one more layer.
    EXPECT_EQ(st.layerCount(), layers - 1);
    QTest::mouseClick(w->toolButton(Command::Undo), Qt::LeftButton);
    // One Undo reverts only the last command, the delete.
    EXPECT_EQ(st.layerCount(), layers);
    // The keyboard clicks a focused button like the left mouse button.
    w->toolButton(Command::Split)->setFocus();
    QTest::keyClick(w->toolButton(Command::Split), Qt::Key_Space);
    EXPECT_EQ(st.layerCount(), layers + 1);
}

// Presses Esc in the section window once the inversion has changed the model.
class EscapeAfterFirstIteration : public SessionObserver {
public:
    // Registers on construction and unregisters on destruction, so the session never calls an
    // observer that is gone.
    EscapeAfterFirstIteration(Session& s, QWidget* target) : session_(s), target_(target) { s.addObserver(this); }
    ~EscapeAfterFirstIteration() override { session_.removeObserver(this); }
    void stationModelChanged(const StationRefresh&) override {
        // Only the first model change acts, so a single Esc is sent however many iterations
        // follow.
        if (pressed_) return;
        pressed_ = true;
        const QCursor* cursor = QApplication::overrideCursor();
        // Records whether the wait cursor was up while the run was going.
        hourGlass_ = cursor && cursor->shape() == Qt::WaitCursor;
        // Keys other than Esc wait until the run is over.
        QTest::keyClick(target_, Qt::Key_Right);
        QTest::keyClick(target_, Qt::Key_Escape);
    }
    bool pressed() const { return pressed_; }
    bool hourGlass() const { return hourGlass_; }

private:
    Session& session_;
    QWidget* target_;
    bool pressed_ = false;
    bool hourGlass_ = false;
};

TEST_F(MainWindowTest, EscStopsFastInversionKeepingTheBestModelAndOneUndoRestoresTheModelBefore) {
    auto w = window();
    w->show();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    Session& s = w->session();
    ASSERT_TRUE(s.SelectStation(3));
    const StationData& st = s.profile().stations[3];
    const arofdouble paramsBefore = st.params[0];
    const arofdouble thickBefore = st.thick;
    const double misfitBefore = st.misfit;
    // A high iteration limit keeps the run going when Esc arrives, so the stop comes from the key.
    w->settings().maxIterations = 300;

    auto* section = w->findChild<app::TPseudoSection*>();
    ASSERT_NE(section, nullptr);
    EscapeAfterFirstIteration escape(s, section);
    // The checks below rely on the run being over once mouseClick returns.
    QTest::mouseClick(w->toolButton(Command::Invert), Qt::LeftButton);
    ASSERT_TRUE(escape.pressed());
    EXPECT_TRUE(escape.hourGlass());
    // Stopping removes the override cursor that was up during the run.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w->inversionRunning());
    EXPECT_TRUE(s.stopRequested());
    EXPECT_EQ(s.currentStation(), 3);
    EXPECT_NE(st.params[0], paramsBefore);  // the best model met stays
    EXPECT_LE(st.misfit, misfitBefore);
    EXPECT_TRUE(w->toolButton(Command::Invert)->isEnabled());

    // One Undo restores both the parameters and the thicknesses from before the whole run.
    QTest::mouseClick(w->toolButton(Command::Undo), Qt::LeftButton);
    EXPECT_EQ(st.params[0], paramsBefore);
    EXPECT_EQ(st.thick, thickBefore);
}

TEST_F(MainWindowTest, RightButtonOnTheLastStationInvertsThatStationAlone) {
    auto w = window();
    w->show();
    ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
    Session& s = w->session();
    w->settings().maxIterations = 3;
    w->settings().profileInversionStyle = 1;  // treated as the station's own model for one station
    ASSERT_TRUE(s.SelectStation(39));
    const arofdouble other = s.profile().stations[38].params[0];
    const double before = s.profile().stations[39].misfit;
    // A right-button run starting at the last station covers only that station, so station 38
    // keeps its model.
    QTest::mouseClick(w->toolButton(Command::Invert), Qt::RightButton);
    EXPECT_EQ(s.currentStation(), 39);
    EXPECT_EQ(s.profile().stations[38].params[0], other);
    EXPECT_LT(s.profile().stations[39].misfit, before);
}

// A profile run of the module/phase example leaves station 7 far above its
// neighbours; the escape inverts it again, and the window says so in the
// status bar and in a message. Without the escape nothing is said.
TEST_F(MainWindowTest, AProfileRunNamesTheStationsItRescued) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        said = Said{};
        auto w = window();
        w->show();
        ASSERT_TRUE(w->openFile(example("profile_modphase.tvd")));
        w->settings().escapeLocalMinima = escape;
        w->session().SelectStation(0);
        ASSERT_EQ(w->session().currentStation(), 0);
        QTest::mouseClick(w->toolButton(Command::Invert), Qt::RightButton);
        // The progress text is the QLabel with the object name "Progress".
        auto* progress = w->findChild<QLabel*>(QStringLiteral("Progress"));
        ASSERT_NE(progress, nullptr);
        const QString text = QStringLiteral("Rescued from a local minimum: station 7");
        if (escape) {
            EXPECT_EQ(progress->text(), text);
            EXPECT_TRUE(said.informed.contains(text)) << said.informed.join('|').toStdString();
        } else {
            EXPECT_NE(progress->text(), text);
            EXPECT_TRUE(said.informed.isEmpty());
        }
    }
}

// The profile run from station 37 asks "Very big model error. Continue?" after
// every station but the last whose model error is above the alarm.
struct ProfileRunCase {
    double alarm;
    bool answer;
    int endsAt;
    int questions;
};

TEST_F(MainWindowTest, ProfileInversionWalksToTheLastStationOrStopsAtTheAlarm) {
    // With alarm 100 nothing is asked and the run reaches station 39. With alarm 0.1 and a cancel,
    // the first question stops the run where it started, at station 36. With alarm 0.1 and
    // continue, questions follow stations 36, 37 and 38 but not the last, 39.
    const ProfileRunCase cases[] = {{100.0, false, 39, 0}, {0.1, false, 36, 1}, {0.1, true, 39, 3}};
    for (const ProfileRunCase& c : cases) {
        SCOPED_TRACE("alarm " + std::to_string(c.alarm) + (c.answer ? " continue" : " cancel"));
        said = Said{};
        said.answer = c.answer;
        auto w = window();
        w->show();
        ASSERT_TRUE(w->openFile(example("profile_reim.tvd")));
        Session& s = w->session();
        w->settings().maxIterations = 3;
        w->settings().alarmError = c.alarm;
        ASSERT_TRUE(s.SelectStation(36));
        QTest::mouseClick(w->toolButton(Command::Invert), Qt::RightButton);
        EXPECT_EQ(s.currentStation(), c.endsAt);
        EXPECT_EQ(said.asked.size(), c.questions);
        for (const QString& q : said.asked) EXPECT_EQ(q, "Very big model error. Continue?");
    }
}

TEST_F(MainWindowTest, UpdateCheckWithoutAnAddressSaysSo) {
    auto w = window();
    w->action(Command::CheckUpdates)->trigger();
    // With no address set, the check only informs and tries nothing.
    EXPECT_EQ(said.informed, QStringList{"No update address is set"});
    said.informed.clear();
    w->settings().updateAddress = "http://example.org/telvor.zip";
    w->action(Command::CheckUpdates)->trigger();
    EXPECT_TRUE(said.informed.isEmpty());
    // An address that is set but is not https is refused with a warning, and nothing is reported
    // as information.
    EXPECT_EQ(said.warned, QStringList{"The update address must start with https://"});
}

TEST(UpdateCheck, ArchiveDatesComparedByYearMonthDay) {
    // A release is newer only when its date is strictly later; equal dates, an earlier year with a
    // later month and day, and an invalid date all give false.
    EXPECT_TRUE(app::isNewerRelease(QDate(2026, 3, 2), QDate(2026, 3, 1)));
    EXPECT_FALSE(app::isNewerRelease(QDate(2026, 3, 1), QDate(2026, 3, 1)));
    EXPECT_FALSE(app::isNewerRelease(QDate(2025, 12, 31), QDate(2026, 1, 1)));
    EXPECT_FALSE(app::isNewerRelease(QDate(), QDate(2026, 1, 1)));
}

TEST_F(MainWindowTest, SaveKindsWriteTheirFiles) {
    auto w = window();
    const QString data = copyExample("profile_reim.tvd", "line1.tvd");
    ASSERT_TRUE(w->openFile(data));
    const QString stem = qs(dir.file("out"));
    // The Project kind replaces the typed ".xyz", giving out.tvx. The Section kind writes both
    // outResistivity.sec and outResistivity.svg, as the list below expects.
    EXPECT_TRUE(w->saveAs(stem + ".xyz", app::SaveKind::Project));
    EXPECT_TRUE(w->saveAs(stem, app::SaveKind::FieldData));
    EXPECT_TRUE(w->saveAs(stem, app::SaveKind::Grid));
    EXPECT_TRUE(w->saveAs(stem + ".sec", app::SaveKind::Section));
    for (const char* name : {"out.tvx", "out.tvd", "out.dat", "outResistivity.sec", "outResistivity.svg"})
        EXPECT_TRUE(QFileInfo::exists(qs(dir.file(name)))) << name;
    EXPECT_TRUE(said.warned.isEmpty());
}

// The two model exports offered by the save dialog: a table one row per
// station and layer, and the section as cells for ParaView.
TEST_F(MainWindowTest, SaveDataExportsTheModelsAsCsvAndVtk) {
    auto w = window();
    ASSERT_TRUE(w->openFile(copyExample("profile_modphase.tvd", "line2.tvd")));
    // The save dialog offers six filters, with CSV at index 4 and VTK at index 5.
    EXPECT_TRUE(app::saveFilters().size() == 6 && app::saveFilters()[4].contains("*.csv") &&
                app::saveFilters()[5].contains("*.vtk"));
    const QString stem = qs(dir.file("models"));
    ASSERT_TRUE(w->saveAs(stem, app::SaveKind::ModelsCsv));
    ASSERT_TRUE(w->saveAs(stem, app::SaveKind::ModelsVtk));
    bool ok = false;
    // readCsv reports through ok whether the text parsed as CSV.
    const auto rows = readCsv(TempDir::read(dir.file("models.csv")), &ok);
    ASSERT_TRUE(ok);
    ASSERT_GT(rows.size(), 25u);
    // Column 11 of the header row holds the DOI column.
    EXPECT_EQ(rows[0][11], "DOI standard");
    const VtkSummary v = readVtkSummary(TempDir::read(dir.file("models.vtk")));
    EXPECT_TRUE(v.countsAgree);
    // The VTK file has at least one cell for each CSV data row, the header row excluded.
    EXPECT_GE(v.cells, static_cast<long>(rows.size() - 1));
    EXPECT_TRUE(said.warned.isEmpty());
}

}  // namespace
}  // namespace telvor::test
