// Two lanes of SSE2, which every x86-64 processor runs; chosen at run time.
#include <emmintrin.h>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/simd_target.hpp"


namespace telvor::kernel_detail {
namespace {

#include "core/forward/simd_lanes_sse2.inl"
#include "core/forward/kernel_simd.inl"

}  // namespace

bool evaluateSse2(const BatchArgs& args) { return evaluateBatch(args); }

}  // namespace telvor::kernel_detail

