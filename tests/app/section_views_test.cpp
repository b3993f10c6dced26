// The pseudo-section and model-section views driven with real mouse events:
// the double-click rule, the menus, station selection, boundary drags and
// value entry through the change path, the bottom depth, exports and their
// failures, and options kept per layout and kind.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <fstream>

#include "app/dialogs/grad_palette_dialog.hpp"
#include "app/dialogs/setup_objects_form.hpp"
#include "app/sections/model_section_view.hpp"
#include "app/sections/pseudo_section_view.hpp"
#include "app_test_support.hpp"
#include "core/editing/model_elements.hpp"
#include "core/session/open_profile.hpp"
#include "settings/settings_file.hpp"
#include "support/temp_dir.hpp"

namespace telvor::test {
namespace {

// Four layers with boundaries at 10, 20 and 60 m; apparent resistivity and
// one component that changes sign along each sounding.
StationData sectionStation(const std::string& name, double x) {
    // Builds one station with both parameters present and eight observed and calculated values per
    // kind, so both the model section and the pseudo-section of either kind have something to
    // draw.
    StationData s;
    s.name = name;
    s.x = x;
    SetLayerCount(s, 4);
    s.params[0] = {100.0, 10.0, 1000.0, 50.0};
    s.params[1] = {5.0, 10.0, 15.0, 20.0};
    s.thick = {10.0, 10.0, 40.0};
    // Thicknesses 10, 10 and 40 give depth entries 0, 10, 20 and 60: depth[0] is the model top,
    // and the tests below read depth[1] == 10, depth[2] == 20 and depth[3] == 60.
    DepthsFromThicknesses(s);
    s.paramPresent = {true, true};
    // Eight values per sounding, one for each of the eight periods that sectionProfile sets up.
    const int n = 8;
    for (int kind = 0; kind < 2; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        s.observed[k].assign(1, arofdouble(n));
        s.calculated[k].assign(1, arofdouble(n));
        s.weights[k].assign(1, arofdouble(n, 1.0));
        for (int j = 0; j < n; ++j) {
            // Kind 0 is always positive and grows with j and with the station's x; for example, x
            // = 100 and j = 3 give 180. Kind 1 runs from -0.35 to 0.35 and changes sign between j
            // = 3 (-0.05) and j = 4 (0.05), which is why the log scale is refused for it.
            const double v = kind == 0 ? 50.0 + 10.0 * j + x : 0.1 * j - 0.35;
            s.observed[k][0][static_cast<std::size_t>(j)] = v;
            // Calculated equals observed, so both kinds have a calculated table that matches the
            // data exactly.
            s.calculated[k][0][static_cast<std::size_t>(j)] = v;
        }
        s.dataPresent[k] = true;
    }
    s.pseudoDepth = arofdouble(n, 1.0);
    // The last-applied copies start equal to the current model.
    s.lastParams = s.params;
    s.lastThick = s.thick;
    return s;
}

ProfileData sectionProfile() {
    ProfileData p;
    // Periods 0.01 * 1.6^j for j = 0..7 run from 0.01 to about 0.268.
    for (int j = 0; j < 8; ++j) p.periods.push_back(0.01 * std::pow(1.6, j));
    p.dataPresent = {true, true, false};
    p.paramPresent = {true, true};
    // Five stations St1..St5 at x = 0, 100, 200, 300 and 400 m; the 400 m span is what the
    // picture-settings test scales.
    for (int i = 0; i < 5; ++i) p.stations.push_back(sectionStation("St" + std::to_string(i + 1), 100.0 * i));
    return p;
}

// Prompts that answer from the test and remember what they were asked.
struct Answers {
    QString text;  // the input box's answer
    // Consumed from the front by takeFirst, one per question; once the list is empty, every later
    // question gets `text`.
    QStringList texts;  // answers given first, one per question
    QString fileName;
    bool cancel = false;
    // `asked` records each question as "caption|prompt"; `warned` records each warning as "title:
    // reason".
    QStringList asked, warned;

    // The lambdas capture `this`, so this Answers object must outlive any view that holds the
    // returned prompts; the fixture's member does.
    app::SectionPrompts prompts() {
        app::SectionPrompts p;
        p.askText = [this](const QString& caption, const QString& prompt, const QString&) -> std::optional<QString> {
            asked << caption + "|" + prompt;
            // A cancelled question is still recorded in `asked` before it returns no answer.
            if (cancel) return std::nullopt;
            if (!texts.isEmpty()) return texts.takeFirst();
            return text;
        };
        // Saving and opening both answer with the same fileName, so one field drives either kind
        // of file choice.
        p.askSaveName = [this](const QString&, const QString&) { return fileName; };
        p.askOpenName = [this](const QString&, const QString&) { return fileName; };
        p.warn = [this](const QString& title, const QString& why) { warned << title + ": " + why; };
        return p;
    }
};

class SectionViews : public ::testing::Test {
protected:
    // application() comes first, because widgets need the application object. The settings path
    // then points into the temp folder, so options the views save go to its telvor1d.in.
    SectionViews() {
        application();
        qputenv(SettingsPathVariable, QByteArray::fromStdString(dir.file("telvor1d.in")));
        // The station computer only counts its calls, so no real computation runs when the session
        // recomputes a station.
        session.setStationComputer([this](ProfileData&, int) { ++recomputes; });
        session.replaceProfile(sectionProfile());
    }
    // Clears the variable so later tests do not write into this fixture's temp folder.
    ~SectionViews() override { qunsetenv(SettingsPathVariable); }

    template <class View>
    void show(View& v) {
        v.setPrompts(answers.prompts());
        v.resize(900, 450);
        v.show();
        v.grab();  // paints, so the view knows where things are
    }
    // Reads through the session each time, so it shows the state after edits, drags and Undo.
    const StationData& station(int i) const { return session.profile().stations[static_cast<std::size_t>(i)]; }

