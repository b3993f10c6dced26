#include "core/util/spline.hpp"

#include <limits>
#include <stdexcept>

namespace telvor {

// The system is solved for sigma_i = s''(x_i) / 6 on a tridiagonal matrix:
// h_{i-1} sigma_{i-1} + 2 (h_{i-1} + h_i) sigma_i + h_i sigma_{i+1} = D_i - D_{i-1}
// with D_i the slope of interval i. The end rows -h sigma_0 + h sigma_1 = r
// fix the end third derivatives from third divided differences.
void SplineCoefficients(const arofdouble& x, const arofdouble& y, arofdouble& b, arofdouble& c,
                        arofdouble& d) {
    if (x.size() != y.size()) throw std::invalid_argument("SplineCoefficients: x and y differ in length");
    const std::size_t n = x.size();
    b.clear();
    c.clear();
    d.clear();
    if (n < 2) return;
    if (n == 2) {
        b.assign(1, (y[1] - y[0]) / (x[1] - x[0]));
        c.assign(1, 0.0);
        d.assign(1, 0.0);
        return;
    }

    arofdouble h(n - 1), slope(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = x[i + 1] - x[i];
        slope[i] = (y[i + 1] - y[i]) / h[i];
    }
    arofdouble diag(n), rhs(n);
    diag[0] = -h[0];
    diag[n - 1] = -h[n - 2];
    rhs[0] = 0.0;
    rhs[n - 1] = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        diag[i] = 2.0 * (h[i - 1] + h[i]);
        rhs[i] = slope[i] - slope[i - 1];
    }
    if (n > 3) {
        // Third divided differences over the four end points.
        const double first = rhs[2] / (x[3] - x[1]) - rhs[1] / (x[2] - x[0]);
        const double last = rhs[n - 2] / (x[n - 1] - x[n - 3]) - rhs[n - 3] / (x[n - 2] - x[n - 4]);
        rhs[0] = first * h[0] * h[0] / (x[3] - x[0]);
        rhs[n - 1] = -last * h[n - 2] * h[n - 2] / (x[n - 1] - x[n - 4]);
    }

    // Forward elimination and back substitution; off-diagonals are h.
    for (std::size_t i = 1; i < n; ++i) {
        const double t = h[i - 1] / diag[i - 1];
        diag[i] -= t * h[i - 1];
        rhs[i] -= t * rhs[i - 1];
    }
    arofdouble sigma(n);
    sigma[n - 1] = rhs[n - 1] / diag[n - 1];
    for (std::size_t k = n - 1; k-- > 0;) sigma[k] = (rhs[k] - h[k] * sigma[k + 1]) / diag[k];

    b.resize(n - 1);
    c.resize(n - 1);
    d.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        b[i] = slope[i] - h[i] * (sigma[i + 1] + 2.0 * sigma[i]);
        c[i] = 3.0 * sigma[i];
        d[i] = (sigma[i + 1] - sigma[i]) / h[i];
    }
}

double SplineValue(const arofdouble& x, const arofdouble& y, const arofdouble& b,
                   const arofdouble& c, const arofdouble& d, double u, int& hint) {
    const std::size_t n = x.size();
    if (n == 0 || y.size() < n) return std::numeric_limits<double>::quiet_NaN();
    if (n == 1) return y[0];
    const std::size_t intervals = n - 1;
    if (b.size() < intervals || c.size() < intervals || d.size() < intervals)
        return std::numeric_limits<double>::quiet_NaN();

    std::size_t i = 0;
    if (hint >= 0 && static_cast<std::size_t>(hint) < intervals && x[hint] <= u && u <= x[hint + 1]) {
        i = static_cast<std::size_t>(hint);
    } else {
        // Largest i with x[i] <= u, kept inside 0 .. n-2.
        std::size_t lo = 0, hi = n - 1;
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            if (u < x[mid])
                hi = mid;
            else
                lo = mid;
        }
        i = lo;
    }
    hint = static_cast<int>(i);
    const double t = u - x[i];
    return y[i] + t * (b[i] + t * (c[i] + t * d[i]));
}

double SplineValue(const arofdouble& x, const arofdouble& y, const arofdouble& b,
                   const arofdouble& c, const arofdouble& d, double u) {
    int hint = 0;
    return SplineValue(x, y, b, c, d, u, hint);
}

}  // namespace telvor
