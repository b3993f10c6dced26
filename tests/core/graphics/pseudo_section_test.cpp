/*
 * Checks how a profile becomes contour-engine points for a pseudo-section: the thinning steps
 * chosen from the profile's size, which values are added, how stations are marked and labelled,
 * and how the engine's points are exported as text. FillFromProfile writes into the ContourEngine
 * passed to it, so each case starts from a fresh engine before reading its point count or
 * vertices.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/graphics/pseudo_section.hpp"
#include "core/graphics/section_file.hpp"
#include "graphics_fixtures.hpp"

namespace telvor {

TEST(PseudoSection, ThinningKeepsLargeProfilesNear67By15) {
    struct Case {
        int stations, abscissas, stationStep, abscissaStep, points;
    };
    // Points: every used station gives its first value and every abscissa-step-th one.
    const Case cases[] = {{40, 25, 1, 1, 1000}, {68, 16, 1, 1, 1088}, {134, 45, 2, 3, 67 * 15}, {20, 60, 1, 4, 20 * 15},
                          {300, 4, 4, 1, 75 * 4}};
    for (const Case& c : cases) {
        // Worked case: 134 stations by 45 abscissas gives steps 2 and 3, so 67 stations of 15
        // values each, 1005 points. 300 by 4 thins only stations: 75 stations times 4 values.
        const ThinningSteps t = thinningSteps(c.stations, c.abscissas);
        EXPECT_EQ(t.station, c.stationStep) << c.stations << "x" << c.abscissas;
        EXPECT_EQ(t.abscissa, c.abscissaStep) << c.stations << "x" << c.abscissas;
        ContourEngine e;
        const PseudoSectionFill f = FillFromProfile(e, test::dataProfile(c.stations, c.abscissas), 0, 0, 0);
        EXPECT_TRUE(f.filled);
        // The point count is capped at ContourEngine::MaxPoints, so the expectation takes the
        // smaller of the computed count and that cap.
        EXPECT_EQ(e.pointCount(), std::min(c.points, ContourEngine::MaxPoints)) << c.stations << "x" << c.abscissas;
        // Stations dropped by thinning still get a mark, so the count is all stations, not only
        // the used ones.
        EXPECT_EQ(f.StationMarks.size(), static_cast<std::size_t>(c.stations));  // every station is marked
    }
}

TEST(PseudoSection, FirstValueOfAUsedStationIsAlwaysAdded) {
    ProfileData p = test::dataProfile(134, 45);
    // Station 2's first two abscissas are missing: its first value sits at index 2,
    // which the abscissa step of 3 would otherwise skip.
    p.stations[2].observed[0][0][0] = MissingValue;
    p.stations[2].observed[0][0][1] = MissingValue;
    p.stations[1].dataPresent[0] = false;
    ContourEngine e;
    const PseudoSectionFill f = FillFromProfile(e, p, 0, 0, 0);
    int fromStation2 = 0;
    bool firstAt2 = false;
    // The loop starts at 1 because an empty engine already has PointCount 1 (see the test with
    // fewer than two stations), so vertex 0 is not a data point.
    for (int i = 1; i < e.PointCount; ++i) {
        const dVertex3d& v = e.Vertices[static_cast<std::size_t>(i)];
        // Vertices with RawX 20 are the ones this test counts as station 2's.
        if (v.RawX != 20) continue;
        ++fromStation2;
        if (v.FirstOfStation) firstAt2 = v.RawY == p.periods[2];
    }
    EXPECT_TRUE(firstAt2);
    // One comes from the first value at index 2, and 14 from the abscissa step of 3.
    EXPECT_EQ(fromStation2, 1 + 14);  // indices 3, 6, ..., 42
    // Station 1 has no data of kind 0 and gets no mark, so 133 remain and the second mark belongs
    // to station 2.
    EXPECT_EQ(f.StationMarks.size(), 133u);
    EXPECT_EQ(f.markStations[1], 2);  // the marker carries the station's own index
    EXPECT_TRUE(e.LogScale);          // apparent resistivity defaults to a log scale
}

TEST(PseudoSection, StationMarksKeepFiveCharactersOfTheName) {
    struct Case {
        const char* name;
        const char* label;
    };
    for (const Case c : {Case{"\u041F\u0438\u043A\u0435\u04421", "\u041F\u0438\u043A\u0435\u0442"},  // Пикет1 → Пикет
                         Case{"Station", "Stati"}, Case{"A-1", "A-1"}, Case{"", ""},
                         Case{"\u041F1-\u00B72345", "\u041F1-\u00B72"},
                         Case{"\U0001F4CD12345", "\U0001F4CD1234"}})  // a four-byte character
        EXPECT_EQ(stationMarkLabel(c.name), c.label) << c.name;
}

TEST(PseudoSection, FewerThanTwoStationsLeaveTheSectionEmpty) {
    ContourEngine e;
    EXPECT_FALSE(FillFromProfile(e, test::dataProfile(1, 10), 0, 0, 0).filled);
    EXPECT_EQ(e.PointCount, 1);
    EXPECT_EQ(e.TriangleCount, 0);
    EXPECT_FALSE(FillFromProfile(e, test::dataProfile(5, 10), 1, 0, 0).filled);  // no data of kind 1
}

TEST(PseudoSection, XyzExportWritesTheScientificFormAndAHeaderPerKind) {
    // Each field is 23 characters: a sign column (a space when not negative), 15 significant
    // digits and a signed four-digit exponent. Infinity must keep the same width.
    EXPECT_EQ(formatScientific23(1), " 1.00000000000000E+0000");
    EXPECT_EQ(formatScientific23(-0.00123), "-1.23000000000000E-0003");
    EXPECT_EQ(formatScientific23(0), " 0.00000000000000E+0000");
    EXPECT_EQ(formatScientific23(6.02e23), " 6.02000000000000E+0023");
    EXPECT_EQ(formatScientific23(std::numeric_limits<double>::infinity()).size(), 23u);

    ContourEngine e;
    e.AddPoint(true, 100, 0.01, 5);
    e.PlaceCoordinates(false, true);
    // The row is X = 5, -Z = -0.01, -lg(0.01) = 2, P = 100 and lg(100) = 2, so the point has X 5,
    // Z 0.01 and P 100.
    const std::string five = xyzExportText(e, 0);
    EXPECT_EQ(five, "X -Z -lg(Z) P lg(P)\n" + formatScientific23(5) + ' ' + formatScientific23(-0.01) + ' ' +
                        formatScientific23(2) + ' ' + formatScientific23(100) + ' ' + formatScientific23(2) + '\n');
    EXPECT_EQ(xyzExportText(e, 1).substr(0, 14), "X -Z -lg(Z) P\n");
    // Kind 1 drops the lg(P) column: a 14-byte header, four 23-character fields, three spaces and
    // a newline.
    EXPECT_EQ(xyzExportText(e, 1).size(), 14u + 4 * 23 + 3 + 1);
}

}  // namespace telvor
