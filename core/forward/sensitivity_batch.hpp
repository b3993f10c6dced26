#pragma once
// Vectorised derivative kernels of one frequency: the layer recursion and its
// closed-form derivatives over all filter abscissae, summed with the filter
// weights of both spacings. One variant per instruction set, like the
// response's kernel batch, whose math primitives they share.

#include "core/util/types.hpp"

namespace telvor::sensitivity_detail {

// Scratch doubles per medium, enough for the widest variant.
inline constexpr int ScratchPerMedium = 18 * 8;

struct BatchArgs {
    const double* lambda;
    const double* lambda2;
    const double* lambda3;
    int padded;
    const double* weight0;  // filter weights of both spacings, padded with zeros
    const double* weight1;
    const complex* coeff;      // media from the topmost finite one down to the half-space
    const double* thickness;   // their thicknesses (count - 1 finite ones)
    int count;
    // Sums over the abscissae, 4 doubles per medium (re and im at spacing 1,
    // re and im at spacing 2): of dk/dK per medium and of dk/dh per finite
    // medium. Zeroed by the caller.
    double* sumK;
    double* sumH;
    double* scratch;  // ScratchPerMedium * count doubles
};

// False when some lane needs the reference path (a phase too large for the
// fast sine); the sums are then incomplete.
bool evaluateSse2(const BatchArgs& args);
bool evaluateAvx2(const BatchArgs& args);
bool evaluateAvx512(const BatchArgs& args);

}  // namespace telvor::sensitivity_detail
