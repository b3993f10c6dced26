#pragma once
// Apparent resistivity of one frequency: the resistivity of the half-space
// whose response matches the data, read off the table by linear interpolation
// in ln(rho).

#include "core/forward/forward_model.hpp"

namespace telvor {

// a, b: the two components of frequency `frequency` (MissingValue when absent).
// Among the table segments that bracket the data the narrowest is used.
// When none does (the data lie beyond the whole curve, or only the segment
// that ends in the zero response of free space brackets them), the result is
// the table end on the data's side of the curve: 0.1 Ohm m beyond the
// conductive end, 200000 Ohm m beyond the resistive end.
// MissingValue: both components absent, module/phase without a module, a
// frequency index out of range, or data without a logarithm (NaN).
double ApparentResistivity(const ForwardModel& fm, double a, double b, int frequency);

}  // namespace telvor
