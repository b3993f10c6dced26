/*
 * Checks the well-log pipeline: reading a list of wells and each well's log file, placing wells on
 * the profile's columns and relief, levelling wells within groups, and turning a well into curve
 * points, strip rows and a drawing extent. The steps hand results on through carotagedata fields.
 * readWellLog fills samples and the value range, and placeWells sets columnTop and reliefHeight.
 * levelWells shifts samples, and setStripExtent sets stripLeft and stripRight, which the curve and
 * extent checks then read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/graphics/well_log_drawing.hpp"
#include "core/graphics/well_logs.hpp"
#include "graphics_fixtures.hpp"
#include "tests/support/temp_dir.hpp"

namespace telvor {

TEST(WellLogs, ListSkipsMissingFilesAndReadsTheNumberLine) {
    test::TempDir dir;
    dir.write("a.log", "0 1\n");
    dir.write("b.log", "0 1\n");
    // Each entry takes three lines: log file, caption and numbers. A comma is accepted as the
    // decimal separator (250,5 is 250.5), and a seventh number sets isLog, which stays 0 when it
    // is absent.
    const std::string list = dir.write("wells.crt",
                                       "a.log\nWell A\n150 10 0 1 3 255\n"
                                       "missing.log\nGone\n1 2\n"  // skipped whatever its numbers
                                       + dir.file("b.log") + "\nWell B\n250,5 5 1.6 2 3 65280 1\n");
    std::vector<carotagedata> wells;
    ASSERT_TRUE(readCarotageList(list, wells));
    ASSERT_EQ(wells.size(), 2u);
    // A relative log name is resolved against the list file's folder, while b.log is given as a
    // full path.
    EXPECT_EQ(wells[0].logFile, dir.file("a.log"));  // relative to the list's folder
    EXPECT_EQ(wells[0].caption, "Well A");
    EXPECT_EQ(wells[0].position, 150);
    EXPECT_EQ(wells[0].halfWidth, 10);
    EXPECT_EQ(wells[0].levelMode, 1);
    EXPECT_EQ(wells[0].group, 3);
    EXPECT_EQ(wells[0].curveColor, 255);
    EXPECT_EQ(wells[0].isLog, 0);
    EXPECT_EQ(wells[1].position, 250.5);
    EXPECT_EQ(wells[1].displayKind, 2);
    EXPECT_EQ(wells[1].isLog, 1);

    // Five numbers are too few, so the read must fail and give a reason.
    const std::string bad = dir.write("bad.crt", "a.log\nWell A\n150 10 0 1 3\n");
    const IoResult r = readCarotageList(bad, wells);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(wells.size(), 2u);  // the previous list stays
    // A list file that does not exist also fails.
    EXPECT_FALSE(readCarotageList(dir.file("nothing.crt"), wells));
}

TEST(WellLogs, CodesCarryForwardAndLogValuesAreTakenAsLogarithms) {
    test::TempDir dir;
    carotagedata w;
    // Trace: "10 5" has no codes, so it gets -1 and -1. The comment line is skipped. "20 6 3 2"
    // sets colour 3 and style 2, and "30 7" carries both forward. The lone "40" is dropped. "50 8
    // 4" sets colour 4 and keeps style 2. That gives four samples, with minimum 5 and maximum 8.
    w.logFile = dir.write("w.log", "10 5\n# header\n20 6 3 2\n30 7\n40\n50 8 4\n");
    ASSERT_TRUE(readWellLog(w));
    ASSERT_EQ(w.samples.size(), 4u);
    EXPECT_EQ(w.colorCodes, (arofint{-1, 3, 3, 4}));
    EXPECT_EQ(w.styleCodes, (arofint{-1, 2, 2, 2}));
    EXPECT_EQ(w.samples[2], (complex{30, 7}));
    EXPECT_EQ(w.minValue, 5);
    EXPECT_EQ(w.maxValue, 8);

    w.isLog = 1;
    // With isLog set, each value is stored as its natural logarithm, the -1 line is dropped, and
    // the minimum and maximum are taken on the logarithms.
    w.logFile = dir.write("l.log", "0 10\n5 -1\n10 1000\n");  // a non-positive value has no logarithm
    ASSERT_TRUE(readWellLog(w));
    ASSERT_EQ(w.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(w.samples[1].im, std::log(1000.0));
    EXPECT_DOUBLE_EQ(w.minValue, std::log(10.0));
    EXPECT_DOUBLE_EQ(w.maxValue, std::log(1000.0));
}

TEST(WellLogs, PlacementTakesTheColumnTopAndTheReliefAtTheWell) {
    ProfileData p;
    p.stations = {test::modelStation("A", 0, {0, 10}, {1, 2}), test::modelStation("B", 100, {4, 14}, {1, 2}),
                  test::modelStation("C", 300, {2, 12}, {1, 2})};
    // Column spans: 0 to 50 for A, 50 to 200 for B and 200 to 300 for C.
    const arofcomplex blocks{{0, 50}, {50, 200}, {200, 300}};
    std::vector<carotagedata> wells(3);
    wells[0].position = 50;  // on the border of A and B: the later column wins
    wells[1].position = 200;
    wells[2].position = 400;  // beyond the profile
    placeWells(wells, p, blocks);
    // Position 50 falls in B's column, whose top is 4.
    EXPECT_EQ(wells[0].columnTop, 4);
    EXPECT_EQ(wells[0].reliefHeight, 2);  // stations' tops 0 at 0 and 4 at 100
    // Position 200 lies in C's column (top 2). Its relief lies between B's 4 at 100 and C's 2 at
    // 300, which is 3 at 200.
    EXPECT_EQ(wells[1].columnTop, 2);
    EXPECT_EQ(wells[1].reliefHeight, 3);
    // A well in no column keeps columnTop 0.
    EXPECT_EQ(wells[2].columnTop, 0);
    // A relief line from (0, 10) to (400, 30) replaces the stations' tops: 10 + 20 * 50 / 400 =
    // 12.5.
    placeWells(wells, p, blocks, {{0, 10}, {400, 30}});
    EXPECT_EQ(wells[0].reliefHeight, 12.5);
}

TEST(WellLogs, LevelShiftMovesEachWellToItsGroupMean) {
    std::vector<carotagedata> wells(3);
    wells[0].samples = {{0, 10}, {1, 10}, {2, 10}};
    wells[1].samples = {{0, 20}, {1, 20}, {2, 80}};  // the outlier does not move the central value
    wells[2].samples = {{0, 100}};
    wells[0].levelMode = 1;
    wells[1].levelMode = 2;
    wells[2].levelMode = 1;
    wells[0].group = wells[1].group = 7;
    wells[2].group = 8;
    for (carotagedata& w : wells) {
        w.minValue = w.samples.front().im;
        w.maxValue = w.samples.back().im;
    }
    // Group 7's mean of central values is (10 + 20) / 2 = 15. Well 0 moves up by 5 and well 1 down
    // by 5 (80 to 75, minimum 20 to 15), and each well's minimum and maximum move with its
    // samples.
    levelWells(wells);
    EXPECT_EQ(wells[0].centralValue, 10);
    EXPECT_EQ(wells[1].centralValue, 20);
    EXPECT_EQ(wells[0].samples[0].im, 15);  // group mean 15
    EXPECT_EQ(wells[0].maxValue, 15);
    EXPECT_EQ(wells[1].samples[2].im, 75);
    EXPECT_EQ(wells[1].minValue, 15);
    EXPECT_EQ(wells[2].samples[0].im, 100);  // alone in its group
}

TEST(WellLogs, StripSpanAndValueRangeFollowTheShownRange) {
    std::vector<carotagedata> wells(2);
    wells[0].position = 150;
    wells[0].halfWidth = 10;
    wells[0].minValue = 1;
    wells[0].maxValue = 11;
    wells[0].samples = {{0, 1}, {5, 6}, {10, 11}};
    wells[0].levelMode = 1;
    wells[1] = wells[0];
    wells[1].position = 250;
    wells[1].minValue = -4;
    wells[1].maxValue = 30;
    // Over the range 0 to 300, the strip reaches 30 on each side of position 150 for halfWidth 10.
    setStripExtent(wells[0], 0, 300);
    EXPECT_EQ(wells[0].stripLeft, 120);
    EXPECT_EQ(wells[0].stripRight, 180);

    // The range covers every well positioned inside [0, 300]: the lowest of -4 and 1, the highest
    // of 30 and 11.
    WellValueRange r = wellValueRange(wells, 0, 0, 300);
    EXPECT_EQ(r.lo, -4);
    EXPECT_EQ(r.hi, 30);
    r = wellValueRange(wells, 0, 0, 200);  // the other well is outside
    EXPECT_EQ(r.lo, 1);
    EXPECT_EQ(r.hi, 11);
    wells[0].reliefHeight = 3;
    // x runs from stripLeft to stripRight as the value goes from lo to hi (1, 6, 11 give 120, 150,
    // 180), and y is depth plus reliefHeight (0, 5, 10 plus 3).
    const std::vector<PointF> c = wellCurve(wells[0], r, 1);
    EXPECT_EQ(c[0], (PointF{120, 3}));
    EXPECT_EQ(c[1], (PointF{150, 8}));
    EXPECT_EQ(c[2], (PointF{180, 13}));
    // A zero-width range puts the value at the well's position, and the last argument 0 leaves
    // reliefHeight out: y is 10, not 13.
    const std::vector<PointF> flat = wellCurve(wells[0], {5, 5}, 0);
    EXPECT_EQ(flat[2], (PointF{150, 10}));
}

TEST(WellLogs, StripRowsInterpolateCodesAndMarkStyleChanges) {
    carotagedata w;
    w.displayKind = 2;
    w.samples = {{0, 1}, {10, 2}, {20, 3}};
    w.colorCodes = {0, 200, 200};
    w.styleCodes = {-1, -1, 4};
    const std::vector<StripRow> rows = wellStripRows(w, 4, nullptr);  // rows at depths 2.5, 7.5, 12.5, 17.5
    ASSERT_EQ(rows.size(), 4u);
    // Rows 0 and 1 lie between style codes -1 and -1, so their style stays negative and they are
    // drawn as lines.
    EXPECT_EQ(rows[0].kind, StripRow::Line);
    EXPECT_EQ(rows[2].kind, StripRow::Fill);
    EXPECT_EQ(rows[2].colour, 200);
    EXPECT_EQ(rows[2].style, 0);  // -1 + 5 * 0.25 = 0.25: solid
    EXPECT_TRUE(rows[2].separator);
    // Row 3 at 17.5 gets -1 + 5 * 0.75 = 2.75, taken as 3. It differs from row 2's style, so it
    // also gets a separator.
    EXPECT_EQ(rows[3].style, 3);
    EXPECT_TRUE(rows[3].separator);
    EXPECT_FALSE(rows[1].separator);

    // With isLog set, kinds 3 and 1 give the colour function the value back from its logarithm.
    // The row middles 2.5 and 7.5 sit at a quarter and three quarters of ln 100.
    w.displayKind = 3;
    w.isLog = 1;
    w.samples = {{0, 0}, {10, std::log(100.0)}};
    const std::vector<StripRow> coloured = wellStripRows(w, 2, [](double v) { return static_cast<int>(std::lround(v)); });
    EXPECT_EQ(coloured[0].colour, 3);   // exp(ln 100 / 4) = 3.16
    EXPECT_EQ(coloured[1].colour, 32);  // exp(3 ln 100 / 4) = 31.6
    w.displayKind = 1;  // coloured by the value as well, not by its logarithm
    EXPECT_EQ(wellStripRows(w, 2, [](double v) { return static_cast<int>(std::lround(v)); })[1].colour, 32);
}

TEST(WellLogs, ShownWellsExtentHoldsDeepLogsAndStripsBesideTheLastColumn) {
    std::vector<carotagedata> wells(3);
    wells[0].position = 100;  // a strip at the last station
    wells[0].halfWidth = 10;
    wells[0].displayKind = 2;
    wells[0].columnTop = 2;
    wells[0].samples = {{0, 1}, {16, 1}};  // 16 m below its column top
    wells[1].position = 50;  // a curve
    wells[1].halfWidth = 5;
    wells[1].minValue = 1;
    wells[1].maxValue = 3;
    wells[1].samples = {{-1, 1}, {4, 3}};
    wells[2] = wells[1];
    wells[2].position = 250;  // outside the shown range: left out
    wells[2].samples = {{0, 1}, {90, 3}};
    // Left 45 is well 1's edge (50 - 5), right 110 is the strip's right edge, and top -1 is well
    // 1's shallowest depth. Bottom 18 is well 0's column top 2 plus its 16 m. Well 2 at 250 is
    // left out.
    const std::optional<RectF> r = shownWellsExtent(wells, 0, 100, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->left, 45);
    EXPECT_EQ(r->right, 110);
    EXPECT_EQ(r->top, -1);
    EXPECT_EQ(r->bottom, 18);
    EXPECT_EQ(wells[0].stripLeft, 90);  // strips are sized on the way
    // No well lies between 300 and 400, so there is no extent.
    EXPECT_FALSE(shownWellsExtent(wells, 300, 400, 0));
}

}  // namespace telvor
