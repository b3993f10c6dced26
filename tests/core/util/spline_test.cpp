/*
 * Tests the cubic spline pair: SplineCoefficients fills per-interval coefficients b, c and d from
 * knots x and values y, and SplineValue evaluates from all five arrays, optionally starting from
 * an interval hint that it updates. At each end, the third derivative is made equal to that of the
 * cubic through the four end points, or to zero when there are only three points. As a result,
 * every polynomial of degree up to three is reproduced exactly, including outside the knots, where
 * the end intervals are extended. The Spline helper computes the coefficients once and evaluates
 * from them.
 */
#include "core/util/spline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace telvor {
namespace {

struct Spline {
    arofdouble x, y, b, c, d;
    // The coefficients are computed once here; operator() reuses them for each evaluation.
    Spline(arofdouble xs, arofdouble ys) : x(std::move(xs)), y(std::move(ys)) { SplineCoefficients(x, y, b, c, d); }
    double operator()(double u) const { return SplineValue(x, y, b, c, d, u); }
};

TEST(Spline, ReproducesPolynomialsOfDegreeUpToThree) {
    // The end conditions match the cubic through the four end points, so any
    // cubic comes back exactly, inside and (extending the end intervals) outside.
    struct Case {
        const char* name;
        arofdouble x;
        std::function<double(double)> f;
    };
    const Case cases[] = {
        {"x^2 on 0..3", {0, 1, 2, 3}, [](double t) { return t * t; }},
        {"cubic, uneven", {-1, -0.3, 0.4, 2, 2.5, 4}, [](double t) { return t * t * t - 2 * t + 1; }},
        {"parabola, 3 points", {0, 1, 2}, [](double t) { return t * t; }},
        {"parabola, 3 uneven", {-2, 0.5, 3}, [](double t) { return 3 - t + 0.5 * t * t; }},
        {"line, 2 points", {1, 3}, [](double t) { return 2 * t; }},
    };
    for (const Case& c : cases) {
        arofdouble y;
        for (double t : c.x) y.push_back(c.f(t));
        const Spline s(c.x, y);
        // There is one set of coefficients for each interval, so n knots give n - 1.
        ASSERT_EQ(s.b.size(), c.x.size() - 1) << c.name;
        // The range runs one unit beyond each end to check the extension of the end intervals as
        // well.
        for (double u = c.x.front() - 1; u <= c.x.back() + 1; u += 0.125)
            EXPECT_NEAR(s(u), c.f(u), 1e-12 * (1 + std::fabs(c.f(u)))) << c.name << " at " << u;
    }
}

TEST(Spline, QuadraticCoefficientsThroughFourPoints) {
    const Spline s({0, 1, 2, 3}, {0, 1, 4, 9});
    for (std::size_t i = 0; i < 3; ++i) {
        // For x^2 starting at knot i: b is the slope 2i, c is 1 and d is 0.
        EXPECT_NEAR(s.b[i], 2.0 * static_cast<double>(i), 1e-14);
        EXPECT_NEAR(s.c[i], 1, 1e-14);
        EXPECT_NEAR(s.d[i], 0, 1e-14);
    }
}

TEST(Spline, SmoothAtKnotsWithCubicEnds) {
    // Data no cubic fits: interpolation, C2 joins, and the end third
    // derivatives equal to those of the cubic through the four end points.
    const arofdouble x{0, 0.5, 1.7, 2, 3.1, 4, 6};
    const arofdouble y{1, -0.4, 2.2, 0.3, 0.9, 5, -1};
    const Spline s(x, y);
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(s(x[i]), y[i], 1e-12);
    // At each inner knot, the slope and c (half the second derivative) at the end of interval i
    // must equal those at the start of interval i + 1.
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const double h = x[i + 1] - x[i];
        // The slope at the right end of the interval is b + 2ch + 3dh^2.
        EXPECT_NEAR(s.b[i] + 2 * s.c[i] * h + 3 * s.d[i] * h * h, s.b[i + 1], 1e-10) << i;
        EXPECT_NEAR(s.c[i] + 3 * s.d[i] * h, s.c[i + 1], 1e-10) << i;
    }
    // Third derivative of the interpolating cubic = 6 x third divided difference.
    auto third = [](const double* xs, const double* ys) {
        double f[4];
        for (int k = 0; k < 4; ++k) f[k] = ys[k];
        for (int level = 1; level < 4; ++level)
            for (int k = 3; k >= level; --k) f[k] = (f[k] - f[k - 1]) / (xs[k] - xs[k - level]);
        return 6 * f[3];
    };
    // The third derivative of interval i is 6 d[i].
    EXPECT_NEAR(6 * s.d.front(), third(x.data(), y.data()), 1e-10);
    EXPECT_NEAR(6 * s.d.back(), third(x.data() + n - 4, y.data() + n - 4), 1e-10);
}

TEST(Spline, ThreePointsHaveZeroEndThirdDerivative) {
    // Three points leave no four-point cubic at either end, so both intervals get d equal to zero
    // and the spline is a single parabola.
    const Spline s({0, 1, 3}, {2, -1, 4});
    ASSERT_EQ(s.d.size(), 2u);
    EXPECT_NEAR(s.d[0], 0, 1e-15);
    EXPECT_NEAR(s.d[1], 0, 1e-15);
    EXPECT_NEAR(s(3), 4, 1e-14);
}

TEST(Spline, HintIsTriedThenSearch) {
    const arofdouble x{0, 1, 2, 3, 4};
    const arofdouble y{0, 1, 8, 27, 64};
    arofdouble b, c, d;
    SplineCoefficients(x, y, b, c, d);
    struct Case {
        double u;
        int hint;
        int used;
    };
    const Case cases[] = {
        {2.5, 2, 2}, {2.5, 0, 2}, {2.5, -7, 2}, {2.5, 99, 2},
        {-3, 1, 0},  // below the first abscissa: first interval
        {9, 0, 3},   // above the last: last interval
        {4, 3, 3},   {4, 1, 3}, {0, 0, 0},
    };
    for (const Case& k : cases) {
        int hint = k.hint;
        // The hint is passed by reference and comes back as the interval actually used; a wrong or
        // out-of-range hint falls back to a search.
        const double v = SplineValue(x, y, b, c, d, k.u, hint);
        EXPECT_EQ(hint, k.used) << k.u << " hint " << k.hint;
        EXPECT_NEAR(v, k.u * k.u * k.u, 1e-10) << k.u;
    }
}

TEST(Spline, TooFewPointsAndBadSizes) {
    arofdouble b{9}, c{9}, d{9};
    // With one point the coefficient arrays are cleared, and the value is that point's y
    // everywhere.
    SplineCoefficients({1}, {5}, b, c, d);
    EXPECT_TRUE(b.empty() && c.empty() && d.empty());
    EXPECT_EQ(SplineValue({1}, {5}, b, c, d, 7.0), 5);
    // With no points the value is NaN.
    EXPECT_TRUE(std::isnan(SplineValue({}, {}, b, c, d, 1.0)));
    // x and y of different lengths throw.
    EXPECT_THROW(SplineCoefficients({1, 2}, {1}, b, c, d), std::invalid_argument);
}

}  // namespace
}  // namespace telvor
