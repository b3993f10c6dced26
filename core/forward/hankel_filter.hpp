#pragma once
// Digital Hankel transform filters designed at run time for the profile's own
// spacings: least-squares weights that reproduce a family of Gaussian test
// kernels with known transforms.

#include "core/util/types.hpp"

namespace telvor {

struct HankelFilter {
    int order = 0;
    arofdouble abscissae;  // wavenumbers lambda_j (1/m), ascending, equally spaced in ln
    ararofdouble weights;  // one row of abscissae.size() weights per spacing
    arofdouble spacings;   // the spacing of every row (m)

    bool empty() const { return abscissae.empty(); }
};

inline constexpr int DefaultAbscissaCount = 180;
inline constexpr int DefaultTestCount = 180;
inline constexpr double DefaultLambdaMin = 1e-8;
inline constexpr double DefaultLambdaMax = 5000.0;

// Designs the weights of a filter of order 0 or 1 for every spacing. Counts
// below 2 give an empty filter.
HankelFilter DesignHankelFilter(int order, const arofdouble& spacings,
                                int abscissaCount = DefaultAbscissaCount,
                                int testCount = DefaultTestCount,
                                double lambdaMin = DefaultLambdaMin,
                                double lambdaMax = DefaultLambdaMax);

// The filter for kernels with a narrow feature: with physical displacement
// currents the branch point of the half-space's sqrt(lambda^2 + K) lies about
// 1/(2Q) off the real axis in ln lambda (Q = w eps0 eps rho), too narrow for
// the default filter once Q passes about 1. Twice the abscissae over the same
// range, and test kernels u^13 exp(-u^2) (about 0.2 wide in ln lambda) beside
// the usual u exp(-u^2), every one peaking on an abscissa. Order 0.
inline constexpr int SharpAbscissaCount = 360;
inline constexpr int SharpTestPowers[] = {0, 6};
HankelFilter DesignSharpHankelFilter(const arofdouble& spacings);

// Sum over j ascending of weights[row][j] * kernel[j]. The kernel must hold
// one sample per abscissa.
complex HankelTransform(const HankelFilter& filter, const arofcomplex& kernel, int row);
complex HankelTransform(const HankelFilter& filter, const double* kernelRe, const double* kernelIm,
                        int row);

// The design's building blocks, exposed for tests.
namespace hankel {

// The k-th abscissa of a design: lambdaMin * (lambdaMax/lambdaMin)^(k/(n-1)).
double abscissa(int k, int abscissaCount, double lambdaMin, double lambdaMax);

// Test kernel of scale s at lambda, and its transform at spacing r.
long double testKernel(int order, long double lambda, long double s);
long double testTransform(int order, long double r, long double s);

// u^(2p+1) exp(-u^2), u = lambda/s, scaled to a peak of 1, and its transform
// at spacing r (a Laguerre polynomial times a Gaussian).
long double narrowTestKernel(int p, long double lambda, long double s);
long double narrowTestTransform(int p, long double r, long double s);

// Factor of a singular value in the truncated pseudo-inverse: 1/sigma when
// sigma >= 1e-12 * sigmaMax (the threshold itself included), else 0.
long double truncatedInverse(double sigma, double sigmaMax);

}  // namespace hankel

}  // namespace telvor
