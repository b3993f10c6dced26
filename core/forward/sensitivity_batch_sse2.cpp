// Baseline variant: two lanes of SSE2.
#include <emmintrin.h>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/sensitivity_batch.hpp"

namespace telvor::sensitivity_detail {
namespace {

constexpr int VW = 2;
typedef double vd __attribute__((vector_size(16)));
typedef long long vi __attribute__((vector_size(16)));

inline vd vsqrt(vd x) { return (vd)_mm_sqrt_pd((__m128d)x); }
inline bool anyLane(vi m) { return (m[0] | m[1]) != 0; }
inline bool allLanes(vi m) { return (m[0] & m[1]) != 0; }

// The response kernel's primitives; its own batch body is not used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "core/forward/kernel_simd.inl"
#pragma GCC diagnostic pop
#include "core/forward/sensitivity_simd.inl"

}  // namespace

bool evaluateSse2(const BatchArgs& args) { return evaluateDerivatives(args); }

}  // namespace telvor::sensitivity_detail
