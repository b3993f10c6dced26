#pragma once
// Routines over lists of values: extremes, a robust centre, three-point
// smoothing and the signed logarithm used for data that change sign.

#include "core/util/types.hpp"

namespace telvor {

// Largest / smallest entry that is not MissingValue (nor NaN).
// mode 0: any entry; 1: positive entries only; 2: negative entries only
// (any other mode behaves as 0). Nothing eligible: -1e20 for the maximum,
// 1e20 for the minimum.
double ListMax(const arofdouble& list, int mode = 0);
double ListMin(const arofdouble& list, int mode = 0);

// Robust centre: repeatedly drops the entry farthest from the mean of those
// left (the first on ties) until one remains, and returns it. MissingValue and
// non-finite entries take no part; with none left the result is MissingValue.
double CentralValue(const arofdouble& list);

// Three-point smoothing with centre weight a; the ends use their one
// neighbour. Lists of three entries or fewer come back unchanged.
arofdouble WeightedSmooth3(const arofdouble& list, double a);

// sign(x) * log10(1 + |x| / s) and its inverse; s > 0 sets where the curve
// turns from linear to logarithmic. Zero maps to zero.
double SignedLog(double x, double s);
double SignedLogInverse(double y, double s);

}  // namespace telvor
