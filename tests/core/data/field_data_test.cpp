/*
 * Tests the reading, setup and writing of profile field data. It uses readProfileFile in field
 * data mode, readFieldData with a warning list, writeObservedData and modelResponseText. It checks
 * that periods and stations are sorted with their rows, elevations become depths, and weights,
 * missing values and extra coordinates are kept. Writing and reading back must give the same
 * numbers exactly. Bad input must fail with a reason and leave the profile unchanged, tolerant
 * input must read, and damaged input must read as far as it can with ordered warnings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/data/field_data.hpp"
#include "core/data/profile_file.hpp"
#include "core/util/text.hpp"
#include "tests/support/temp_dir.hpp"

using namespace telvor;
using telvor::test::TempDir;

namespace {

// A header line, a frequency line with three values, two receiver lines and two station blocks,
// with B given before A. B has a missing value "*", a weight line, an "ra" line, extra coordinates
// and a second bare "re" line.
const char* const kSmall =
    "1.5 10 20 0\n"
    "fr 1 10 100\n"
    "0.9 0.8 0.7\n"
    "1.1 1.2 1.3\n"
    "{\n"
    "B\n"
    "200 101.5 7 8\n"
    "re 1 2 3 4\n"
    "im -1 *\n"
    "phase_w 1 1 0.5\n"
    "resistivity 9 9 9\n"
    "ra 5 5 5\n"
    "re\n"
    "}\n"
    "{\n"
    "A\n"
    "100 103\n"
    "module 7 8 9\n"
    "}\n";

// Writes the text to a temporary file and reads it. A failed read is recorded as a test failure,
// but the profile is still returned as it is.
ProfileData loaded(const std::string& text) {
    TempDir dir;
    ProfileData p;
    const IoResult r = readProfileFile(OpenMode::FieldData, dir.write("p.tvd", text), p);
    EXPECT_TRUE(r.ok) << r.reason;
    return p;
}

}  // namespace

TEST(FieldData, ReadsSortsAndSetsUp) {
    const ProfileData p = loaded(kSmall);
    ASSERT_EQ(p.stations.size(), 2u);
    // Frequencies 1, 10, 100 Hz become periods 1, sqrt(0.1), 0.1, then sorted ascending.
    ASSERT_EQ(p.periods.size(), 3u);
    EXPECT_DOUBLE_EQ(p.periods[0], 0.1);
    EXPECT_DOUBLE_EQ(p.periods[1], std::sqrt(0.1));
    EXPECT_DOUBLE_EQ(p.periods[2], 1.0);
    // Receiver rows follow the period sort: 0.9 0.8 0.7, given for 1, 10 and 100 Hz, becomes 0.7
    // 0.8 0.9.
    EXPECT_EQ(p.freqParams[0], (arofdouble{0.7, 0.8, 0.9}));
    EXPECT_EQ(p.freqParams[1], (arofdouble{1.3, 1.2, 1.1}));

    const StationData& a = p.stations[0];
    const StationData& b = p.stations[1];
    // Stations are ordered by position: A at 100 comes before B at 200, although B comes first in
    // the file.
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(b.name, "B");
    // "module" counts as kind 1 whatever the component style.
    EXPECT_EQ(a.observed[1][0], (arofdouble{9, 8, 7}));
    // "resistivity" contains "re" and is read after the "re" line; "ra" is ignored;
    // extra values are dropped and the rows follow the period sort.
    EXPECT_EQ(b.observed[1][0], (arofdouble{9, 9, 9}));
    // "im -1 *" gives -1 for 1 Hz and "*" for 10 Hz, and 100 Hz has no value. In ascending period
    // order (100, 10, 1 Hz) this is {missing, missing, -1}.
    EXPECT_EQ(b.observed[2][0], (arofdouble{MissingValue, MissingValue, -1}));
    // The "phase_w" line fills kind 2 weights, reversed by the sort from 1 1 0.5 to 0.5 1 1. Kinds
    // 0 and 1 have no weight line and must hold equal weights.
    EXPECT_EQ(b.weights[2][0], (arofdouble{0.5, 1, 1}));
    EXPECT_EQ(b.weights[0][0], b.weights[1][0]);
    // From "200 101.5 7 8", the first two numbers are position and elevation, and the rest are
    // kept as extra.
    EXPECT_EQ(b.extra, (arofdouble{7, 8}));

    // Elevations become depths below the highest station.
    EXPECT_DOUBLE_EQ(p.maxZ, 103.0);
    EXPECT_DOUBLE_EQ(p.minZ, 101.5);
    EXPECT_DOUBLE_EQ(a.z, 0.0);
    EXPECT_DOUBLE_EQ(b.z, 1.5);
    EXPECT_DOUBLE_EQ(p.reliefRange, 1.5);
    // The periods 0.1 to 1 map linearly onto 0.2 to 7.0. The middle period sqrt(0.1) ≈ 0.3162
    // gives 0.2 + 6.8 · 0.2162 / 0.9 ≈ 1.834.
    EXPECT_EQ(a.pseudoDepth, (arofdouble{0.2, 0.2 + 6.8 * (std::sqrt(0.1) - 0.1) / 0.9, 7.0}));
    EXPECT_TRUE(p.dataPresent[1] && p.dataPresent[2] && p.paramPresent[0]);
}

TEST(FieldData, EqualPositionsKeepFileOrder) {
    // The header ends in 1, the frequency line has no "fr", and both receiver lines are blank.
    // "first" and "second" share position 5, and "zero" at 0 sorts ahead of both.
    const ProfileData p = loaded("0 10 20 1\n1 2\n\n\n{\nfirst\n5 0\n}\n{\nsecond\n5 0\n}\n{\nzero\n0 0\n}\n");
    ASSERT_EQ(p.stations.size(), 3u);
    EXPECT_EQ(p.stations[0].name, "zero");
    EXPECT_EQ(p.stations[1].name, "first");
    EXPECT_EQ(p.stations[2].name, "second");
    // With the header's last number 1 here, componentStyle() must report 1.
    EXPECT_EQ(p.componentStyle(), 1);
}

TEST(FieldData, ObservedWriterRoundTrips) {
    TempDir dir;
    const ProfileData p = loaded(kSmall);
    const std::string out = dir.file("out.tvd");
    ASSERT_TRUE(writeObservedData(out, p).ok);
    const std::string text = TempDir::read(out);
    // Header numbers are written with at least one decimal: "1.5 10.0 20.0 0.0".
    EXPECT_EQ(text.substr(0, text.find('\n')), "1.5 10.0 20.0 0.0");
    // Weights that are not all 1 survive the save.
    EXPECT_NE(text.find("im_w 0.5000000 1.0000000 1.0000000\n"), std::string::npos) << text;
    // The extra coordinate values are written back after position and elevation.
    EXPECT_NE(text.find("200.0 101.5 7.0 8.0\n"), std::string::npos);

    ProfileData back;
    ASSERT_TRUE(readProfileFile(OpenMode::FieldData, out, back).ok);
    ASSERT_EQ(back.periods.size(), p.periods.size());
    // Here periods need only agree within 1e-9; the later test requires exact equality.
    for (std::size_t j = 0; j < p.periods.size(); ++j) EXPECT_NEAR(back.periods[j], p.periods[j], 1e-9);
    ASSERT_EQ(back.stations.size(), p.stations.size());
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        EXPECT_EQ(back.stations[i].z, p.stations[i].z);
        // Only kinds 1 and 2 are compared.
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(back.stations[i].observed[k], p.stations[i].observed[k]);
            EXPECT_EQ(back.stations[i].weights[k], p.stations[i].weights[k]);
        }
    }
    // Unit weights write no weight line, so such files stay as they were.
    EXPECT_EQ(text.find("re_w"), std::string::npos);
}

TEST(FieldData, ResponseWriterWritesCalculatedWhereObserved) {
    ProfileData p = loaded(kSmall);
    StationData& b = p.stations[1];
    // Calculated values are set only for B, which has observed kinds 1 and 2.
    b.calculated[1][0] = {10, 20, 30};
    b.calculated[2][0] = {-10, -20, -30};
    const std::string text = modelResponseText(p);
    // The second line of the response text starts with "fr ", so frequencies are written with that
    // label.
    EXPECT_EQ(text.substr(text.find('\n') + 1, 3), "fr ");
    EXPECT_NE(text.find("re 10.0000000 20.0000000 30.0000000\n"), std::string::npos) << text;
    // In sorted order, B's observed im is {missing, missing, -1}, so -10 and -20 print as "*" and
    // only -30 appears.
    EXPECT_NE(text.find("im * * -30.0000000\n"), std::string::npos) << text;
}

TEST(FieldData, BadInputFailsWithReasonAndKeepsProfile) {
    struct Case {
        const char* name;
        std::string text;
    };
    // A valid header with three frequencies and two receiver lines, to which several cases add a
    // single defect.
    const std::string head = "0 10 20 0\n1 2 3\n1 1 1\n1 1 1\n";
    const Case cases[] = {
        {"empty file", ""},
        {"blank lines only", "\n  \n\t\n"},
        {"header with three numbers", "0 10 20\n1 2 3\n1 1 1\n1 1 1\n{\nA\n0 0\n}\n"},
        {"one frequency", "0 10 20 0\n1\n1\n1\n{\nA\n0 0\n}\n"},
        {"zero frequency", "0 10 20 0\nfr 0 10\n1 1\n1 1\n{\nA\n0 0\n}\n"},
        {"station without coordinates", head + "{\nA\n}\n"},
        {"station with text coordinates", head + "{\nA\nx y\nre 1 2 3\n}\n"},
        {"no station block", head + "A\n0 0\nre 1 2 3\n"},
        {"binary garbage", std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0\xff\xfe", 12) + "\n\x01\x02"},
        {"NaN and Inf text in the header", "nan inf 20 0\n1 2\n"},
        {"overflowing number", "1e400 10 20 0\n1 2 3\n"},
    };
    // Each case starts from a loaded kSmall profile and, after the failed read, must leave its
    // stations, periods and fileName as they were.
    for (const Case& c : cases) {
        TempDir dir;
        ProfileData p = loaded(kSmall);
        const ProfileData before = p;
        const IoResult r = readProfileFile(OpenMode::FieldData, dir.write("bad.tvd", c.text), p);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.reason.empty()) << c.name;
        EXPECT_EQ(p.stations.size(), before.stations.size()) << c.name;
        EXPECT_EQ(p.periods, before.periods) << c.name;
        EXPECT_EQ(p.fileName, before.fileName) << c.name;
    }
}

TEST(FieldData, TolerantInputReadsAsExpected) {
    struct Case {
        const char* name;
        std::string text;
        arofdouble re;  // kind 1 after sorting
    };
    // Each case has two frequencies, so the receiver rows below must have two entries even when
    // the line is short or blank.
    const Case cases[] = {
        {"CRLF line ends", "0\t10 20 0\r\n0.1 1\r\n1 1\r\n1 1\r\n{\r\nA\r\n0 0\r\nre 1 2\r\n}\r\n", {1, 2}},
        {"comma decimals and tabs", "0 10 20 0\n0,1\t1\n1 1\n1 1\n{\nA\n0 0\nre\t1,5\t2,5\n}\n", {1.5, 2.5}},
        {"NaN and Inf values read as missing", "0 10 20 0\n0.1 1\n\n\n{\nA\n0 0\nre nan inf\n}\n",
         {MissingValue, MissingValue}},
        {"last block unclosed", "0 10 20 0\n0.1 1\n\n\n{\nA\n0 0\nre 3 4", {3, 4}},
        {"short receiver lines", "0 10 20 0\n0.1 1\n2\n\n{\nA\n0 0\nre 3 4\n}\n", {3, 4}},
    };
    for (const Case& c : cases) {
        const ProfileData p = loaded(c.text);
        ASSERT_EQ(p.stations.size(), 1u) << c.name;
        EXPECT_EQ(p.stations[0].observed[1][0], c.re) << c.name;
        // Blank and one-value receiver lines still give rows of two, one per frequency.
        EXPECT_EQ(p.freqParams[0].size(), 2u) << c.name;
    }
}

TEST(FieldData, LongLineIsReadWhole) {
    std::string longLine = "re";
    // 150000 values make a line of about 1 MB. Only the first two are kept for the two
    // frequencies, so the line must not be cut before its end.
    for (int i = 0; i < 150000; ++i) longLine += " 1.2345";
    const ProfileData p = loaded("0 10 20 0\n0.1 1\n\n\n{\nA\n0 0\n" + longLine + "\n}\n");
    EXPECT_EQ(p.stations[0].observed[1][0], (arofdouble{1.2345, 1.2345}));
}

TEST(FieldData, SavedSetUpAndPositionsReadBackExactly) {
    // Values that lost their last digits when written with no extra digits.
    const std::string text =
        "0.35 10.125 20.0625 0\n"
        "fr 100000 63100 39800 75.4\n"
        "1.23456789 2 3 4\n"
        "0.1 0.2 0.3 0.4\n"
        "{\nA\n-5.25 100.7 1.23456 -0.001\nre 1 2 3 4\nim 1 2 3 4\n}\n"
        "{\nB\n12.345678 101.05\nre 1 2 3 4\nim 1 2 3 4\n}\n"
        "{\nC\n1e-3 99.99\nre 1 2 3 4\nim 1 2 3 4\n}\n";
    TempDir dir;
    const ProfileData p = loaded(text);
    const std::string saved = dir.file("saved.tvd");
    ASSERT_TRUE(writeObservedData(saved, p).ok);
    ProfileData back;
    ASSERT_TRUE(readProfileFile(OpenMode::FieldData, saved, back).ok);
    // Exact equality: header, periods, receiver rows, positions and extras must survive the write
    // and the read bit for bit.
    EXPECT_EQ(back.header, p.header);
    EXPECT_EQ(back.periods, p.periods);
    EXPECT_EQ(back.freqParams, p.freqParams);
    ASSERT_EQ(back.stations.size(), p.stations.size());
    EXPECT_EQ(back.maxZ, p.maxZ);
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        EXPECT_EQ(back.stations[i].x, p.stations[i].x) << i;
        EXPECT_EQ(back.stations[i].z, p.stations[i].z) << i;
        EXPECT_EQ(back.stations[i].extra, p.stations[i].extra) << i;
    }
    // Written in their shortest form, still in the significant layout.
    const std::string written = TempDir::read(saved);
    // The shortest form keeps needed digits and drops the others: "1e-3" comes back as "0.001".
    EXPECT_EQ(written.substr(0, written.find('\n')), "0.35 10.125 20.0625 0.0");
    EXPECT_NE(written.find("\n-5.25 100.7 1.23456 -0.001\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\n0.001 99.99\n"), std::string::npos) << written;
    // B at 101.05 is the highest station, so A is stored about 0.35 below it. elevationText must
    // still give A's elevation back as "100.7".
    EXPECT_EQ(elevationText(p, p.stations[0]), "100.7");
}

TEST(FieldData, FrequenciesComeBackAsGiven) {
    for (double f : {100000.0, 63100.0, 30000.0, 75.4, 1.0, 0.1, 1e-3, 123456.789}) {
        // Periods are sqrt(1/f), and frequencyOfPeriod must give each frequency back exactly,
        // 123456.789 included.
        EXPECT_EQ(frequencyOfPeriod(std::sqrt(1.0 / f)), f) << f;
    }
    const ProfileData p = loaded("0 10 20 0\nfr 100000 1000\n\n\n{\nA\n0 0\nre 1 2\nim 1 2\n}\n");
    const std::string text = modelResponseText(p);
    // The response text writes frequencies after "fr" with nine decimals, in the order given in
    // the file.
    EXPECT_NE(text.find("\nfr 100000.000000000 1000.000000000\n"), std::string::npos) << text;
}

TEST(FieldData, DamagedFilesReadAsFarAsTheyCanWithWarnings) {
    const std::string head = "0 10 20 0\nfr 10 100\n1 1\n1 1\n";
    const std::string a = "{\nA\n0 0\nre 1 2\nim 3 4\n}\n";
    struct Case {
        const char* name;
        std::string text;
        std::size_t stations;
        std::vector<std::string> warnings;  // each found in one warning, in order
    };
    const Case cases[] = {
        {"clean", head + a, 1, {}},
        {"byte-order mark", "\xEF\xBB\xBF" + head + a, 1, {}},
        {"block without '}' before the next",
         head + "{\nA\n0 0\nre 1 2\nim 3 4\n{\nB\n10 0\nre 5 6\nim 7 8\n}\n", 2,
         {"line 10: station 'A' has no closing '}' before the next station"}},
        {"file ends inside a block", head + a + "{\nB\n10 0\nre 5 6", 2,
         {"station 'B' has no closing '}'; the file ends inside it", "station 'B' has no 'im' line"}},
        {"values missing and not numbers", head + "{\nA\n0 0\nre 1\nim 3 x4\n}\n", 1,
         {"line 8: station 'A', 're' holds 1 value for 2 frequencies",
          "line 9: station 'A', 'im' value 2 'x4' is not a number"}},
        {"extra values", head + "{\nA\n0 0\nre 1 2 3\nim 3 4\n}\n", 1, {"the extra ones are ignored"}},
        {"label without values", head + "{\nA\n0 0\nre\nim 3 4\n}\n", 1, {"'re' holds 0 values for 2"}},
        {"short receiver line", "0 10 20 0\nfr 10 100\n1\n1 1\n" + a, 1,
         {"line 3: receiver line 1 holds 1 factor for 2 frequencies"}},
        {"file ends after '{'", head + a + "{\n", 1, {"the file ends after '{'"}},
        {"file ends after a name", head + a + "{\nB\n", 1, {"station 'B'; that station is left out"}},
    };
    // readFieldData must succeed in every case, and the warnings must match the expected list in
    // count and in order.
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = dir.write("d.tvd", c.text);
        ProfileData p;
        ReadWarnings warnings;
        const IoResult r = readFieldData(file, p, &warnings);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.reason;
        EXPECT_EQ(p.stations.size(), c.stations) << c.name;
        ASSERT_EQ(warnings.size(), c.warnings.size()) << c.name << "\n" << testing::PrintToString(warnings);
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            // Each warning starts with the file's path.
            EXPECT_EQ(warnings[i].rfind(file, 0), 0u) << warnings[i];
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << c.name << "\n" << warnings[i];
        }
    }
    // The station after a block cut short keeps its own values.
    const ProfileData p = loaded(head + "{\nA\n0 0\nre 1 2\n{\nB\n10 0\nre 5 6\nim 7 8\n}\n");
    ASSERT_EQ(p.stations.size(), 2u);
    EXPECT_EQ(p.stations[1].name, "B");
    // B's "im 7 8" is given for 10 and 100 Hz, and the period sort reverses it to {8, 7}.
    EXPECT_EQ(p.stations[1].observed[2][0], (arofdouble{8, 7}));
}
