// Physical displacement currents: every earth layer has
//   K = i w mu0 / rho - w^2 mu0 eps0 eps   (e^{iwt}, eps0 = 8.8541878128e-12 F/m)
// while the air and the air gap stay quasi-static (K = 0), and the free-space
// reference is the quasi-static lambda^2/2. Checked against an independent
// quadrature of the same kernel, against central differences for the
// sensitivities, and the default left exactly as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

#include "core/data/field_data.hpp"
#include "core/data/model_file.hpp"
#include "core/forward/forward_setup.hpp"
#include "core/forward/sensitivities.hpp"
#include "core/forward/station_forward.hpp"
#include "core/forward/station_response.hpp"
#include "core/util/complex_math.hpp"
#include "tests/core/forward/forward_fixture.hpp"
#include "tests/core/forward/quadrature.hpp"
#include "core/inversion/correlation_matrix.hpp"
#include "core/inversion/invert_station.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

using testing::cld;
using ld = long double;

struct Model {
    const char* name;
    arofdouble rho, eps, thick;
};

// F by quadrature of the physical kernel against the quasi-static reference.
cld quadratureF(const ForwardModel& fm, const Model& m, int f) {
    const ld w = fm.omega[f];
    std::vector<cld> model;
    std::vector<ld> thick;
    if (fm.height > 0) {
        model.push_back(cld(0));
        thick.push_back(fm.height);
    }
    for (std::size_t i = 0; i < m.rho.size(); ++i) {
        model.push_back(cld(-w * w * Mu0 * static_cast<ld>(8.8541878128e-12L) * m.eps[i], w * Mu0 / m.rho[i]));
        thick.push_back(i < m.thick.size() ? m.thick[i] : 0);
    }
    // On the ground the kernel minus lambda^2/2 tends to -K_top/8; its transform is that over r.
    const cld limit = fm.height > 0 ? cld(0) : -model.front() / 8.0L;
    const auto g = [&](ld l) { return testing::testKernel(model, thick, l) - l * l / 2.0L - limit; };
    cld e[2];
    for (int s = 0; s < 2; ++s) {
        const ld r = s == 0 ? fm.spacing1 : fm.spacing2;
        const cld t = testing::hankelQuadrature(g, r, 1e-3L) + limit / r;
        e[s] = static_cast<ld>(fm.receiver[s][f]) * t * cld(0, -w * Mu0) / static_cast<ld>(ResponseDivisor);
    }
    return e[0] - e[1];
}

TEST(PhysicalDisplacement, LayerListHasQuasiStaticAirAndTheWaveEquationSignInTheEarth) {
    const double w = 2e6;
    const LayerList l = buildLayerList(w, {100.0, 10.0}, {20.0, 1.0}, {5.0}, 2.0, true);
    ASSERT_EQ(l.coeff.size(), 4u);
    EXPECT_EQ(l.firstGround, 2);
    EXPECT_EQ(l.coeff[0].re, 0.0);
    EXPECT_EQ(l.coeff[1].re, 0.0);
    EXPECT_EQ(l.thickness[1], 2.0);
    EXPECT_DOUBLE_EQ(l.coeff[2].re, -w * w * Mu0 * 8.8541878128e-12 * 20.0);
    EXPECT_DOUBLE_EQ(l.coeff[2].im, w * Mu0 / 100.0);
    EXPECT_DOUBLE_EQ(l.coeff[3].re, -w * w * Mu0 * 8.8541878128e-12);
    // The default keeps the air's displacement term and the positive sign.
    const LayerList d = buildLayerList(w, {100.0, 10.0}, {20.0, 1.0}, {5.0}, 2.0);
    EXPECT_EQ(d.coeff[0].re, w * w * Mu0 * Eps0);
    EXPECT_EQ(d.coeff[2].re, w * w * Mu0 * Eps0 * 20.0);
}

