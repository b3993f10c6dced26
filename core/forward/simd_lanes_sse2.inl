// Two lanes of SSE2: the vector type and the primitives the batch bodies use.
// Included inside an anonymous namespace.
constexpr int VW = 2;
typedef double vd __attribute__((vector_size(16)));
typedef long long vi __attribute__((vector_size(16)));

inline vd vsqrt(vd x) { return (vd)_mm_sqrt_pd((__m128d)x); }
inline bool anyLane(vi m) { return (m[0] | m[1]) != 0; }
inline bool allLanes(vi m) { return (m[0] & m[1]) != 0; }
