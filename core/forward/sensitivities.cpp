#include "core/forward/sensitivities.hpp"

#include <cmath>
#include <vector>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/sensitivity_batch.hpp"
#include "core/forward/station_response.hpp"

namespace telvor {

namespace {

// Plain double arithmetic: the recursion runs for every layer at every
// abscissa, where the long-double operators of the shared record cost most.
struct C {
    double re = 0.0, im = 0.0;
};
inline C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
inline C operator*(C a, C b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline C operator*(double x, C a) { return {x * a.re, x * a.im}; }
inline C operator+(double x, C a) { return {x + a.re, a.im}; }
inline C operator-(double x, C a) { return {x - a.re, -a.im}; }
inline C inverse(C a) {
    const double d = 1.0 / (a.re * a.re + a.im * a.im);
    return {a.re * d, -a.im * d};
}
inline C operator/(C a, C b) { return a * inverse(b); }

// Principal root; on the real axis the root is real (the air's argument is a
// positive real, every earth argument has a positive imaginary part).
inline C root(C z) {
    if (z.im == 0.0) return {std::sqrt(std::fabs(z.re)), 0.0};
    const double m = std::hypot(z.re, z.im);
    const double t = std::sqrt(0.5 * (m + std::fabs(z.re)));
    const double q = z.im / (t + t);
    if (z.re >= 0.0) return {t, q};
    return {std::fabs(q), z.im > 0.0 ? t : -t};
}

// tanh(x) = (1 - e)/(1 + e) with e = exp(-2x), and 1 - tanh^2 = 4e/(1 + e)^2,
// which keeps its precision where tanh is close to 1. Beyond the point where e
// no longer changes 1, tanh is exactly 1, as the forward recursion sees it.
struct Tanh {
    C t, oneMinusT2;
};
inline Tanh tanhOf(C x) {
    const double a = -2.0 * x.re;
    if (a < -80.0) return {{1.0, 0.0}, {0.0, 0.0}};
    const double m = std::exp(a);
    const C e{m * std::cos(-2.0 * x.im), m * std::sin(-2.0 * x.im)};
    const C inv = inverse(1.0 + e);
    return {(1.0 - e) * inv, 4.0 * e * inv * inv};
}

// The derivative transforms of one frequency: for every earth medium the
// transform of dk/dK at both spacings, for every finite earth layer that of
// dk/dh.
struct DerivativeTransforms {
    std::vector<C> dK[2];
    std::vector<C> dh[2];
};

// The reference path: the recursion written out one abscissa at a time. Used
// where the fast sine of the vector path is out of its range.
void referenceTransforms(const ForwardModel& fm, const LayerList& layers, DerivativeTransforms& out) {
    const HankelFilter& filter = *fm.filter;
    const int m = static_cast<int>(layers.coeff.size());  // media, air included
    const int first = layers.firstGround;
    const int earth = m - first;                            // earth layers, half-space included
    for (int s = 0; s < 2; ++s) {
        out.dK[s].assign(static_cast<std::size_t>(earth), C{});
        out.dh[s].assign(static_cast<std::size_t>(earth > 0 ? earth - 1 : 0), C{});
    }
    if (earth < 1) return;

    std::vector<C> u(m), N(m), dNdN(m), dNdu(m), dNdh(m);
    std::vector<C> K(m);
    for (int i = 0; i < m; ++i) K[i] = {layers.coeff[i].re, layers.coeff[i].im};
    const int count = static_cast<int>(filter.abscissae.size());
    const double* w0 = filter.weights[0].data();
    const double* w1 = filter.weights[1].data();

    for (int j = 0; j < count; ++j) {
        const double lambda = filter.abscissae[j];
        const double l2 = lambda * lambda;
        // Bottom up: the recursion values and the local derivatives of each layer.
        u[m - 1] = root(C{l2 + K[m - 1].re, K[m - 1].im});
        N[m - 1] = u[m - 1];
        dNdu[m - 1] = {1.0, 0.0};
        for (int i = m - 2; i >= 1; --i) {
            const double h = layers.thickness[i];
            const C ui = root(C{l2 + K[i].re, K[i].im});
            u[i] = ui;
            const C below = N[i + 1];
            if (h == 0.0) {
                // No thickness: N passes unchanged and only h acts.
                N[i] = below;
                dNdN[i] = {1.0, 0.0};
                dNdu[i] = {};
                dNdh[i] = ui * ui - below * below;
                continue;
            }
            const Tanh th = tanhOf(h * ui);
            const C ti = th.t, oneMinusT2 = th.oneMinusT2;
            const C tp = h * oneMinusT2;               // dt/du
            const C P = below + ui * ti;               // numerator / u
            const C D = ui + below * ti;
            const C invD = inverse(D);
            const C invD2 = invD * invD;
            N[i] = ui * P * invD;
            dNdN[i] = ui * ui * oneMinusT2 * invD2;
            dNdh[i] = dNdN[i] * (ui * ui - below * below);
            const C dP = ti + ui * tp;
            const C dD = 1.0 + below * tp;
            dNdu[i] = (P * D + ui * dP * D - ui * P * dD) * invD2;
        }
        // Top down: chain to the top of the stack and into the kernel.
        const C top = N[1];
        const C denom = lambda + top;
        const C dk = (-lambda * l2) * inverse(denom * denom);
        C chain = dk;  // dk/dN at the current entry
        for (int i = 1; i < m; ++i) {
            if (i >= first) {
                const int l = i - first;
                const C dKi = chain * dNdu[i] * inverse(2.0 * u[i]);
                out.dK[0][l] = out.dK[0][l] + w0[j] * dKi;
                out.dK[1][l] = out.dK[1][l] + w1[j] * dKi;
                if (i < m - 1) {
                    const C dhi = chain * dNdh[i];
                    out.dh[0][l] = out.dh[0][l] + w0[j] * dhi;
                    out.dh[1][l] = out.dh[1][l] + w1[j] * dhi;
                }
            }
            if (i < m - 1) chain = chain * dNdN[i];
        }
    }
}

// Per-call state of the vector path: the filter weights padded to the
// abscissae's padding, and scratch.
struct Workspace {
    const ForwardModel* owner;  // whose filter the weights are
    std::vector<double> weight0, weight1, scratch, sumK, sumH;
    explicit Workspace(const ForwardModel& fm) : owner(&fm) {
        const int padded = fm.abscissae.padded;
        weight0.assign(static_cast<std::size_t>(padded), 0.0);
        weight1.assign(static_cast<std::size_t>(padded), 0.0);
        const HankelFilter& f = *fm.filter;
        for (std::size_t j = 0; j < f.abscissae.size() && j < weight0.size(); ++j) {
            weight0[j] = f.weights[0][j];
            weight1[j] = f.weights[1][j];
        }
    }
};

void derivativeTransforms(const ForwardModel& fm, const LayerList& layers, Workspace& ws, DerivativeTransforms& out,
                          bool reference) {
    const int m = static_cast<int>(layers.coeff.size());
    const int count = m - 1;  // media below the air
    const int first = layers.firstGround;
    const int earth = m - first;
    if (reference || earth < 1 || fm.abscissae.count != static_cast<int>(fm.filter->abscissae.size())) {
        referenceTransforms(fm, layers, out);
        return;
    }
    ws.scratch.resize(static_cast<std::size_t>(sensitivity_detail::ScratchPerMedium) * count);
    ws.sumK.assign(4 * static_cast<std::size_t>(count), 0.0);
    ws.sumH.assign(4 * static_cast<std::size_t>(count), 0.0);
    const sensitivity_detail::BatchArgs args{
        fm.abscissae.lambda.data(), fm.abscissae.lambda2.data(), fm.abscissae.lambda3.data(), fm.abscissae.padded,
        ws.weight0.data(), ws.weight1.data(), layers.coeff.data() + 1, layers.thickness.data() + 1, count,
        ws.sumK.data(), ws.sumH.data(), ws.scratch.data()};
    KernelIsa isa = kernelIsaSupported(fm.isa) ? fm.isa : KernelIsa::Sse2;
    bool exact = false;
    switch (isa) {
        case KernelIsa::Avx512: exact = sensitivity_detail::evaluateAvx512(args); break;
        case KernelIsa::Avx2: exact = sensitivity_detail::evaluateAvx2(args); break;
        case KernelIsa::Sse2: exact = sensitivity_detail::evaluateSse2(args); break;
    }
    if (!exact) {
        referenceTransforms(fm, layers, out);
        return;
    }
    for (int s = 0; s < 2; ++s) {
        out.dK[s].assign(static_cast<std::size_t>(earth), C{});
        out.dh[s].assign(static_cast<std::size_t>(earth - 1), C{});
    }
    for (int l = 0; l < earth; ++l) {
        const std::size_t b = 4 * static_cast<std::size_t>(first - 1 + l);
        out.dK[0][l] = {ws.sumK[b], ws.sumK[b + 1]};
        out.dK[1][l] = {ws.sumK[b + 2], ws.sumK[b + 3]};
        if (l + 1 < earth) {
            out.dh[0][l] = {ws.sumH[b], ws.sumH[b + 1]};
            out.dh[1][l] = {ws.sumH[b + 2], ws.sumH[b + 3]};
        }
    }
}

complex toRecord(C z) { return {z.re, z.im}; }

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

ararofcomplex derivativesAt(const ForwardModel& fm, const arofdouble& resistivities,
                            const arofdouble& permittivities, const arofdouble& thicknesses, int frequency,
                            Workspace& ws, bool reference = false) {
    const std::size_t n = resistivities.size();
    ararofcomplex d(3);
    d[SensitivityResistivity].assign(n, complex{});
    d[SensitivityPermittivity].assign(n, complex{});
    d[SensitivityThickness].assign(n > 0 ? n - 1 : 0, complex{});
    if (n == 0) return d;

    const double omega = fm.omega[frequency];
    const LayerList layers = fm.layers(frequency, resistivities, permittivities, thicknesses);
    // The response's own filter at this frequency (the sharp one where some layer's Q asks for it).
    const ForwardModel& path = transformPath(fm, layers);
    if (ws.owner != &path) ws = Workspace(path);
    DerivativeTransforms dt;
    derivativeTransforms(path, layers, ws, dt, reference);
    // dF = (c1 dT1 - c2 dT2) (-i w mu0) / divisor; the references do not move.
    const C factor{0.0, -omega * Mu0 / ResponseDivisor};
    const double c1 = fm.receiver[0][frequency], c2 = fm.receiver[1][frequency];
    const double dKdEps =
        fm.physicalDisplacement ? -omega * omega * Mu0 * Eps0Physical : omega * omega * Mu0 * Eps0;
    for (std::size_t l = 0; l < n; ++l) {
        const C dFdK = (c1 * dt.dK[0][l] - c2 * dt.dK[1][l]) * factor;
        const double rho = resistivities[l];
        const C dKdRho{0.0, -omega * Mu0 / (rho * rho)};
        d[SensitivityResistivity][l] = toRecord(dFdK * dKdRho);
        d[SensitivityPermittivity][l] = toRecord(dKdEps * dFdK);
        if (l + 1 < n) d[SensitivityThickness][l] = toRecord((c1 * dt.dh[0][l] - c2 * dt.dh[1][l]) * factor);
    }
    return d;
}

}  // namespace

ararofcomplex responseDerivatives(const ForwardModel& fm, const arofdouble& resistivities,
                                  const arofdouble& permittivities, const arofdouble& thicknesses,
                                  int frequency, bool reference) {
    if (!fm.filter || frequency < 0 || frequency >= fm.frequencyCount()) {
        const std::size_t n = resistivities.size();
        return {arofcomplex(n), arofcomplex(n), arofcomplex(n > 0 ? n - 1 : 0)};
    }
    Workspace ws(fm);
    return derivativesAt(fm, resistivities, permittivities, thicknesses, frequency, ws, reference);
}

Sensitivities StationSensitivities(const ForwardModel& fm, const arofdouble& resistivities,
                                   const arofdouble& permittivities, const arofdouble& thicknesses,
                                   const arofcomplex& F) {
    const int nf = fm.frequencyCount();
    const std::size_t n = resistivities.size();
    Sensitivities out(static_cast<std::size_t>(2 * nf));
    for (ararofdouble& row : out) {
        row.resize(3);
        row[SensitivityResistivity].assign(n, 0.0);
        row[SensitivityPermittivity].assign(n, 0.0);
        row[SensitivityThickness].assign(n > 0 ? n - 1 : 0, 0.0);
    }
    if (n == 0 || !fm.filter) return out;
    arofcomplex response = F;
    if (static_cast<int>(response.size()) != nf)
        response = StationResponse(fm, resistivities, permittivities, thicknesses).F;

    Workspace ws(fm);
    for (int f = 0; f < nf; ++f) {
        const ararofcomplex d = derivativesAt(fm, resistivities, permittivities, thicknesses, f, ws);
        const complex Ff = response[f];
        const double mod2 = Ff.re * Ff.re + Ff.im * Ff.im;
        const double mod = std::sqrt(mod2);
        for (int g = 0; g < 3; ++g) {
            for (std::size_t l = 0; l < d[g].size(); ++l) {
                const complex dF = d[g][l];
                double a, b;
                if (fm.componentStyle == 1) {
                    a = (Ff.re * dF.re + Ff.im * dF.im) / mod;
                    b = (Ff.re * dF.im - Ff.im * dF.re) / mod2;
                } else {
                    a = dF.re;
                    b = dF.im;
                }
                out[f][g][l] = finiteOrZero(a);
                out[nf + f][g][l] = finiteOrZero(b);
            }
        }
    }
    return out;
}

}  // namespace telvor
