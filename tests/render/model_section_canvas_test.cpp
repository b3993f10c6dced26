// The kept model-section picture after an edit must be the picture painted
// whole from the edited models, pixel for pixel, in every drawing mode.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <QImage>

#include "core/graphics/well_logs.hpp"
#include "render/model_section_canvas.hpp"
#include "render/section_pictures.hpp"

namespace telvor::render {

namespace {

// Stations whose tops, thicknesses and values vary along the profile, so
// blocks, borders, labels, contour bands and smooth quads all differ between
// neighbours; values lie within 2 .. 400.
ProfileData varyingProfile(int stations = 14, int layers = 6) {
    ProfileData p;
    for (int s = 0; s < stations; ++s) {
        StationData st;
        st.name = std::to_string(s + 1);
        // Spacing is 12 plus s % 3, so station gaps are uneven (12, 13, 14, 10, ...), and columns
        // differ in width.
        st.x = 12.0 * s + (s % 3);
        double d = 2.0 + 1.5 * std::sin(0.5 * s);
        for (int l = 0; l < layers; ++l) {
            st.depth.push_back(d);
            // Each thickness is 3 + l + cos(...), at least 2 + l, so depths strictly increase down
            // every station.
            d += 3.0 + l + std::cos(0.3 * s + l);
            // Even layers are scaled by 4 and odd ones by 0.2, so neighbouring layers contrast.
            // The formula alone stays between round(20·0.4·0.2) = 2 and 20·1.6·4 = 128.
            st.params[0].push_back(std::round(20.0 * (1.0 + 0.6 * std::sin(0.8 * l + 0.4 * s)) * (l % 2 ? 0.2 : 4.0)));
            st.params[1].push_back(2.0 + l);
        }
        st.params[0][0] = 2.0 + (s == 0 ? 0.0 : 1.0);  // keeps the range's low end at station 0 only
        // Layer 1 is odd, so its formula value is at most 6.4, and 400 lies far above anything
        // else.
        st.params[0][1] = s == 1 ? 400.0 : std::min(st.params[0][1], 350.0);  // the high end at station 1
        // The station elevation follows the model top, so moving depth[0] moves the relief as
        // well.
        st.z = st.depth.front();
        st.paramPresent = {true, true};
        p.stations.push_back(std::move(st));
    }
    return p;
}

// One change to apply to the profile; wholePicture is the expected refusal of
// ModelSectionCanvas::update.
struct Edit {
    const char* what;
    int station;  // -1: the last
    int layer;
    double value;       // the new resistivity, or with `depth` the new boundary depth
    bool depth;         // move the layer's top boundary instead
    bool wholePicture;  // the edit changes the level scale: no partial repaint
};

// The last two edits leave the 2 .. 400 range of varyingProfile (900 and 0.5), so the colour
// levels change and update must refuse. The others stay inside it.
const Edit Edits[] = {
    {"value in the middle", 7, 2, 123.0, false, false},
    {"value at the first station", 0, 3, 77.0, false, false},
    {"value at the last station", -1, 0, 9.0, false, false},
    {"boundary in the middle", 6, 3, 13.5, true, false},
    {"model top under the relief", 5, 0, 4.2, true, false},
    {"value beyond the old range", 9, 4, 900.0, false, true},
    {"value below the old range", 3, 2, 0.5, false, true},
};

void apply(ProfileData& p, const Edit& e) {
    // A negative station selects the last one, index 13 for the default 14 stations.
    StationData& st = p.stations[static_cast<std::size_t>(e.station < 0 ? static_cast<int>(p.stations.size()) - 1 : e.station)];
    if (e.depth)
        st.depth[static_cast<std::size_t>(e.layer)] = e.value;
    else
        st.params[0][static_cast<std::size_t>(e.layer)] = e.value;
}

// Only a's size is walked, so both images must be the same size; every test builds them from the
// same area.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Indexed by rq.mode, 0 .. 3.
const char* const ModeNames[] = {"layered", "relief", "contour", "smooth"};

}  // namespace

// For each mode and edit the test paints, applies the edit and tries update. A refused update must
// leave the picture untouched before it is painted whole. The result is then compared with a
// picture painted from scratch by a fresh canvas.
TEST(ModelSectionCanvas, EditedPictureEqualsTheWholePictureOfTheEditedModels) {
    const QRectF area(0, 0, 900, 420);
    for (int mode = 0; mode < 4; ++mode) {
        for (const Edit& e : Edits) {
            SCOPED_TRACE(std::string(ModeNames[mode]) + ", " + e.what);
            ProfileData p = varyingProfile();
            ModelSectionRequest rq;
            rq.mode = mode;
            // The view keeps the depth range while models change.
            rq.minDepth = 0.0;
            rq.maxDepth = 60.0;
            ModelSectionCanvas canvas;
            QImage kept(area.size().toSize(), QImage::Format_RGB32);
            ASSERT_EQ(canvas.paint(kept, area, p, rq), "");
            // QImage is implicitly shared, and writing to kept detaches it, so before keeps the
            // pixels from before the edit.
            const QImage before = kept;

            apply(p, e);
            // true means the canvas repainted only part of kept; lastRepaint then lists the
            // rectangles it painted.
            const bool partial = canvas.update(kept, area, p, rq);
            EXPECT_EQ(partial, !e.wholePicture);
            if (!partial) {
                EXPECT_EQ(kept, before) << "a refused update leaves the picture alone";
                canvas.paint(kept, area, p, rq);
            } else {
                ASSERT_FALSE(canvas.lastRepaint().empty());
                // Only the plot is painted again, and not all of it.
                const QRect plot = sectionPlotRect(area).toAlignedRect().adjusted(0, 0, 1, 1);
                int painted = 0;
                for (const QRect& r : canvas.lastRepaint()) {
                    EXPECT_TRUE(plot.contains(r));
                    painted += r.width() * r.height();
                }
                EXPECT_LT(painted, plot.width() * plot.height() / 2);
            }

            // A new request carries only the mode and depth range, so nothing paint wrote into rq
            // reaches the reference picture.
            ModelSectionRequest fresh;
            fresh.mode = mode;
            fresh.minDepth = rq.minDepth;
            fresh.maxDepth = rq.maxDepth;
            QImage whole(area.size().toSize(), QImage::Format_RGB32);
            ModelSectionCanvas().paint(whole, area, p, fresh);
            // Without a visible change, equal pictures would prove nothing about the update.
            EXPECT_NE(whole, before) << "the edit shows";
            EXPECT_EQ(differingPixels(kept, whole), 0);
        }
    }
}

// Edits on stations 2, 3 and 11 must all be repainted in one update, and an update with no change
// succeeds while painting nothing.
TEST(ModelSectionCanvas, SeveralEditedStationsAndAnUnchangedOneAreFound) {
    const QRectF area(0, 0, 700, 380);
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(ModeNames[mode]);
        ProfileData p = varyingProfile();
        ModelSectionRequest rq;
        rq.mode = mode;
        rq.minDepth = 0.0;
        rq.maxDepth = 60.0;
        ModelSectionCanvas canvas;
        QImage kept(area.size().toSize(), QImage::Format_RGB32);
        canvas.paint(kept, area, p, rq);
        // Nothing changed: nothing painted.
        ASSERT_TRUE(canvas.update(kept, area, p, rq));
        EXPECT_TRUE(canvas.lastRepaint().empty());

        p.stations[2].params[0][1] = 150.0;
        // A boundary move at station 3, next to the value edit at station 2, so two neighbouring
        // columns change together.
        p.stations[3].depth[2] += 1.0;
        p.stations[11].params[0][4] = 33.0;
        ASSERT_TRUE(canvas.update(kept, area, p, rq));
        QImage whole(area.size().toSize(), QImage::Format_RGB32);
        ModelSectionCanvas().paint(whole, area, p, rq);
        EXPECT_EQ(differingPixels(kept, whole), 0);
    }
}