    TempDir dir;
    Session session;
    Answers answers;
    int recomputes = 0;
};

// Only visible actions are listed and separators become "-", so a menu is compared against what a
// user would see.
QStringList captions(const QMenu& m) {
    QStringList out;
    for (QAction* a : m.actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// --- Pseudo-section ------------------------------------------------------------------------

TEST_F(SectionViews, PseudoSectionDoubleClickOpensTheMenuOnlyBesideTheImage) {
    app::TPseudoSection v(session, 0, 1);
    show(v);
    const QRectF plot = v.placed().plot;
    ASSERT_TRUE(v.placed().filled);
    // Region 0 is the plot itself, and 1 to 4 are the margins left, right, above and below it.
    // Only a double click in a margin opens the menu.
    const struct {
        QPointF at;
        int region;
        bool menu;
    } cases[] = {
        {plot.center(), 0, false},
        {QPointF(plot.left() - 20, plot.center().y()), 1, true},
        {QPointF(plot.right() + 40, plot.center().y()), 2, true},
        {QPointF(plot.center().x(), plot.top() - 30), 3, true},
        {QPointF(plot.center().x(), plot.bottom() + 20), 4, true},
    };
    for (const auto& c : cases) {
        // Hiding the menu first makes its visibility after the click depend on this case alone.
        v.menu()->hide();
        // The move comes before the double click, so the view has seen the mouse at this point
        // when the click arrives.
        QTest::mouseMove(&v, c.at.toPoint());
        QTest::mouseDClick(&v, Qt::LeftButton, {}, c.at.toPoint());
        EXPECT_EQ(v.MouseRegion(), c.region) << c.region;
        EXPECT_EQ(v.menu()->isVisible(), c.menu) << c.region;
    }
    v.menu()->hide();
}

TEST_F(SectionViews, PseudoSectionMenuInOrderWithItsMarksAndARightClickOpensIt) {
    app::TPseudoSection v(session, 0, 1);
    show(v);
    // A right click inside the plot opens the menu, although a double click there does not.
    QTest::mouseClick(&v, Qt::RightButton, {}, v.placed().plot.center().toPoint());
    ASSERT_TRUE(v.menu()->isVisible());
    // The last caption is built from the profile's long name for kind 1, so the expected list
    // follows the profile's labels.
    EXPECT_EQ(captions(*v.menu()),
              QStringList({"Setup", "Print preview", "Log data scale", "Smooth image", "Display labels",
                           "Display ColorBar", "Save XYZ file", "Save picture", "-", "Apparent resistivity display",
                           qs(session.profile().labels().longNames[1]) + " display"}));
    // With a fresh settings file, the colour bar is shown and kind 0 is the ticked kind.
    EXPECT_TRUE(v.menuAction("Display ColorBar")->isChecked());
    EXPECT_TRUE(v.menuAction("Apparent resistivity display")->isChecked());
    v.menu()->hide();
}

TEST_F(SectionViews, PseudoSectionLogScaleIsRefusedForARangeWithNonPositiveValues) {
    const struct {
        int kind;
        bool accepted;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        app::TPseudoSection v(session, c.kind, 1);
        show(v);
        // Turning the scale off first makes the trigger below a request to turn it on.
        v.setLogScale(false);
        v.grab();
        ASSERT_FALSE(v.menuAction("Log data scale")->isChecked());
        v.menuAction("Log data scale")->trigger();
        v.grab();
        EXPECT_EQ(v.LogScale(), c.accepted) << c.kind;
        // The check mark is read after the menu has popped up, as it appears to a user.
        v.menu()->popup(QPoint());
        EXPECT_EQ(v.menuAction("Log data scale")->isChecked(), c.accepted) << c.kind;
        v.menu()->hide();
    }
}

TEST_F(SectionViews, PseudoSectionClickOnAMarkerOrADataPointSelectsItsStation) {
    app::TPseudoSection v(session, 0, 1);
    show(v);
    const auto& l = v.placed();
    // One marker for each of the five stations.
    ASSERT_EQ(l.markStations.size(), 5u);
    // Station 3 and then station 1, so each click moves the current station to a new one.
    for (int i : {3, 1}) {
        // A marker sits at the plot's left edge plus its pixel offset, three pixels above the
        // plot's top.
        const QPoint marker(static_cast<int>(std::round(l.plot.left() + l.markPixels[static_cast<std::size_t>(i)])),
                            static_cast<int>(l.plot.top() - 3));
        QTest::mouseClick(&v, Qt::LeftButton, {}, marker);
        EXPECT_EQ(session.currentStation(), l.markStations[static_cast<std::size_t>(i)]);
    }
    // The deepest point of the last station.
    const dVertex3d& d = l.engine.Vertices[static_cast<std::size_t>(l.engine.PointCount - 1)];
    // The vertex's raw coordinates are mapped through the layout's axes and shifted by the plot's
    // top-left corner to get widget pixels.
    const QPointF px = l.plot.topLeft() + QPointF(l.axes.px(d.RawX), l.axes.py(d.RawY));
    QTest::mouseClick(&v, Qt::LeftButton, {}, px.toPoint());
    // Index 4 is the fifth and last station, the one the chosen vertex belongs to.
    EXPECT_EQ(session.currentStation(), 4);
}

TEST_F(SectionViews, PseudoSectionCursorTextGivesPositionAndAbscissa) {
    app::TPseudoSection v(session, 0, 1);
    show(v);
    QString said;
    QObject::connect(&v, &app::TPseudoSection::cursorTextChanged, [&](const QString& t) { said = t; });
    const QRectF plot = v.placed().plot;
    // The left edge of the plot at mid-height is over station 0 at x = 0, so the first word is
    // near 0 (within 2 m). The second word, the abscissa, is positive.
    QTest::mouseMove(&v, QPoint(static_cast<int>(plot.left()), static_cast<int>(plot.center().y())));
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said, v.CursorText());
    EXPECT_NEAR(said.section(' ', 0, 0).toDouble(), 0.0, 2.0);
    EXPECT_GT(said.section(' ', 1, 1).toDouble(), 0.0);
}

TEST_F(SectionViews, XyzExportHeaderHasFiveColumnsForApparentResistivityAndFourForAComponent) {
    const struct {
        int kind;
        const char* header;
    } cases[] = {{0, "X -Z -lg(Z) P lg(P)"}, {1, "X -Z -lg(Z) P"}};
    for (const auto& c : cases) {
        app::TPseudoSection v(session, c.kind, 1);
        show(v);
        answers.fileName = qs(dir.file("points" + std::to_string(c.kind)));  // the extension is added
        v.menuAction("Save XYZ file")->trigger();
        // The file is read back under the name with ".dat" added.
        std::ifstream in(dir.file("points" + std::to_string(c.kind) + ".dat"));
        std::string header, first;
        std::getline(in, header);
        std::getline(in, first);
        EXPECT_EQ(header, c.header);
        // The first data row has as many fields as the header names.
        EXPECT_EQ(QString::fromStdString(first).split(' ', Qt::SkipEmptyParts).size(),
                  QString(c.header).split(' ').size());
    }
    EXPECT_TRUE(answers.warned.isEmpty()) << answers.warned.join("\n").toStdString();
}

// A save into a folder that does not exist or over a read-only file says so,
// names the file and leaves the old file as it was.
TEST_F(SectionViews, FailedSavesNameTheFileAndLeaveTheOldOneIntact) {
    app::TPseudoSection ps(session, 0, 1);
    app::TModelSection ms(session, 0, 1);
    show(ps);
    show(ms);
    // The stem has no extension; SaveSection writes stem + ".sec", so the guarded file carries
    // that name.
    const std::string readOnlyStem = dir.file("kept");
    const struct {
        const char* what;
        std::function<void(const QString&)> save;
        std::string target;  // as asked for
        std::string written;  // the file that must stay
    } cases[] = {
        {"xyz, missing folder", [&](const QString&) { ps.menuAction("Save XYZ file")->trigger(); },
         dir.file("none/x.dat"), ""},
        {"xyz, read-only", [&](const QString&) { ps.menuAction("Save XYZ file")->trigger(); }, dir.file("ro.dat"),
         dir.file("ro.dat")},
        {"picture, read-only", [&](const QString&) { ps.menuAction("Save picture")->trigger(); }, dir.file("ro.png"),
         dir.file("ro.png")},
        {"model picture, missing folder", [&](const QString&) { ms.menuAction("Save picture")->trigger(); },
         dir.file("none/m.svg"), ""},
        {"section file, read-only", [&](const QString& name) {
             // SaveSection returns its result instead of warning, so its reason is copied into
             // `warned` to check it the same way as the menu saves.
             const IoResult r = ms.SaveSection(name);
             if (!r) answers.warned << qs(r.reason);
         },
         readOnlyStem, readOnlyStem + ".sec"},
    };
    for (const auto& c : cases) {
        answers.warned.clear();
        if (!c.written.empty()) {
            // Puts "old content" in place, then leaves only read permission, so the save must fail
            // against an existing file.
            dir.write(std::filesystem::path(c.written).filename().string(), "old content");
            QFile::setPermissions(qs(c.written), QFileDevice::ReadOwner | QFileDevice::ReadUser);
        }
        answers.fileName = qs(c.target);
        c.save(qs(c.target));
        ASSERT_EQ(answers.warned.size(), 1) << c.what;
        // The name the single warning must contain.
        const QString name = qs(c.written.empty() ? c.target : c.written);
        EXPECT_TRUE(answers.warned.first().contains(name)) << c.what << ": " << answers.warned.first().toStdString();
        if (!c.written.empty()) {
            EXPECT_EQ(TempDir::read(c.written), "old content") << c.what;
            // Gives the owner write permission again once the content has been checked.
            QFile::setPermissions(qs(c.written), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

TEST_F(SectionViews, PseudoSectionPictureSavesInEachFormat) {
    app::TPseudoSection v(session, 0, 1);
    show(v);
    // The format comes from each extension. More than 100 bytes shows that something beyond an
    // empty file was written.
    for (const char* name : {"p.svg", "p.png", "p.bmp"}) {
        answers.fileName = qs(dir.file(name));
        v.menuAction("Save picture")->trigger();
        EXPECT_GT(std::filesystem::file_size(dir.file(name)), 100u) << name;
    }
    EXPECT_TRUE(answers.warned.isEmpty());
}

TEST_F(SectionViews, OptionsAreKeptPerLayoutAndKind) {
    {
        // Kind 0 in layout 2: its keys sit under PS20. The scope ends the view before the settings
        // file is read.
        app::TPseudoSection v(session, 0, 2);
        show(v);
        v.menuAction("Display ColorBar")->trigger();
        v.menuAction("Display labels")->trigger();
    }
    QSettings ini(qs(dir.file("telvor1d.in")), QSettings::IniFormat);
    EXPECT_FALSE(ini.value("PS20/CBVisible").toBool());
    // "Display labels" is stored as drawgrid and comes back as request().dataPoints.
    EXPECT_TRUE(ini.value("PS20/drawgrid").toBool());
    app::TPseudoSection again(session, 0, 2);
    EXPECT_FALSE(again.request().colourBar);
    EXPECT_TRUE(again.request().dataPoints);
    // Another kind or another layout keeps the default colour bar, so the toggle reached only its
    // own group.
    app::TPseudoSection otherKind(session, 1, 2), otherLayout(session, 0, 3);
    EXPECT_TRUE(otherKind.request().colourBar);
    EXPECT_TRUE(otherLayout.request().colourBar);
}

// --- Model section ---------------------------------------------------------------------------

TEST_F(SectionViews, ModelSectionBoundaryDragsGoThroughTheChangePath) {
    // Left drags the depth of boundary 2, right the thickness of layer 1 above it.
    const struct {
        Qt::MouseButton button;
        double depth2;
        double thick1;
    } cases[] = {{Qt::LeftButton, 35.0, 25.0}, {Qt::RightButton, 35.0, 25.0}};
    for (const auto& c : cases) {
        session.replaceProfile(sectionProfile());
        app::TModelSection v(session, 0, 1);
        show(v);
        // 20 m right of station 2 (x = 200) is nearer to it than to station 3, so the drag belongs
        // to station 2.
        const double x = station(2).x + 20;
        const QPoint from = v.pixelOf(x, 20.0).toPoint();
        const QPoint to = v.pixelOf(x, 35.0).toPoint();
        // Metres per pixel, from the pixel distance of one metre of depth. It is the tolerance for
        // a pointer that can only land on whole pixels.
        const double perPixel = 1.0 / (v.pixelOf(x, 1.0).y() - v.pixelOf(x, 0.0).y());
        
        QTest::mouseMove(&v, from + QPoint(5, 0));  // a move to where the last view saw the mouse is not sent
        QTest::mouseMove(&v, from);
        EXPECT_EQ(v.HoverBoundary(), 2);
        QTest::mousePress(&v, c.button, {}, from);
        // A step halfway down, so the drag has a move before the final position.
        QTest::mouseMove(&v, QPoint(from.x(), (from.y() + to.y()) / 2));
        QTest::mouseMove(&v, to);
        QTest::mouseRelease(&v, c.button, {}, to);
        EXPECT_NEAR(station(2).depth[2], c.depth2, perPixel) << c.button;
        EXPECT_NEAR(station(2).thick[1], c.thick1, perPixel) << c.button;
        // The boundary above the dragged one stays at 10 m in both cases.
        EXPECT_DOUBLE_EQ(station(2).depth[1], 10.0);
        if (c.button == Qt::LeftButton) {
            EXPECT_DOUBLE_EQ(station(2).depth[3], 60.0);  // a depth keeps the layers below
        }
        EXPECT_EQ(session.currentStation(), 2);
        EXPECT_FALSE(session.dragInProgress());
        // Undo returning true shows that the whole drag went in as one recorded change; it puts
        // depth[2] back to 20.
        EXPECT_TRUE(session.Undo());  // the drag was recorded
        EXPECT_DOUBLE_EQ(station(2).depth[2], 20.0);
        EXPECT_DOUBLE_EQ(station(1).depth[2], 20.0);  // other stations stay
    }
}

TEST_F(SectionViews, ModelSectionHoverNamesStationAndLayer) {
    app::TModelSection v(session, 0, 1);
    show(v);
    const struct {
        double x, depth;
        int station, layer;
    } cases[] = {{0.0, 5.0, 0, 0}, {100.0, 15.0, 1, 1}, {310.0, 40.0, 3, 2}, {398.0, 59.0, 4, 2}};
    for (const auto& c : cases) {
        QTest::mouseMove(&v, v.pixelOf(c.x + 1, c.depth).toPoint());
        EXPECT_EQ(v.HoverStation(), c.station) << c.x;
        EXPECT_EQ(v.HoverLayer(), c.layer) << c.x;
        // The cursor text ends with the station and layer counted from 1.
        EXPECT_TRUE(v.CursorText().endsWith(QStringLiteral("station %1 layer %2").arg(c.station + 1).arg(c.layer + 1)))
            << v.CursorText().toStdString();
    }
}

TEST_F(SectionViews, ModelSectionDoubleClickEntersAValue) {
    const struct {
        const char* answer;
        double stored;
    } cases[] = {{"250", 250.0}, {"12,5", 12.5}, {"abc", 1000.0}, {"-3", 1000.0}};
    for (const auto& c : cases) {
        session.replaceProfile(sectionProfile());
        app::TModelSection v(session, 0, 1);
        show(v);
        answers.text = c.answer;
        answers.asked.clear();
        // 40 m at station 1 lies in layer 2 (20..60 m), whose resistivity is 1000.
        QTest::mouseDClick(&v, Qt::LeftButton, {}, v.pixelOf(station(1).x, 40.0).toPoint());
        // Exactly one question is asked, with this caption and prompt.
        EXPECT_EQ(answers.asked, QStringList({"Parameter value|Enter new"}));
        EXPECT_DOUBLE_EQ(station(1).params[0][2], c.stored) << c.answer;
    }
}

TEST_F(SectionViews, ModelSectionSetBottomKeepsTheRangeOfItsAnswer) {
    const struct {
        const char* answer;
        double bottom;
    } cases[] = {{"200000", 60.0}, {"150", 150.0}, {"abc", 60.0}, {"100000", 100000.0}};
    for (const auto& c : cases) {
        app::TModelSection v(session, 0, 1);
        show(v);
        answers.text = c.answer;
        v.menuAction("Set bottom")->trigger();
        v.grab();
        EXPECT_DOUBLE_EQ(v.MaxDepth(), c.bottom) << c.answer;
    }
}

TEST_F(SectionViews, ModelSectionMenuInOrderWithTheDrawModeTicked) {
    app::TModelSection v(session, 0, 1);
    show(v);
    // Choosing the contour mode through its menu item makes DrawMode 2: layered is 0, relief
    // ("[topo]") is 1, contour is 2 and smooth is 3.
    v.menuAction("Contour section")->trigger();
    // x = 5 is in the left margin, at half the 450-pixel height.
    const QPoint margin(5, 225);
    QTest::mouseMove(&v, margin);
    QTest::mouseDClick(&v, Qt::LeftButton, {}, margin);
    ASSERT_TRUE(v.menu()->isVisible());
    EXPECT_EQ(captions(*v.menu()),
              QStringList({"Log data scale", "-", "Display labels", "Display ColorBar", "Depth of investigation", "-", "Setup", "Print preview",
                           "Refresh section", "Save picture", "Output settings", "-", "Layered section",
                           "Layered section[topo]", "Contour section", "Smooth section", "-", "Carotage data", "-",
                           "Increase bottom", "Decrease bottom", "Set bottom", "-", "Resistivity display",
                           "Permebility display"}));
    EXPECT_TRUE(v.menuAction("Contour section")->isChecked());
    EXPECT_FALSE(v.menuAction("Layered section")->isChecked());
    EXPECT_EQ(v.DrawMode(), 2);
    v.menu()->hide();
}

TEST_F(SectionViews, ModelSectionWellListIsDrawnOnTheSection) {
    // A log of depth and value pairs whose deepest depth is 70 m.
    dir.write("w1.log", "0 10\n20 30\n70 20\n");
    // The well list names the log file, followed by a title line and a line of numbers for the
    // loader.
    dir.write("wells.crt", dir.file("w1.log") + "\nWell 1\n250 5 0 3 1 255\n");
    app::TModelSection v(session, 0, 1);
    show(v);
    answers.fileName = qs(dir.file("wells.crt"));
    v.menuAction("Carotage data")->trigger();
    v.grab();
    ASSERT_EQ(v.request().wells.size(), 1u);
    EXPECT_DOUBLE_EQ(v.request().shown.bottom, 70.0);  // the deeper log widens the range
    EXPECT_TRUE(answers.warned.isEmpty());
}

}  // namespace
}  // namespace telvor::test

namespace telvor::test {
namespace {

// Both sections of both examples in every mode, the wells of the re/im
// example on its model section. With TELVOR_SECTION_SHOTS set to a folder
// the pictures are kept there to be looked at.
class ExampleSections : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleSections, DrawEveryModeAndTheWells) {
    application();
    TempDir dir;
    qputenv(SettingsPathVariable, QByteArray::fromStdString(dir.file("telvor1d.in")));
    ProfileData p;
    // Opens the example named by the parameter with default start-model settings.
    ASSERT_TRUE(openProfile(example(GetParam()).toStdString(), p, StartModelSettings{}, {}, 0).ok);
    Session session;
    session.replaceProfile(std::move(p));
    // Makes station 5 the current station in every picture.
    session.SelectStation(5);
    const QString keep = qEnvironmentVariable("TELVOR_SECTION_SHOTS");
    const QString stem = QFileInfo(GetParam()).completeBaseName();
    // Saves through savePictureAs, checks that the file loads as an image, and copies it into
    // TELVOR_SECTION_SHOTS when that is set.
    auto save = [&](auto& view, const QString& name) {
        const QString file = qs(dir.file((name + ".png").toStdString()));
        ASSERT_TRUE(view.savePictureAs(file).ok) << name.toStdString();
        EXPECT_FALSE(QImage(file).isNull());
        if (!keep.isEmpty()) QImage(file).save(keep + "/" + name + ".png");
    };
    {
        // The pseudo-section is scoped, so it is gone before the model section is made.
        app::TPseudoSection ps(session, 0, 1);
        ps.resize(1000, 500);
        ps.grab();
        EXPECT_TRUE(ps.placed().filled);
        save(ps, stem + "_pseudo");
    }
    app::TModelSection ms(session, 0, 1);
    ms.resize(1000, 500);
    // Only the re/im example has a well file.
    if (QString(GetParam()).contains("reim")) {
        ASSERT_TRUE(ms.loadCarotage(example("wells_reim.crt")).ok);
        EXPECT_FALSE(ms.request().wells.empty());
    }
    const char* modes[] = {"layered", "relief", "contour", "smooth"};
    for (int m = 0; m < 4; ++m) {
        ms.setDrawMode(m);
        save(ms, stem + "_model_" + modes[m]);
        // The shown depth range keeps its bottom below its top in every mode.
        EXPECT_GT(ms.request().shown.bottom, ms.request().shown.top);
    }
    qunsetenv(SettingsPathVariable);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSections, ::testing::Values("profile_reim.tvd", "profile_modphase.tvx"));

}  // namespace
}  // namespace telvor::test

namespace telvor::test {
namespace {

// The command line saves the one section widget, in the mode asked for.
TEST(SectionScreenshots, CommandLineSavesTheSectionInItsMode) {
    application();
    TempDir dir;
    const QString out = qs(dir.file("section.png"));
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{"--show", "pseudo-section"}, 0},
        {{"--show", "model-section"}, 0},
        {{"--show", "model-section", "--mode", "smooth"}, 0},
        {{"--show", "model-section", "--mode", "wavy"}, 2},
    };
    for (const auto& c : cases) {
        // Removes the last case's picture, so a null image means this run wrote none.
        QFile::remove(out);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child process draw without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(SettingsPathVariable, qs(dir.file("telvor1d.in")));
        env.insert(app::UserSettingsVariable, qs(dir.file("user.ini")));
        p.setProcessEnvironment(env);
        // Runs the program named by TELVOR_DESKTOP on the example, with the case's options and a
        // screenshot target.
        p.start(TELVOR_DESKTOP, QStringList{example("profile_modphase.tvx")} + c.arguments + QStringList{"--screenshot", out});
        // Waits up to 30 s for the program to finish.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        const QImage shot(out);
        EXPECT_EQ(shot.isNull(), c.exitCode != 0) << c.arguments.join(' ').toStdString();
        if (!shot.isNull()) {
            EXPECT_EQ(shot.size(), QSize(1000, 500));
        }
    }
    // The settings path pointed into the temp folder, and no file appeared there.
    EXPECT_FALSE(QFileInfo::exists(qs(dir.file("telvor1d.in"))));  // a picture leaves the settings alone
}

}  // namespace
}  // namespace telvor::test

namespace telvor::test {
namespace {

// A bitmap through the picture settings: at 100 dpi the header says 3937
// pixels per metre, and the plot follows the scales.
TEST_F(SectionViews, PictureSettingsWriteTheResolutionAndFollowTheScales) {
    app::TModelSection v(session, 0, 1);
    show(v);
    app::PictureSettings& s = v.pictureSettings();
    // Automatic off makes the dpi and the two scales decide the bitmap's size.
    s.automatic = false;
    s.dpi = 100;
    s.horizontalScale = 50;
    s.verticalScale = 20;
    answers.fileName = qs(dir.file("scaled.bmp"));
    v.menuAction("Save picture")->trigger();
    ASSERT_TRUE(answers.warned.isEmpty()) << answers.warned.join("\n").toStdString();
    const QImage image(answers.fileName);
    // 100 dpi is 100 / 0.0254 ≈ 3937.0 dots per metre, stored as 3937.
    EXPECT_EQ(image.dotsPerMeterX(), 3937);
    EXPECT_EQ(image.dotsPerMeterY(), 3937);
    const std::string bytes = TempDir::read(dir.file("scaled.bmp"));
    ASSERT_GT(bytes.size(), 46u);
    // Assembles a little-endian 32-bit integer from four bytes, lowest byte first.
    const auto le32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                static_cast<unsigned char>(bytes[at + 3]) << 24);
    };
    EXPECT_EQ(le32(14), 40);  // the information header's size field
    // Offsets 38 and 42 are 14 + 24 and 14 + 28: the horizontal and vertical pixels-per-metre
    // fields of the 40-byte information header.
    EXPECT_EQ(le32(38), 3937);
    EXPECT_EQ(le32(42), 3937);
    // 400 m at 1:50 is 8 cm, 60 m at 1:20 is 3 cm; plus the room outside the plot.
    const QRectF plot = render::sectionPlotRect(QRectF(0, 0, 900, 450));
    // 8 cm at 100 dpi is 800 / 2.54 ≈ 314.96, rounded to 315 pixels, plus the view's width outside
    // the plot. The height works the same way: 300 / 2.54 ≈ 118.1, giving 118.
    EXPECT_EQ(image.width(), static_cast<int>(std::round(8 * 100 / 2.54)) + 900 - static_cast<int>(plot.width()));
    EXPECT_EQ(image.height(), static_cast<int>(std::round(3 * 100 / 2.54)) + 450 - static_cast<int>(plot.height()));
}

}  // namespace
}  // namespace telvor::test

