/*
 * Designs digital Hankel filters by least squares and applies them. Both designs sample test
 * kernels at abscissae evenly spaced in ln lambda into a kernel matrix. solveWeights takes its
 * truncated SVD pseudo-inverse in long double and multiplies it by the kernels' known transforms,
 * giving one weight row per spacing. The default design uses one kernel family of the requested
 * order, and the sharp one stacks two power families of order 0. HankelTransform sums a weight row
 * against sampled kernel values.
 */
#include "core/forward/hankel_filter.hpp"

#include <algorithm>
#include <cmath>

#include "linalg.h"

namespace telvor {

namespace hankel {

// Interpolated in long double over the ln range: with n = 3 over 1e-8 to 5000 the middle abscissa
// is sqrt(5e-5), about 7.07e-3.
double abscissa(int k, int abscissaCount, double lambdaMin, double lambdaMax) {
    const long double lo = std::log(static_cast<long double>(lambdaMin));
    const long double span = std::log(static_cast<long double>(lambdaMax) / lambdaMin);
    return static_cast<double>(std::exp(lo + span * k / (abscissaCount - 1)));
}

long double testKernel(int order, long double lambda, long double s) {
    const long double u = lambda / s;
    if (order == 1) return u * u * std::exp(1.0L - u * u);
    return u * std::exp(-u * u);
}

long double testTransform(int order, long double r, long double s) {
    if (order == 1) {
        const long double h = r * s / 2;
        return r * (s / 2) * (s / 2) * std::exp(1.0L - h * h);
    }
    return s / 2 * std::exp(-(r * s) * (r * s) / 4);
}

long double truncatedInverse(double sigma, double sigmaMax) {
    // A zero or negative sigma always gets 0, so when every sigma is 0 the pseudo-inverse is zero
    // too.
    return sigma >= 1e-12 * sigmaMax && sigma > 0.0 ? 1.0L / sigma : 0.0L;
}

}  // namespace hankel

namespace {

// Least-squares, minimum-norm weights from the kernel matrix a (n abscissae by
// m test kernels) by the truncated pseudo-inverse; target(i, k) is the k-th
// test transform at spacing i. Leaves the weights zero when the SVD fails.
template <class Target>
void solveWeights(alglib::real_2d_array& a, int n, int m, const Target& target, HankelFilter& f) {
    alglib::real_1d_array w;
    alglib::real_2d_array u, vt;
    const int q = std::min(n, m);
    bool ok = false;
    try {
        // Asks for the thin U and V^T (q = min(n, m) singular vectors each); an ALGLIB exception
        // counts as a failed decomposition.
        ok = alglib::rmatrixsvd(a, n, m, 1, 1, 2, w, u, vt);
    } catch (const alglib::ap_error&) {
        ok = false;
    }
    // Zeroed before the check, so a failed SVD leaves one all-zero row of n weights per spacing.
    f.weights.assign(f.spacings.size(), arofdouble(n, 0.0));
    if (!ok) return;

    double sigmaMax = 0.0;
    for (int l = 0; l < q; ++l) sigmaMax = std::max(sigmaMax, w[l]);
    std::vector<long double> inv(q);
    for (int l = 0; l < q; ++l) inv[l] = hankel::truncatedInverse(w[l], sigmaMax);

    // Pseudo-inverse P (m x n) = V * diag(1/sigma) * U^T, in extended precision.
    std::vector<long double> p(static_cast<std::size_t>(m) * n, 0.0L);
    std::vector<long double> vs(q);
    for (int k = 0; k < m; ++k) {
        // vs is column k of V scaled by the inverted singular values, so P[k][j] is its dot
        // product with row j of U.
        for (int l = 0; l < q; ++l) vs[l] = static_cast<long double>(vt[l][k]) * inv[l];
        long double* row = &p[static_cast<std::size_t>(k) * n];
        for (int j = 0; j < n; ++j) {
            // Four partial sums keep the x87 adder busy instead of waiting on one chain.
            const double* uj = &u[j][0];
            long double s0 = 0.0L, s1 = 0.0L, s2 = 0.0L, s3 = 0.0L;
            int l = 0;
            for (; l + 3 < q; l += 4) {
                s0 += vs[l] * uj[l];
                s1 += vs[l + 1] * uj[l + 1];
                s2 += vs[l + 2] * uj[l + 2];
                s3 += vs[l + 3] * uj[l + 3];
            }
            for (; l < q; ++l) s0 += vs[l] * uj[l];
            row[j] = (s0 + s1) + (s2 + s3);
        }
    }

    // Weights: least-squares, minimum-norm reproduction of the test transforms.
    std::vector<long double> tk(m);
    // For each spacing, acc[j] = sum over k of t_k P[k][j]. This is the minimum-norm w with A^T w
    // closest to t, so the weights applied to each sampled test kernel reproduce its transform at
    // that spacing in least squares.
    for (std::size_t i = 0; i < f.spacings.size(); ++i) {
        for (int k = 0; k < m; ++k) tk[k] = target(i, k);
        std::vector<long double> acc(n, 0.0L);
        for (int k = 0; k < m; ++k) {
            const long double* row = &p[static_cast<std::size_t>(k) * n];
            for (int j = 0; j < n; ++j) acc[j] += tk[k] * row[j];
        }
        for (int j = 0; j < n; ++j) f.weights[i][j] = static_cast<double>(acc[j]);
    }
}

}  // namespace

HankelFilter DesignHankelFilter(int order, const arofdouble& spacings, int abscissaCount,
                                int testCount, double lambdaMin, double lambdaMax) {
    HankelFilter f;
    f.order = order == 1 ? 1 : 0;
    f.spacings = spacings;
    // Too few abscissae or no test kernel return a filter with its spacings but no abscissae or
    // weights, which empty() reports and HankelTransform maps to 0.
    if (abscissaCount < 2 || testCount < 1) return f;
    const int n = abscissaCount, m = testCount;

    f.abscissae.resize(n);
    for (int j = 0; j < n; ++j) f.abscissae[j] = hankel::abscissa(j, n, lambdaMin, lambdaMax);
    // The test kernels are centred on the abscissae themselves (extended on the
    // same ln grid should there be more of them).
    arofdouble scale(m);
    for (int k = 0; k < m; ++k) scale[k] = hankel::abscissa(k, n, lambdaMin, lambdaMax);

    // Kernel matrix in extended precision, handed to the SVD in double.
    alglib::real_2d_array a;
    a.setlength(n, m);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < m; ++k)
            a[j][k] = static_cast<double>(hankel::testKernel(f.order, f.abscissae[j], scale[k]));

