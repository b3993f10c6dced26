#pragma once
// Analytic derivatives of a station's two data components with respect to
// every layer resistivity, permittivity and thickness: the layer recursion
// differentiated in closed form at every filter abscissa, the derivative
// kernels transformed with the response's own filter, and the chain rule to
// the components.

#include "core/forward/forward_model.hpp"

namespace telvor {

// Groups of a sensitivity row.
inline constexpr int SensitivityResistivity = 0;
inline constexpr int SensitivityPermittivity = 1;
inline constexpr int SensitivityThickness = 2;

// [row][group][layer]: rows 0 .. nf-1 are component 1 at each frequency,
// rows nf .. 2nf-1 component 2; groups resistivity and permittivity hold one
// value per earth layer, thickness one per finite earth layer. The air gap
// has no column. Module/phase: the phase derivative is in radians.
using Sensitivities = arararofdouble;

// The derivatives of the model's components. `F` is the model's response
// (StationResponse of the same model); when its length does not match the
// frequencies it is computed here. A model without layers gives rows of
// empty groups; non-finite derivatives are returned as 0 so that they can
// never reach a model.
Sensitivities StationSensitivities(const ForwardModel& fm, const arofdouble& resistivities,
                                   const arofdouble& permittivities, const arofdouble& thicknesses,
                                   const arofcomplex& F = {});

// Derivatives of the complex response F at one frequency: [group][layer],
// groups and layers as above. `reference` takes the abscissa-by-abscissa path
// the vectorised one falls back on where its fast sine is out of range.
ararofcomplex responseDerivatives(const ForwardModel& fm, const arofdouble& resistivities,
                                  const arofdouble& permittivities, const arofdouble& thicknesses,
                                  int frequency, bool reference = false);

}  // namespace telvor
