#pragma once
// Uniform access to the four element quantities of a station's model and the
// bookkeeping that keeps their attribute lists in step with the values.

#include "core/data/profile.hpp"
#include "core/editing/edit_settings.hpp"

namespace telvor {

// Value, bounds, limits and fixed list of a quantity (0, 1 parameters,
// QuantityThickness, QuantityDepth). The quantity must be one of these.
arofdouble& valuesOf(StationData& s, int quantity);
const arofdouble& valuesOf(const StationData& s, int quantity);
arofcomplex& boundsOf(StationData& s, int quantity);
const arofcomplex& boundsOf(const StationData& s, int quantity);
arofcomplex& limitsOf(StationData& s, int quantity);
const arofcomplex& limitsOf(const StationData& s, int quantity);
arofbool& fixedOf(StationData& s, int quantity);
const arofbool& fixedOf(const StationData& s, int quantity);

inline bool isValidQuantity(int quantity) { return quantity >= 0 && quantity < QuantityCount; }
// True when the element exists (depth 0 exists: it is the model top).
bool hasElement(const StationData& s, int quantity, int index);

// (0, 0) means "no bounds".
inline bool isUnbounded(const complex& b) { return b.re == 0.0 && b.im == 0.0; }

// Sets every per-layer list to n elements and every per-thickness list to
// n - 1; new elements are 0, false, (0, 0). depth[0] becomes z.
void SetLayerCount(StationData& s, int n);

// Resizes the attribute lists to their value lists (fills with (0, 0), false),
// so a station from any source can be edited safely.
void normalizeAttributes(StationData& s);

// Inserts / removes one element with its attributes; the inserted element gets
// the value and (0, 0), (0, 0), false.
void insertElement(StationData& s, int quantity, int index, double value);
void eraseElement(StationData& s, int quantity, int index);
// Sets bounds and limits to (0, 0) and fixed to false.
void clearAttributes(StationData& s, int quantity, int index);

// True when the model differs from the one the response was computed for.
bool responseIsStale(const StationData& s);

}  // namespace telvor