// Q = w eps0 eps rho of the most resistive layer at 1 MHz sets the filter:
// up to 0.3 the default one, beyond it the sharp one. Both keep 1e-5 up to
// Q = 5; at Q = 10 the half-space's branch point is too close to the real
// axis and the error is what the warning announces.
TEST(PhysicalDisplacement, ResponseMatchesQuadratureFrom100HzTo1MHz) {
    struct Case {
        Model m;
        double q;  // largest Q at 1 MHz
    };
    const std::vector<Case> cases = {
        {{"half-space 100 Ohm m, eps 1", {100.0}, {1.0}, {}}, 0.006},
        {{"half-space 1000 Ohm m, eps 10", {1000.0}, {10.0}, {}}, 0.56},
        {{"half-space 300 Ohm m, eps 20", {300.0}, {20.0}, {}}, 0.33},
        {{"2 layers eps 20/10", {500.0, 20.0}, {20.0, 10.0}, {6.0}}, 0.56},
        {{"3 layers eps 1/20/10", {50.0, 2000.0, 100.0}, {1.0, 20.0, 10.0}, {3.0, 8.0}}, 2.2},
        {{"half-space 3000 Ohm m, eps 20", {3000.0}, {20.0}, {}}, 3.3},
        {{"2 layers, resistive over conductive, eps 20/10", {3000.0, 200.0}, {20.0, 10.0}, {15.0}}, 3.3},
        {{"2 layers, basement 4500 Ohm m, eps 20", {200.0, 4500.0}, {10.0, 20.0}, {6.0}}, 5.0},
        {{"half-space 4400 Ohm m, eps 20", {4400.0}, {20.0}, {}}, 4.9},
        {{"3 layers, resistive middle, eps 5/18/10", {100.0, 10000.0, 1000.0}, {5.0, 18.0, 10.0}, {3.0, 10.0}}, 10.0},
        {{"half-space 10000 Ohm m, eps 18", {10000.0}, {18.0}, {}}, 10.0},
    };
    const std::vector<double> freqs = {100.0, 1e3, 1e4, 1e5, 3e5, 1e6};
    double worst = 0, worstBeyond = 0;
    for (const auto& [r1, r2] : {std::pair{10.0, 20.0}, std::pair{5.0, 30.0}}) {
        std::shared_ptr<const HankelFilter> filter;
        for (double height : {0.0, 2.0}) {
            const auto fm = BuildApparentResistivityTable(testing::setupProfile(height, r1, r2, 0, freqs, 1.0, 8.0),
                                                          filter, true);
            filter = fm->filter;
            ASSERT_TRUE(fm->physicalDisplacement);
            ASSERT_TRUE(fm->sharp);
            for (const Case& c : cases) {
                const StationResponseResult resp = StationResponse(*fm, c.m.rho, c.m.eps, c.m.thick);
                for (int f = 0; f < fm->frequencyCount(); ++f) {
                    const double q = c.q * testing::frequencyOf(*fm, f) / 1e6;
                    const cld exact = quadratureF(*fm, c.m, f);
                    const cld got(resp.F[f].re, resp.F[f].im);
                    const double err = static_cast<double>(std::abs(got - exact) / std::abs(exact));
                    const double bound = q <= TrustedQ ? 1e-5 : 2 * expectedFilterError(q);
                    (q <= TrustedQ ? worst : worstBeyond) = std::max(q <= TrustedQ ? worst : worstBeyond, err);
                    EXPECT_LT(err, bound) << c.m.name << ", r " << r1 << "/" << r2 << ", height " << height
                                          << ", f " << testing::frequencyOf(*fm, f) << ", Q " << q;
                }
            }
        }
    }
    std::printf("[ physics  ] physical displacement, half-spaces and 2-3 layers, eps 1-20, r 10/20 and 5/30 m, on "
                "the ground and lifted, 100 Hz-1 MHz, vs quadrature: worst relative error of F %.2e up to Q = %g, "
                "%.2e at Q = 10\n",
                worst, TrustedQ, worstBeyond);
    ::testing::Test::RecordProperty("displacementWorstRelativeErrorF", std::to_string(worst));
}

