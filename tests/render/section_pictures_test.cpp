#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include <QImage>
#include <QPainter>

#include "core/graphics/model_section.hpp"
#include "core/graphics/pseudo_section.hpp"
#include "render/paint_helpers.hpp"
#include "render/picture_file.hpp"
#include "render/section_pictures.hpp"
#include "tests/support/temp_dir.hpp"

namespace telvor::render {

namespace {

StationData station(double x, const arofdouble& depth, const arofdouble& rho) {
    StationData s;
    s.name = "S" + std::to_string(static_cast<int>(x));
    s.x = x;
    s.depth = depth;
    s.z = depth.front();
    s.params = {rho, arofdouble(rho.size(), 5.0)};
    s.paramPresent = {true, true};
    return s;
}

ProfileData twoStations() {
    ProfileData p;
    p.stations = {station(0, {0, 5, 10}, {10, 1000, 50}), station(100, {0, 5, 10}, {10, 1000, 50})};
    return p;
}

QImage paintToImage(const std::function<void(QPainter&, const QRectF&)>& f, QSize size = {800, 400}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    f(p, QRectF(0, 0, size.width(), size.height()));
    return img;
}

}  // namespace

TEST(SectionPictures, LayeredModelSectionFillsBlocksWithTheirBandColours) {
    const ProfileData p = twoStations();
    ModelSection m;
    m.SetStations(p);
    for (int mode : {0, 3}) {
        ModelSectionRequest rq;
        rq.mode = mode;
        rq.labels = false;
        rq.border = false;
        std::string why;
        const QImage img = paintToImage([&](QPainter& painter, const QRectF& area) {
            why = paintModelSection(painter, area, p, rq);
        });
        EXPECT_TRUE(why.empty());
        const QRectF plot = sectionPlotRect(QRectF(0, 0, 800, 400));
        // Depth 0..10 (down to the half-space) fills the plot: 10 Ohm.m above 5 m, 1000 Ohm.m below.
        const QPoint upper = (plot.topLeft() + QPointF(plot.width() / 2, plot.height() / 4)).toPoint();
        const QPoint lower = (plot.topLeft() + QPointF(plot.width() / 2, plot.height() * 0.9)).toPoint();
        EXPECT_EQ(img.pixelColor(upper), toQColor(m.colourOf(10))) << "mode " << mode;
        EXPECT_EQ(img.pixelColor(lower), toQColor(m.colourOf(1000))) << "mode " << mode;
    }
}

TEST(SectionPictures, EmptySectionsSayWhy) {
    ProfileData p = twoStations();
    ModelSectionRequest rq;
    rq.parameter = 0;
    for (StationData& s : p.stations) s.paramPresent = {false, false};
    std::string why;
    paintToImage([&](QPainter& painter, const QRectF& area) { why = paintModelSection(painter, area, p, rq); });
    EXPECT_NE(why.find("resistivity"), std::string::npos);
    PseudoSectionRequest ps;
    paintToImage([&](QPainter& painter, const QRectF& area) { why = paintPseudoSection(painter, area, p, ps); });
    EXPECT_FALSE(why.empty());
}

TEST(SectionPictures, StripWellShowsItsUnitColours) {
    const ProfileData p = twoStations();
    test::TempDir dir;
    const int brown = 0x3C78AA;
    dir.write("w.log", "0 100 " + std::to_string(brown) + " 0\n10 100\n");
    ModelSectionRequest rq;
    ASSERT_TRUE(LoadCarotage(dir.write("w.crt", "w.log\nW\n50 10 2 0 1 0\n"), rq.wells));
    const QImage img = paintToImage([&](QPainter& painter, const QRectF& area) { paintModelSection(painter, area, p, rq); });
    const QRectF plot = sectionPlotRect(QRectF(0, 0, 800, 400));
    const QPoint mid = (plot.topLeft() + QPointF(plot.width() / 2, plot.height() / 2)).toPoint();
    EXPECT_EQ(img.pixelColor(mid), toQColor(brown));
}

TEST(SectionPictures, WellsDeeperThanTheModelsShowWholeWithTheirCaptions) {
    const ProfileData p = twoStations();  // models 0..10 m, stations at 0 and 100
    test::TempDir dir;
    dir.write("deep.log", "0 10\n8 20\n16 30\n");
    dir.write("strip.log", "0 100 255 0\n12 100\n");
    const auto picture = [&](const std::string& caption, ModelSectionRequest& rq) {
        EXPECT_TRUE(LoadCarotage(dir.write("w.crt", "deep.log\n" + caption + "\n50 10 0 0 1 0\nstrip.log\nS\n100 5 2 0 2 0\n"),
                                 rq.wells));
        return paintToImage([&](QPainter& painter, const QRectF& area) { paintModelSection(painter, area, p, rq); });
    };
    ModelSectionRequest rq;
    const QImage withCaption = picture("WELL", rq);
    EXPECT_EQ(rq.shown.bottom, 16);   // the 16 m log, not the models' 10 m
    EXPECT_EQ(rq.shown.right, 105);   // the strip at the last station, whole
    EXPECT_EQ(rq.shown.left, 0);
    EXPECT_EQ(rq.shown.top, 0);

    // The curve starts at the top edge: its caption still lands inside the plot.
    ModelSectionRequest bare;
    const QImage without = picture("", bare);
    const QRect plot = sectionPlotRect(QRectF(0, 0, 800, 400)).toAlignedRect();
    EXPECT_NE(withCaption.copy(plot), without.copy(plot));
}

TEST(SectionPictures, ConstantAndUserScales) {
    ProfileData p = twoStations();
    for (StationData& s : p.stations) s.params[1].assign(s.params[1].size(), 0.0);
    ModelSectionRequest rq;
    rq.parameter = 1;
    std::string why = "unset";
    const QImage constant =
        paintToImage([&](QPainter& painter, const QRectF& area) { why = paintModelSection(painter, area, p, rq); });
    EXPECT_TRUE(why.empty());
    // All permittivities 0: the colour bar is one band (labelled with the value), not a scale.
    const QRectF plot = sectionPlotRect(QRectF(0, 0, 800, 400));
    const int barX = static_cast<int>(plot.right()) + 12;
    EXPECT_EQ(constant.pixelColor(barX, static_cast<int>(plot.top()) + 5),
              constant.pixelColor(barX, static_cast<int>(plot.bottom()) - 5));

    // User limits above both 10 and 1000 Ohm.m put them in the lowest band; without, they differ.
    const QPoint upper = (plot.topLeft() + QPointF(plot.width() / 2, plot.height() / 4)).toPoint();
    const QPoint lower = (plot.topLeft() + QPointF(plot.width() / 2, plot.height() * 0.9)).toPoint();
    for (const bool limits : {false, true}) {
        rq = {};
        rq.labels = false;
        rq.border = false;
        if (limits) rq.scale.range = UserRange{1000, 100000};
        const QImage img =
            paintToImage([&](QPainter& painter, const QRectF& area) { paintModelSection(painter, area, p, rq); });
        EXPECT_EQ(img.pixelColor(upper) == img.pixelColor(lower), limits);
    }
}

TEST(PictureFile, WritesPngAndSvgAndRefusesWhatItCannotWrite) {
    test::TempDir dir;
    const auto paint = [](QPainter& p, const QRectF& area) { p.fillRect(area.adjusted(10, 10, -10, -10), Qt::red); };
    ASSERT_TRUE(savePicture(dir.file("a.png"), {60, 40}, paint));
    const QImage png(QString::fromStdString(dir.file("a.png")));
    EXPECT_EQ(png.size(), QSize(60, 40));
    EXPECT_EQ(png.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(png.pixelColor(2, 2), QColor(Qt::white));
    ASSERT_TRUE(savePicture(dir.file("a.svg"), {60, 40}, paint));
    EXPECT_NE(test::TempDir::read(dir.file("a.svg")).find("<svg"), std::string::npos);

    EXPECT_FALSE(savePicture(dir.file("a.txt"), {60, 40}, paint));
    EXPECT_FALSE(savePicture(dir.file("missing/a.png"), {60, 40}, paint));
    EXPECT_FALSE(savePicture(dir.file("b.png"), {0, 40}, paint));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2);  // no temporary files left behind
}

}  // namespace telvor::render

