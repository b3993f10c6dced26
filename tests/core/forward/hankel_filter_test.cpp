/*
 * Checks the digital Hankel filter from design through use. A design gives abscissae evenly spaced
 * in log and one weight row per spacing. HankelTransform weights a sampled kernel with one of
 * those rows. The sums are compared with closed-form transforms of orders 0 and 1, with the
 * design's own test kernels, and with degenerate designs. The order-0 design is built once and
 * shared by every test that calls filter0.
 */
#include "core/forward/hankel_filter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace telvor {
namespace {

// One design shared by the tests: spacings 10 and 20 m, and 0.
const HankelFilter& filter0() {
    // This static local is built on the first call only, and later tests reuse its abscissae and
    // weights. Rows follow the spacing order, so row 2 is spacing 0.
    static const HankelFilter f = DesignHankelFilter(0, {10.0, 20.0, 0.0});
    return f;
}

arofcomplex sample(const HankelFilter& f, double (*k)(double, double), double p) {
    arofcomplex out(f.abscissae.size());
    // The imaginary part is set to minus the real part, so a correct transform's imaginary result
    // must be minus its real result (checked against -exact0 below).
    for (std::size_t j = 0; j < out.size(); ++j) out[j] = {k(f.abscissae[j], p), -k(f.abscissae[j], p)};
    return out;
}

TEST(HankelFilter, AbscissaeSpanTheDesignRangeEvenlyInLog) {
    const HankelFilter& f = filter0();
    ASSERT_EQ(f.abscissae.size(), 180u);
    EXPECT_DOUBLE_EQ(f.abscissae.front(), 1e-8);
    EXPECT_DOUBLE_EQ(f.abscissae.back(), 5000.0);
    // 180 abscissae leave 179 gaps over ln(5000/1e-8) = ln(5e11), so each gap is about 0.1502 in
    // ln.
    const double step = std::log(5000.0 / 1e-8) / 179;
    for (std::size_t j = 1; j < 180; ++j)
        EXPECT_NEAR(std::log(f.abscissae[j] / f.abscissae[j - 1]), step, 1e-12) << j;
    ASSERT_EQ(f.weights.size(), 3u);
    for (const arofdouble& row : f.weights) EXPECT_EQ(row.size(), 180u);
}

// Transform pairs that are not in the design family, for both orders: the
// filter must carry over to any kernel smooth in ln(lambda).
TEST(HankelFilter, TransformsKnownPairsOfBothOrders) {
    const HankelFilter f1 = DesignHankelFilter(1, {10.0, 20.0});
    const auto decaying = [](double l, double z) { return l * std::exp(-l * z); };
    // Only rows 0 and 1 are used, so the spacing-0 row of filter0 is not tested against these
    // pairs.
    for (double z : {0.5, 2.0, 10.0}) {
        for (int row = 0; row < 2; ++row) {
            const double r = filter0().spacings[row];
            const complex h0 = HankelTransform(filter0(), sample(filter0(), decaying, z), row);
            // The exact results are the known transforms of λe^(-λz). For example, r = 10 and z =
            // 0.5 give 0.5/100.25^1.5 ≈ 4.98e-4.
            const double exact0 = z / std::pow(r * r + z * z, 1.5);  // order 0
            EXPECT_NEAR(h0.re / exact0, 1.0, 1e-10) << "r " << r << " z " << z;
            EXPECT_NEAR(h0.im / exact0, -1.0, 1e-10);
            const complex h1 = HankelTransform(f1, sample(f1, decaying, z), row);
            const double exact1 = r / std::pow(r * r + z * z, 1.5);  // order 1
            EXPECT_NEAR(h1.re / exact1, 1.0, 1e-10) << "order 1, r " << r << " z " << z;
        }
    }
}

TEST(HankelFilter, ReproducesTheTestKernelsItWasDesignedFor) {
    const HankelFilter& f = filter0();
    // Indices 60, 90 and 120 pick points s well inside the abscissa range, away from either end.
    for (int k : {60, 90, 120}) {
        const double s = f.abscissae[k];
        arofcomplex kernel(180);
        for (int j = 0; j < 180; ++j)
            kernel[j] = {static_cast<double>(hankel::testKernel(0, f.abscissae[j], s)), 0.0};
        for (int row = 0; row < 3; ++row) {
            const double exact = static_cast<double>(hankel::testTransform(0, f.spacings[row], s));
            const double got = HankelTransform(f, kernel, row).re;
            // Spacing 0 reproduces s/2; the fit there is only least-squares good.
            const double tol = f.spacings[row] == 0.0 ? 1e-5 : 1e-10;
            // The tolerance is multiplied by s, so it is relative to the size of the transform
            // rather than absolute.
            EXPECT_NEAR(got, exact, tol * s) << "k " << k << " r " << f.spacings[row];
        }
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(hankel::testTransform(0, 0.0, 3.0)), 1.5);
}

TEST(HankelFilter, TruncationInvertsTheThresholdItself) {
    const double sigmaMax = 3.7;
    const double threshold = 1e-12 * sigmaMax;
    // The cut-off is inclusive: a singular value equal to 1e-12·sigmaMax is inverted, while the
    // next smaller double gives 0. For sigmaMax = 3.7 the threshold is 3.7e-12.
    EXPECT_EQ(hankel::truncatedInverse(threshold, sigmaMax), 1.0L / threshold);
    EXPECT_EQ(hankel::truncatedInverse(std::nextafter(threshold, 0.0), sigmaMax), 0.0L);
    // Zero against zero returns 0 instead of dividing by zero.
    EXPECT_EQ(hankel::truncatedInverse(0.0, 0.0), 0.0L);
    EXPECT_EQ(hankel::truncatedInverse(sigmaMax, sigmaMax), 1.0L / sigmaMax);
}

TEST(HankelFilter, DegenerateDesignsGiveNoWeightsWithoutCrashing) {
    // With 1 as the third argument the design comes out empty.
    EXPECT_TRUE(DesignHankelFilter(0, {10.0}, 1).empty());
    // A NaN spacing still yields one weight row, and the NaN carries through to the transform
    // result.
    const HankelFilter nanSpacing = DesignHankelFilter(0, {std::nan("")}, 40, 40);
    ASSERT_EQ(nanSpacing.weights.size(), 1u);
    const complex h = HankelTransform(nanSpacing, arofcomplex(40, complex{1.0, 0.0}), 0);
    EXPECT_TRUE(std::isnan(h.re));
    // A row that does not exist transforms to 0.
    EXPECT_EQ(HankelTransform(filter0(), arofcomplex(180, complex{1.0, 1.0}), 7), (complex{0.0, 0.0}));
}

}  // namespace
}  // namespace telvor
