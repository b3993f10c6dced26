#include "core/forward/apparent_resistivity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/forward/station_response.hpp"
#include "core/util/complex_math.hpp"
#include "tests/core/forward/forward_fixture.hpp"

namespace telvor {
namespace {

std::shared_ptr<const HankelFilter> sharedFilter() {
    static const auto f = std::make_shared<const HankelFilter>(DesignHankelFilter(0, {10.0, 20.0}));
    return f;
}

// Receiver 1 alone: |F| falls steadily with the resistivity, so every value
// on the curve has one place on it.
const ForwardModel& model(int style, double height = 0.0) {
    static std::shared_ptr<const ForwardModel> cache[2][2];
    auto& slot = cache[style][height > 0.0 ? 1 : 0];
    if (!slot)
        slot = BuildApparentResistivityTable(
            testing::setupProfile(height, 10.0, 20.0, style, testing::logFrequencies(100.0, 1e5, 5), 1.0, 0.0),
            sharedFilter());
    return *slot;
}

// A compensated pair (c2 = 8 c1): |F| rises and falls again with rho.
const ForwardModel& compensated(int style) {
    static std::shared_ptr<const ForwardModel> cache[2];
    if (!cache[style])
        cache[style] = BuildApparentResistivityTable(
            testing::setupProfile(0.0, 10.0, 20.0, style, testing::logFrequencies(100.0, 1e5, 5), 1.0, 8.0),
            sharedFilter());
    return *cache[style];
}

TEST(ApparentResistivityTable, RunsFrom0Point1To200000WithFreeSpaceOnTop) {
    const ForwardModel& fm = model(0);
    ASSERT_EQ(fm.lnRhoTable.size(), 150u);
    EXPECT_DOUBLE_EQ(std::exp(fm.lnRhoTable.front()), 0.1);
    EXPECT_DOUBLE_EQ(std::exp(fm.lnRhoTable.back()), 200000.0);
    for (std::size_t k = 1; k < 150; ++k) EXPECT_GT(fm.lnRhoTable[k], fm.lnRhoTable[k - 1]);
    for (int f = 0; f < fm.frequencyCount(); ++f) {
        EXPECT_EQ(fm.table[f].back(), (complex{0.0, 0.0}));
        EXPECT_EQ(fm.tableLnAbs[f].back(), -HUGE_VAL);
        // Entry 148 is the response at its resistivity, not a copy of free space.
        EXPECT_GT(std::abs(fm.table[f][148].re) + std::abs(fm.table[f][148].im), 0.0);
    }
}

TEST(HalfSpaceResponse, IsTheTableEntryAndFreeSpaceFromTheTopResistivityUp) {
    const ForwardModel& fm = compensated(0);
    const int k = 73;
    const arofcomplex F = HalfSpaceResponse(fm, std::exp(fm.lnRhoTable[k]));
    for (int f = 0; f < fm.frequencyCount(); ++f) {
        EXPECT_NEAR(F[f].re, fm.table[f][k].re, 1e-12 * std::abs(fm.table[f][k].re)) << f;
        EXPECT_NEAR(F[f].im, fm.table[f][k].im, 1e-12 * std::abs(fm.table[f][k].im)) << f;
    }
    for (double rho : {200000.0, 3e6, 1e50})
        for (const complex& v : HalfSpaceResponse(fm, rho)) EXPECT_EQ(v, (complex{0.0, 0.0})) << rho;
}

// A half-space's own response reads back as its resistivity where the curve
// is single-valued; where the curve folds back (high induction numbers, or a
// single component) the answer is at least a half-space with the same
// response.
TEST(ApparentResistivity, HalfSpaceResponsesReadBackAsAnEquivalentHalfSpace) {
    int exact = 0, equivalent = 0;
    for (int style : {0, 1}) {
        for (double height : {0.0, 2.0}) {
            const ForwardModel& fm = model(style, height);
            for (double rho : {0.5, 7.0, 130.0, 2500.0}) {
                const StationResponseResult r = StationResponse(fm, {rho}, {1.0}, {});
                for (int f = 0; f < fm.frequencyCount(); ++f) {
                    const double a = r.component1[f], b = r.component2[f];
                    // (a, b), and for re/im each component alone.
                    std::vector<std::pair<double, double>> inputs{{a, b}};
                    if (style == 0) inputs.insert(inputs.end(), {{a, MissingValue}, {MissingValue, b}});
                    for (const auto& [x, y] : inputs) {
                        const double ra = ApparentResistivity(fm, x, y, f);
                        if (std::fabs(ra - rho) < 0.01 * rho) {
                            ++exact;
                            continue;
                        }
                        ++equivalent;
                        const StationResponseResult back = StationResponse(fm, {ra}, {1.0}, {});
                        const double wanted = isMissing(y) ? x : isMissing(x) ? y : cabs(r.F[f]);
                        const double got = isMissing(y)   ? back.component1[f]
                                           : isMissing(x) ? back.component2[f]
                                                          : cabs(back.F[f]);
                        EXPECT_NEAR(got / wanted, 1.0, 0.02)
                            << "style " << style << " height " << height << " rho " << rho << " f " << f << " -> " << ra;
                    }
                }
            }
        }
    }
    EXPECT_GT(exact, 4 * equivalent);
}

// The narrowest bracketing segment wins, the first one on a tie.
TEST(ApparentResistivity, NarrowestBracketingSegmentWins) {
    ForwardModel fm;
    fm.componentStyle = 0;
    fm.periods = {1.0};
    fm.lnRhoTable.resize(RhoTableSize);
    for (int k = 0; k < RhoTableSize; ++k) fm.lnRhoTable[k] = k;
    // Re rises 0 -> 100 over entries 0..10 (wide steps), falls back to 0 over
    // 10..110 (narrow steps), then stays at 0.
    fm.table.assign(1, arofcomplex(RhoTableSize, complex{}));
    for (int k = 0; k <= 10; ++k) fm.table[0][k].re = 10.0 * k;
    for (int k = 11; k <= 110; ++k) fm.table[0][k].re = 100.0 - (k - 10);
    fm.tableLnAbs.assign(1, arofdouble(RhoTableSize, 0.0));
    // x = 55 lies in the wide segment (5, 6) and on the narrow segment's point 55.
    EXPECT_NEAR(std::log(ApparentResistivity(fm, 55.0, MissingValue, 0)), 55.0, 1e-12);
    // x = 55.5 lies inside (5, 6) and (54, 55): the latter, width 1.
    EXPECT_NEAR(std::log(ApparentResistivity(fm, 55.5, MissingValue, 0)), 54.5, 1e-12);
    // Equal widths: the first found. Flatten the table to steps of 1 everywhere.
    for (int k = 0; k < RhoTableSize; ++k) fm.table[0][k].re = k <= 10 ? k : 20 - k;
    EXPECT_NEAR(std::log(ApparentResistivity(fm, 4.5, MissingValue, 0)), 4.5, 1e-12);
}

TEST(ApparentResistivity, AValueOnATablePointReturnsThatPointsResistivity) {
    const ForwardModel& fm = model(1);
    for (int k : {0, 37, 148}) {
        const int f = 2;
        const complex v = fm.table[f][k];
        const double module = std::sqrt(v.re * v.re + v.im * v.im);
        // Via the module: ln|F| is the curve value exactly when sqrt is exact; compare the table directly.
        const double rho = ApparentResistivity(fm, std::exp(fm.tableLnAbs[f][k]), 0.0, f);
        EXPECT_NEAR(std::log(rho), fm.lnRhoTable[k], 1e-9) << k;
        EXPECT_NEAR(ApparentResistivity(fm, module, 10.0, f) / std::exp(fm.lnRhoTable[k]), 1.0, 1e-9) << k;
    }
}

TEST(ApparentResistivity, OutsideTheCurveGivesTheTableEndOnThatSide) {
    for (int style : {0, 1}) {
        for (const ForwardModel* fm : {&model(style), &compensated(style)}) {
            for (int f = 0; f < fm->frequencyCount(); ++f) {
                const arofdouble& c = fm->tableLnAbs[f];
                const double strongest = std::exp(*std::max_element(c.begin(), c.end()));
                const double weakest = std::exp(*std::min_element(c.begin(), c.end() - 1));
                const double second = style == 0 ? 0.0 : 45.0;
                // Stronger than anything on the curve: the conductive end.
                EXPECT_DOUBLE_EQ(ApparentResistivity(*fm, 10 * strongest, second, f), 0.1);
                // Weaker than every finite entry: only the free-space segment brackets.
                EXPECT_DOUBLE_EQ(ApparentResistivity(*fm, weakest / 10, second, f), 200000.0);
            }
        }
    }
    // A zero pair is the free-space response itself.
    EXPECT_DOUBLE_EQ(ApparentResistivity(model(0), 0.0, 0.0, 0), 200000.0);
    EXPECT_DOUBLE_EQ(ApparentResistivity(model(1), 0.0, 0.0, 0), 200000.0);
}

TEST(ApparentResistivity, AbsentOrMeaninglessDataGiveMissingValue) {
    const ForwardModel& reIm = model(0);
    const ForwardModel& modPhase = model(1);
    EXPECT_EQ(ApparentResistivity(reIm, MissingValue, MissingValue, 0), MissingValue);
    EXPECT_EQ(ApparentResistivity(modPhase, MissingValue, 30.0, 0), MissingValue);  // phase alone
    EXPECT_EQ(ApparentResistivity(modPhase, -1e-6, 30.0, 0), MissingValue);         // negative module
    EXPECT_EQ(ApparentResistivity(reIm, 1e-6, 1e-6, -1), MissingValue);
    EXPECT_EQ(ApparentResistivity(reIm, 1e-6, 1e-6, reIm.frequencyCount()), MissingValue);
    EXPECT_EQ(ApparentResistivity(reIm, std::nan(""), 1.0, 0), MissingValue);
    for (double v : {1e300, -1e-300, 1e-300}) {
        const double ra = ApparentResistivity(reIm, v, MissingValue, 1);
        EXPECT_TRUE(std::isfinite(ra)) << v;
        EXPECT_TRUE(ra >= 0.1 - 1e-12 && ra <= 200000.0 * (1 + 1e-12)) << v;
    }
}

}  // namespace
}  // namespace telvor
