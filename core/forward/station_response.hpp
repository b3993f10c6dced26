#pragma once
// Response of one layered model under the profile's set-up: F(f) per
// frequency and the two data components the profile stores.

#include "core/forward/forward_model.hpp"

namespace telvor {

struct StationResponseResult {
    arofcomplex F;           // the measured quantity, E1 - E2, per frequency
    arofdouble component1;   // Re F, or |F|
    arofdouble component2;   // Im F, or the phase in degrees
};

// The model: one resistivity per layer (the last is the half-space), the
// permittivities (missing ones read as 1) and the thicknesses (missing ones
// read as 0). A model without layers has no response: F is NaN and both
// components are MissingValue; so is any component that is not finite.
StationResponseResult StationResponse(const ForwardModel& fm, const arofdouble& resistivities,
                                      const arofdouble& permittivities, const arofdouble& thicknesses);

// The two components of F. Module and phase: the phase is the arctangent of
// Im/Re in degrees, within (-90, 90) whatever the quadrant; F = 0 has phase 0.
// A component that is not finite becomes MissingValue.
std::pair<double, double> componentsOf(complex F, int componentStyle);

}  // namespace telvor
