// The model-section view after an edit through the session: the picture it
// brings up to date in place is the picture a new view paints whole from the
// edited models, in every drawing mode, and only a level-scale change
// repaints it whole.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "app/sections/model_section_view.hpp"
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

}  // namespace
}  // namespace telvor::test
