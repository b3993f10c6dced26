/*
 * Solves a square system by truncated singular value decomposition through ALGLIB's rmatrixsvd.
 * Both SolveSvd overloads check shapes and hand one row-major block to solveRowMajor. That
 * function rejects non-finite input, decomposes the matrix, and sums the retained singular
 * directions into x.
 */
#include "core/util/solve_svd.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "linalg.h"

namespace telvor {

namespace {

arofdouble notANumber(std::size_t n, int* rank) {
    if (rank) *rank = -1;
    return arofdouble(n, std::numeric_limits<double>::quiet_NaN());
}

// `a` holds n * n values row by row.
arofdouble solveRowMajor(const double* a, int n, const arofdouble& b, int* rank) {
    if (rank) *rank = 0;
    if (n == 0) return {};
    const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    // A single NaN or infinity would spoil the decomposition, so it is caught before any work and
    // reported as rank -1.
    for (std::size_t k = 0; k < nn; ++k)
        if (!std::isfinite(a[k])) return notANumber(b.size(), rank);

    alglib::real_1d_array w;
    alglib::real_2d_array u, vt;
    try {
        alglib::real_2d_array m;
        m.setcontent(n, n, a);
        // Thin U and V^T; additional memory 2 is the fastest variant.
        if (!alglib::rmatrixsvd(m, n, n, 1, 1, 2, w, u, vt)) return notANumber(b.size(), rank);
    } catch (const alglib::ap_error&) {
        return notANumber(b.size(), rank);
    }

    // Singular values come in descending order, so w[0] is the largest.
    const double cutoff = SvdRelativeCutoff * w[0];
    arofdouble x(static_cast<std::size_t>(n), 0.0);
    int kept = 0;
    for (int j = 0; j < n; ++j) {
        const double wj = w[j];
        // The negated test also skips NaN and zero singular values, so an all-zero matrix gives x
        // all zero and rank 0 instead of a division by zero.
        if (!(wj > 0.0) || wj < cutoff) continue;
        double utb = 0.0;
        for (int i = 0; i < n; ++i) utb += u[i][j] * b[static_cast<std::size_t>(i)];
        const double coef = utb / wj;
        const double* v = vt[j];
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] += coef * v[i];
        ++kept;
    }
    if (rank) *rank = kept;
    return x;
}

}  // namespace

arofdouble SolveSvd(const SquareMatrix& A, const arofdouble& b, int* rank) {
    if (A.n < 0 || A.a.size() != static_cast<std::size_t>(A.n) * static_cast<std::size_t>(A.n) ||
        b.size() != static_cast<std::size_t>(A.n))
        throw std::invalid_argument("SolveSvd: matrix and right-hand side sizes disagree");
    return solveRowMajor(A.a.data(), A.n, b, rank);
}

arofdouble SolveSvd(const ararofdouble& A, const arofdouble& b, int* rank) {
    const std::size_t n = A.size();
    if (b.size() != n) throw std::invalid_argument("SolveSvd: right-hand side length differs");
    // The rows are copied into a SquareMatrix so both overloads hand the solver the same layout.
    SquareMatrix m(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        if (A[i].size() != n) throw std::invalid_argument("SolveSvd: matrix is not square");
        for (std::size_t j = 0; j < n; ++j) m.a[i * n + j] = A[i][j];
    }
    return solveRowMajor(m.a.data(), m.n, b, rank);
}

}  // namespace telvor
