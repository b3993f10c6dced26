// Four lanes of AVX2: the vector type and the primitives the batch bodies use.
// Included inside an anonymous namespace, between TELVOR_TARGET_BEGIN/END.
constexpr int VW = 4;
typedef double vd __attribute__((vector_size(32)));
typedef long long vi __attribute__((vector_size(32)));

inline vd vsqrt(vd x) { return (vd)_mm256_sqrt_pd((__m256d)x); }
inline bool anyLane(vi m) { return _mm256_movemask_pd((__m256d)m) != 0; }
inline bool allLanes(vi m) { return _mm256_movemask_pd((__m256d)m) == 0xf; }