    solveWeights(a, n, m,
                 [&](std::size_t i, int k) { return hankel::testTransform(f.order, spacings[i], scale[k]); }, f);
    return f;
}

namespace hankel {

long double narrowTestKernel(int p, long double lambda, long double s) {
    const long double u = lambda / s;
    // peak = sqrt((2p+1)/2) is where u^(2p+1) e^(-u^2) is greatest, so dividing by the value there
    // makes the maximum 1; p = 6 gives peak sqrt(6.5), about 2.55.
    const long double peak = std::sqrt((2 * p + 1) / 2.0L);
    const long double norm = std::pow(peak, 2 * p + 1) * std::exp(-peak * peak);
    return std::pow(u, 2 * p + 1) * std::exp(-u * u) / norm;
}

long double narrowTestTransform(int p, long double r, long double s) {
    // int x^(2p+1) e^(-a x^2) J0(bx) dx = p!/(2 a^(p+1)) e^(-b^2/4a) L_p(b^2/4a).
    const long double x = r * s * r * s / 4;
    // L_0 and L_1 start the recurrence (k+1) L_{k+1} = (2k+1-x) L_k - k L_{k-1}; the loop runs p-1
    // times so l ends as L_p, and p = 0 resets it to L_0.
    long double lPrev = 1.0L, l = 1.0L - x;  // Laguerre L_0, L_1
    if (p == 0) l = 1.0L;
    for (int k = 1; k < p; ++k) {
        const long double next = ((2 * k + 1 - x) * l - k * lPrev) / (k + 1);
        lPrev = l;
        l = next;
    }
    const long double peak = std::sqrt((2 * p + 1) / 2.0L);
    const long double norm = std::pow(peak, 2 * p + 1) * std::exp(-peak * peak);
    return s * std::tgamma(p + 1.0L) / 2 * std::exp(-x) * l / norm;
}

}  // namespace hankel

HankelFilter DesignSharpHankelFilter(const arofdouble& spacings) {
    HankelFilter f;
    f.order = 0;
    f.spacings = spacings;
    const int n = SharpAbscissaCount;
    const int families = static_cast<int>(std::size(SharpTestPowers));
    const int m = n * families;
    f.abscissae.resize(n);
    for (int j = 0; j < n; ++j) f.abscissae[j] = hankel::abscissa(j, n, DefaultLambdaMin, DefaultLambdaMax);
    // Every family peaks on the abscissae.
    std::vector<int> power(m);
    arofdouble scale(m);
    for (int c = 0; c < m; ++c) {
        // Column c belongs to family c / n at abscissa c % n, and dividing by the family's peak u
        // centres its maximum on that abscissa: with n = 360, column 365 is power 6 peaking on
        // abscissa 5.
        const int p = SharpTestPowers[c / n];
        power[c] = p;
        scale[c] = f.abscissae[c % n] / std::sqrt((2 * p + 1) / 2.0);
    }
    alglib::real_2d_array a;
    a.setlength(n, m);
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < m; ++c)
            a[j][c] = static_cast<double>(hankel::narrowTestKernel(power[c], f.abscissae[j], scale[c]));
    solveWeights(a, n, m,
                 [&](std::size_t i, int c) { return hankel::narrowTestTransform(power[c], spacings[i], scale[c]); },
                 f);
    return f;
}

complex HankelTransform(const HankelFilter& filter, const double* kernelRe, const double* kernelIm,
                        int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= filter.weights.size()) return {0.0, 0.0};
    const arofdouble& w = filter.weights[row];
    double re = 0.0, im = 0.0;
    for (std::size_t j = 0; j < w.size(); ++j) {
        re += w[j] * kernelRe[j];
        im += w[j] * kernelIm[j];
    }
    return {re, im};
}

complex HankelTransform(const HankelFilter& filter, const arofcomplex& kernel, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= filter.weights.size()) return {0.0, 0.0};
    const arofdouble& w = filter.weights[row];
    // Stops at the shorter of weights and kernel, so a short kernel drops trailing weights, while
    // the pointer form above reads one sample per weight.
    const std::size_t n = std::min(w.size(), kernel.size());
    double re = 0.0, im = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        re += w[j] * kernel[j].re;
        im += w[j] * kernel[j].im;
    }
    return {re, im};
}

}  // namespace telvor
