#pragma once
// The layered earth as the kernel sees it at one frequency: a wavenumber
// coefficient per medium (air, the air gap when the set-up is lifted, the earth
// layers, the half-space last) and a thickness per finite layer.

#include "core/util/types.hpp"

namespace telvor {

inline constexpr double Mu0 = 1.2566370614359173e-6;
inline constexpr double Eps0 = 8.841941282883074e-12;
// Vacuum permittivity (CODATA 2018, F/m), used by the physical displacement currents.
inline constexpr double Eps0Physical = 8.8541878128e-12;
// The receivers' fields are scaled by this divisor (not 2*pi); instrument
// coefficients in the data files are calibrated against it.
inline constexpr double ResponseDivisor = 2.141592653589793;

struct LayerList {
    // K_i = w^2 mu0 eps0 eps_i + i w mu0 / rho_i; entry 0 is the air above the set-up.
    arofcomplex coeff;
    // Thickness of entry i; meaningful for the finite entries 1 .. size-2.
    arofdouble thickness;
    int firstGround = 1;  // 1 on the ground, 2 with the air gap
};

// Missing permittivities read as 1 and missing thicknesses as 0, so a model
// with short lists still has one entry per resistivity.
// With physicalDisplacement every earth layer takes K = i w mu0 / rho - w^2 mu0 eps0 eps
// (the sign of the wave equation in the e^{iwt} convention) while the air
// above and the air gap stay quasi-static (K = 0): no branch point on the real
// lambda axis, and the near-field set-up needs no wave in the air.
LayerList buildLayerList(double omega, const arofdouble& resistivities, const arofdouble& permittivities,
                         const arofdouble& thicknesses, double height, bool physicalDisplacement = false);

// Quasi-static free space (K = 0 in every medium), the reference subtracted
// from every response when the displacement currents are physical.
LayerList quasiStaticFreeSpace(double height);

// The kernel lambda^3 / (lambda + N) with the recursion written out with the
// complex routines as they stand (one tanh per layer). The reference that the
// fast batch evaluation is checked against; also its fallback.
complex referenceKernel(const LayerList& layers, double lambda);

}  // namespace telvor
