// Eight lanes with AVX-512; chosen at run time.
#include <immintrin.h>

#include "core/forward/kernel_batch.hpp"

// clang has its own form of the per-function target.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq")
#endif

namespace telvor::kernel_detail {
namespace {

constexpr int VW = 8;
typedef double vd __attribute__((vector_size(64)));
typedef long long vi __attribute__((vector_size(64)));

inline vd vsqrt(vd x) { return (vd)_mm512_mask_sqrt_pd((__m512d)x, 0xff, (__m512d)x); }
inline bool anyLane(vi m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) != 0; }
inline bool allLanes(vi m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) == 0xff; }

#include "core/forward/kernel_simd.inl"

}  // namespace

bool evaluateAvx512(const BatchArgs& args) { return evaluateBatch(args); }

}  // namespace telvor::kernel_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
