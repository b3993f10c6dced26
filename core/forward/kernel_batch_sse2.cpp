// Baseline variant: two lanes of SSE2, which every x86-64 processor runs.
#include <emmintrin.h>

#include "core/forward/kernel_batch.hpp"

namespace telvor::kernel_detail {
namespace {

constexpr int VW = 2;
typedef double vd __attribute__((vector_size(16)));
typedef long long vi __attribute__((vector_size(16)));

inline vd vsqrt(vd x) { return (vd)_mm_sqrt_pd((__m128d)x); }
inline bool anyLane(vi m) { return (m[0] | m[1]) != 0; }
inline bool allLanes(vi m) { return (m[0] & m[1]) != 0; }

#include "core/forward/kernel_simd.inl"

}  // namespace

bool evaluateSse2(const BatchArgs& args) { return evaluateBatch(args); }

}  // namespace telvor::kernel_detail
