#pragma once
// Least-squares solution of a square system by singular value decomposition,
// for the inversion's normal equations (A + lambda R) x = g, typically 10-100
// unknowns. Near-singular directions are dropped rather than amplified: the
// result is the minimum-norm solution over the retained singular vectors.
//
// Matrix forms: SquareMatrix (row-major block, preferred: the engine can form
// A + lambda R in place and the solver reads it without reshaping) or
// ararofdouble (rows of equal length) for callers that already hold one.
// Cost is O(n^3): about 40 us at n = 10, 0.4 ms at 30, 7 ms at 100 (2.6 GHz).

#include "core/util/square_matrix.hpp"
#include "core/util/types.hpp"

namespace telvor {

// Singular values below this fraction of the largest are treated as zero.
inline constexpr double SvdRelativeCutoff = 1e-6;

// x = V diag(1/w) U^T b summed over the retained singular values.
// `rank` (optional) receives the number of retained singular values, or -1
// when A holds a non-finite value or the decomposition did not converge; x is
// then all NaN, which the caller's misfit turns into a rejected step.
// An empty system gives an empty x. Throws std::invalid_argument when the
// shapes disagree (A not square, or b of another length) — a programming
// error, not bad data.
arofdouble SolveSvd(const SquareMatrix& A, const arofdouble& b, int* rank = nullptr);
arofdouble SolveSvd(const ararofdouble& A, const arofdouble& b, int* rank = nullptr);

}  // namespace telvor
