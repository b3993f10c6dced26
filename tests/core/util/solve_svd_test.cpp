/*
 * Tests SolveSvd, a linear solver built on the singular value decomposition that accepts a nested
 * vector or a SquareMatrix and can report the rank it used. Right-hand sides are built from a
 * known solution, so the result can be compared with that solution. The tests cover the
 * minimum-norm least-squares answer for singular systems and the relative cutoff on small singular
 * values. They also cover degenerate input: a zero matrix gives rank 0, a NaN entry gives rank -1
 * with a NaN result, empty input gives an empty result, and mismatched sizes throw.
 */
#include "core/util/solve_svd.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace telvor {
namespace {

TEST(SolveSvd, WellConditionedSystemBothMatrixForms) {
    const ararofdouble a{{4, 1, 2}, {1, 5, 1}, {2, 1, 6}};
    const arofdouble want{1, -2, 3};
    arofdouble b(3, 0.0);
    // b = a times want, so a solved x should come back as want.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b[i] += a[i][j] * want[j];

    SquareMatrix m(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m(i, j) = a[i][j];

    // Both overloads must give the same answer to the same system.
    for (const arofdouble& x : {SolveSvd(a, b), SolveSvd(m, b)}) {
        ASSERT_EQ(x.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], want[i], 1e-13);
    }
}

TEST(SolveSvd, NormalEquationsOfFiftyUnknowns) {
    // J^T J + I, the shape the inversion hands over; non-symmetric would work too.
    const int n = 50, rows = 80;
    // A fixed seed keeps the random system the same on every run.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-1, 1);
    std::vector<arofdouble> jac(rows, arofdouble(n));
    for (auto& r : jac)
        for (double& v : r) v = dist(gen);
    SquareMatrix a(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Adding the identity to J^T J keeps every eigenvalue at least 1, so the system has
            // full rank.
            double s = i == j ? 1.0 : 0.0;
            for (int k = 0; k < rows; ++k) s += jac[k][i] * jac[k][j];
            a(i, j) = s;
        }
    arofdouble want(n), b(n, 0.0);
    for (double& v : want) v = dist(gen);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) b[i] += a(i, j) * want[j];
    int rank = 0;
    const arofdouble x = SolveSvd(a, b, &rank);
    EXPECT_EQ(rank, n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], want[i], 1e-11);
}

TEST(SolveSvd, SingularMatrixGivesTheMinimumNormSolution) {
    const ararofdouble a{{1, 2}, {2, 4}};  // rank 1, singular values 5 and 0
    struct Case {
        arofdouble b, expected;
    };
    const Case cases[] = {
        {{1, 2}, {0.2, 0.4}},     // consistent: x1 + 2 x2 = 1 nearest the origin
        {{1, 0}, {0.04, 0.08}},   // inconsistent: least squares, still minimum norm
        {{2, -1}, {0, 0}},        // b orthogonal to the range
    };
    for (const Case& c : cases) {
        int rank = 0;
        // The pseudo-inverse of this rank-one matrix is its transpose over 5^2 = 25, so b = (1, 0)
        // gives (1, 2)/25 = (0.04, 0.08) and b = (1, 2) gives (5, 10)/25 = (0.2, 0.4).
        const arofdouble x = SolveSvd(a, c.b, &rank);
        EXPECT_EQ(rank, 1);
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(x[i], c.expected[i], 1e-14) << c.b[0] << ' ' << c.b[1];
    }
}

TEST(SolveSvd, RelativeCutoff) {
    int rank = 0;
    // 0.9e-6 relative to the largest value, 1, is dropped, and its component of x is set to
    // exactly 0.
    arofdouble x = SolveSvd(ararofdouble{{1, 0}, {0, 0.9e-6}}, {1, 1}, &rank);
    EXPECT_EQ(rank, 1);
    EXPECT_NEAR(x[0], 1, 1e-15);
    EXPECT_EQ(x[1], 0);

    // Here the ratio is 2.2e-6 / 2 = 1.1e-6, which is kept, so the cutoff lies between 0.9e-6 and
    // 1.1e-6 of the largest singular value.
    x = SolveSvd(ararofdouble{{2, 0}, {0, 2.2e-6}}, {2, 1}, &rank);
    EXPECT_EQ(rank, 2);
    EXPECT_NEAR(x[1], 1 / 2.2e-6, 1e-3);
}

TEST(SolveSvd, DegenerateInput) {
    int rank = 5;
    // The zero matrix gives a zero solution and reports rank 0, overwriting the 5 set above.
    EXPECT_EQ(SolveSvd(ararofdouble{{0, 0}, {0, 0}}, {1, 1}, &rank), (arofdouble{0, 0}));
    EXPECT_EQ(rank, 0);

    // A NaN entry is reported as rank -1, with NaN in every component of a full-size result.
    const arofdouble x = SolveSvd(ararofdouble{{1, NAN}, {0, 1}}, {1, 1}, &rank);
    EXPECT_EQ(rank, -1);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_TRUE(std::isnan(x[0]) && std::isnan(x[1]));

    EXPECT_TRUE(SolveSvd(ararofdouble{}, {}, &rank).empty());
    EXPECT_EQ(rank, 0);

    // A non-square matrix, or a right side whose length does not match, throws invalid_argument.
    EXPECT_THROW(SolveSvd(ararofdouble{{1, 2}}, {1}), std::invalid_argument);
    EXPECT_THROW(SolveSvd(ararofdouble{{1, 0}, {0, 1}}, {1}), std::invalid_argument);
    EXPECT_THROW(SolveSvd(SquareMatrix(3), {1, 2}), std::invalid_argument);
}

}  // namespace
}  // namespace telvor
