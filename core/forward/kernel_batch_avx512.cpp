// Eight lanes with AVX-512; chosen at run time.
#include <immintrin.h>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/simd_target.hpp"

TELVOR_TARGET_BEGIN("avx512f,avx512dq")

namespace telvor::kernel_detail {
namespace {

#include "core/forward/simd_lanes_avx512.inl"
#include "core/forward/kernel_simd.inl"

}  // namespace

bool evaluateAvx512(const BatchArgs& args) { return evaluateBatch(args); }

}  // namespace telvor::kernel_detail

TELVOR_TARGET_END
