#pragma once
// Complex arithmetic on the `complex` record. The degenerate rules are part of
// the forward model's behaviour: identical operands divide to exactly 1, the
// logarithm of a negative real has angle 0, exp clamps the real part to +-80.
// Intermediates are formed in long double and rounded when stored.

#include <cmath>

#include "core/util/types.hpp"

namespace telvor {

using ld = long double;

inline complex Cmplx(double re, double im) { return {re, im}; }

inline complex operator+(complex z, complex w) { return {z.re + w.re, z.im + w.im}; }
inline complex operator+(complex z, double x) { return {z.re + x, z.im}; }
inline complex operator+(double x, complex z) { return {x + z.re, z.im}; }
inline complex operator-(complex z, complex w) { return {z.re - w.re, z.im - w.im}; }
inline complex operator-(complex z, double x) { return {z.re - x, z.im}; }
inline complex operator-(double x, complex z) { return {x - z.re, -z.im}; }
inline complex operator-(complex z) { return {-z.re, -z.im}; }

inline complex operator*(complex z, complex w) {
    const ld a = z.re, b = z.im, c = w.re, d = w.im;
    return {static_cast<double>(a * c - b * d), static_cast<double>(a * d + b * c)};
}
inline complex operator*(double x, complex z) { return {x * z.re, x * z.im}; }
inline complex operator*(complex z, double x) { return {x * z.re, x * z.im}; }

namespace detail {
// A non-zero value over an exact zero is infinite. The textbook formulas would
// give 0/0 = NaN in both parts, losing the infinity; instead each non-zero part
// becomes an infinity of its own sign and a zero part stays zero (NaN stays NaN).
inline complex overZero(double a, double b) {
    auto part = [](double v) {
        return v == 0.0 || std::isnan(v) ? v : std::copysign(HUGE_VAL, v);
    };
    return {part(a), part(b)};
}
}  // namespace detail

inline complex operator/(complex z, complex w) {
    if (z.re == w.re && z.im == w.im) return {1.0, 0.0};
    if (w.re == 0.0 && w.im == 0.0) return detail::overZero(z.re, z.im);
    const ld a = z.re, b = z.im, c = w.re, d = w.im;
    const ld den = c * c + d * d;
    return {static_cast<double>((c * a + d * b) / den), static_cast<double>((c * b - a * d) / den)};
}
inline complex operator/(double x, complex z) {
    if (z.re == x && z.im == 0.0) return {1.0, 0.0};
    if (z.re == 0.0 && z.im == 0.0) return detail::overZero(x, 0.0);
    const ld a = z.re, b = z.im, den = a * a + b * b;
    return {static_cast<double>(x * a / den), static_cast<double>(-x * b / den)};
}
inline complex operator/(complex z, double x) {
    if (z.re == x && z.im == 0.0) return {1.0, 0.0};
    if (x == 0.0) return detail::overZero(z.re, z.im);
    return {static_cast<double>(static_cast<ld>(z.re) / x), static_cast<double>(static_cast<ld>(z.im) / x)};
}

inline double cabs(complex z) {
    const ld a = z.re, b = z.im;
    return static_cast<double>(std::sqrt(a * a + b * b));
}

// Angle in (-pi, pi]; +-pi/2 on the imaginary axis by the sign of the
// imaginary part (+pi/2 at the origin). atan2 alone would give -pi for a
// negative real with a -0.0 imaginary part, and signed zeros at the origin.
inline double carg(complex z) {
    constexpr double pi = 3.14159265358979323846;
    if (z.re == 0.0) return z.im >= 0.0 ? pi / 2 : -pi / 2;
    if (z.im == 0.0 && z.re < 0.0) return pi;
    return std::atan2(z.im, z.re);
}

inline complex clog(complex z) {
    const double m = std::log(cabs(z));
    return {m, z.im != 0.0 ? carg(z) : 0.0};
}

inline complex cexp(complex z) {
    const ld s = std::exp(static_cast<ld>(z.re < -80.0 ? -80.0 : z.re > 80.0 ? 80.0 : z.re));
    return {static_cast<double>(s * std::cos(static_cast<ld>(z.im))),
            static_cast<double>(s * std::sin(static_cast<ld>(z.im)))};
}

inline complex cpower(complex z, complex w) {
    if (z.re == 0.0 && z.im == 0.0) return z;
    return cexp(w * clog(z));
}

inline complex csqrt(complex z) {
    if (z.re == 0.0 && z.im == 0.0) return {0.0, 0.0};
    return cpower(z, 1.0 / complex{2.0, 0.0});
}

inline complex csquare(complex z) {
    if (z.re == z.im) return {0.0, 2.0 * z.re * z.re};
    return z * z;
}

inline complex ctanh(complex z) {
    const complex ep = cexp(z), em = cexp(-z);
    return (ep - em) / (ep + em);
}

inline double sign(double x) { return x >= 0.0 ? 1.0 : -1.0; }

}  // namespace telvor
