#pragma once
// Independent evaluation of layered-earth transforms for the physics tests:
// the kernel in long double complex arithmetic, integrated against J0 by
// adaptive Gauss-Kronrod quadrature between the zeros of J0, with the tail
// of the alternating interval sums accelerated by repeated averaging.

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace telvor::testing {

using cld = std::complex<long double>;

// lambda^3 / (lambda + N) with N from the tanh recursion, top layer first.
inline cld testKernel(const std::vector<cld>& coeff, const std::vector<long double>& thick, long double lambda) {
    const std::size_t n = coeff.size();
    const cld l2(lambda * lambda, 0.0L);
    cld N = std::sqrt(l2 + coeff[n - 1]);
    for (std::size_t i = n - 1; i-- > 0;) {
        const cld u = std::sqrt(l2 + coeff[i]);
        const cld t = std::tanh(u * thick[i]);
        N = u * (N + u * t) / (u + N * t);
    }
    return lambda * lambda * lambda / (lambda + N);
}

// One interval by adaptive Gauss-Kronrod 7-15.
inline cld gk15(const std::function<cld(long double)>& f, long double a, long double b, long double& err) {
    static const long double xk[8] = {0.991455371120812639206854697526329L, 0.949107912342758524526189684047851L,
                                      0.864864423359769072789712788640926L, 0.741531185599394439863864773280788L,
                                      0.586087235467691130294144845693013L, 0.405845151377397166906606412076961L,
                                      0.207784955007898467600689403773245L, 0.0L};
    static const long double wk[8] = {0.022935322010529224963732008058970L, 0.063092092629978553290700663189204L,
                                      0.104790010322250183839876322541518L, 0.140653259715525918745189590510238L,
                                      0.169004726639267902826583426598550L, 0.190350578064785409913256402421014L,
                                      0.204432940075298892414161999234649L, 0.209482141084727828012999174891714L};
    static const long double wg[4] = {0.129484966168869693270611432679082L, 0.279705391489276667901467771423780L,
                                      0.381830050505118944950369775488975L, 0.417959183673469387755102040816327L};
    const long double c = (a + b) / 2, h = (b - a) / 2;
    cld kron = wk[7] * f(c), gauss = wg[3] * f(c);
    for (int i = 0; i < 7; ++i) {
        const cld f1 = f(c - h * xk[i]), f2 = f(c + h * xk[i]);
        kron += wk[i] * (f1 + f2);
        if (i % 2 == 1) gauss += wg[i / 2] * (f1 + f2);
    }
    err = std::abs((kron - gauss) * h);
    return kron * h;
}

inline cld adaptive(const std::function<cld(long double)>& f, long double a, long double b, long double tol,
                    int depth = 0) {
    long double err = 0;
    const cld whole = gk15(f, a, b, err);
    if (err <= tol || depth > 40) return whole;
    const long double m = (a + b) / 2;
    return adaptive(f, a, m, tol / 2, depth + 1) + adaptive(f, m, b, tol / 2, depth + 1);
}

// The k-th positive zero of J0 (k from 1).
inline long double besselJ0Zero(int k) {
    const long double pi = 3.141592653589793238462643383279503L;
    const long double beta = (k - 0.25L) * pi;
    long double x = beta + 1 / (8 * beta) - 31 / (384 * beta * beta * beta);
    for (int it = 0; it < 6; ++it) x += std::cyl_bessel_j(0.0L, x) / std::cyl_bessel_j(1.0L, x);
    return x;
}

// Limit of an alternating sequence of partial sums by repeated averaging of
// neighbours (the Euler transform of its tail).
inline cld averagedLimit(std::vector<cld> s) {
    while (s.size() > 1) {
        for (std::size_t i = 0; i + 1 < s.size(); ++i) s[i] = (s[i] + s[i + 1]) / 2.0L;
        s.pop_back();
    }
    return s[0];
}

// The integral of g(lambda) J0(lambda r) over (0, inf) for a g that decays
// (at least like 1/lambda^2); `scale` sets the absolute tolerance.
inline cld hankelQuadrature(const std::function<cld(long double)>& g, long double r, long double scale,
                            int intervals = 160) {
    const auto f = [&](long double l) { return g(l) * std::cyl_bessel_j(0.0L, l * r); };
    std::vector<cld> partial;
    cld sum = 0;
    long double a = 0;
    for (int k = 1; k <= intervals; ++k) {
        const long double b = besselJ0Zero(k) / r;
        sum += adaptive(f, a, b, scale * 1e-15L);
        partial.push_back(sum);
        a = b;
    }
    // Extrapolate from the last stretch of alternating partial sums.
    const std::vector<cld> tail(partial.end() - 21, partial.end());
    return averagedLimit(tail);
}

}  // namespace telvor::testing