namespace telvor::test {
namespace {

// A key chosen in the palette dialog changes the palette at once and the
// strip shows the palette's table across its width.
TEST(GradPaletteDialog, KeyButtonsEditThePaletteAndTheStripFollows) {
    application();
    const struct {
        int key;
        QColor colour;
        int stripColumn;  // of a strip 251 wide: the table entry of the key
    } cases[] = {{0, QColor(255, 0, 255), 0}, {2, QColor(10, 20, 30), 166}, {3, QColor(0, 0, 0), 250}};
    for (const auto& c : cases) {
        TGradPalette pal;
        app::Tgradfrmsetup d(pal);
        // The chooser answers with the case's colour and opens no dialog.
        d.setColourChooser([&](QColor) { return std::optional<QColor>(c.colour); });
        d.strip()->setFixedSize(251, 20);
        d.keyButton(c.key)->click();
        // The palette stores red in the low byte and blue in the third byte. For example, (10, 20,
        // 30) becomes 10 + 20·256 + 30·65536 = 1971210.
        const int bgr = c.colour.red() | c.colour.green() << 8 | c.colour.blue() << 16;
        EXPECT_EQ(pal.keys()[static_cast<std::size_t>(c.key)], bgr);
        const QImage strip = d.strip()->grab().toImage();
        // Row 10 is the middle of the 20-pixel strip.
        EXPECT_EQ(strip.pixelColor(c.stripColumn, 10), c.colour) << c.key;
    }
}

}  // namespace
}  // namespace telvor::test

