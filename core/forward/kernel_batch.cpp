/*
 * Detects once per process the widest SIMD variant the processor runs, pads the filter's abscissa
 * powers for it, and dispatches one frequency's kernel to a variant. An unsupported request drops
 * to SSE2, and an inexact batch is recomputed with referenceKernel.
 */
#include "core/forward/kernel_batch.hpp"

#include <cmath>

namespace telvor {

namespace {

KernelIsa detectIsa() {
    __builtin_cpu_init();
    // AVX-512 needs both F and DQ and AVX2 needs FMA, the same feature sets the variant files are
    // compiled for.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return KernelIsa::Avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return KernelIsa::Avx2;
    return KernelIsa::Sse2;
}

}  // namespace

KernelIsa bestKernelIsa() {
    // A function-local static, so detection runs once on first use, thread-safely.
    static const KernelIsa isa = detectIsa();
    return isa;
}

bool kernelIsaSupported(KernelIsa isa) {
    const KernelIsa best = bestKernelIsa();
    switch (isa) {
        case KernelIsa::Sse2: return true;
        case KernelIsa::Avx2: return best != KernelIsa::Sse2 && __builtin_cpu_supports("avx2") &&
                                     __builtin_cpu_supports("fma");
        case KernelIsa::Avx512: return best == KernelIsa::Avx512;
    }
    return false;
}

const char* kernelIsaName(KernelIsa isa) {
    switch (isa) {
        case KernelIsa::Sse2: return "sse2";
        case KernelIsa::Avx2: return "avx2";
        case KernelIsa::Avx512: return "avx512";
    }
    return "?";
}

KernelAbscissae makeKernelAbscissae(const arofdouble& abscissae) {
    KernelAbscissae a;
    a.count = static_cast<int>(abscissae.size());
    // Rounds the count up to a multiple of KernelPadding: 180 abscissae give 184, 360 stay 360.
    a.padded = (a.count + KernelPadding - 1) / KernelPadding * KernelPadding;
    a.lambda.assign(a.padded, 1.0);
    a.lambda2.assign(a.padded, 1.0);
    a.lambda3.assign(a.padded, 1.0);
    for (int j = 0; j < a.count; ++j) {
        const double l = abscissae[j];
        a.lambda[j] = l;
        a.lambda2[j] = l * l;
        a.lambda3[j] = l * l * l;
    }
    return a;
}

void evaluateKernelBatch(const KernelAbscissae& a, const LayerList& layers, double* outRe, double* outIm,
                         KernelIsa isa) {
    const int count = static_cast<int>(layers.coeff.size()) - 1;  // without the air above
    // Only the air above, or nothing: no medium to evaluate, so every padded output is NaN.
    if (count < 1) {
        for (int j = 0; j < a.padded; ++j) outRe[j] = outIm[j] = std::nan("");
        return;
    }
    std::vector<double> scratch(4 * static_cast<std::size_t>(count) * KernelPadding);
    // Pointers start at entry 1, so the variant sees count media from the air gap or first earth
    // layer down to the half-space.
    const kernel_detail::BatchArgs args{a.lambda.data(), a.lambda2.data(), a.lambda3.data(), a.padded,
                                        layers.coeff.data() + 1, layers.thickness.data() + 1, count,
                                        outRe, outIm, scratch.data()};
    if (!kernelIsaSupported(isa)) isa = KernelIsa::Sse2;
    bool exact = false;
    switch (isa) {
        case KernelIsa::Avx512: exact = kernel_detail::evaluateAvx512(args); break;
        case KernelIsa::Avx2: exact = kernel_detail::evaluateAvx2(args); break;
        case KernelIsa::Sse2: exact = kernel_detail::evaluateSse2(args); break;
    }
    if (exact) return;
    // Some phase left the fast sine's range (only for unphysical models):
    // the whole frequency goes the reference way.
    for (int j = 0; j < a.count; ++j) {
        const complex k = referenceKernel(layers, a.lambda[j]);
        outRe[j] = k.re;
        outIm[j] = k.im;
    }
}

}  // namespace telvor
