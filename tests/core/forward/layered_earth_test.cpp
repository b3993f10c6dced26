/*
 * Tests the layered-earth stage of the forward model. buildLayerList turns resistivities,
 * permittivities, thicknesses and height into complex layer coefficients, with air on top and an
 * air gap when the set-up is lifted. The vectorised kernel on those layers is checked on each
 * supported instruction set against a long-double recursion and against referenceKernel.
 * StationResponse is then checked on free space, zero-thickness layers, trends with resistivity
 * and height, and bad input. componentsOf turns F into the two components for each style.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/forward/hankel_filter.hpp"
#include "core/forward/kernel_batch.hpp"
#include "core/forward/layer_list.hpp"
#include "core/forward/station_response.hpp"
#include "core/util/complex_math.hpp"
#include "tests/core/forward/forward_fixture.hpp"
#include "tests/core/forward/quadrature.hpp"

namespace telvor {
namespace {

using testing::setupProfile;

TEST(LayerList, AirGapOnlyWhenTheSetUpIsLifted) {
    const double w = 2 * M_PI * 1000;
    // Air's coefficient is real, ω²μ0ε0. A ground layer's coefficient is ε_r times that, plus
    // i·ωμ0/ρ.
    const double kAir = w * w * Mu0 * Eps0;
    // Index 0 is air and ground layers start at firstGround. thickness shares the coefficient
    // index, so thickness[1] is the 3 m layer. The bottom half-space has no thickness.
    const LayerList ground = buildLayerList(w, {100.0, 10.0}, {4.0, 1.0}, {3.0}, 0.0);
    ASSERT_EQ(ground.coeff.size(), 3u);
    EXPECT_EQ(ground.firstGround, 1);
    EXPECT_EQ(ground.coeff[0], (complex{kAir, 0.0}));
    EXPECT_DOUBLE_EQ(ground.coeff[1].re, 4.0 * kAir);
    EXPECT_DOUBLE_EQ(ground.coeff[1].im, w * Mu0 / 100.0);
    EXPECT_DOUBLE_EQ(ground.thickness[1], 3.0);

    // A height of 5 inserts an air gap of thickness 5 at index 1, which moves every ground layer
    // down one index.
    const LayerList lifted = buildLayerList(w, {100.0, 10.0}, {4.0, 1.0}, {3.0}, 5.0);
    ASSERT_EQ(lifted.coeff.size(), 4u);
    EXPECT_EQ(lifted.firstGround, 2);
    EXPECT_EQ(lifted.coeff[1], (complex{kAir, 0.0}));
    EXPECT_EQ(lifted.thickness[1], 5.0);
    EXPECT_EQ(lifted.coeff[2], ground.coeff[1]);

    EXPECT_EQ(buildLayerList(w, {100.0}, {}, {}, -2.0).coeff.size(), 2u);  // below 0 counts as on the ground
}

struct KernelCase {
    const char* name;
    arofdouble rho, eps, thick;
    double height;
    // The default frequencies span 10 Hz to 100 kHz. Setting wellConditioned to false skips only
    // the long-double comparison; the comparison with referenceKernel still runs.
    std::vector<double> freqs{10.0, 1e3, 1e5};
    bool wellConditioned = true;
};

// The same kernel in long double with an accurate tanh.
complex accurateKernel(const LayerList& layers, double lambda) {
    std::vector<testing::cld> coeff;
    std::vector<long double> thick;
    // Starting at 1 skips the top air entry. Coefficients and thicknesses are copied index by
    // index, so they stay paired.
    for (std::size_t i = 1; i < layers.coeff.size(); ++i) {
        coeff.emplace_back(layers.coeff[i].re, layers.coeff[i].im);
        thick.push_back(layers.thickness[i]);
    }
    const testing::cld k = testing::testKernel(coeff, thick, lambda);
    return {static_cast<double>(k.real()), static_cast<double>(k.imag())};
}

double relativeDistance(double re, double im, complex k) {
    const double err = std::hypot(re - k.re, im - k.im) / cabs(k);
    // A NaN distance, for example 0/0 from a zero reference, becomes 1.0. Otherwise std::max(a,
    // NaN) would return a, and the bad point would be silently ignored.
    return std::isnan(err) ? 1.0 : err;
}

// The vectorised kernel on every instruction set this machine runs, against
// the same recursion in long double, and against the recursion written with
// the complex routines as they stand. Both double forms lose a few digits
// where |u h| is tiny (an air gap at low frequency and small wavenumber),
// where the kernel hardly contributes; elsewhere they agree to ~1e-15.
TEST(KernelBatch, EqualsTheRecursionWithinRounding) {
    const std::vector<KernelCase> cases = {
        {"half-space", {100.0}, {1.0}, {}, 0.0},
        {"two layers lifted", {100.0, 10.0}, {1.0, 5.0}, {3.0}, 1.5},
        {"five layers", {5.0, 50.0, 0.5, 300.0, 20.0}, {1.0, 10.0, 1.0, 3.0, 1.0}, {1.0, 2.0, 4.0, 8.0}, 0.0},
        {"thick resistive top", {3000.0, 1.0}, {1.0, 1.0}, {400.0}, 0.0},
        {"zero and huge thickness", {100.0, 10.0, 30.0, 1.0}, {1.0, 1.0, 1.0, 1.0}, {0.0, 1e7, 2.0}, 0.0},
        {"negative permittivity", {100.0, 10.0}, {-1e7, 5.0}, {3.0}, 0.0},
        // Phases beyond the fast sine's range send the frequency the reference way.
        {"absurd permittivity", {100.0, 10.0}, {-1e16, 5.0}, {3.0}, 0.0, {1e5}, false},
    };
    arofdouble ab(180);
    // This grid is the same one filter0 is designed on: 180 points from 1e-8 to 5000.
    for (int j = 0; j < 180; ++j) ab[j] = hankel::abscissa(j, 180, 1e-8, 5000.0);
    const KernelAbscissae ka = makeKernelAbscissae(ab);
    // The buffers have the padded length because the batch writes whole vector widths past the 180
    // real points.
    std::vector<double> re(ka.padded), im(ka.padded);
    for (KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2, KernelIsa::Avx512}) {
        // Unsupported instruction sets are skipped, so the machine running the test decides which
        // paths get checked.
        if (!kernelIsaSupported(isa)) continue;
        for (const KernelCase& c : cases) {
            for (double f : c.freqs) {
                const LayerList layers = buildLayerList(2 * M_PI * f, c.rho, c.eps, c.thick, c.height);
                evaluateKernelBatch(ka, layers, re.data(), im.data(), isa);
                double vsAccurate = 0.0, vsLiteral = 0.0;
                for (int j = 0; j < 180; ++j) {
                    vsAccurate = std::max(vsAccurate, relativeDistance(re[j], im[j], accurateKernel(layers, ab[j])));
                    vsLiteral = std::max(vsLiteral, relativeDistance(re[j], im[j], referenceKernel(layers, ab[j])));
                }
                if (c.wellConditioned) {
                    EXPECT_LT(vsAccurate, 1e-11) << c.name << ", " << f << " Hz, " << kernelIsaName(isa);
                }
                EXPECT_LT(vsLiteral, 1e-10) << c.name << ", " << f << " Hz, " << kernelIsaName(isa);
            }
        }
    }
}

class StationResponseTest : public ::testing::Test {
protected:
    static const ForwardModel& fm(double height) {
        // Both models are built once, with 7 frequencies from 100 Hz to 100 kHz, spacings 10 and
        // 20 m, and coefficients 1 and 8. ground is initialised before lifted, so the lifted model
        // can reuse ground's filter rather than design its own.
        static const auto ground = BuildApparentResistivityTable(
            setupProfile(0.0, 10.0, 20.0, 0, testing::logFrequencies(100.0, 1e5, 7), 1.0, 8.0));
        static const auto lifted = BuildApparentResistivityTable(
            setupProfile(2.0, 10.0, 20.0, 0, testing::logFrequencies(100.0, 1e5, 7), 1.0, 8.0), ground->filter);
        return height > 0.0 ? *lifted : *ground;
    }
};

TEST_F(StationResponseTest, FreeSpaceGivesExactlyZero) {
    for (double h : {0.0, 2.0}) {
        // A resistivity of 1e50 with permittivity 1 stands for free space. The test demands exact
        // zeros, not merely small values.
        const StationResponseResult r = StationResponse(fm(h), {1e50}, {1.0}, {});
        for (const complex& F : r.F) EXPECT_EQ(F, (complex{0.0, 0.0})) << "height " << h;
        for (double c : r.component1) EXPECT_EQ(c, 0.0);
    }
}

TEST_F(StationResponseTest, AZeroThicknessLayerAnywhereChangesNothing) {
    const arofdouble rho{80.0, 8.0, 400.0}, eps{3.0, 12.0, 1.0}, thick{4.0, 9.0};
    for (double h : {0.0, 2.0}) {
        const arofcomplex base = StationResponse(fm(h), rho, eps, thick).F;
        // Each pass inserts a 0.3 Ωm, zero-thickness layer before layer at, including before the
        // basement. For at = 2 the zero thickness is appended after 4 and 9.
        for (std::size_t at = 0; at <= rho.size() - 1; ++at) {
            arofdouble r2 = rho, e2 = eps, t2 = thick;
            r2.insert(r2.begin() + at, 0.3);
            e2.insert(e2.begin() + at, 70.0);
            t2.insert(t2.begin() + at, 0.0);
            // Exact equality requires that a zero-thickness layer adds no rounding at all.
            EXPECT_EQ(StationResponse(fm(h), r2, e2, t2).F, base) << "inserted at " << at << ", height " << h;
        }
    }
}

TEST_F(StationResponseTest, ConductiveGroundRaisesTheResponseAndHeightLowersIt) {
    const double near = cabs(StationResponse(fm(0.0), {10.0}, {1.0}, {}).F.back());
    const double far = cabs(StationResponse(fm(0.0), {1000.0}, {1.0}, {}).F.back());
    const double lifted = cabs(StationResponse(fm(2.0), {10.0}, {1.0}, {}).F.back());
    // Lowering the resistivity from 1000 to 10 Ωm must raise the last-frequency response more than
    // tenfold.
    EXPECT_GT(near, 10 * far);
    EXPECT_LT(lifted, near);
}

TEST_F(StationResponseTest, ModelsWithoutALayerOrWithNonsenseValuesGiveMissingComponents) {
    // With no layers, every frequency gets MissingValue in both components.
    const StationResponseResult none = StationResponse(fm(0.0), {}, {}, {});
    for (std::size_t f = 0; f < none.F.size(); ++f) {
        EXPECT_EQ(none.component1[f], MissingValue);
        EXPECT_EQ(none.component2[f], MissingValue);
    }
    // Zero, NaN and negative-zero resistivities with a NaN thickness must still give finite
    // components.
    for (const arofdouble& rho : {arofdouble{0.0}, arofdouble{std::nan("")}, arofdouble{100.0, -0.0}}) {
        const StationResponseResult r = StationResponse(fm(0.0), rho, {1.0}, {std::nan("")});
        for (std::size_t f = 0; f < r.F.size(); ++f) {
            EXPECT_TRUE(std::isfinite(r.component1[f]));
            EXPECT_TRUE(std::isfinite(r.component2[f]));
        }
    }
}

TEST(Components, ModulePhaseUsesTheArctangentOfTheRatio) {
    struct Case {
        complex F;
        double module, phase;
    };
    // Style 1 takes the phase as atan(im/re) in degrees, not atan2. So (-1, 1) gives -45 instead
    // of 135, (-3, -4) gives 53.13, and re = 0 with a positive im gives 90.
    const std::vector<Case> cases = {
        {{1.0, 1.0}, std::sqrt(2.0), 45.0},
        {{-1.0, 1.0}, std::sqrt(2.0), -45.0},  // second quadrant: negative phase
        {{-3.0, -4.0}, 5.0, std::atan(4.0 / 3.0) * 180 / M_PI},
        {{0.0, 2.0}, 2.0, 90.0},
        {{0.0, 0.0}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto [m, p] = componentsOf(c.F, 1);
        EXPECT_DOUBLE_EQ(m, c.module) << c.F.re << "," << c.F.im;
        EXPECT_NEAR(p, c.phase, 1e-12) << c.F.re << "," << c.F.im;
    }
    // Style 0 passes re and im straight through. A non-finite input turns both components into
    // MissingValue.
    EXPECT_EQ(componentsOf({-1.0, 2.0}, 0), std::make_pair(-1.0, 2.0));
    EXPECT_EQ(componentsOf({HUGE_VAL, std::nan("")}, 0), std::make_pair(MissingValue, MissingValue));
}

}  // namespace
}  // namespace telvor