// The filters meet without a step: a half-space just below and just above
// the Q where the sharp filter takes over gives the same F within the
// default filter's own error there (each with its own references).
TEST(PhysicalDisplacement, SharpFilterTakesOverWithoutAStep) {
    const auto fm = BuildApparentResistivityTable(testing::setupProfile(1.0, 10.0, 20.0, 0, {1e6}), nullptr, true);
    const double eps = 10.0, rho = SharpFilterQ / (2 * std::numbers::pi * 1e6 * Eps0Physical * eps);
    const LayerList below = fm->layers(0, {rho * (1 - 1e-9)}, {eps}, {});
    const LayerList above = fm->layers(0, {rho * (1 + 1e-9)}, {eps}, {});
    ASSERT_EQ(&transformPath(*fm, below), fm.get());
    ASSERT_EQ(&transformPath(*fm, above), fm->sharp.get());
    const complex a = StationResponse(*fm, {rho * (1 - 1e-9)}, {eps}, {}).F[0];
    const complex b = StationResponse(*fm, {rho * (1 + 1e-9)}, {eps}, {}).F[0];
    EXPECT_LT(cabs(a - b), 2e-6 * cabs(a));
    // Off, there is no sharp filter: the default path is the one it always was.
    EXPECT_FALSE(BuildApparentResistivityTable(testing::setupProfile(1.0, 10.0, 20.0, 0, {1e6}), fm->filter, false)->sharp);
}

TEST(PhysicalDisplacement, FreeSpaceReferenceIsQuasiStaticAndPermittivityMatters) {
    const auto fm = BuildApparentResistivityTable(
        testing::setupProfile(1.0, 10.0, 20.0, 0, testing::logFrequencies(1e4, 1e6, 3)), nullptr, true);
    // Quasi-static free space: the reference kernel is lambda^2/2, so the
    // references are those of an empty world, the same at every height.
    const auto ground = BuildApparentResistivityTable(
        testing::setupProfile(0.0, 10.0, 20.0, 0, testing::logFrequencies(1e4, 1e6, 3)), fm->filter, true);
    for (int f = 0; f < fm->frequencyCount(); ++f)
        for (int s = 0; s < 2; ++s) {
            EXPECT_NEAR(fm->reference[s][f].re, ground->reference[s][f].re, 1e-12 * std::abs(ground->reference[s][f].im));
            EXPECT_NEAR(fm->reference[s][f].im, ground->reference[s][f].im, 1e-12 * std::abs(ground->reference[s][f].im));
        }
    // At 1 MHz a resistive ground with eps 20 differs clearly from eps 1.
    const auto a = StationResponse(*fm, {5000.0}, {1.0}, {});
    const auto b = StationResponse(*fm, {5000.0}, {20.0}, {});
    const int top = 0;  // highest frequency first
    EXPECT_GT(cabs(b.F[top] - a.F[top]), 0.1 * cabs(a.F[top]));
}

// Central differences of F with a relative step of 1e-4.
TEST(PhysicalDisplacement, SensitivitiesAgreeWithCentralDifferences) {
    for (double height : {0.0, 1.5}) {
        const auto fm = BuildApparentResistivityTable(
            testing::setupProfile(height, 10.0, 20.0, 0, testing::logFrequencies(1e3, 1e6, 4)), nullptr, true);
        const Model m{"2 layers", {2000.0, 50.0}, {15.0, 8.0}, {7.0}};
        for (int f = 0; f < fm->frequencyCount(); ++f) {
            const ararofcomplex df = responseDerivatives(*fm, m.rho, m.eps, m.thick, f);
            for (int g = 0; g < 3; ++g)
                for (std::size_t l = 0; l < df[g].size(); ++l) {
                    Model lo = m, hi = m;
                    arofdouble& vlo = g == 0 ? lo.rho : g == 1 ? lo.eps : lo.thick;
                    arofdouble& vhi = g == 0 ? hi.rho : g == 1 ? hi.eps : hi.thick;
                    const double step = 1e-4 * vlo[l];
                    vlo[l] -= step;
                    vhi[l] += step;
                    const complex fd = (StationResponse(*fm, hi.rho, hi.eps, hi.thick).F[f] -
                                        StationResponse(*fm, lo.rho, lo.eps, lo.thick).F[f]) *
                                       (1.0 / (2 * step));
                    EXPECT_LT(cabs(df[g][l] - fd), 1e-4 * cabs(fd) + 1e-14)
                        << "height " << height << ", f " << testing::frequencyOf(*fm, f) << ", group " << g
                        << ", layer " << l;
                }
        }
    }
}

