// The cost floor: one complex square root and one complex exponential per
// (frequency, layer, abscissa) element. Included after the lane primitives
// and the kernel primitives, inside a per-instruction-set namespace.
double run(const telvor::FloorInput& in) {
    vd acc{};
    const int n = static_cast<int>(in.lambda2.size());
    for (const telvor::complex& k : in.coeff)
        for (int v = 0; v < n; v += VW) {
            vd ur, ui, s, c;
            vcsqrt(vload(in.lambda2.data() + v) + k.re, k.im, ur, ui);
            const vd ex = vexp(vmax(-4.0 * ur, bcast(-80.0)));
            vsincos(-4.0 * ui, s, c);
            acc += ex * c + ex * s;
        }
    double sum = 0;
    for (int i = 0; i < VW; ++i) sum += acc[i];
    return sum;
}
