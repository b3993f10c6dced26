#include <gtest/gtest.h>

#include <cmath>

#include "core/data/field_data.hpp"
#include "core/data/profile_file.hpp"
#include "core/util/text.hpp"
#include "tests/support/temp_dir.hpp"

using namespace telvor;
using telvor::test::TempDir;

namespace {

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
    EXPECT_EQ(p.freqParams[0], (arofdouble{0.7, 0.8, 0.9}));
    EXPECT_EQ(p.freqParams[1], (arofdouble{1.3, 1.2, 1.1}));

    const StationData& a = p.stations[0];
    const StationData& b = p.stations[1];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(b.name, "B");
    // "module" counts as kind 1 whatever the component style.
    EXPECT_EQ(a.observed[1][0], (arofdouble{9, 8, 7}));
    // "resistivity" contains "re" and is read after the "re" line; "ra" is ignored;
    // extra values are dropped and the rows follow the period sort.
    EXPECT_EQ(b.observed[1][0], (arofdouble{9, 9, 9}));
    EXPECT_EQ(b.observed[2][0], (arofdouble{MissingValue, MissingValue, -1}));
    EXPECT_EQ(b.weights[2][0], (arofdouble{0.5, 1, 1}));
    EXPECT_EQ(b.weights[0][0], b.weights[1][0]);
    EXPECT_EQ(b.extra, (arofdouble{7, 8}));

    // Elevations become depths below the highest station.
    EXPECT_DOUBLE_EQ(p.maxZ, 103.0);
    EXPECT_DOUBLE_EQ(p.minZ, 101.5);
    EXPECT_DOUBLE_EQ(a.z, 0.0);
    EXPECT_DOUBLE_EQ(b.z, 1.5);
    EXPECT_DOUBLE_EQ(p.reliefRange, 1.5);
    EXPECT_EQ(a.pseudoDepth, (arofdouble{0.2, 0.2 + 6.8 * (std::sqrt(0.1) - 0.1) / 0.9, 7.0}));
    EXPECT_TRUE(p.dataPresent[1] && p.dataPresent[2] && p.paramPresent[0]);
}

TEST(FieldData, EqualPositionsKeepFileOrder) {
    const ProfileData p = loaded("0 10 20 1\n1 2\n\n\n{\nfirst\n5 0\n}\n{\nsecond\n5 0\n}\n{\nzero\n0 0\n}\n");
    ASSERT_EQ(p.stations.size(), 3u);
    EXPECT_EQ(p.stations[0].name, "zero");
    EXPECT_EQ(p.stations[1].name, "first");
    EXPECT_EQ(p.stations[2].name, "second");
    EXPECT_EQ(p.componentStyle(), 1);
}

TEST(FieldData, ObservedWriterRoundTrips) {
    TempDir dir;
    const ProfileData p = loaded(kSmall);
    const std::string out = dir.file("out.tvd");
    ASSERT_TRUE(writeObservedData(out, p).ok);
    const std::string text = TempDir::read(out);
    EXPECT_EQ(text.substr(0, text.find('\n')), "1.5 10.0 20.0 0.0");
    // Weights that are not all 1 survive the save.
    EXPECT_NE(text.find("im_w 0.5000000 1.0000000 1.0000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("200.0 101.5 7.0 8.0\n"), std::string::npos);

    ProfileData back;
    ASSERT_TRUE(readProfileFile(OpenMode::FieldData, out, back).ok);
    ASSERT_EQ(back.periods.size(), p.periods.size());
    for (std::size_t j = 0; j < p.periods.size(); ++j) EXPECT_NEAR(back.periods[j], p.periods[j], 1e-9);
    ASSERT_EQ(back.stations.size(), p.stations.size());
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        EXPECT_EQ(back.stations[i].z, p.stations[i].z);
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
    b.calculated[1][0] = {10, 20, 30};
    b.calculated[2][0] = {-10, -20, -30};
    const std::string text = modelResponseText(p);
    EXPECT_EQ(text.substr(text.find('\n') + 1, 3), "fr ");
    EXPECT_NE(text.find("re 10.0000000 20.0000000 30.0000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("im * * -30.0000000\n"), std::string::npos) << text;
}

TEST(FieldData, BadInputFailsWithReasonAndKeepsProfile) {
    struct Case {
        const char* name;
        std::string text;
    };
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
        EXPECT_EQ(p.freqParams[0].size(), 2u) << c.name;
    }
}

TEST(FieldData, LongLineIsReadWhole) {
    std::string longLine = "re";
    for (int i = 0; i < 150000; ++i) longLine += " 1.2345";
    const ProfileData p = loaded("0 10 20 0\n0.1 1\n\n\n{\nA\n0 0\n" + longLine + "\n}\n");
    EXPECT_EQ(p.stations[0].observed[1][0], (arofdouble{1.2345, 1.2345}));
}
