// Two lanes of SSE2, which every x86-64 processor runs; chosen at run time.
#include <emmintrin.h>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/sensitivity_batch.hpp"
#include "core/forward/simd_target.hpp"


namespace telvor::sensitivity_detail {
namespace {

#include "core/forward/simd_lanes_sse2.inl"
// The response kernel's primitives; its own batch body is not used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "core/forward/kernel_simd.inl"
#pragma GCC diagnostic pop
#include "core/forward/sensitivity_simd.inl"

}  // namespace

bool evaluateSse2(const BatchArgs& args) { return evaluateDerivatives(args); }

}  // namespace telvor::sensitivity_detail

