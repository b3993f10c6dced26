#pragma once
// The pieces of the inversion's linearised system: the list of inverted
// quantities and of fitted data, their transforms, the sensitivity and
// regularisation matrices, the misfit and the robust reweighting.

#include <span>
#include <vector>

#include "core/data/profile.hpp"
#include "core/forward/sensitivities.hpp"
#include "core/inversion/inversion_settings.hpp"
#include "core/util/square_matrix.hpp"

namespace telvor {

struct InversionParameter {
    int kind = KindResistivity;  // KindResistivity .. KindShift
    int layer = 0;               // index into params[kind] or thick; -1 for a shift
    int station = 0;
    double value = 0.0;          // natural units
    double low = 0.0, high = 0.0;
    bool isThickness = false;
    bool isolatedBefore = false, isolatedAfter = false;
};

struct InversionDatum {
    double obs = 0.0;     // transformed observed value
    double pred = 0.0;    // transformed calculated value (plus the station's shift)
    double weight = 1.0;  // point weight over the lateral factor
    double robustWeight = 1.0;
    int kind = 1;        // data kind 1 or 2
    double scale = 0.0;  // 0.01 |observed|, the signed-log scale
    double shift = 0.0;
    int station = 0;
    int shiftParam = -1;
    int row = 0;        // data row and frequency of the value
    int frequency = 0;
    // A phase taken as the arctangent of Im/Re is only known modulo pi.
    bool halfTurnPeriodic = false;
};

// obs - pred; for a phase of the module/phase style reduced into
// (-pi/2, pi/2], so that phases either side of +-90 degrees, which describe
// nearly the same response, count as close.
double residual(const InversionDatum& d);

// T: ln for resistivity and thickness, identity for permittivity and shift;
// the inverse clamps its exponent to [-50, 50].
double transformValue(int kind, double value);
double inverseTransform(int kind, double m);

// The data transform of a component: module -> ln, phase (degrees) ->
// radians; real and imaginary parts -> sign(d) log10(1 + |d|/s).
double transformDatum(int componentStyle, int kind, double value, double scale);

// Clamps into [low, high]; a value that is not a number becomes `low`.
double clampValue(double v, double low, double high);

// The station's free values of the inverted kinds in order: resistivities,
// permittivities (kinds the station uses), then thicknesses; with their limits
// (the kind's absolute limits where the bounds are (0, 0)) and the neighbour
// flags.
std::vector<InversionParameter> stationParameters(const StationData& station, const InversionSettings& settings,
                                                  int stationIndex = 0);

// A record for every present, finite, weighted observed value of the fitted
// kinds the station has. Values the transform cannot take (a zero real or
// imaginary part, a module that is not positive) are left out.
std::vector<InversionDatum> stationData(const StationData& station, int componentStyle,
                                        const std::array<bool, DataKindCount>& fitted, int stationIndex = 0,
                                        double lateralFactor = 1.0);

// pred of every record from the station's calculated components, plus the
// record's shift; a missing calculated value gives NaN.
void updatePredictions(std::span<InversionDatum> data, const StationData& station, int componentStyle);

// Writes the parameters' values into the station's model and recomputes the
// depths.
void writeParameters(const std::vector<InversionParameter>& params, StationData& station);

// Row-major P x N: the derivative of each record's transformed datum with
// respect to each parameter's transformed value.
struct SensitivityMatrix {
    int rows = 0, cols = 0;
    std::vector<double> a;
    double& operator()(int p, int r) { return a[static_cast<std::size_t>(p) * cols + r]; }
    double operator()(int p, int r) const { return a[static_cast<std::size_t>(p) * cols + r]; }
};

SensitivityMatrix sensitivityMatrix(const std::vector<InversionParameter>& params,
                                    const std::vector<InversionDatum>& data, const Sensitivities& sens,
                                    const StationData& station, int componentStyle, int frequencyCount);

// One station of the 1.5D window: its model with its calculated components,
// and its sensitivities.
struct WindowSensitivities {
    int station = 0;
    const StationData* model = nullptr;
    const Sensitivities* sens = nullptr;
};

// The same over a window: a record depends on the model values of its own
// station and, for a neighbour of `current`, on the current station's values
// below the lateral top layers (through the neighbour's own sensitivity to
// that layer); a record's shift contributes 0.1.
SensitivityMatrix sensitivityMatrix(const std::vector<InversionParameter>& params,
                                    const std::vector<InversionDatum>& data,
                                    const std::vector<WindowSensitivities>& window, int current,
                                    const Inversion15dOptions& lateral, int componentStyle, int frequencyCount);

// Identity for "Standart"; depth-weighted differences between neighbours for
// "Smooth", with the focusing filter for "Focused".
SquareMatrix regularisationMatrix(const std::vector<InversionParameter>& params, const StationData& station,
                                  const InversionSettings& settings);

// The reference model of the current step: the model itself with the current
// station model style (resistivities and permittivities replaced by their
// robust centre over the station's layers for "Smooth" and "Focused", shifts
// by 0), else `initial`.
arofdouble referenceModel(const std::vector<InversionParameter>& params, const arofdouble& m,
                          const arofdouble& initial, const StationData& station, const InversionSettings& settings);

// E = sum rw^2 (obs - pred)^2 / (N - 1) + alpha |R (m - mref)|^2 / P / 100.
// Not finite (a failed response) becomes LargeMisfit.
inline constexpr double LargeMisfit = 1e30;
double inversionMisfit(const std::vector<InversionDatum>& data, const SquareMatrix& R, const arofdouble& m,
                       const arofdouble& mref, double alpha);

// Per run of records of one station and kind, weights of outlying residuals
// are lowered (never raised).
void robustReweight(std::vector<InversionDatum>& data);

}  // namespace telvor