TEST(PhysicalDisplacement, WarningOnlyWhenTheFrequenciesLeaveTheTrustedRange) {
    const auto low = BuildApparentResistivityTable(
        testing::setupProfile(0.0, 10.0, 20.0, 0, testing::logFrequencies(1e3, 1e6, 3)), nullptr, true);
    EXPECT_TRUE(physicalDisplacementWarning(*low).empty());
    const auto high = BuildApparentResistivityTable(
        testing::setupProfile(0.0, 10.0, 20.0, 0, testing::logFrequencies(1e3, 1e7, 3)), low->filter, true);
    EXPECT_FALSE(physicalDisplacementWarning(*high).empty());
    const auto off = BuildApparentResistivityTable(
        testing::setupProfile(0.0, 10.0, 20.0, 0, testing::logFrequencies(1e3, 1e7, 3)), low->filter, false);
    EXPECT_TRUE(physicalDisplacementWarning(*off).empty());
}

// The models' largest Q at the highest frequency decides the second warning.
TEST(PhysicalDisplacement, WarningNamesTheLargestRatioOnceAModelPassesTheTrustedOne) {
    ProfileData p = testing::setupProfile(0.0, 10.0, 20.0, 0, testing::logFrequencies(1e3, 1e6, 3));
    p.stations.resize(2);
    p.stations[0].name = "A";
    p.stations[0].params[0] = {100.0, 3000.0};
    p.stations[0].params[1] = {10.0, 20.0};
    p.stations[1].name = "B";
    p.stations[1].params[0] = {100.0, 10000.0};
    p.stations[1].params[1] = {10.0, 5.0};  // Q 2.8
    p.forward = BuildApparentResistivityTable(p, nullptr, true);
    const DisplacementRatio r = largestDisplacementRatio(*p.forward, p);
    EXPECT_EQ(r.station, 0);
    EXPECT_EQ(r.layer, 1);
    EXPECT_NEAR(r.q, 2 * std::numbers::pi * 1e6 * Eps0Physical * 20.0 * 3000.0, 1e-9);
    EXPECT_TRUE(physicalDisplacementModelWarning(*p.forward, p).empty());  // Q 3.3
    p.stations[1].params[1][1] = 18.0;                                     // Q 10
    const std::string w = physicalDisplacementModelWarning(*p.forward, p);
    EXPECT_NE(w.find("Q = w eps0 eps rho = 10"), std::string::npos) << w;
    EXPECT_NE(w.find("station B, layer 2"), std::string::npos) << w;
    EXPECT_NE(w.find("4e-04"), std::string::npos) << w;
    EXPECT_EQ(physicalDisplacementStatus(p), w);
    // Off, the same models warn of nothing.
    p.forward = BuildApparentResistivityTable(p, p.forward->filter, false);
    EXPECT_TRUE(physicalDisplacementModelWarning(*p.forward, p).empty());
}

std::string fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default is the response stored models were interpreted with: the
// example's forward output equals the one recorded before the option existed.
TEST(PhysicalDisplacement, DefaultForwardOutputIsUnchangedByteForByte) {
    ASSERT_FALSE(physicalDisplacementDefault());
    ProfileData p;
    const std::string examples = std::string(TELVOR_TEST_DATA) + "/../../examples/";
    ASSERT_TRUE(readModelFile(examples + "profile_reim.tvx", p, ModelFileKind::ProjectData).ok);
    prepareForwardModel(p);
    ASSERT_FALSE(p.forward->physicalDisplacement);
    computeAllStations(p, true);
    const std::string got = modelResponseText(p);
    EXPECT_EQ(got, fileBytes(std::string(TELVOR_TEST_DATA) + "/profile_reim_forward.tvd"));
}