namespace telvor::test {
namespace {

// The setup's Apply hands levels and user limits to the section; limits that
// make no range are not used.
TEST_F(SectionViews, SetupAppliesLevelsAndUserLimits) {
    app::TPseudoSection ps(session, 0, 1);
    app::TModelSection ms(session, 0, 1);
    show(ps);
    show(ms);
    const struct {
        const char* min;
        const char* max;
        bool used;
    } cases[] = {{"20", "400", true}, {"400", "20", false}, {"x", "400", true}};
    for (const auto& c : cases) {
        // New setup forms each round, for both views.
        auto psSetup = ps.makeSetup();
        auto msSetup = ms.makeSetup();
        EXPECT_EQ(psSetup->windowTitle(), "Pseudo-section setup");
        EXPECT_EQ(msSetup->windowTitle(), "Model-section setup");
        for (app::TSetupObjectsForm* f : {psSetup.get(), msSetup.get()}) {
            f->levels()->setValue(7);
            f->userLimits()->setChecked(true);
            f->userMin()->setText(c.min);
            f->userMax()->setText(c.max);
            // Applies the values without closing the form.
            f->applyValues();
        }
        for (const render::ScaleChoice& s : {ps.request().scale, ms.request().scale}) {
            EXPECT_EQ(s.range.has_value(), c.used) << c.min;
            if (s.range) {
                EXPECT_DOUBLE_EQ(s.range->max, 400.0);
            }
        }
        EXPECT_EQ(ps.request().levels, 7);
        EXPECT_EQ(ms.request().levels, 7);
    }
}

}  // namespace
}  // namespace telvor::test

