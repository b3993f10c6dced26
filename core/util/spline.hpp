#pragma once
// Interpolating cubic spline over strictly increasing abscissae.
//
// End conditions: the third derivative at each end equals that of the cubic
// through the four points nearest that end, so any cubic is reproduced
// exactly. With three points the end third derivatives are zero, which makes
// the spline the parabola through them; two points give the straight line.
//
// Interval i (x[i] <= u <= x[i+1]) is y[i] + b[i] t + c[i] t^2 + d[i] t^3 with
// t = u - x[i]; b, c and d get one entry per interval (n - 1).

#include "core/util/types.hpp"

namespace telvor {

// x and y of equal length (throws std::invalid_argument otherwise). Fewer than
// two points give empty coefficients. Abscissae that do not increase strictly
// give non-finite coefficients.
void SplineCoefficients(const arofdouble& x, const arofdouble& y, arofdouble& b, arofdouble& c,
                        arofdouble& d);

// Value at u. The interval `hint` is tried first and receives the interval
// used, so a run of increasing u costs no search. Below x[0] the first
// interval is extended, above the last abscissa the last one. One point gives
// y[0]; no point gives NaN.
double SplineValue(const arofdouble& x, const arofdouble& y, const arofdouble& b,
                   const arofdouble& c, const arofdouble& d, double u, int& hint);
double SplineValue(const arofdouble& x, const arofdouble& y, const arofdouble& b,
                   const arofdouble& c, const arofdouble& d, double u);

}  // namespace telvor
