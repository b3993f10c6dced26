// The model-section view after an edit through the session: the picture it
// brings up to date in place is the picture a new view paints whole from the
// edited models, in every drawing mode, and only a level-scale change
// repaints it whole; with the depth-of-investigation line the edited
// station's depth is computed again (alone) and its line segments and faded
// area are part of the repaint.

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QtTest/QTest>

#include <cmath>

#include "app/sections/model_section_view.hpp"
#include "app/sections/section_view_common.hpp"
#include "app_test_support.hpp"
#include "core/editing/model_elements.hpp"
#include "support/temp_dir.hpp"

namespace telvor::test {
namespace {

// Tops and values that vary along the profile; resistivities 3 .. 300.
ProfileData redrawProfile() {
    ProfileData p;
    for (int i = 0; i < 16; ++i) {
        StationData s;
        s.name = std::to_string(i + 1);
        s.x = 10.0 * i;
        SetLayerCount(s, 5);
        for (int l = 0; l < 5; ++l) {
            s.params[0][static_cast<std::size_t>(l)] =
                std::round(30.0 * (1.0 + 0.5 * std::sin(0.9 * l + 0.35 * i)) * (l % 2 ? 0.3 : 3.0));
            s.params[1][static_cast<std::size_t>(l)] = 3.0 + l;
        }
        s.params[0][0] = i == 4 ? 3.0 : 10.0;
        s.params[0][1] = i == 9 ? 300.0 : std::min(s.params[0][1], 250.0);
        s.thick = {3.0 + std::sin(0.4 * i), 4.0, 6.0 + 2 * std::cos(0.3 * i), 8.0};
        DepthsFromThicknesses(s);
        s.paramPresent = {true, true};
        p.stations.push_back(std::move(s));
    }
    return p;
}

class SectionRedraw : public ::testing::Test {
protected:
    SectionRedraw() {
        application();
        qputenv(SettingsPathVariable, QByteArray::fromStdString(dir.file("telvor1d.in")));
        session.setStationComputer({});
        session.replaceProfile(redrawProfile());
    }
    ~SectionRedraw() override { qunsetenv(SettingsPathVariable); }

    std::unique_ptr<app::TModelSection> view(int mode) {
        auto v = std::make_unique<app::TModelSection>(session, 0, 1);
        v->setSavesOptions(false);
        v->setDrawMode(mode);
        v->resize(900, 450);
        return v;
    }

    // What a view made now paints, over the depth range `kept` holds.
    QImage paintedWhole(const app::TModelSection& kept, int mode) {
        auto fresh = view(mode);
        fresh->request().minDepth = kept.request().minDepth;
        fresh->request().maxDepth = kept.request().maxDepth;
        return fresh->grab().toImage();
    }

    TempDir dir;
    Session session;
};

struct Edit {
    const char* what;
    int station;
    int layer;
    double value;
    bool wholePicture;  // the value leaves the data range: the level scale changes
};

TEST_F(SectionRedraw, AnEditedStationRepaintsItsPartAsTheWholePictureWouldShowIt) {
    const Edit edits[] = {
        {"middle", 7, 2, 123.0, false},
        {"first station", 0, 3, 45.0, false},
        {"last station", 15, 1, 6.0, false},
        {"beyond the range", 11, 2, 2000.0, true},
    };
    const char* const modes[] = {"layered", "relief", "contour", "smooth"};
    for (int mode = 0; mode < 4; ++mode) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(modes[mode]) + ", " + e.what);
            session.replaceProfile(redrawProfile());
            auto v = view(mode);
            // The station is current before its value is typed, as a click makes it.
            session.SelectStation(e.station);
            const QImage before = v->grab().toImage();

            arofdouble values = session.profile().stations[static_cast<std::size_t>(e.station)].params[0];
            values[static_cast<std::size_t>(e.layer)] = e.value;
            ASSERT_TRUE(session.ApplyLayerChange(e.station, 0, EditMode::WChangeParam, values, e.layer, ChangeSource::Typed));
            const QImage after = v->grab().toImage();
            EXPECT_NE(after, before);
            EXPECT_EQ(v->canvas().lastRepaint().empty(), e.wholePicture);
            for (const QRect& r : v->canvas().lastRepaint()) EXPECT_LT(r.width(), v->width() / 4) << "a few columns only";
            EXPECT_EQ(after, paintedWhole(*v, mode));
        }
    }
}

TEST_F(SectionRedraw, ABoundaryDragFollowsEveryStepAndEndsAsTheWholePicture) {
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        session.replaceProfile(redrawProfile());
        auto v = view(mode);
        session.SelectStation(5);
        v->grab();
        arofdouble depths = session.profile().stations[5].depth;
        for (double d : {depths[2] + 0.7, depths[2] + 1.9, depths[2] - 0.6}) {
            depths[2] = d;
            session.ApplyLayerChange(5, 0, EditMode::WChangeDepth, depths, 2, ChangeSource::Drag);
            const QImage step = v->grab().toImage();
            EXPECT_FALSE(v->canvas().lastRepaint().empty());
            EXPECT_EQ(step, paintedWhole(*v, mode));
        }
        session.ApplyLayerChange(5, 0, EditMode::WChangeDepth, depths, 2, ChangeSource::DragRelease);
        EXPECT_EQ(v->grab().toImage(), paintedWhole(*v, mode));
    }
}

