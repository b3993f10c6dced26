/*
 * Tests telvor's own complex type and functions and the edge-case conventions they keep. Dividing
 * identical operands gives exactly one, even 0/0, and a nonzero value over zero is infinite part
 * by part. carg stays inside (-pi, pi], and clog gives a zero angle for a negative real with a
 * zero imaginary part of either sign. cexp clamps its real part to plus or minus 80, and ctanh
 * saturates for large real parts. Exact comparisons are used where the result is pinned;
 * expectNear is used where rounding may differ.
 */
#include "core/util/complex_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace telvor {
namespace {

constexpr double pi = std::numbers::pi;

// Compares the two parts separately against one absolute tolerance.
void expectNear(complex got, complex want, double tol) {
    EXPECT_NEAR(got.re, want.re, tol);
    EXPECT_NEAR(got.im, want.im, tol);
}

TEST(ComplexMath, Arithmetic) {
    EXPECT_EQ(Cmplx(1, 2) * Cmplx(3, 4), Cmplx(-5, 10));
    EXPECT_EQ(Cmplx(1, 2) + Cmplx(3, 4), Cmplx(4, 6));
    EXPECT_EQ(1.0 - Cmplx(3, 4), Cmplx(-2, -4));
    EXPECT_EQ(-Cmplx(3, -4), Cmplx(-3, 4));
    EXPECT_EQ(2.0 * Cmplx(3, -4), Cmplx(6, -8));
    // (1 + 2i)(3 - 4i) = 11 + 2i, divided by |3 + 4i|^2 = 25.
    expectNear(Cmplx(1, 2) / Cmplx(3, 4), Cmplx(11.0 / 25, 2.0 / 25), 1e-16);
    expectNear(2.0 / Cmplx(1, 1), Cmplx(1, -1), 1e-16);
    expectNear(Cmplx(3, 6) / 3.0, Cmplx(1, 2), 1e-16);
    EXPECT_DOUBLE_EQ(cabs(Cmplx(3, -4)), 5);
}

TEST(ComplexMath, IdenticalOperandsDivideToExactlyOne) {
    const complex one{1, 0};
    // Identical operands give exactly 1, so 0/0 gives one rather than NaN.
    EXPECT_EQ(Cmplx(0, 0) / Cmplx(0, 0), one);
    EXPECT_EQ(Cmplx(3, -2) / Cmplx(3, -2), one);
    EXPECT_EQ(2.0 / Cmplx(2, 0), one);
    // A real zero over a complex zero is also one.
    EXPECT_EQ(0.0 / Cmplx(0, 0), one);
    EXPECT_EQ(Cmplx(2, 0) / 2.0, one);
    EXPECT_EQ(Cmplx(0, 0) / 0.0, one);
}

TEST(ComplexMath, NonZeroOverZeroIsInfinite) {
    struct Case {
        complex q;
        complex expected;
    };
    const double inf = INFINITY;
    // Each infinite part takes the sign of the numerator part it comes from, and a zero numerator
    // part stays zero instead of becoming NaN.
    const Case cases[] = {
        {Cmplx(2, 0) / Cmplx(0, 0), {inf, 0}},
        {Cmplx(-2, 3) / Cmplx(0, 0), {-inf, inf}},
        {2.0 / Cmplx(0, 0), {inf, 0}},
        {Cmplx(0, -3) / 0.0, {0, -inf}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.q, c.expected) << c.q.re << ' ' << c.q.im;
        EXPECT_TRUE(std::isinf(cabs(c.q)));
    }
}

TEST(ComplexMath, ArgLogAndTheNegativeReal) {
    EXPECT_DOUBLE_EQ(carg(Cmplx(1, 1)), pi / 4);
    EXPECT_EQ(carg(Cmplx(0, -3)), -pi / 2);
    EXPECT_EQ(carg(Cmplx(0, 3)), pi / 2);
    EXPECT_EQ(carg(Cmplx(-1, 0)), pi);
    EXPECT_EQ(carg(Cmplx(-1, -0.0)), pi);  // stays inside (-pi, pi]
    // A tiny negative imaginary part gives -pi, so only an exactly zero imaginary part maps a
    // negative real to +pi.
    EXPECT_DOUBLE_EQ(carg(Cmplx(-1, -1e-300)), -pi);

    // The logarithm of a negative real has angle 0, whatever the zero's sign.
    for (double im : {0.0, -0.0}) {
        const complex l = clog(Cmplx(-5, im));
        EXPECT_DOUBLE_EQ(l.re, std::log(5.0));
        EXPECT_EQ(l.im, 0.0);
    }
    expectNear(clog(Cmplx(0, 2)), Cmplx(std::log(2.0), pi / 2), 1e-15);
    // Just above the negative real axis, the logarithm's angle is close to pi.
    expectNear(clog(Cmplx(-1, 1e-300)), Cmplx(0, pi), 1e-15);
}

TEST(ComplexMath, SquareRoot) {
    struct Case {
        complex z, expected;
    };
    const Case cases[] = {
        {{-4, 0}, {2, 0}},  // real root of a negative real
        {{-4, 1e-30}, {0, 2}},
        {{3, 4}, {2, 1}},
        {{0, 2}, {1, 1}},
        {{-3, -4}, {1, -2}},  // principal branch
        {{-3, 4}, {1, 2}},
        {{1e-20, 0}, {1e-10, 0}},
    };
    for (const Case& c : cases) {
        const complex r = csqrt(c.z);
        // The tolerance scales with the size of the expected root, so small roots such as 1e-10
        // are checked relative to their size.
        const double tol = 1e-14 * cabs(c.expected);
        EXPECT_NEAR(r.re, c.expected.re, tol) << c.z.re << ' ' << c.z.im;
        EXPECT_NEAR(r.im, c.expected.im, tol) << c.z.re << ' ' << c.z.im;
    }
    EXPECT_EQ(csqrt(Cmplx(0, 0)), Cmplx(0, 0));
}

TEST(ComplexMath, ExpClampsTheRealPart) {
    // A real part of 1000 is clamped to 80, so the result is e^80 and stays finite.
    const complex big = cexp(Cmplx(1000, 0));
    EXPECT_TRUE(std::isfinite(big.re));
    EXPECT_NEAR(big.re, std::exp(80.0), std::exp(80.0) * 1e-15);
    EXPECT_EQ(big.im, 0.0);
    EXPECT_NEAR(cexp(Cmplx(-1000, 0)).re, std::exp(-80.0), std::exp(-80.0) * 1e-15);
    expectNear(cexp(Cmplx(0, pi)), Cmplx(-1, 0), 1e-15);
    expectNear(cexp(Cmplx(1, pi / 2)), Cmplx(0, std::exp(1.0)), 1e-15);
}

TEST(ComplexMath, TanhOfLargeRealPart) {
    // At real part 200 the result is exactly 1 with a zero imaginary part, not merely close to it.
    EXPECT_EQ(ctanh(Cmplx(200, 3)), Cmplx(1, 0));
    expectNear(ctanh(Cmplx(-200, 3)), Cmplx(-1, 0), 1e-15);
    expectNear(ctanh(Cmplx(0.5, 0)), Cmplx(std::tanh(0.5), 0), 1e-15);
    // tanh(i y) = i tan(y)
    expectNear(ctanh(Cmplx(0, 0.7)), Cmplx(0, std::tan(0.7)), 1e-15);
    EXPECT_EQ(ctanh(Cmplx(0, 0)), Cmplx(0, 0));
}

TEST(ComplexMath, PowerSquareSign) {
    // A zero base gives zero for this complex exponent.
    EXPECT_EQ(cpower(Cmplx(0, 0), Cmplx(0.5, 1)), Cmplx(0, 0));
    expectNear(cpower(Cmplx(2, 0), Cmplx(3, 0)), Cmplx(8, 0), 1e-14);
    expectNear(cpower(Cmplx(0, 1), Cmplx(2, 0)), Cmplx(-1, 0), 1e-15);
    // (3 + 3i)^2 = 9 - 9 + 18i.
    EXPECT_EQ(csquare(Cmplx(3, 3)), Cmplx(0, 18));
    EXPECT_EQ(csquare(Cmplx(1, 2)), Cmplx(-3, 4));
    // Both zeros give 1, so sign never returns 0.
    EXPECT_EQ(sign(0.0), 1);
    EXPECT_EQ(sign(-0.0), 1);
    EXPECT_EQ(sign(-2), -1);
}

}  // namespace
}  // namespace telvor
