// Body of one instruction-set variant of the kernel batch. Included by the
// kernel_batch_*.cpp files inside an anonymous namespace, after they define
// VW (lanes), vd / vi (vectors of VW doubles / 64-bit integers), vsqrt,
// anyLane and allLanes, under the matching target options.

inline vd bcast(double x) { return vd{} + x; }
inline vd vload(const double* p) {
    vd v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void vstore(double* p, vd v) { __builtin_memcpy(p, &v, sizeof v); }
inline vd vabs(vd x) { return (vd)((vi)x & (vi{} + 0x7fffffffffffffffLL)); }
inline vd vmin(vd a, vd b) { return a < b ? a : b; }
inline vd vmax(vd a, vd b) { return a > b ? a : b; }

// e^x for x in [-80, 80]: x = k ln2 + r, |r| <= ln2/2, Taylor to r^13.
inline vd vexp(vd x) {
    const vd magic = bcast(0x1.8p52);
    const vd t = x * 1.4426950408889634 + magic;
    const vd k = t - magic;
    const vd r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    vd p = bcast(1.0 / 6227020800.0);
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    const vi bits = (((vi)t - (vi)magic) + 1023) << 52;
    return p * (vd)bits;
}

// sin and cos of y for |y| below about 1e5 (three-part reduction by pi/2,
// the fdlibm kernels on [-pi/4, pi/4]).
inline void vsincos(vd y, vd& s, vd& c) {
    const vd magic = bcast(0x1.8p52);
    const vd t = y * 6.36619772367581382433e-01 + magic;
    const vd q = t - magic;
    const vi qi = (vi)t - (vi)magic;
    const vd r = ((y - q * 1.57079632673412561417e+00) - q * 6.07710050630396597660e-11) -
                 q * 2.02226624879595063154e-21;
    const vd z = r * r;
    const vd sp = r + r * z *
                          (-1.66666666666666324348e-01 +
                           z * (8.33333333332248946124e-03 +
                                z * (-1.98412698298579493134e-04 +
                                     z * (2.75573137070700676789e-06 +
                                          z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const vd hz = 0.5 * z;
    const vd w = 1.0 - hz;
    const vd cp = w + (((1.0 - w) - hz) +
                       z * z *
                           (4.16666666666666019037e-02 +
                            z * (-1.38888888888741095749e-03 +
                                 z * (2.48015872894767294178e-05 +
                                      z * (-2.75573143513906633035e-07 +
                                           z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))))));
    const vi swap = (qi & 1) != 0;
    const vd so = swap ? cp : sp;
    const vd co = swap ? sp : cp;
    s = (vd)((vi)so ^ ((qi & 2) << 62));
    c = (vd)((vi)co ^ (((qi + 1) & 2) << 62));
}

// Principal square root of (a, b) with b a non-zero constant.
inline void vcsqrt(vd a, double b, vd& ur, vd& ui) {
    const vd m = vsqrt(a * a + b * b);
    const vd t = vsqrt(0.5 * (m + vabs(a)));
    const vd q = b / (t + t);
    const vi pos = a >= 0.0;
    ur = pos ? t : vabs(q);
    ui = pos ? q : bcast(b > 0.0 ? 1.0 : -1.0) * t;
}

// Square root of a real-axis argument: the negative real axis gives the
// positive real root, as the logarithm there has angle 0.
inline void vcsqrtReal(vd a, vd& ur, vd& ui) {
    ur = vsqrt(vabs(a));
    ui = vd{};
}

inline void layerRoot(vd l2, complex k, vd& ur, vd& ui) {
    if (k.im == 0.0)
        vcsqrtReal(l2 + k.re, ur, ui);
    else
        vcsqrt(l2 + k.re, k.im, ur, ui);
}

// Beyond this -2 Re(u h), exp(-2uh) no longer changes 1 +- exp(-2uh).
constexpr double SaturatedExponent = -40.0;

[[maybe_unused]] bool evaluateBatch(const telvor::kernel_detail::BatchArgs& g) {
    const int last = g.count - 1;
    double* sUr = g.scratch;
    double* sUi = sUr + g.count * VW;
    double* sX = sUi + g.count * VW;
    double* sY = sX + g.count * VW;
    bool exact = true;
    for (int v = 0; v < g.padded; v += VW) {
        const vd l = vload(g.lambda + v), l2 = vload(g.lambda2 + v), l3 = vload(g.lambda3 + v);
        // Top down until a layer hides everything below it in every lane.
        int stop = last;
        for (int i = 0; i < last; ++i) {
            const double h = g.thickness[i];
            if (h == 0.0) continue;
            vd ur, ui;
            layerRoot(l2, g.coeff[i], ur, ui);
            const vd x = (-2.0 * h) * ur;
            vstore(sUr + i * VW, ur);
            vstore(sUi + i * VW, ui);
            vstore(sX + i * VW, x);
            vstore(sY + i * VW, (-2.0 * h) * ui);
            if (allLanes(x < SaturatedExponent)) {
                stop = i;
                break;
            }
        }
        vd nr, ni;
        if (stop == last) {
            layerRoot(l2, g.coeff[last], nr, ni);
        } else {
            nr = vload(sUr + stop * VW);
            ni = vload(sUi + stop * VW);
        }
        // Bottom up: N <- u (1 - e G)/(1 + e G), G = (u - N)/(u + N), e = exp(-2uh).
        for (int i = stop - 1; i >= 0; --i) {
            if (g.thickness[i] == 0.0) continue;
            const vd ur = vload(sUr + i * VW), ui = vload(sUi + i * VW);
            const vd x = vload(sX + i * VW), y = vload(sY + i * VW);
            const vi saturated = x < SaturatedExponent;
            const vd ex = vexp(vmin(vmax(x, bcast(-80.0)), bcast(80.0)));
            vd sn, cs;
            vsincos(y, sn, cs);
            if (anyLane(~saturated & (vabs(y) > 1e5))) exact = false;
            const vd er = ex * cs, ei = ex * sn;
            const vd dr = ur - nr, di = ui - ni;
            const vd qr = er * dr - ei * di, qi = er * di + ei * dr;
            const vd pr = ur + nr, pi = ui + ni;
            const vd ar = pr - qr, ai = pi - qi;
            const vd br = pr + qr, bi = pi + qi;
            const vd inv = 1.0 / (br * br + bi * bi);
            const vd tr = (ar * br + ai * bi) * inv, ti = (ai * br - ar * bi) * inv;
            const vd mr = ur * tr - ui * ti, mi = ur * ti + ui * tr;
            nr = saturated ? ur : mr;
            ni = saturated ? ui : mi;
        }
        const vd dr = l + nr;
        const vd f = l3 / (dr * dr + ni * ni);
        vstore(g.outRe + v, dr * f);
        vstore(g.outIm + v, -ni * f);
    }
    return exact;
}
