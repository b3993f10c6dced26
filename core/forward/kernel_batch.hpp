#pragma once
// Vectorised evaluation of the layered-earth kernel over all filter abscissae
// of one frequency. Equal to referenceKernel within rounding; the per-layer
// tanh recursion is written in its reflection form with one exponential and
// one division, and a layer whose exp(-2uh) is below the last bit of 1 is
// treated as the bottom of the stack (nothing beneath it can show).

#include <vector>

#include "core/forward/layer_list.hpp"

namespace telvor {

// Abscissa arrays are padded to a multiple of this.
inline constexpr int KernelPadding = 8;

enum class KernelIsa { Sse2, Avx2, Avx512 };

// The widest instruction set this processor runs.
KernelIsa bestKernelIsa();
bool kernelIsaSupported(KernelIsa isa);
const char* kernelIsaName(KernelIsa isa);

// Powers of the abscissae, padded with harmless values.
struct KernelAbscissae {
    std::vector<double> lambda, lambda2, lambda3;
    int count = 0;   // real abscissae
    int padded = 0;  // multiple of KernelPadding
};
KernelAbscissae makeKernelAbscissae(const arofdouble& abscissae);

// Fills outRe/outIm (each `padded` long) with lambda^3/(lambda + N) for the
// layers 1 .. end of `layers` (entry 0, the air above, enters only through the
// formula). Thread-safe; allocates its own scratch.
void evaluateKernelBatch(const KernelAbscissae& a, const LayerList& layers, double* outRe, double* outIm,
                         KernelIsa isa = bestKernelIsa());

// One instruction-set variant: coefficients and thicknesses of the layers
// from the topmost finite one down to the half-space (count entries, count-1
// thicknesses). Returns false when some lane needs the reference path
// (a phase too large for the fast sine).
namespace kernel_detail {
struct BatchArgs {
    const double* lambda;
    const double* lambda2;
    const double* lambda3;
    int padded;
    const complex* coeff;
    const double* thickness;
    int count;
    double* outRe;
    double* outIm;
    double* scratch;  // 4 * count * KernelPadding doubles
};
bool evaluateSse2(const BatchArgs& args);
bool evaluateAvx2(const BatchArgs& args);
bool evaluateAvx512(const BatchArgs& args);
}  // namespace kernel_detail

}  // namespace telvor
