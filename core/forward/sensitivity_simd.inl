// Body of one instruction-set variant of the derivative kernels. Included by
// the sensitivity_batch_*.cpp files after the response kernel's primitives
// (kernel_simd.inl), in the same target options.

struct VC {
    vd re, im;
};
inline VC operator+(VC a, VC b) { return {a.re + b.re, a.im + b.im}; }
inline VC operator-(VC a, VC b) { return {a.re - b.re, a.im - b.im}; }
inline VC operator*(VC a, VC b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline VC scale(vd x, VC a) { return {x * a.re, x * a.im}; }
inline VC inverseOf(VC a) {
    const vd d = 1.0 / (a.re * a.re + a.im * a.im);
    return {a.re * d, -a.im * d};
}
inline VC loadC(const double* p) { return {vload(p), vload(p + VW)}; }
inline void storeC(double* p, VC a) {
    vstore(p, a.re);
    vstore(p + VW, a.im);
}
inline double laneSum(vd v) {
    double s = 0.0;
    for (int k = 0; k < VW; ++k) s += v[k];
    return s;
}

bool evaluateDerivatives(const telvor::sensitivity_detail::BatchArgs& g) {
    const int last = g.count - 1;
    // Per medium, 2 * VW doubles each: u, and after the upward pass
    // dN/dN_below, dN/dh and (dN/du)/(2u); x, y = -2h u while going down.
    double* sU = g.scratch;
    double* sXY = sU + 2 * g.count * VW;
    double* sDN = sXY + 2 * g.count * VW;
    double* sDH = sDN + 2 * g.count * VW;
    double* sDK = sDH + 2 * g.count * VW;
    double* accK = sDK + 2 * g.count * VW;  // 4 vd per medium: spacing 1 re, im, spacing 2 re, im
    double* accH = accK + 4 * g.count * VW;
    bool exact = true;
    for (int i = 0; i < 8 * g.count * VW; ++i) accK[i] = 0.0;
    for (int v = 0; v < g.padded; v += VW) {
        const vd l = vload(g.lambda + v), l2 = vload(g.lambda2 + v), l3 = vload(g.lambda3 + v);
        const vd w0 = vload(g.weight0 + v), w1 = vload(g.weight1 + v);
        // Down: roots, and the first layer that hides everything below it.
        int stop = last;
        for (int i = 0; i <= last; ++i) {
            vd ur, ui;
            layerRoot(l2, g.coeff[i], ur, ui);
            storeC(sU + 2 * i * VW, {ur, ui});
            if (i == last) break;
            const double h = g.thickness[i];
            if (h == 0.0) continue;
            const vd x = (-2.0 * h) * ur;
            storeC(sXY + 2 * i * VW, {x, (-2.0 * h) * ui});
            if (allLanes(x < SaturatedExponent)) {
                stop = i;
                break;
            }
        }
        // Up: the recursion and the local derivatives of every layer.
        VC N = loadC(sU + 2 * stop * VW);
        storeC(sDK + 2 * stop * VW, inverseOf(scale(bcast(2.0), N)));  // dN/du = 1 at the bottom
        for (int i = stop - 1; i >= 0; --i) {
            const VC u = loadC(sU + 2 * i * VW);
            const double h = g.thickness[i];
            const VC u2 = u * u;
            if (h == 0.0) {
                // No thickness: N passes unchanged, only h acts.
                storeC(sDN + 2 * i * VW, {bcast(1.0), vd{}});
                storeC(sDH + 2 * i * VW, u2 - N * N);
                storeC(sDK + 2 * i * VW, {vd{}, vd{}});
                continue;
            }
            const VC xy = loadC(sXY + 2 * i * VW);
            if (anyLane(~(xy.re < SaturatedExponent) & (vabs(xy.im) > 1e5))) exact = false;
            const vd ex = vexp(vmax(xy.re, bcast(-80.0)));
            vd sn, cs;
            vsincos(xy.im, sn, cs);
            const VC e{ex * cs, ex * sn};
            const VC inv1pe = inverseOf({1.0 + e.re, e.im});
            const VC t = VC{1.0 - e.re, -e.im} * inv1pe;
            const VC omt2 = scale(bcast(4.0), e * inv1pe * inv1pe);  // 1 - t^2
            const VC tp = scale(bcast(h), omt2);                        // dt/du
            const VC P = N + u * t;
            const VC D = u + N * t;
            const VC invD = inverseOf(D);
            const VC invD2 = invD * invD;
            const VC dNdN = u2 * omt2 * invD2;
            storeC(sDN + 2 * i * VW, dNdN);
            storeC(sDH + 2 * i * VW, dNdN * (u2 - N * N));
            const VC dP = t + u * tp;
            const VC dD = VC{1.0 + (N * tp).re, (N * tp).im};
            const VC dNdu = (P * D + u * dP * D - u * P * dD) * invD2;
            storeC(sDK + 2 * i * VW, dNdu * inverseOf(scale(bcast(2.0), u)));
            N = u * P * invD;
        }
        // Down again: chain from the top into the kernel and sum with the weights.
        const VC den = VC{l + N.re, N.im};
        VC chain = scale(-l3, inverseOf(den * den));
        for (int i = 0; i <= stop; ++i) {
            const VC dk = chain * loadC(sDK + 2 * i * VW);
            double* a = accK + 4 * i * VW;
            vstore(a, vload(a) + w0 * dk.re);
            vstore(a + VW, vload(a + VW) + w0 * dk.im);
            vstore(a + 2 * VW, vload(a + 2 * VW) + w1 * dk.re);
            vstore(a + 3 * VW, vload(a + 3 * VW) + w1 * dk.im);
            if (i == stop) break;
            const VC dh = chain * loadC(sDH + 2 * i * VW);
            double* b = accH + 4 * i * VW;
            vstore(b, vload(b) + w0 * dh.re);
            vstore(b + VW, vload(b + VW) + w0 * dh.im);
            vstore(b + 2 * VW, vload(b + 2 * VW) + w1 * dh.re);
            vstore(b + 3 * VW, vload(b + 3 * VW) + w1 * dh.im);
            chain = chain * loadC(sDN + 2 * i * VW);
        }
    }
    for (int i = 0; i < g.count; ++i)
        for (int k = 0; k < 4; ++k) {
            g.sumK[4 * i + k] = laneSum(vload(accK + (4 * i + k) * VW));
            g.sumH[4 * i + k] = laneSum(vload(accH + (4 * i + k) * VW));
        }
    return exact;
}
