#pragma once
// The smooth many-layer ("Occam") inversion: a station's model becomes many
// thin layers of fixed thickness whose log-resistivities are regularised by
// their first differences down the layers, and every Gauss-Newton step takes
// the smoothest model that fits the data to a target model error (Constable,
// Parker & Constable 1987). With lateral neighbours the same layers of the
// neighbours' models add a lateral roughness (laterally constrained
// inversion, Auken & Christiansen 2004).

#include <vector>

#include "core/forward/forward_model.hpp"
#include "core/inversion/invert_station.hpp"

namespace telvor {

// The layer grid of a station: `layers` layers whose thicknesses grow
// geometrically from the first thickness to the depth of the half-space.
// With skin depths d(f, rho) = 503.3 sqrt(rho / f) (m), rho_lo and rho_hi the
// smallest and largest observed apparent resistivity and L the longer
// spacing plus the height:
//   first thickness  h1 = min(d(f_max, rho_lo), L) / 30,
//   half-space depth zb = max(min(d(f_min, rho_hi), 4 L), 20 h1),
// both kept inside the thickness limits. The conservative depth of
// investigation of the near-field set-up reaches about 2.3 L over a buried
// conductor and up to about 3.5 L over a resistive earth, so 4 L lies below
// it with margin and the model sections show it; the first thickness
// resolves a tenth of the shallowest skin depth a few times over. Returns
// layers - 1 thicknesses (empty for fewer than 2 layers).
arofdouble occamThicknesses(const ForwardModel& fm, const StationData& station, int layers,
                            ValueRange thicknessLimits = ThicknessLimits);

// The start of the smooth inversion: the grid of `layers` layers at the
// geometric mean of the station's observed apparent resistivities (the
// default resistivity when it has none), permittivities at the centre of the
// station's own, every value free except permittivities that were all fixed.
void buildOccamModel(const ForwardModel& fm, StationData& station, int layers,
                     const ValueRange& thicknessLimits = ThicknessLimits);

// A lateral neighbour of the 1.5D window: its stored model and the weight of
// its roughness term (the lateral factor's reciprocal).
struct OccamNeighbour {
    const StationData* model = nullptr;
    double weight = 1.0;
};

// The automatic target: the model error a free few-layer ("Standart")
// inversion of a copy of the station reaches, times 1.1: the better of two
// three-layer starts with a buried layer (the largest apparent resistivity
// over and under the smallest, and the reverse, the buried layer from L/10 to
// 2L/10), and, when both stay above 3 %, the curve's and an even start. A
// run that fits to the noise (0.5 to 3 %) ends once its misfit falls by less
// than 0.2 % in three iterations running. NaN when the station has nothing
// to invert.
double automaticTargetError(const ForwardModel& fm, const StationData& station, const InversionSettings& settings,
                            const std::array<bool, DataKindCount>& fitted, int* forwardEvaluations = nullptr);

// The smooth inversion of one station. A station whose model has
// `settings.occamLayers` layers starts from it (a smooth model met before, or
// the one a profile run pasted); any other gets the grid of buildOccamModel.
// The target is `settings.targetError` (percent), or the automatic one when
// that is 0. A fresh grid starts from the few-layer fits that reach the
// target, sampled onto it (each layer's conductance kept; where that loses
// the target, the sampled runs of equal values and the cells cut by an
// interface are fitted again with thicknesses fixed, and a fit at the target
// is only smoothed, as a smooth model met before is), and from the
// half-space of buildOccamModel only when none of those runs reaches it; of
// the runs the smoother one at the target wins, else the better fit. From a
// few-layer start each step chooses mu on the linearised model error, aiming
// at half the current error (not below the target), and is checked with the
// forward model (smaller mu, then shorter steps, while it helps neither the
// data misfit nor the model error); at the target it keeps the longest part
// of the smoothing step that still reaches it, for at most five steps, and a
// run that still ends below 0.9 times the target goes on with the classic
// search. A station's own smooth model (a neighbour's, in a profile run) runs
// as a few-layer start does (one that fits already only smooths at the
// target), but only while no few-layer start reached the target; when it
// misses the target itself, the few-layer starts are tried after all. The half-space start runs the classic search, every mu of which
// is judged by the forward model. Only
// resistivity and, where "Invert" says so, permittivity are inverted;
// thicknesses stay. The result carries the target and the final
// regularisation weight; the run never hands back the start model, whose
// layering differs. Nothing changes when nothing can be inverted.
InversionResult InvertStationOccam(const ForwardModel& fm, StationData& station, const InversionSettings& settings,
                                   const InversionCallbacks& callbacks = {},
                                   const std::array<bool, DataKindCount>& fitted = {false, true, true},
                                   const std::vector<OccamNeighbour>& neighbours = {});

}  // namespace telvor