// The process-wide setting, on for one test and restored after it.
struct PhysicalDisplacementOn {
    PhysicalDisplacementOn() { setPhysicalDisplacementDefault(true); }
    ~PhysicalDisplacementOn() { setPhysicalDisplacementDefault(false); }
};

// Synthetic data with the option on, 1 kHz - 1 MHz, 2 % noise, inverted with
// the permittivities free from eps 5 everywhere. A resistive thick layer
// (Q = w eps0 eps rho about 3 at 1 MHz) is resolved by the correlation
// window's min/max and its eps recovered within 20 %. A conductive one
// (Q about 0.02) hides its eps: halving it changes the response by less than
// the noise, so nothing can resolve it. The
// window alone does not show that (it stays narrow there too, set by the
// damping of the normal matrix), hence the second judge.
TEST(PhysicalDisplacement, InversionRecoversPermittivityWhereTheDataResolveIt) {
    PhysicalDisplacementOn on;
    struct Case {
        const char* name;
        test::LayeredModel truth;
        bool resolvable;
    };
    const Case cases[] = {
        {"resistive thick layer, eps 20", {{3000.0, 200.0}, {20.0, 10.0}, {15.0}}, true},
        {"conductive thick layer, eps 20", {{20.0, 200.0}, {20.0, 10.0}, {15.0}}, false},
    };
    InversionSettings settings;
    settings.invert = {true, true, true};
    for (const Case& c : cases) {
        ProfileData p = test::syntheticProfile({c.truth}, 0.0, 0, 16, 0.02, 7);
        ASSERT_TRUE(p.forward->physicalDisplacement);
        StationData& s = p.stations[0];
        s.params[0] = {c.truth.rho[0] * 1.5, c.truth.rho[1] * 0.7};
        s.params[1] = {5.0, 5.0};
        s.thick = {c.truth.thick[0] * 0.8};
        DepthsFromThicknesses(s);
        InvertStation(p, 0, settings);
        const CorrelationMatrixResult r = CorrelationMatrix(p, 0, settings, EditSettings{});
        int col = -1;
        for (std::size_t i = 0; i < r.columns.size(); ++i)
            if (r.columns[i].kind == KindPermittivity && r.columns[i].layer == 0) col = static_cast<int>(i);
        ASSERT_GE(col, 0) << c.name;
        const double eps = s.params[1][0], lo = r.min[col], hi = r.max[col];
        const bool windowResolved = !isMissing(lo) && !isMissing(hi) && lo >= 0.8 * eps && hi <= 1.2 * eps;
        // What halving the layer's eps does to the true model's response.
        arofdouble halved = c.truth.eps;
        halved[0] /= 2;
        const auto a = StationResponse(*p.forward, c.truth.rho, c.truth.eps, c.truth.thick);
        const auto b = StationResponse(*p.forward, c.truth.rho, halved, c.truth.thick);
        double change = 0;
        for (std::size_t f = 0; f < a.F.size(); ++f) change = std::max(change, cabs(a.F[f] - b.F[f]) / cabs(a.F[f]));
        std::printf("[ physics  ] %s: eps %.2f (true %.0f), correlation window %.2f..%.2f; half the eps changes "
                    "the response by %.2g; model error %.2f %%\n",
                    c.name, eps, c.truth.eps[0], lo, hi, change, s.misfit);
        EXPECT_TRUE(windowResolved) << c.name;
        if (c.resolvable) {
            EXPECT_GT(change, 0.02) << c.name;
            EXPECT_NEAR(eps, c.truth.eps[0], 0.2 * c.truth.eps[0]) << c.name;
        } else {
            EXPECT_LT(change, 0.02) << c.name;
        }
    }
}

}  // namespace
}  // namespace telvor