TEST(ModelSectionCanvas, WellsOverAnEditedColumnArePaintedAgainOverIt) {
    const QRectF area(0, 0, 800, 400);
    // The well sits at station 7's x + 2 with half-width 3, so it overlaps the edited column and
    // must be painted again over the repainted blocks.
    for (const int kind : {0, 2}) {  // a curve, a strip
        SCOPED_TRACE(kind);
        ProfileData p = varyingProfile();
        ModelSectionRequest rq;
        rq.minDepth = 0.0;
        rq.maxDepth = 60.0;
        carotagedata w;
        w.displayKind = kind;
        w.position = p.stations[7].x + 2.0;
        w.halfWidth = 3.0;
        // Depth and value pairs from 4 to 40 m, inside the fixed 0 .. 60 m view.
        w.samples = {{4.0, 10.0}, {12.0, 80.0}, {25.0, 30.0}, {40.0, 55.0}};
        w.colorCodes = {0xFF, 0xFF00, 0xFF0000, 0xFF00FF};
        w.styleCodes = {0, 2, 4, 6};
        w.caption = "W1";
        w.curveColor = 0xFF;
        rq.wells = {w};
        ModelSectionCanvas canvas;
        QImage kept(area.size().toSize(), QImage::Format_RGB32);
        canvas.paint(kept, area, p, rq);
        p.stations[7].params[0][2] = 111.0;
        p.stations[7].depth[3] += 2.0;
        ASSERT_TRUE(canvas.update(kept, area, p, rq));
        QImage whole(area.size().toSize(), QImage::Format_RGB32);
        ModelSectionCanvas().paint(whole, area, p, rq);
        EXPECT_EQ(differingPixels(kept, whole), 0);
        // A new model top moves the well's column top: the whole picture.
        p.stations[7].depth[0] -= 0.5;
        EXPECT_FALSE(canvas.update(kept, area, p, rq));
    }
}

