// The response against physics rather than against the code: the closed-form
// field of a vertical magnetic dipole on a homogeneous half-space, and an
// independent quadrature of the layered-earth integral.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "core/forward/station_response.hpp"
#include "tests/core/forward/forward_fixture.hpp"
#include "tests/core/forward/quadrature.hpp"

namespace telvor {
namespace {

using testing::cld;
using ld = long double;
constexpr ld Pi = 3.141592653589793238462643383279503L;

// Secondary over primary vertical field of a vertical magnetic dipole, source
// and receiver on a half-space (Ward & Hohmann 1988, eq. 4.69, e^{iwt}):
//   Hz = m / (2 pi k^2 r^5) [9 - (9 + 9ikr - 4k^2r^2 - ik^3r^3) e^{-ikr}],
// primary -m / (4 pi r^3). With x = ikr the ratio is 2 [9 - g(x)] / x^2 - 1,
// g(x) = (9 + 9x + 4x^2 + x^3) e^{-x}; for small x its series avoids the
// cancellation of 9 - g.
cld secondaryRatio(cld x) {
    if (std::abs(x) < 0.5L) {
        const ld c[4] = {9, 9, 4, 1};
        cld sum = 0, xp = x;
        for (int n = 3; n < 60; ++n, xp *= x) {
            ld a = 0;
            for (int j = 0; j < 4; ++j) {
                const int m = n - j;
                ld fact = 1;
                for (int q = 2; q <= m; ++q) fact *= q;
                a += c[j] * (m % 2 ? -1 : 1) / fact;
            }
            sum += a * xp;
        }
        return -2.0L * sum;
    }
    const cld bracket = 9.0L - (9.0L + 9.0L * x + 4.0L * x * x + x * x * x) * std::exp(-x);
    return bracket / (0.5L * x * x) - 1.0L;
}

// The kernel is lambda^3/(lambda + N); for a half-space in the quasi-static
// limit lambda^3/(lambda+N) - lambda^2/2 = (lambda^2/2) r_TE, so its transform
// is (2 pi / m) Hz_secondary. The program measures against free space with
// the displacement term of air (K0 = w^2 mu0 eps0), which differs from
// lambda^2/2 by a small term integrated here separately.
cld freeSpaceCorrection(ld omega, ld r) {
    static std::map<std::pair<ld, ld>, cld> known;
    if (const auto it = known.find({omega, r}); it != known.end()) return it->second;
    const cld k0(omega * omega * Mu0 * Eps0, omega * Mu0 / FreeSpaceResistivity);
    const auto g = [&](ld l) {
        const cld s = std::sqrt(cld(l * l, 0) + k0);
        return l * l * k0 / (2.0L * (l + s) * (l + s)) - k0 / 8.0L;  // limit taken off, added back below
    };
    return known[{omega, r}] = testing::hankelQuadrature(g, r, 1e-3L) + k0 / (8.0L * r);
}

TEST(Physics, HalfSpaceMatchesTheClosedFormDipoleField) {
    // Coefficients (1, 1) give F = E1 - E2; (1, 0) and (0, 1) each receiver alone.
    const std::pair<double, double> coefficients[] = {{1.0, 1.0}, {1.0, 0.0}, {0.0, 1.0}};
    double worst[3] = {0, 0, 0}, worstCorrection = 0;
    for (const auto& [r1, r2] : {std::pair{10.0, 20.0}, std::pair{15.0, 12.0}}) {
        std::shared_ptr<const HankelFilter> filter;
        for (int ci = 0; ci < 3; ++ci) {
            const auto [c1, c2] = coefficients[ci];
            const auto fm = BuildApparentResistivityTable(
                testing::setupProfile(0.0, r1, r2, 0, testing::logFrequencies(100.0, 1e5, 7), c1, c2), filter);
            filter = fm->filter;
            for (double rho : {1.0, 10.0, 100.0, 1000.0, 10000.0}) {
                // Permittivity 0: no displacement term in the ground.
                const StationResponseResult resp = StationResponse(*fm, {rho}, {0.0}, {});
                for (int f = 0; f < fm->frequencyCount(); ++f) {
                    const ld w = fm->omega[f];
                    cld k = std::sqrt(cld(0, -w * Mu0 / rho));  // k^2 = -i w mu0 sigma
                    if (k.imag() > 0) k = -k;                    // decaying e^{-ikr}
                    cld e[2];
                    for (int s = 0; s < 2; ++s) {
                        const ld r = s == 0 ? r1 : r2;
                        const cld hsOverM = -1.0L / (4 * Pi * r * r * r) * secondaryRatio(cld(0, 1) * k * r);
                        const cld corr = freeSpaceCorrection(w, r);
                        worstCorrection = std::max(worstCorrection, static_cast<double>(std::abs(corr / (2 * Pi * hsOverM))));
                        e[s] = static_cast<ld>(s == 0 ? c1 : c2) * cld(0, -w * Mu0) / static_cast<ld>(ResponseDivisor) *
                               (2 * Pi * hsOverM + corr);
                    }
                    const cld exact = e[0] - e[1];
                    const cld got(resp.F[f].re, resp.F[f].im);
                    const double err = static_cast<double>(std::abs(got - exact) / std::abs(exact));
                    worst[ci] = std::max(worst[ci], err);
                    EXPECT_LT(err, 2e-6) << "rho " << rho << ", f " << testing::frequencyOf(*fm, f) << ", r "
                                         << r1 << "/" << r2 << ", c " << c1 << "/" << c2;
                }
            }
        }
    }
    std::printf("[ physics  ] half-space vs closed form, 1-10000 Ohm m, 100 Hz-100 kHz, r 10-20 m: worst "
                "relative error of F %.2e, of E1 alone %.2e, of E2 alone %.2e (the displacement term of the "
                "free-space reference is up to %.1e of the secondary field)\n",
                worst[0], worst[1], worst[2], worstCorrection);
    ::testing::Test::RecordProperty("halfSpaceWorstRelativeErrorF", std::to_string(worst[0]));
}

struct LayeredCase {
    const char* name;
    arofdouble rho, eps, thick;
    double height;
};

// The same transforms by quadrature of the kernel between zeros of J0.
cld quadratureF(const ForwardModel& fm, const LayeredCase& c, int f, double c1, double c2) {
    const ld w = fm.omega[f];
    std::vector<cld> model, ref;
    std::vector<ld> thick, refThick;
    const cld air(w * w * Mu0 * Eps0, 0);
    if (c.height > 0) {
        model.push_back(air);
        thick.push_back(c.height);
        ref.push_back(air);
        refThick.push_back(c.height);
    }
    for (std::size_t i = 0; i < c.rho.size(); ++i) {
        model.push_back(cld(w * w * Mu0 * Eps0 * c.eps[i], w * Mu0 / c.rho[i]));
        thick.push_back(i < c.thick.size() ? c.thick[i] : 0);
    }
    ref.push_back(cld(w * w * Mu0 * Eps0, w * Mu0 / FreeSpaceResistivity));
    refThick.push_back(0);
    // On the ground the difference tends to -(K_top - K_ref)/8; its transform is that over r.
    const cld limit = c.height > 0 ? cld(0) : -(model.front() - ref.front()) / 8.0L;
    const auto g = [&](ld l) { return testing::testKernel(model, thick, l) - testing::testKernel(ref, refThick, l) - limit; };
    cld e[2];
    for (int s = 0; s < 2; ++s) {
        const ld r = s == 0 ? fm.spacing1 : fm.spacing2;
        const cld t = testing::hankelQuadrature(g, r, 1e-3L) + limit / r;
        e[s] = static_cast<ld>(s == 0 ? c1 : c2) * t * cld(0, -w * Mu0) / static_cast<ld>(ResponseDivisor);
    }
    return e[0] - e[1];
}

TEST(Physics, LayeredModelsMatchAnIndependentQuadrature) {
    const std::vector<LayeredCase> cases = {
        {"2 layers", {200.0, 10.0}, {1.0, 1.0}, {6.0}, 0.0},
        {"2 layers lifted 1.5 m", {200.0, 10.0}, {1.0, 1.0}, {6.0}, 1.5},
        {"3 layers", {50.0, 2.0, 1000.0}, {5.0, 20.0, 1.0}, {3.0, 5.0}, 0.0},
        {"3 layers lifted 3 m", {50.0, 2.0, 1000.0}, {5.0, 20.0, 1.0}, {3.0, 5.0}, 3.0},
    };
    double worst = 0;
    for (const LayeredCase& c : cases) {
        const auto fm = BuildApparentResistivityTable(
            testing::setupProfile(c.height, 10.0, 20.0, 0, testing::logFrequencies(100.0, 1e5, 4), 1.0, 8.0));
        const StationResponseResult resp = StationResponse(*fm, c.rho, c.eps, c.thick);
        for (int f = 0; f < fm->frequencyCount(); ++f) {
            const cld exact = quadratureF(*fm, c, f, 1.0, 8.0);
            const cld got(resp.F[f].re, resp.F[f].im);
            const double err = static_cast<double>(std::abs(got - exact) / std::abs(exact));
            worst = std::max(worst, err);
            EXPECT_LT(err, 1e-6) << c.name << ", f " << testing::frequencyOf(*fm, f);
        }
    }
    std::printf("[ physics  ] 2- and 3-layer models, with and without height, vs quadrature: worst relative "
                "error of F %.2e\n", worst);
    ::testing::Test::RecordProperty("layeredWorstRelativeErrorF", std::to_string(worst));
}

}  // namespace
}  // namespace telvor
