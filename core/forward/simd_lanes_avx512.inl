// Eight lanes of AVX-512: the vector type and the primitives the batch bodies
// use. Included inside an anonymous namespace, between TELVOR_TARGET_BEGIN/END.
constexpr int VW = 8;
typedef double vd __attribute__((vector_size(64)));
typedef long long vi __attribute__((vector_size(64)));

inline vd vsqrt(vd x) { return (vd)_mm512_mask_sqrt_pd((__m512d)x, 0xff, (__m512d)x); }
inline bool anyLane(vi m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) != 0; }
inline bool allLanes(vi m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) == 0xff; }
