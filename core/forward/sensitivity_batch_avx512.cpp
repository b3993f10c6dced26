// Eight lanes with AVX-512; chosen at run time.
#include <immintrin.h>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/sensitivity_batch.hpp"
#include "core/forward/simd_target.hpp"

TELVOR_TARGET_BEGIN("avx512f,avx512dq")

namespace telvor::sensitivity_detail {
namespace {

#include "core/forward/simd_lanes_avx512.inl"
// The response kernel's primitives; its own batch body is not used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "core/forward/kernel_simd.inl"
#pragma GCC diagnostic pop
#include "core/forward/sensitivity_simd.inl"

}  // namespace

bool evaluateAvx512(const BatchArgs& args) { return evaluateDerivatives(args); }

}  // namespace telvor::sensitivity_detail

TELVOR_TARGET_END