// The same models under a sounding set-up (spacings 10 and 20 m, 100 Hz ..
// 100 kHz), so every station has a depth of investigation; the stations sit
// at different elevations (model tops from 0 to 6 m).
ProfileData soundedProfile() {
    ProfileData p = redrawProfile();
    p.header = {0.0, 10.0, 20.0, 0.0};
    const int nf = 12;
    for (int i = 0; i < nf; ++i) p.periods.push_back(std::sqrt(1.0 / (1e5 * std::pow(1e-3, i / (nf - 1.0)))));
    p.freqParams = {arofdouble(nf, 1.0), arofdouble(nf, 8.0)};
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        StationData& s = p.stations[i];
        s.z = 3.0 + 3.0 * std::sin(0.5 * static_cast<double>(i));
        DepthsFromThicknesses(s);
        for (double& d : s.depth) d += s.z;
    }
    return p;
}

class SectionDoi : public SectionRedraw {
protected:
    // Deep enough that every station's line is inside the plot.
    static constexpr double Bottom = 90.0;
    std::unique_ptr<app::TModelSection> deepView(int mode, bool doi = true) {
        auto v = view(mode);
        v->setDepthOfInvestigation(doi);
        v->request().minDepth = 0.0;
        v->request().maxDepth = Bottom;
        return v;
    }
    QImage paintedWhole(int mode) { return deepView(mode)->grab().toImage(); }
};

TEST_F(SectionDoi, AnEditRecomputesOnlyItsStationAndRepaintsTheLineAsTheWholePictureWouldShowIt) {
    const Edit edits[] = {
        {"middle, conductive", 7, 1, 4.0, false},
        {"first station, resistive", 0, 2, 240.0, false},
        {"last station", 15, 3, 5.0, false},
    };
    const char* const modes[] = {"layered", "relief", "contour", "smooth"};
    for (int mode = 0; mode < 4; ++mode) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(modes[mode]) + ", " + e.what);
            session.replaceProfile(soundedProfile());
            auto v = deepView(mode);
            session.SelectStation(e.station);
            v->grab();
            const std::vector<DepthOfInvestigation> before = app::doiCacheOf(session).update(session.profile());
            for (const DepthOfInvestigation& d : before) {
                ASSERT_TRUE(d.ok);
                ASSERT_LT(d.standard, Bottom - 12.0) << "the line lies inside the plot";
            }
            arofdouble values = session.profile().stations[static_cast<std::size_t>(e.station)].params[0];
            values[static_cast<std::size_t>(e.layer)] = e.value;
            ASSERT_TRUE(session.ApplyLayerChange(e.station, 0, EditMode::WChangeParam, values, e.layer, ChangeSource::Typed));
            const QImage after = v->grab().toImage();
            EXPECT_EQ(app::doiCacheOf(session).computedLastCall(), 1) << "only the edited station";
            const DepthOfInvestigation now = app::doiCacheOf(session).update(session.profile())[static_cast<std::size_t>(e.station)];
            EXPECT_NE(now.standard, before[static_cast<std::size_t>(e.station)].standard) << "the edit moves its depth";
            EXPECT_FALSE(v->canvas().lastRepaint().empty());
            EXPECT_EQ(after, paintedWhole(mode));
        }
    }
}

TEST_F(SectionDoi, TheLineFollowsEachStationsModelTopAndFadesWhatLiesBelow) {
    session.replaceProfile(soundedProfile());
    auto on = deepView(0);
    const QImage lined = on->grab().toImage();
    const QImage plain = deepView(0, false)->grab().toImage();
    const std::vector<DepthOfInvestigation>& doi = app::doiCacheOf(session).update(session.profile());
    for (int s : {2, 6, 11}) {
        SCOPED_TRACE(s);
        const StationData& st = session.profile().stations[static_cast<std::size_t>(s)];
        const DepthOfInvestigation& d = doi[static_cast<std::size_t>(s)];
        // On the line, below the station's own top (not the profile's).
        const QPoint line = on->pixelOf(st.x, st.depth.front() + d.standard).toPoint();
        EXPECT_LT(qGray(lined.pixel(line)), 90) << "a dark line";
        EXPECT_GT(qGray(plain.pixel(line)), qGray(lined.pixel(line)));
        // Between the two depths the model is as without the line; below the
        // standard one it is lighter but keeps its hue.
        const double between = st.depth.front() + 0.5 * (d.standard + d.conservative);
        const QPoint above = on->pixelOf(st.x, between).toPoint();
        EXPECT_EQ(lined.pixel(above), plain.pixel(above));
        const QPoint below = on->pixelOf(st.x, st.depth.front() + d.standard + 8.0).toPoint();
        const QColor faded(lined.pixel(below)), model(plain.pixel(below));
        EXPECT_GT(faded.lightness(), model.lightness());
        EXPECT_LT(faded.lightness(), 245) << "still readable";
    }
}

TEST_F(SectionDoi, TheMenuItemSwitchesTheLineAndTheSettingsKeepIt) {
    session.replaceProfile(soundedProfile());
    QImage withLine;
    {
        auto v = deepView(0);
        v->setSavesOptions(true);
        v->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
        withLine = v->grab().toImage();
        // The menu from a double click in the left margin, as a user opens it.
        QTest::mouseDClick(v.get(), Qt::LeftButton, {}, QPoint(5, v->height() / 2));
        QAction* item = v->menuAction(QStringLiteral("Depth of investigation"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked()) << "on by default";
        v->menu()->setActiveAction(item);
        QTest::keyClick(v->menu(), Qt::Key_Return);
        EXPECT_FALSE(v->DepthOfInvestigation());
        const QImage without = v->grab().toImage();
        EXPECT_TRUE(v->canvas().lastRepaint().empty()) << "the whole picture";
        EXPECT_NE(without, withLine);
        EXPECT_EQ(without, deepView(0, false)->grab().toImage());
        v->menu()->close();
    }
    auto again = std::make_unique<app::TModelSection>(session, 0, 1);
    again->setSavesOptions(false);
    EXPECT_FALSE(again->DepthOfInvestigation()) << "read back from the settings";
}

}  // namespace
}  // namespace telvor::test
