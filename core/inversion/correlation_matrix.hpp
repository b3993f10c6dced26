#pragma once
// How well a station's data determine its model values: the correlation
// matrix of the values from the damped normal matrix of the linearised
// problem, with a lower and an upper estimate of every free value. Works on
// a copy: the station is left exactly as it was.

#include <vector>

#include "core/data/profile.hpp"
#include "core/editing/edit_settings.hpp"
#include "core/forward/forward_model.hpp"
#include "core/inversion/inversion_settings.hpp"

namespace telvor {

// One model value of the station: a column of the matrix.
struct CorrelationColumn {
    int kind = KindResistivity;  // KindResistivity, KindPermittivity or KindThickness
    int layer = 0;
    bool free = false;  // the inversion would change it (not fixed, its kind inverted)
    double value = 0.0;
};

struct CorrelationMatrixResult {
    // Resistivities, permittivities (when the station uses them), then
    // thicknesses.
    std::vector<CorrelationColumn> columns;
    // r[i][j]; MissingValue where a row or column is not free or no number
    // results. The diagonal of a free value is 1.
    ararofdouble r;
    // The "par", "min" and "max" rows: the values, and the lower and upper
    // estimates of the free ones (MissingValue otherwise).
    arofdouble par, min, max;
    int freeCount = 0;
};

// Derivatives of the fitted data (kinds 1 and 2, transformed as the
// inversion transforms them) with respect to each free value, taken with
// respect to the value as the inversion sees it (ln of resistivity and
// thickness, permittivity itself) by central differences at 0.9 v and 1.1 v
// (a value of 0: one side, step 0.5); the normal matrix with a hundredth of
// its largest diagonal element added to every non-zero diagonal element;
// its inverse C by singular values, raised to 1e-10 of the largest; r_ij =
// C_ij / sqrt(C_ii C_jj), made symmetric. With s = 0.1 sqrt(C_ii): a value
// drawn on a logarithmic scale gets exp(ln v -+ s) (missing when s >= 10 in
// ln units), one drawn on a linear scale v -+ s (the lower one not below
// the kind's absolute lower limit).
CorrelationMatrixResult CorrelationMatrix(const ForwardModel& fm, const StationData& station,
                                          const InversionSettings& inversion, const EditSettings& scales);

// The same for a station of a profile; empty for an index out of range.
CorrelationMatrixResult CorrelationMatrix(ProfileData& profile, int station, const InversionSettings& inversion,
                                          const EditSettings& scales);

}  // namespace telvor
