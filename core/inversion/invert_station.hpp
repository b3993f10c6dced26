#pragma once
// The inversion engine: damped, regularised Gauss-Newton iterations on one
// station with a line search over the damping, optional robust reweighting,
// and the best model met written back at the end.

#include <functional>
#include <limits>

#include "core/data/profile.hpp"
#include "core/forward/forward_model.hpp"
#include "core/inversion/inversion_settings.hpp"

namespace telvor {

// What the engine tells the views while it runs.
enum class InversionEvent {
    ModelChanged,  // the station's model values changed (once per iteration and at the end)
    TableRefresh,  // the model table should show the station again
};

struct InversionProgress {
    int iteration = 0;   // 0 while the first damping search runs
    int iterations = 0;  // the most that will run
    double misfit = 0.0;      // of the model applied last
    double bestMisfit = 0.0;  // of the best model met
    int forwardEvaluations = 0;
};

struct InversionCallbacks {
    // Called once per damping sample and once per iteration: the place to let
    // pending events run. Returning false stops the run, which then finishes
    // as after a normal stop.
    std::function<bool(const InversionProgress&)> progress;
    std::function<void(InversionEvent)> notify;
};

// Why a run handed back the model it started from.
enum class StartKept {
    No,               // the run's best model was taken
    NothingBetter,    // no iteration fitted better than the start
    WorseModelError,  // the best fit had a larger model error than the start
};

struct InversionResult {
    bool inverted = false;  // false: no parameters or no data, the station is untouched
    bool stopped = false;   // stopped through the progress callback
    StartKept startKept = StartKept::No;
    bool keptStart() const { return startKept != StartKept::No; }
    int iterations = 0;
    int stepsRejected = 0;  // iterations whose best step raised the misfit and was not taken
    // 1.5D: window neighbours left out because their layer count differs
    // from the station's (their layers do not correspond).
    int neighboursLeftOut = 0;
    int forwardEvaluations = 0;
    int sensitivityEvaluations = 0;
    double initialMisfit = 0.0;  // the engine's misfit of the start and of the final model
    double finalMisfit = 0.0;
    double modelErrorBefore = 0.0;  // percent
    double modelErrorAfter = 0.0;
    arofdouble misfits;  // the misfit each iteration ended with
    // "Occam": the target model error (percent) and the regularisation
    // weight of the final model; NaN for the other styles.
    double targetError = std::numeric_limits<double>::quiet_NaN();
    double finalMu = std::numeric_limits<double>::quiet_NaN();
};

// Fits the station's model to its observed data kinds `fitted` (the single-
// station drivers pass kinds 1 and 2; kinds the station lacks are dropped).
// The station keeps the model it started from when no iteration fits better
// or when the best fit has a larger model error (`startKept` says which).
// Without the profile there are no neighbours: the 1.5D options are not
// used. Safe to run on different stations from several threads at once.
InversionResult InvertStation(const ForwardModel& fm, StationData& station, const InversionSettings& settings,
                              const InversionCallbacks& callbacks = {},
                              const std::array<bool, DataKindCount>& fitted = {false, true, true});

// The same for a station of a profile, setting up the forward model first
// when needed, with the 1.5D window of `settings.lateral`: the neighbours'
// data join the fit through scratch copies of their models, which share the
// station's values below the lateral top layers; only this station's model
// changes. Neighbours with another layer count than the station are left out
// of the window. An index out of range does nothing.
InversionResult InvertStation(ProfileData& profile, int stationIndex, const InversionSettings& settings,
                              const InversionCallbacks& callbacks = {},
                              const std::array<bool, DataKindCount>& fitted = {false, true, true});

}  // namespace telvor