// A different level count, depth range, current station, narrower area or fewer stations each make
// update refuse.
TEST(ModelSectionCanvas, ChangedOptionsOrAreaNeedTheWholePicture) {
    const QRectF area(0, 0, 700, 380);
    const ProfileData p = varyingProfile();
    ModelSectionRequest rq;
    rq.minDepth = 0.0;
    rq.maxDepth = 60.0;
    ModelSectionCanvas canvas;
    QImage kept(area.size().toSize(), QImage::Format_RGB32);
    canvas.paint(kept, area, p, rq);
    ModelSectionRequest other = rq;
    other.levels = 7;
    EXPECT_FALSE(canvas.update(kept, area, p, other));
    other = rq;
    other.maxDepth = 40.0;
    EXPECT_FALSE(canvas.update(kept, area, p, other));
    other = rq;
    other.currentStation = 4;
    EXPECT_FALSE(canvas.update(kept, area, p, other));
    EXPECT_FALSE(canvas.update(kept, area.adjusted(0, 0, -10, 0), p, rq));
    ProfileData fewer = p;
    fewer.stations.pop_back();
    EXPECT_FALSE(canvas.update(kept, area, fewer, rq));
    // After all these refusals the original inputs still update, so a refusal does not replace
    // what the canvas remembers.
    EXPECT_TRUE(canvas.update(kept, area, p, rq));
}

TEST(ModelSectionCanvas, WholePictureMatchesTheOneOffPainting) {
    // The kept picture and paintModelSection on an antialiasing painter agree.
    const QRectF area(0, 0, 800, 400);
    const ProfileData p = varyingProfile();
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(ModeNames[mode]);
        ModelSectionRequest rq;
        rq.mode = mode;
        QImage kept(area.size().toSize(), QImage::Format_RGB32);
        ModelSectionCanvas().paint(kept, area, p, rq);
        QImage once(area.size().toSize(), QImage::Format_RGB32);
        once.fill(Qt::white);
        {
            QPainter painter(&once);
            painter.setRenderHint(QPainter::Antialiasing);
            // paintModelSection can write into its request (rq.shown is read back in other tests),
            // so it gets a copy.
            ModelSectionRequest same = rq;
            paintModelSection(painter, area, p, same);
        }
        EXPECT_EQ(differingPixels(kept, once), 0);
    }
}

}  // namespace telvor::render

namespace telvor::render {

// A changed font changes labels, names and the colour bar outside any one
// column: the kept picture is refused and painted whole with the new font,
// which then takes edits again.
TEST(ModelSectionCanvas, ChangedFontNeedsTheWholePicture) {
    const QRectF area(0, 0, 700, 380);
    const ProfileData p = varyingProfile();
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSize(12);
    // Pointers to members let one loop try each font field in turn.
    const struct {
        const char* name;
        std::optional<QFont> ModelSectionRequest::*font;
    } cases[] = {{"axis", &ModelSectionRequest::axisFont}, {"marks", &ModelSectionRequest::marksFont}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelSectionRequest rq;
        rq.minDepth = 0.0;
        rq.maxDepth = 60.0;
        ModelSectionCanvas canvas;
        QImage kept(area.size().toSize(), QImage::Format_RGB32);
        canvas.paint(kept, area, p, rq);
        const QImage before = kept;
        ModelSectionRequest chosen = rq;
        chosen.*c.font = serif;
        EXPECT_FALSE(canvas.update(kept, area, p, chosen));
        EXPECT_EQ(kept, before);
        canvas.paint(kept, area, p, chosen);
        EXPECT_NE(kept, before);
        // After painting whole with the serif font, the canvas accepts updates with that font
        // again, and switching back to the default font is refused once more.
        EXPECT_TRUE(canvas.update(kept, area, p, chosen));
        EXPECT_FALSE(canvas.update(kept, area, p, rq));
    }
}

}  // namespace telvor::render