// --- Setup of margins, fonts and the link to the pseudo-section ------------------------------

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/dialogs/picture_settings.hpp"
#include "app/dialogs/table_colors_dialog.hpp"
#include "app/editing/data_table.hpp"
#include "app/editing/table_form.hpp"
#include "app/shell/recent_files.hpp"
#include "core/util/text.hpp"

namespace telvor::test {
namespace {

// Runs `act` on the modal dialog of type D once it is open.
template <class D>
void whenModal(std::function<void(D*)> act) {
    // A zero-delay timer runs once the event loop turns again, which happens inside the modal
    // dialog's own loop. whenModal must therefore be called before the action that opens the
    // dialog.
    QTimer::singleShot(0, [act] {
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        // The assertion fails the test and returns from the timer's lambda without acting.
        ASSERT_NE(d, nullptr);
        act(d);
    });
}

void answerFontDialog(const QFont& font) {
    whenModal<QFontDialog>([font](QFontDialog* d) {
        d->setCurrentFont(font);
        d->accept();
    });
}

// Finds a push button by its exact caption, or returns nullptr.
QPushButton* buttonOf(QWidget& w, const QString& caption) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void click(QWidget* w) {
    // A failed assertion returns from this helper only; the caller goes on.
    ASSERT_NE(w, nullptr);
    // A check box answers on its indicator and text, not on the rest of its row.
    const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// Margins typed into the setup move the plot box in by as many pixels, and
// the margins and the chosen font come back in a new view of the same layout.
TEST_F(SectionViews, SetupMarginsAndFontsMoveThePlotAndAreKept) {
    const struct {
        const char* view;
        const char* fontButton;
        std::array<int, 4> margins;
    } cases[] = {{"pseudo", "Axis font ", {30, 10, 40, 5}},
                 {"model", "Marks font ", {0, 25, 100, 0}},
                 {"model", "ColorBar font ", {12, 0, 7, 33}}};
    for (const auto& c : cases) {
        const bool pseudo = std::string(c.view) == "pseudo";
        const QFont chosen(QStringLiteral("DejaVu Serif"), 13);
        auto plotOf = [&](QWidget& w) {
            return pseudo ? static_cast<app::TPseudoSection&>(w).placed().plot
                          : static_cast<app::TModelSection&>(w).plotRect();
        };
        {
            std::unique_ptr<QWidget> w;
            if (pseudo) w = std::make_unique<app::TPseudoSection>(session, 0, 1);
            else w = std::make_unique<app::TModelSection>(session, 0, 1);
            if (pseudo) show(static_cast<app::TPseudoSection&>(*w));
            else show(static_cast<app::TModelSection&>(*w));
            const QRectF before = plotOf(*w);
            // Sections of one layout share their settings group: start from what is there.
            const std::array<int, 4> old = pseudo ? static_cast<app::TPseudoSection&>(*w).margins()
                                                  : static_cast<app::TModelSection&>(*w).margins();
            auto setup = pseudo ? static_cast<app::TPseudoSection&>(*w).makeSetup()
                                : static_cast<app::TModelSection&>(*w).makeSetup();
            setup->show();
            for (int i = 0; i < 4; ++i) {
                // Focus, then select all, so the typed digits replace the old margin instead of
                // adding to it.
                setup->margin(i)->setFocus();
                setup->margin(i)->selectAll();
                QTest::keyClicks(setup->margin(i), QString::number(c.margins[static_cast<std::size_t>(i)]));
            }
            // Queued before the click below opens the font dialog.
            answerFontDialog(chosen);
            click(setup->button(c.fontButton));
            click(setup->button("Close"));
            // Painting lays the view out again with the new margins.
            w->grab();
            const QRectF after = plotOf(*w);
            // A left margin larger by d moves the plot's left edge right by d. The right and
            // bottom edges move in by the growth of their margins.
            EXPECT_DOUBLE_EQ(after.left() - before.left(), c.margins[0] - old[0]) << c.view;
            EXPECT_DOUBLE_EQ(after.top() - before.top(), c.margins[1] - old[1]) << c.view;
            EXPECT_DOUBLE_EQ(before.right() - after.right(), c.margins[2] - old[2]) << c.view;
            EXPECT_DOUBLE_EQ(before.bottom() - after.bottom(), c.margins[3] - old[3]) << c.view;
        }
        // Read after the view's scope has ended; both views of layout 1 and kind 0 store under
        // PS10.
        QSettings ini(qs(dir.file("telvor1d.in")), QSettings::IniFormat);
        EXPECT_EQ(ini.value("PS10/MarginLeft").toInt(), c.margins[0]) << c.view;
        EXPECT_EQ(ini.value("PS10/MarginBottom").toInt(), c.margins[3]) << c.view;
        if (pseudo) {
            app::TPseudoSection again(session, 0, 1);
            EXPECT_EQ(again.margins(), c.margins);
            EXPECT_EQ(again.axisFont().family(), chosen.family());
            EXPECT_EQ(again.axisFont().pointSize(), 13);
        } else {
            app::TModelSection again(session, 0, 1);
            EXPECT_EQ(again.margins(), c.margins);
            // For the ColorBar case, the chosen font is read back through axisFont().
            const QFont& f = std::string(c.fontButton) == "Marks font " ? again.marksFont() : again.axisFont();
            EXPECT_EQ(f.family(), chosen.family()) << c.fontButton;
            EXPECT_EQ(f.pointSize(), 13) << c.fontButton;
        }
    }
}

// "From Pseudo-section": taking the margins disables the own margins, taking
// the colour bar disables levels, user limits and the palette.
TEST_F(SectionViews, FromPseudoSectionBoxesDisableWhatTheyTake) {
    app::TModelSection v(session, 0, 1);
    show(v);
    const struct {
        bool margins, colourBar;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        auto setup = v.makeSetup();
        setup->show();
        if (c.margins) click(setup->fromPseudoMargins());
        if (c.colourBar) click(setup->fromPseudoColourBar());
        // User limits are checked first, so userMin's enabled state depends only on the colour-bar
        // box.
        if (!setup->userLimits()->isChecked()) click(setup->userLimits());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(setup->margin(i)->isEnabled(), !c.margins);
        EXPECT_EQ(setup->levels()->isEnabled(), !c.colourBar);
        EXPECT_EQ(setup->userLimits()->isEnabled(), !c.colourBar);
        EXPECT_EQ(setup->userMin()->isEnabled(), !c.colourBar);
        EXPECT_EQ(setup->button("Palette")->isEnabled(), !c.colourBar);
        EXPECT_TRUE(setup->button("Marks font ")->isEnabled());
        click(setup->button("Close"));
        // Closing the form puts both box states into the view.
        EXPECT_EQ(v.CommonMargins(), c.margins);
        EXPECT_EQ(v.JoinedLevelScale(), c.colourBar);
        // Back to the own values for the next case.
        v.setCommonMargins(false);
        v.setJoinedLevelScale(false);
    }
}

// The colour bar's band column of a painted view.
std::vector<QRgb> barColumn(QWidget& w, const QRectF& plot) {
    const QImage img = w.grab().toImage();
    std::vector<QRgb> out;
    // A column 12 pixels right of the plot's edge. Rows from two below the top to two above the
    // bottom keep the bar's frame out of the list.
    const int x = static_cast<int>(plot.right()) + 5 + 7;
    for (int y = static_cast<int>(plot.top()) + 2; y < static_cast<int>(plot.bottom()) - 1; ++y) out.push_back(img.pixel(x, y));
    return out;
}

// With "ColorBar" taken from the pseudo-section, a change of its levels or
// palette redraws the model section with the same bands; without, the model
// section keeps its own.
TEST_F(SectionViews, ModelSectionFollowsThePseudoSectionsScale) {
    for (const bool joined : {true, false}) {
        app::TPseudoSection ps(session, 0, 1);
        app::TModelSection ms(session, 0, 1);
        // Neither view saves, so this round's choices do not reach the next round's views through
        // the settings file.
        ps.setSavesOptions(false);
        ms.setSavesOptions(false);
        show(ps);
        show(ms);
        // Links the model section to this pseudo-section; the joined scale and common margins read
        // from it.
        ms.setPseudoSection(&ps);
        {
            auto setup = ms.makeSetup();
            setup->show();
            if (joined) click(setup->fromPseudoColourBar());
            click(setup->button("Close"));
        }
        // The pseudo-section's levels, then its palette's lowest colour.
        {
            auto setup = ps.makeSetup();
            setup->show();
            // Six levels, away from the default, so a joined model section must take the change to
            // match.
            setup->levels()->setValue(6);
            click(setup->button("Close"));
        }
        ps.grab();
        EXPECT_EQ(barColumn(ps, ps.placed().plot) == barColumn(ms, ms.plotRect()), joined) << joined;
        EXPECT_EQ(ms.drawnWithPseudoScale(), joined);
        {
            auto setup = ps.makeSetup();
            setup->show();
            // Queued before "Contours" opens the palette dialog. Key 0 becomes magenta, and the
            // dialog is accepted.
            whenModal<app::Tgradfrmsetup>([](app::Tgradfrmsetup* d) {
                d->setColourChooser([](QColor) { return std::optional<QColor>(QColor(255, 0, 255)); });
                d->keyButton(0)->click();
                d->accept();
            });
            click(setup->button("Contours"));
            click(setup->button("Close"));
        }
        ps.grab();
        const std::vector<QRgb> psBar = barColumn(ps, ps.placed().plot), msBar = barColumn(ms, ms.plotRect());
        EXPECT_EQ(psBar == msBar, joined) << joined;
        // Magenta in the model section's bar only when it draws with the pseudo-section's scale.
        EXPECT_EQ(std::count(msBar.begin(), msBar.end(), qRgb(255, 0, 255)) > 0, joined) << joined;
        EXPECT_TRUE(ms.request().pal == TGradPalette{}) << "the model section's own palette stays";
    }
}

// Permittivity has no pseudo-section of its own: the model section keeps its scale.
TEST_F(SectionViews, PermittivityKeepsItsOwnScaleWhenJoined) {
    app::TPseudoSection ps(session, 0, 1);
    // Kind 1 is linked and joined before it is first painted.
    app::TModelSection ms(session, 1, 1);
    ps.setSavesOptions(false);
    ms.setSavesOptions(false);
    show(ps);
    ms.setPseudoSection(&ps);
    ms.setJoinedLevelScale(true);
    show(ms);
    EXPECT_FALSE(ms.drawnWithPseudoScale());
}

// Stacked one above the other, with "Box margins" taken from the
// pseudo-section both plot boxes share their left and right edges.
TEST_F(SectionViews, CommonMarginsLineUpStackedPlotBoxes) {
    for (const bool common : {true, false}) {
        QWidget stack;
        // The layout reparents both sections to `stack`, so they are destroyed with it at the end
        // of each round.
        auto* column = new QVBoxLayout(&stack);
        auto* ps = new app::TPseudoSection(session, 0, 1);
        auto* ms = new app::TModelSection(session, 0, 1);
        ps->setSavesOptions(false);
        ms->setSavesOptions(false);
        column->addWidget(ps);
        column->addWidget(ms);
        // Explicit margins on the pseudo-section, which a common-margin model section takes over.
        ps->setMargins({40, 5, 60, 10});
        ms->setPseudoSection(ps);
        stack.resize(900, 800);
        stack.show();
        {
            auto setup = ms->makeSetup();
            setup->show();
            if (common) click(setup->fromPseudoMargins());
            click(setup->button("Close"));
        }
        stack.grab();
        // Each plot is mapped into the stack's coordinates, because the two widgets sit at
        // different places in the column.
        const QRectF a = QRectF(ps->mapTo(&stack, ps->placed().plot.topLeft().toPoint()), ps->placed().plot.size());
        const QRectF b = QRectF(ms->mapTo(&stack, ms->plotRect().topLeft().toPoint()), ms->plotRect().size());
        EXPECT_EQ(a.left() == b.left() && a.right() == b.right(), common) << a.left() << " " << b.left();
        // A later change of the pseudo-section's margins moves the model section too.
        ps->setMargins({10, 5, 20, 10});
        stack.grab();
        const QRectF c = QRectF(ps->mapTo(&stack, ps->placed().plot.topLeft().toPoint()), ps->placed().plot.size());
        const QRectF d = QRectF(ms->mapTo(&stack, ms->plotRect().topLeft().toPoint()), ms->plotRect().size());
        EXPECT_EQ(c.left() == d.left() && c.right() == d.right(), common);
    }
}

// Height of the first run of inked rows below the plot's tick marks: the
// bottom axis's tick labels.
int inkedRunBelow(const QImage& img, const QRectF& plot) {
    int first = -1, last = -1;
    // Starts six rows below the plot to pass the tick marks. A row counts as inked if any pixel
    // across the plot's width has a grey below 160.
    for (int y = static_cast<int>(plot.bottom()) + 6; y < img.height(); ++y) {
        bool ink = false;
        for (int x = static_cast<int>(plot.left()); x <= static_cast<int>(plot.right()) && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 160;
        if (ink && first < 0) first = y;
        if (ink) last = y;
        // Stops at the first blank row after ink. For example, inked rows 310..322 give 13, and a
        // picture without ink gives 0.
        if (!ink && first >= 0) break;
    }
    return first < 0 ? 0 : last - first + 1;
}

// The font size of the picture settings grows the saved picture's text and
// leaves the view as it was: saved at 0, 4 and 0 again, the first and the
// last agree and the middle one differs, with taller labels at the same size.
TEST_F(SectionViews, PictureFontSizeGrowsOnlyTheSavedPicture) {
    app::TModelSection v(session, 0, 1);
    v.setSavesOptions(false);
    show(v);
    // Automatic off, so the saved size follows the picture settings and is the same for all three
    // saves.
    v.pictureSettings().automatic = false;
    const QFont marks = v.marksFont(), axis = v.axisFont();
    std::vector<QImage> saved;
    // 0, then 4, then 0 again: saves 0 and 2 must match, which shows the middle save left no
    // trace.
    for (const int increment : {0, 4, 0}) {
        // Queued before "Output settings" opens the dialog; it sets the increment and accepts.
        whenModal<app::Tprntset>([increment](app::Tprntset* d) {
            d->fontSize()->setValue(increment);
            d->accept();
        });
        v.menuAction("Output settings")->trigger();
        EXPECT_EQ(v.pictureSettings().fontIncrement, increment);
        // The files are named font0, font1 and font2, after the number of pictures saved so far.
        answers.fileName = qs(dir.file("font" + std::to_string(saved.size()) + ".bmp"));
        v.menuAction("Save picture")->trigger();
        ASSERT_TRUE(answers.warned.isEmpty()) << answers.warned.join("\n").toStdString();
        saved.push_back(QImage(answers.fileName));
    }
    EXPECT_EQ(saved[0], saved[2]);
    EXPECT_NE(saved[0], saved[1]);
    // The plot keeps the size the scales give it; only the text grows.
    EXPECT_EQ(saved[1].size(), saved[0].size());
    // The plot rectangle of a picture the saved size, used to find where the bottom tick labels
    // start.
    const QRectF plot = render::sectionPlotRect(QRectF(QPointF(0, 0), QSizeF(saved[0].size())));
    EXPECT_GT(inkedRunBelow(saved[1], plot), inkedRunBelow(saved[0], plot));
    // The view's own fonts are unchanged by the saves.
    EXPECT_EQ(v.marksFont(), marks);
    EXPECT_EQ(v.axisFont(), axis);
}

// "Choose new ... index" is asked again until the answer is an index; the
// abscissa items show only for a kind with a table over both abscissas.
TEST_F(SectionViews, AbscissaIndexIsAskedUntilValid) {
    ProfileData p = sectionProfile();
    // Three values on the second abscissa, hence the prompt "from 1 to 3".
    p.altAxis = {1.0, 2.0, 3.0};
    session.replaceProfile(p);
    const struct {
        int abscissaKind;
        QStringList answers;
        int index;
        int questions;
    } cases[] = {{2, {"0", "7", "2"}, 1, 3}, {2, {"3,2"}, 2, 1}, {0, {}, 0, 0}};
    for (const auto& c : cases) {
        app::TPseudoSection v(session, 0, 1);
        v.setSavesOptions(false);
        show(v);
        v.setAbscissaKind({c.abscissaKind, 0, 0});
        // Pops the menu up, so the visibility and check marks are those a user would see.
        v.menu()->popup(QPoint(0, 0));
        QAction* frequency = v.menuAction("Set active Frequency");
        ASSERT_NE(frequency, nullptr);
        EXPECT_EQ(frequency->isVisible(), c.abscissaKind == 2);
        // VT vertical is ticked and "Set active VT" is disabled in both kinds.
        EXPECT_EQ(v.menuAction("VT vertical")->isChecked(), true);
        EXPECT_FALSE(v.menuAction("Set active VT")->isEnabled());
        v.menu()->hide();
        answers.asked.clear();
        answers.texts = c.answers;
        // The item is triggered only for the kind that shows it.
        if (c.abscissaKind == 2) frequency->trigger();
        EXPECT_EQ(v.AbscissaIndex(), c.index);
        EXPECT_EQ(answers.asked.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(answers.asked.front(), "Choose new Frequency index|Enter value from 1 to 3");
        }
    }
}

// Over a shown data point the tip gives its position, abscissa and value;
// over empty image nothing.
TEST_F(SectionViews, PseudoSectionTipShowsThePointUnderTheMouse) {
    app::TPseudoSection v(session, 0, 1);
    v.setSavesOptions(false);
    show(v);
    // Turns data points on, so the vertex below is drawn and gets a tip.
    v.setDataPoints(true);
    v.grab();
    const auto& L = v.placed();
    ASSERT_TRUE(L.filled);
    const dVertex3d& d = L.engine.Vertices[3];
    const QPoint at = (L.plot.topLeft() + QPointF(L.axes.px(d.RawX), L.axes.py(d.RawY))).toPoint();
    QHelpEvent over(QEvent::ToolTip, at, v.mapToGlobal(at));
    QApplication::sendEvent(&v, &over);
    // Each number is formatted with two digits and trimmed, as the tip shows it.
    const auto text = [](double x) { return QString::fromStdString(trimmed(formatNumber(2, true, x))); };
    EXPECT_EQ(QToolTip::text(), text(d.RawX) + " " + text(d.RawY) + " " + text(d.z));
    QToolTip::hideText();
    // Between two stations, halfway down: no point there.
    const QPoint empty = (L.plot.topLeft() + QPointF(L.axes.px(50.0), L.plot.height() / 2)).toPoint();
    QHelpEvent away(QEvent::ToolTip, empty, v.mapToGlobal(empty));
    QApplication::sendEvent(&v, &away);
    // An unaccepted event means the view gave no tip there.
    EXPECT_FALSE(away.isAccepted()) << "no tip over empty image";
    QToolTip::hideText();
}

// A station whose model top lies 5 m down (its elevation below the highest
// station): the cursor's depth is the axis value at the mouse, and the
// column's top edge is drawn at the pixel of that depth.
TEST_F(SectionViews, CursorDepthAgreesWithTheAxisAtAnElevatedStation) {
    ProfileData p = sectionProfile();
    StationData& s = p.stations[2];
    // With z = 5, DepthsFromThicknesses puts the top at 5 and the boundaries at 15, 25 and 65, so
    // 6 and 7.5 m lie in layer 1 and 40 m in layer 3, counted from 1.
    s.z = 5.0;
    DepthsFromThicknesses(s);
    session.replaceProfile(p);
    // The layered and relief modes.
    for (const int mode : {0, 1}) {
        app::TModelSection v(session, 0, 1);
        v.setSavesOptions(false);
        v.setDrawMode(mode);
        show(v);
        const StationData& st = station(2);
        ASSERT_DOUBLE_EQ(st.depth[0], 5.0);
        for (const double depth : {2.0, 6.0, 7.5, 40.0}) {
            const QPoint at = v.pixelOf(st.x, depth).toPoint();
            QTest::mouseMove(&v, at);
            const QStringList words = v.CursorText().split(' ');
            ASSERT_GE(words.size(), 2);
            // Within one pixel's depth of the value the axis puts there.
            const double perPixel = (v.MaxDepth() - v.MinDepth()) / v.plotRect().height();
            EXPECT_NEAR(words[1].toDouble(), depth, 1.5 * perPixel) << mode << " " << depth;
            if (depth < 5.0) {
                // Above the station's top at 5 m, the text holds only the position and the depth.
                EXPECT_EQ(words.size(), 2) << "above the station's top there is no layer";
            } else {
                EXPECT_EQ(words.mid(2).join(' '), "station 3 layer " + QString::number(depth < 15 ? 1 : 3)) << depth;
            }
        }
        // Above the drawn top edge the background, below it the first layer's colour.
        const QImage img = v.grab().toImage();
        // Three pixels above the top edge is background white; three below is the first layer's
        // colour.
        const QPoint top = v.pixelOf(st.x, 5.0).toPoint();
        EXPECT_EQ(img.pixelColor(top + QPoint(0, -3)), QColor(Qt::white)) << mode;
        EXPECT_NE(img.pixelColor(top + QPoint(0, 3)), QColor(Qt::white)) << mode;
    }
}

// "Table colors": every colour button, the font sample and the cell height
// reach the colours on "Ok"; "Default" brings the defaults back.
TEST_F(SectionViews, TableColoursDialogEditsTheColours) {
    const QColor picked(12, 200, 34);
    // One round per colour button. The field list below is in the same order as the button
    // indexes.
    for (int i = 0; i < 6; ++i) {
        app::Ttablecolors colors;
        app::TtblcolSetfrm d(colors);
        d.show();
        whenModal<QColorDialog>([picked](QColorDialog* c) {
            c->setCurrentColor(picked);
            c->accept();
        });
        click(d.colourButton(i));
        const QColor* fields[] = {&colors.Lock, &colors.Range, &colors.Free, &colors.Min, &colors.Max, &colors.Active};
        // Nothing is stored before Ok.
        EXPECT_NE(*fields[i], picked) << "nothing is stored before Ok";
        click(d.okButton());
        EXPECT_EQ(*fields[i], picked) << i;
        // Ok also closes the dialog.
        EXPECT_FALSE(d.isVisible());
    }
    app::Ttablecolors colors;
    {
        app::TtblcolSetfrm d(colors);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Table colors");
        answerFontDialog(QFont(QStringLiteral("DejaVu Serif"), 14));
        // A click on the sample opens the font dialog that answerFontDialog answers with 14 pt.
        click(d.fontSample());
        EXPECT_EQ(d.fontSample()->font().pointSize(), 14);
        d.cellHeight()->setValue(33);
        click(d.okButton());
    }
    EXPECT_EQ(colors.font.pointSize(), 14);
    EXPECT_EQ(colors.cellHeight, 33);
    {
        app::TtblcolSetfrm d(colors);
        d.show();
        EXPECT_EQ(d.cellHeight()->minimum(), 5);
        EXPECT_EQ(d.cellHeight()->maximum(), 50);
        // Default, then Ok, brings every value back to a default-constructed Ttablecolors,
        // compared through its text form.
        click(d.defaultButton());
        click(d.okButton());
    }
    EXPECT_EQ(colors.toText(), app::Ttablecolors{}.toText());
}

// The model table's "Options" opens the dialog and the table takes the colours.
TEST_F(SectionViews, ModelTableOptionsOpensTableColors) {
    // The table colours are kept in the user settings file, which points into the temp folder.
    qputenv(app::UserSettingsVariable, QByteArray::fromStdString(dir.file("user.ini")));
    {
        app::TTableForm form(session);
        form.show();
        // Queued before "Options" opens the dialog; it sets the cell height to 41 and presses Ok.
        whenModal<app::TtblcolSetfrm>([](app::TtblcolSetfrm* d) {
            d->cellHeight()->setValue(41);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        form.action("Options")->trigger();
        EXPECT_EQ(form.table()->colors().cellHeight, 41);
        // The table's rows take the new cell height at once.
        EXPECT_EQ(form.table()->rowHeight(0), 41);
    }
    // A new form reads 41 back from user.ini.
    app::TTableForm again(session);
    EXPECT_EQ(again.table()->colors().cellHeight, 41);
    qunsetenv(app::UserSettingsVariable);
}

}  // namespace
}  // namespace telvor::test

namespace telvor::test {
namespace {

// A font chosen in the setup reaches the picture: the axis and colour-bar
// fonts change the tick labels beside the plot, the marks font the layer
// values inside it.
TEST_F(SectionViews, SetupFontsReachThePicture) {
    const struct {
        const char* view;
        const char* fontButton;
        bool changesInside;
    } cases[] = {{"pseudo", "Axis font ", false}, {"model", "ColorBar font ", false}, {"model", "Marks font ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontButton);
        const bool pseudo = std::string(c.view) == "pseudo";
        std::unique_ptr<QWidget> w;
        if (pseudo) {
            // The raw view is handed to the unique_ptr before show, so it is destroyed at the end
            // of the round.
            auto* v = new app::TPseudoSection(session, 0, 1);
            v->setSavesOptions(false);
            w.reset(v);
            show(*v);
        } else {
            auto* v = new app::TModelSection(session, 0, 1);
            v->setSavesOptions(false);
            w.reset(v);
            show(*v);
        }
        // Taken before the font change, so the regions below are the same in both images.
        const QRectF plot = pseudo ? static_cast<app::TPseudoSection&>(*w).placed().plot
                                   : static_cast<app::TModelSection&>(*w).plotRect();
        const QImage before = w->grab().toImage();
        auto setup = pseudo ? static_cast<app::TPseudoSection&>(*w).makeSetup()
                            : static_cast<app::TModelSection&>(*w).makeSetup();
        setup->show();
        answerFontDialog(QFont(QStringLiteral("DejaVu Serif"), 16));
        click(setup->button(c.fontButton));
        click(setup->button("Close"));
        const QImage after = w->grab().toImage();
        // Shrunk by two pixels on each side to leave the plot's frame out.
        const QRect inside = plot.toAlignedRect().adjusted(2, 2, -2, -2);
        EXPECT_EQ(after.copy(inside) != before.copy(inside), c.changesInside);
        // The marks font changes the inside only, so the bar and axis checks do not apply to it.
        if (std::string(c.fontButton) == "Marks font ") continue;
        // The colour bar's labels right of the plot change with the font.
        const QRect bar(static_cast<int>(plot.right()) + 2, static_cast<int>(plot.top()),
                        after.width() - static_cast<int>(plot.right()) - 2, static_cast<int>(plot.height()));
        EXPECT_NE(after.copy(bar), before.copy(bar));
        EXPECT_GT(inkedRunBelow(after, plot), inkedRunBelow(before, plot));
    }
}

// A kind with a table over both abscissas: "Frequency vertical" draws
// against the second abscissa with the highest frequency at the top, "Set
// active VT" picks the column shown, "VT vertical" returns to the square
// root of the period. A kind with one row draws against the period whatever
// was chosen.
TEST_F(SectionViews, AbscissaChoiceReachesTheVerticalAxis) {
    ProfileData p = sectionProfile();
    // Four values on the second abscissa, falling from 1000 to 1.
    p.altAxis = {1000.0, 100.0, 10.0, 1.0};
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        StationData& s = p.stations[i];
        // Four rows for each station, so kind 0 becomes a table over both abscissas.
        s.rowMarkers = {0, 1, 2, 3};
        s.observed[0].assign(4, arofdouble(8));
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t j = 0; j < 8; ++j) s.observed[0][r][j] = 20.0 + 30.0 * static_cast<double>(r) + (j % 2 ? 200.0 : 0.0) + 5.0 * static_cast<double>(i);
    }
    session.replaceProfile(p);
    app::TPseudoSection v(session, 0, 1);
    v.setSavesOptions(false);
    show(v);
    // Paints, then returns the axis value at the plot's top (0) and at its bottom (the plot's
    // height).
    const auto axisEnds = [&] {
        v.grab();
        const auto& L = v.placed();
        EXPECT_TRUE(L.filled);
        return std::pair(L.axes.yAt(0), L.axes.yAt(L.plot.height()));
    };
    const auto expectEnds = [&](double top, double bottom) {
        const auto ends = axisEnds();
        // A tolerance relative to the top value, so it holds for periods near 0.01 and for the
        // second abscissa near 1000.
        EXPECT_NEAR(ends.first, top, 1e-9 * top);
        EXPECT_NEAR(ends.second, bottom, 1e-9 * top);
    };
    v.setAbscissaKind({0, 0, 0});
    // The choice is stored as 1, but a kind with one row still draws against the period.
    v.menuAction("Frequency vertical")->trigger();
    EXPECT_EQ(v.AbscissaChoice(), 1);
    expectEnds(p.periods.front(), p.periods.back());  // one row: the period

    v.setAbscissaKind({2, 0, 0});
    // The second abscissa's first value, 1000, is at the top and its last, 1, at the bottom.
    expectEnds(1000.0, 1.0);
    const QImage first = v.grab().toImage();
    // The answer "2" picks index 1, counted from 0.
    answers.texts = {"2"};
    v.menuAction("Set active VT")->trigger();
    EXPECT_EQ(v.AbscissaIndex(), 1);
    EXPECT_NE(v.grab().toImage(), first) << "another column of the table";
    v.menuAction("VT vertical")->trigger();
    // Back to the period's first and last values at the top and bottom.
    expectEnds(p.periods.front(), p.periods.back());
}

}  // namespace
}  // namespace telvor::test
