// Four lanes with AVX2 and fused multiply-add; chosen at run time.
#include <immintrin.h>

#include "core/forward/kernel_batch.hpp"
#include "core/forward/sensitivity_batch.hpp"

// clang has its own form of the per-function target.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace telvor::sensitivity_detail {
namespace {

constexpr int VW = 4;
typedef double vd __attribute__((vector_size(32)));
typedef long long vi __attribute__((vector_size(32)));

inline vd vsqrt(vd x) { return (vd)_mm256_sqrt_pd((__m256d)x); }
inline bool anyLane(vi m) { return _mm256_movemask_pd((__m256d)m) != 0; }
inline bool allLanes(vi m) { return _mm256_movemask_pd((__m256d)m) == 0xf; }

// The response kernel's primitives; its own batch body is not used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "core/forward/kernel_simd.inl"
#pragma GCC diagnostic pop
#include "core/forward/sensitivity_simd.inl"

}  // namespace

bool evaluateAvx2(const BatchArgs& args) { return evaluateDerivatives(args); }

}  // namespace telvor::sensitivity_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
