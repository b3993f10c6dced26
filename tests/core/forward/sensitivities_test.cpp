/*
 * Checks the analytic derivatives from StationSensitivities against central differences of
 * StationResponse, for two- and five-layer models at several antenna heights and in both component
 * styles. Each test builds a profile through the fixture and the apparent-resistivity table, then
 * reads the result as 2*nf rows: the first component's nf frequencies, then the second component's
 * nf frequencies. Each row holds three groups, resistivity, permittivity and thickness, with one
 * thickness fewer than layers. Further tests cover zero-thickness layers, agreement of every
 * supported vector instruction set with the reference path, and finite output for degenerate
 * models.
 */
#include "core/forward/sensitivities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/forward/station_response.hpp"
#include "tests/core/forward/forward_fixture.hpp"

namespace telvor {
namespace {

// One layered model: per-layer resistivities and permittivities, and one fewer thickness than
// layers, as the size checks in the main test require.
struct Model {
    arofdouble rho, eps, thick;
};

// Central difference of both components of StationResponse, relative step
// 1e-4, with the phase in radians.
arofdouble centralDifference(const ForwardModel& fm, Model m, int group, int layer) {
    // The model arrives by value, so perturbing it through this reference never changes the
    // caller's copy. Group 0 picks rho, 1 eps and 2 thick.
    arofdouble& list = group == 0 ? m.rho : group == 1 ? m.eps : m.thick;
    // The step is relative to the value, so a zero value would give a zero step; the main test
    // skips those parameters before calling.
    const double v = list[layer], step = 1e-4 * v;
    list[layer] = v + step;
    const StationResponseResult up = StationResponse(fm, m.rho, m.eps, m.thick);
    list[layer] = v - step;
    const StationResponseResult down = StationResponse(fm, m.rho, m.eps, m.thick);
    const int nf = fm.frequencyCount();
    // Style 1 is the module/phase style of the cases, and only its second component needs the
    // degree-to-radian factor.
    const double phaseScale = fm.componentStyle == 1 ? std::numbers::pi / 180.0 : 1.0;
    // Same layout as a sensitivity column: entries 0..nf-1 for the first component, nf..2nf-1 for
    // the second.
    arofdouble d(2 * static_cast<std::size_t>(nf));
    for (int f = 0; f < nf; ++f) {
        d[f] = (up.component1[f] - down.component1[f]) / (2.0 * step);
        d[nf + f] = (up.component2[f] - down.component2[f]) * phaseScale / (2.0 * step);
    }
    return d;
}

// One parameterised case: a printable name, the height passed to setupProfile, the component style
// (0 re/im, 1 module/phase) and the model.
struct Case {
    const char* name;
    double height;
    int style;
    Model model;
};

// Lets gtest show the case by its name rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SensitivityAgainstDifferences : public ::testing::TestWithParam<Case> {};

// Every derivative agrees with the difference quotient to four significant
// figures. F is the small difference of much larger fields, so a quotient
// over a step of 1e-4 carries noise of about 1e-6 of the row's largest effect
// (derivative times value); effects that small are held to 1e-5 of it.
TEST_P(SensitivityAgainstDifferences, AgreeToFourSignificantFigures) {
    const Case& c = GetParam();
    const ProfileData p = testing::setupProfile(c.height, 10.0, 20.0, c.style,
                                                testing::logFrequencies(1e3, 1e6, 8), 1.0, 8.0);
    const auto fm = BuildApparentResistivityTable(p);
    const Model& m = c.model;
    const StationResponseResult r = StationResponse(*fm, m.rho, m.eps, m.thick);
    const Sensitivities s = StationSensitivities(*fm, m.rho, m.eps, m.thick, r.F);
    const int nf = fm->frequencyCount();
    const std::size_t n = m.rho.size();
    ASSERT_EQ(s.size(), 2u * nf);
    for (const ararofdouble& row : s) {
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[0].size(), n);
        EXPECT_EQ(row[1].size(), n);
        EXPECT_EQ(row[2].size(), n - 1);
    }
    // Per row, the largest effect of any parameter (derivative times value).
    arofdouble rowScale(2 * static_cast<std::size_t>(nf), 0.0);
    // For every row, the largest |derivative times value| over all three groups sets the noise
    // floor for the tolerance.
    for (int row = 0; row < 2 * nf; ++row)
        for (int g = 0; g < 3; ++g)
            for (std::size_t l = 0; l < s[row][g].size(); ++l) {
                const double v = g == 0 ? m.rho[l] : g == 1 ? m.eps[l] : m.thick[l];
                rowScale[row] = std::max(rowScale[row], std::fabs(s[row][g][l] * v));
            }
    int compared = 0;
    for (int g = 0; g < 3; ++g)
        for (std::size_t l = 0; l < s[0][g].size(); ++l) {
            const double v = g == 0 ? m.rho[l] : g == 1 ? m.eps[l] : m.thick[l];
            // A zero parameter, such as a zero thickness, has no relative step to difference over.
            if (v == 0.0) continue;
            const arofdouble fd = centralDifference(*fm, m, g, static_cast<int>(l));
            for (int row = 0; row < 2 * nf; ++row) {
                const double a = s[row][g][l];
                // The second term turns an effect tolerance back into derivative units. Example: a
                // = 2e-3, rowScale = 1, v = 100 gives 2e-7 + 1e-7 = 3e-7.
                const double tol = 1e-4 * std::fabs(a) + 1e-5 * rowScale[row] / std::fabs(v);
                EXPECT_NEAR(a, fd[row], tol) << c.name << " group " << g << " layer " << l << " row " << row;
                ++compared;
            }
        }
    // Guards against a model whose every parameter was skipped, which would pass vacuously.
    EXPECT_GT(compared, 0);
}

const Model TwoLayers{{30.0, 400.0}, {5.0, 12.0}, {3.0}};
const Model FiveLayers{{100.0, 15.0, 800.0, 40.0, 250.0}, {4.0, 20.0, 3.0, 9.0, 6.0}, {1.5, 2.5, 4.0, 6.0}};

// gtest names may not contain spaces or commas, so each name uses the index; PrintTo supplies the
// readable name in messages.
INSTANTIATE_TEST_SUITE_P(
    Models, SensitivityAgainstDifferences,
    ::testing::Values(Case{"two, ground, re/im", 0.0, 0, TwoLayers}, Case{"two, lifted, re/im", 1.5, 0, TwoLayers},
                      Case{"two, ground, module/phase", 0.0, 1, TwoLayers},
                      Case{"two, lifted, module/phase", 1.5, 1, TwoLayers},
                      Case{"five, ground, re/im", 0.0, 0, FiveLayers},
                      Case{"five, lifted, re/im", 2.0, 0, FiveLayers},
                      Case{"five, ground, module/phase", 0.0, 1, FiveLayers},
                      Case{"five, lifted, module/phase", 2.0, 1, FiveLayers}),
    [](const ::testing::TestParamInfo<Case>& param) { return "case" + std::to_string(param.index); });

TEST(StationSensitivities, ZeroThicknessLayerHasZeroParameterColumnsAndCountsOnlyEarthLayers) {
    const ProfileData p = testing::setupProfile(3.0, 10.0, 20.0, 0, testing::logFrequencies(1e3, 1e6, 5));
    const auto fm = BuildApparentResistivityTable(p);
    // The second layer has zero thickness, so its own resistivity and permittivity cannot affect
    // the data.
    const Model m{{50.0, 5.0, 300.0}, {4.0, 30.0, 6.0}, {2.0, 0.0}};
    const Sensitivities s = StationSensitivities(*fm, m.rho, m.eps, m.thick);
    for (const ararofdouble& row : s) {
        ASSERT_EQ(row[0].size(), 3u);  // no column for the air gap
        EXPECT_EQ(row[0][1], 0.0);
        EXPECT_EQ(row[1][1], 0.0);
        EXPECT_NE(row[2][1], 0.0);  // growing the layer does change the data
        EXPECT_NE(row[0][0], 0.0);
    }
}

// The vector variants of every instruction set this processor runs and the
// abscissa-by-abscissa path agree to rounding.
TEST(StationSensitivities, EveryPathGivesTheSameDerivatives) {
    const ProfileData p = testing::setupProfile(1.0, 10.0, 20.0, 0, testing::logFrequencies(1e3, 1e6, 4), 1.0, 8.0);
    const auto fm = BuildApparentResistivityTable(p);
    const Model m{{100.0, 15.0, 800.0, 40.0}, {4.0, 20.0, 3.0, 9.0}, {1.5, 0.0, 30.0}};
    for (int f = 0; f < fm->frequencyCount(); ++f) {
        // The extra true argument asks for the reference path that every instruction set is
        // compared against.
        const ararofcomplex ref = responseDerivatives(*fm, m.rho, m.eps, m.thick, f, true);
        for (KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2, KernelIsa::Avx512}) {
            // Unsupported sets are skipped, so the test runs on any processor.
            if (!kernelIsaSupported(isa)) continue;
            ForwardModel variant = *fm;
            variant.isa = isa;
            const ararofcomplex d = responseDerivatives(variant, m.rho, m.eps, m.thick, f);
            for (int g = 0; g < 3; ++g) {
                double largest = 0.0;
                // The tolerance is relative to the largest magnitude in the group, so small
                // entries need only match that scale.
                for (const complex& z : ref[g]) largest = std::max(largest, std::hypot(z.re, z.im));
                ASSERT_EQ(d[g].size(), ref[g].size());
                for (std::size_t l = 0; l < d[g].size(); ++l) {
                    EXPECT_NEAR(d[g][l].re, ref[g][l].re, 1e-10 * largest) << kernelIsaName(isa) << g << l;
                    EXPECT_NEAR(d[g][l].im, ref[g][l].im, 1e-10 * largest) << kernelIsaName(isa) << g << l;
                }
            }
        }
    }
}

TEST(StationSensitivities, DegenerateModelsGiveFiniteValues) {
    const ProfileData p = testing::setupProfile(0.0, 10.0, 20.0, 1, testing::logFrequencies(1e3, 1e6, 4));
    const auto fm = BuildApparentResistivityTable(p);
    // With no layers at all the result still has 2 * 4 = 8 rows, one per component and frequency.
    EXPECT_EQ(StationSensitivities(*fm, {}, {}, {}).size(), 8u);
    // Free space: F = 0, the module/phase derivatives divide by zero.
    for (const Model& m : {Model{{1e60}, {1.0}, {}}, Model{{std::nan(""), 10.0}, {1.0, 1.0}, {1.0}},
                           Model{{10.0, 20.0}, {1.0, 1.0}, {1e6}}})
        for (const ararofdouble& row : StationSensitivities(*fm, m.rho, m.eps, m.thick))
            for (const arofdouble& g : row)
                for (double v : g) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace telvor
