// Four lanes with AVX2 and fused multiply-add; chosen at run time.
#include <immintrin.h>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/simd_target.hpp"

TELVOR_TARGET_BEGIN("avx2,fma")

namespace telvor::kernel_detail {
namespace {

#include "core/forward/simd_lanes_avx2.inl"
#include "core/forward/kernel_simd.inl"

}  // namespace

bool evaluateAvx2(const BatchArgs& args) { return evaluateBatch(args); }

}  // namespace telvor::kernel_detail

TELVOR_TARGET_END
