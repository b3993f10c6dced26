/*
 * Tests the parsing rules behind the dialog controls. takeNumber, takeInteger, takeLimitPair and
 * takeDepthSmoothing each parse text against a ValueRange from setting_ranges, and write their
 * output only when the text is accepted. Each case starts the output at a sentinel (42, or 0.05
 * and 3.0), so a refused input can be seen to leave it unchanged. The last test ties the
 * depth-smoothing check box to the file: unchecking stores 0, which loads back as off.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/settings.hpp"

namespace telvor {
namespace {

namespace r = setting_ranges;

TEST(SettingsRules, NumberIsTakenOnlyWithinTheControlRange) {
    struct Case {
        const char* text;
        ValueRange range;
        bool taken;
        double value;  // when taken
    };
    // Both ends are inclusive here: 100 and 0.1 are taken while 200 and 0.09 are refused. " 7,5 "
    // shows that surrounding spaces and a comma decimal are accepted. "5 %" shows that trailing
    // text is refused, and "inf" is refused even by AnyNumber.
    const Case cases[] = {
        {"200", r::AlarmError, false, 0},  // typed into "Alarm if error >"
        {"100", r::AlarmError, true, 100},         {"0.1", r::AlarmError, true, 0.1},
        {"0.09", r::AlarmError, false, 0},         {" 7,5 ", r::AlarmError, true, 7.5},
        {"abc", r::AlarmError, false, 0},          {"", r::AlarmError, false, 0},
        {"5 %", r::AlarmError, false, 0},          {"1e-5", r::ReductionError, true, 1e-5},
        {"0.000009", r::ReductionError, false, 0}, {"1", r::SmoothingFactor, true, 1},
        {"1.01", r::SmoothingFactor, false, 0},    {"0", r::Threshold, false, 0},
        {"-2.5", r::AnyNumber, true, -2.5},        {"inf", r::AnyNumber, false, 0},
        {"1001", r::LinearAxisStep, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 42.0;
        EXPECT_EQ(takeNumber(c.text, c.range, v), c.taken);
        EXPECT_EQ(v, c.taken ? c.value : 42.0);
    }
}

TEST(SettingsRules, SpinBoxTakesWholeNumbersInRange) {
    struct Case {
        const char* text;
        ValueRange range;
        bool taken;
        int value;
    };
    // "4.0" is taken as 4 because its value is whole, while "1e10" is refused because it does not
    // fit an int.
    const Case cases[] = {
        {"60", r::LayersNumber, true, 60},
        {"2", r::LayersNumber, true, 2},
        {"61", r::LayersNumber, false, 0},
        {"1", r::LayersNumber, false, 0},
        {"4.5", r::LayersNumber, false, 0},
        {"4.0", r::LayersNumber, true, 4},
        // A range starting at 0 bounds from below too.
        {"0", r::WindowSize15d, true, 0},
        {"-1", r::WindowSize15d, false, 0},
        {"6", r::LayersNumber15d, false, 0},
        {"1e10", r::AnyNumber, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int v = 42;
        EXPECT_EQ(takeInteger(c.text, c.range, v), c.taken);
        EXPECT_EQ(v, c.taken ? c.value : 42);
    }
}

TEST(SettingsRules, LimitPairIsTakenOnlyTogether) {
    struct Case {
        const char* min;
        const char* max;
        ValueRange limits;
        bool taken;
    };
    // "1" / "1" is refused, so the minimum must lie strictly below the maximum. A pair with one
    // bad side is refused as a whole.
    const Case cases[] = {
        {"2", "1", ThicknessLimits, false},         {"1", "1", ThicknessLimits, false},
        {"0.5", "5", ThicknessLimits, true},        {"0.01", "27", ThicknessLimits, true},
        {"0.001", "5", ThicknessLimits, false},     {"1", "28", ThicknessLimits, false},
        {"1", "abc", ThicknessLimits, false},       {"", "5", ThicknessLimits, false},
        {"0", "90", PermittivityLimits, true},      {"-1", "50", PermittivityLimits, false},
        {"0.0001", "1e8", ResistivityLimits, true}, {"0.00001", "10", ResistivityLimits, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " / " + c.max);
        double lo = 0.05;
        double hi = 3.0;
        EXPECT_EQ(takeLimitPair(c.min, c.max, c.limits, lo, hi), c.taken);
        if (c.taken) {
            // std::stod of the same text is the reference, so a taken value must be exactly the
            // parsed number.
            EXPECT_EQ(lo, std::stod(c.min));
            EXPECT_EQ(hi, std::stod(c.max));
        } else {
            EXPECT_EQ(lo, 0.05);
            EXPECT_EQ(hi, 3.0);
        }
    }
}

TEST(SettingsRules, DepthSmoothingCheckBox) {
    Settings s;
    // A default Settings has a non-zero depthResolution, which reads as smoothing on.
    EXPECT_TRUE(depthSmoothingOn(s));
    EXPECT_TRUE(takeDepthSmoothing(true, "5", s.depthResolution));
    EXPECT_EQ(s.depthResolution, 5.0);
    // While the box is checked, 0, values outside the range and text that is not a number are all
    // refused.
    for (const char* bad : {"11", "0.5", "0", "abc"}) {
        EXPECT_FALSE(takeDepthSmoothing(true, bad, s.depthResolution)) << bad;
        EXPECT_EQ(s.depthResolution, 5.0) << bad;
    }

    // Unchecking stores 0 whatever the value box holds, and the box shows
    // cleared after the settings went through the file.
    EXPECT_TRUE(takeDepthSmoothing(false, "7", s.depthResolution));
    EXPECT_EQ(s.depthResolution, 0.0);
    QTemporaryDir dir;
    const QString path = dir.filePath("telvor1d.in");
    ASSERT_TRUE(saveSettings(s, path).ok);
    const Settings reopened = loadSettings(path);
    EXPECT_EQ(reopened.depthResolution, 0.0);
    EXPECT_FALSE(depthSmoothingOn(reopened));
}

}  // namespace
}  // namespace telvor