namespace telvor::render {

namespace {

// Five stations with apparent resistivity at eight frequencies (the periods'
// square roots ascending), values rising with depth and along the profile.
ProfileData soundings() {
    ProfileData p;
    for (int j = 0; j < 8; ++j) p.periods.push_back(0.01 * std::pow(1.6, j));
    p.dataPresent = {true, false, false};
    for (int i = 0; i < 5; ++i) {
        StationData s;
        s.name = "P" + std::to_string(i + 1);
        s.x = 100.0 * i;
        s.observed[0].assign(1, arofdouble(8));
        for (int j = 0; j < 8; ++j) s.observed[0][0][static_cast<std::size_t>(j)] = 50.0 + 10.0 * j + 5.0 * i;
        s.dataPresent[0] = true;
        p.stations.push_back(std::move(s));
    }
    return p;
}

// Height of the first run of inked rows below the plot's tick marks: the
// bottom axis's tick labels.
int tickLabelHeight(const QImage& img, const QRectF& plot) {
    int first = -1, last = -1;
    for (int y = static_cast<int>(plot.bottom()) + 6; y < img.height(); ++y) {
        bool ink = false;
        for (int x = static_cast<int>(plot.left()); x <= static_cast<int>(plot.right()) && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 160;
        if (ink && first < 0) first = y;
        if (ink) last = y;
        if (!ink && first >= 0) break;
    }
    return first < 0 ? 0 : last - first + 1;
}

QFont pointFont(const char* family, double points) {
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    return f;
}

}  // namespace

// The axis font reaches the tick labels of both sections: a larger font gives
// taller labels; no font draws the built-in one.
TEST(SectionFonts, TheAxisFontSizesTheTickLabels) {
    const ProfileData sounded = soundings();
    const ProfileData models = twoStations();
    const QRectF plot = sectionPlotRect(QRectF(0, 0, 800, 400));
    const auto paint = [&](bool pseudo, const std::optional<QFont>& font) {
        return paintToImage([&](QPainter& painter, const QRectF& area) {
            if (pseudo) {
                PseudoSectionRequest rq;
                rq.axisFont = font;
                EXPECT_EQ(paintPseudoSection(painter, area, sounded, rq), "");
            } else {
                ModelSectionRequest rq;
                rq.axisFont = font;
                EXPECT_EQ(paintModelSection(painter, area, models, rq), "");
            }
        });
    };
    for (const bool pseudo : {true, false}) {
        SCOPED_TRACE(pseudo ? "pseudo-section" : "model section");
        const QImage builtIn = paint(pseudo, std::nullopt);
        EXPECT_EQ(paint(pseudo, axisFont()), builtIn);
        const struct {
            double points;
            int minimumGain;  // pixels over the built-in labels' height
        } cases[] = {{8.25, 0}, {12, 3}, {16, 7}};
        int previous = 0;
        for (const auto& c : cases) {
            const int h = tickLabelHeight(paint(pseudo, pointFont("DejaVu Sans", c.points)), plot);
            EXPECT_GE(h, tickLabelHeight(builtIn, plot) + c.minimumGain) << c.points;
            EXPECT_GT(h, previous) << c.points;
            previous = h;
        }
    }
}

// The marks font reaches the layer values and station names; the colour
// bar follows the axis font.
TEST(SectionFonts, MarksAndColourBarFontsChangeTheirParts) {
    const ProfileData p = twoStations();
    const QRectF plot = sectionPlotRect(QRectF(0, 0, 800, 400));
    const auto paint = [&](const ModelSectionRequest& rq) {
        ModelSectionRequest copy = rq;
        return paintToImage([&](QPainter& painter, const QRectF& area) { paintModelSection(painter, area, p, copy); });
    };
    const QImage builtIn = paint({});
    const QRect inside = plot.toAlignedRect().adjusted(2, 2, -2, -2);
    const QRect above(0, 0, 800, static_cast<int>(plot.top()) - 1);
    // Right of the plot, level with it (the last station's name leans over the corner).
    const QRect bar(static_cast<int>(plot.right()) + 2, static_cast<int>(plot.top()),
                    800 - static_cast<int>(plot.right()) - 2, 400 - static_cast<int>(plot.top()));
    const struct {
        bool marks;
        bool changesInside, changesAbove, changesBar;
    } cases[] = {{true, true, true, false}, {false, false, true, true}};
    for (const auto& c : cases) {
        ModelSectionRequest rq;
        (c.marks ? rq.marksFont : rq.axisFont) = pointFont("DejaVu Serif", 12);
        const QImage img = paint(rq);
        EXPECT_EQ(img.copy(inside) != builtIn.copy(inside), c.changesInside) << c.marks;
        // Above the plot: the station names and the title.
        EXPECT_EQ(img.copy(above) != builtIn.copy(above), c.changesAbove) << c.marks;
        EXPECT_EQ(img.copy(bar) != builtIn.copy(bar), c.changesBar) << c.marks;
    }
}

// Against the frequency the axis runs from the highest frequency at the top
// to the lowest at the bottom, captioned "f, Hz"; the colours stay where the
// square root of the period put them (short periods are high frequencies).
TEST(SectionAbscissa, FrequencyAxisPutsTheHighestFrequencyAtTheTop) {
    const ProfileData p = soundings();
    const QRectF area(0, 0, 800, 400);
    const double fHigh = 1 / (p.periods.front() * p.periods.front());
    const double fLow = 1 / (p.periods.back() * p.periods.back());
    const struct {
        int abscissa;
        double top, bottom;
        const char* caption;
        const char* other;
    } cases[] = {{0, p.periods.front(), p.periods.back(), "VT, ", "f, Hz"}, {1, fHigh, fLow, "f, Hz", "VT, "}};
    std::vector<QImage> plots;
    test::TempDir dir;
    for (const auto& c : cases) {
        PseudoSectionRequest rq;
        rq.abscissa = c.abscissa;
        PseudoSectionLayout L;
        const QImage img =
            paintToImage([&](QPainter& painter, const QRectF& a) { paintPseudoSection(painter, a, p, rq, &L); });
        ASSERT_TRUE(L.filled);
        EXPECT_NEAR(L.axes.yAt(0), c.top, 1e-9 * c.top) << c.abscissa;
        EXPECT_NEAR(L.axes.yAt(L.plot.height()), c.bottom, 1e-9 * c.top) << c.abscissa;
        plots.push_back(img.copy(L.plot.toAlignedRect().adjusted(1, 1, -1, -1)));
        // The export's second column is the negated abscissa drawn.
        const std::string xyz = xyzExportText(L.engine, 0);
        const std::size_t line = xyz.find('\n') + 1;
        const double second = std::stod(xyz.substr(line + 24, 23));
        EXPECT_NEAR(-second, L.engine.Vertices[1].RawY, 1e-9 * L.engine.Vertices[1].RawY) << c.abscissa;
        const std::string svg = dir.file("ps" + std::to_string(c.abscissa) + ".svg");
        ASSERT_TRUE(savePicture(svg, area.size().toSize(),
                                [&](QPainter& painter, const QRectF& a) { paintPseudoSection(painter, a, p, rq); }));
        const std::string text = test::TempDir::read(svg);
        EXPECT_NE(text.find(c.caption), std::string::npos) << c.abscissa;
        EXPECT_EQ(text.find(c.other), std::string::npos) << c.abscissa;
    }
    EXPECT_EQ(plots[0], plots[1]);
}

// A bowl over logarithmic axes: its floor at the marked centre takes the
// scale's first colour, its rim the last; a grid that does not fit its axes
// paints a notice instead.
TEST(ValueGridPicture, TheFloorAndTheRimTakeTheEndColoursOfTheScale) {
    ValueGrid g;
    for (int i = 0; i < 9; ++i) {
        g.x.push_back(10.0 * std::pow(5.0, (i - 4) / 4.0));
        g.y.push_back(2.0 * std::pow(5.0, (i - 4) / 4.0));
    }
    g.logX = g.logY = true;
    g.z.assign(9, arofdouble(9, 0.0));
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) g.z[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = (i - 4) * (i - 4) + (j - 4) * (j - 4);
    g.xTitle = "\u03C1\u2081, \u03A9\u00B7m";
    g.yTitle = "h\u2081, m";
    g.barTitle = "Error, %";
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    ValueGridRequest rq;
    rq.smooth = false;
    rq.isolines = false;
    {
        QPainter p(&image);
        EXPECT_EQ(paintValueGrid(p, QRectF(0, 0, 640, 480), g, rq), "");
    }
    const QRectF plot = sectionPlotRect(QRectF(0, 0, 640, 480));
    // Geometric centre of logarithmic axes: the node (10, 2).
    const QColor floor(image.pixel(plot.center().toPoint() + QPoint(12, 12)));
    const QColor rim(image.pixel(plot.topLeft().toPoint() + QPoint(3, 3)));
    const auto table = rq.pal.table();
    EXPECT_EQ(floor, toQColor(table.front()));
    EXPECT_EQ(rim, toQColor(table.back()));

    g.z.pop_back();
    QImage none(640, 480, QImage::Format_RGB32);
    QPainter p(&none);
    EXPECT_NE(paintValueGrid(p, QRectF(0, 0, 640, 480), g, rq), "");
}

}  // namespace telvor::render
