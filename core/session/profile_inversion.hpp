#pragma once
// Inversion of the session's current station, and the profile run that walks
// from a station to the last one, inverting each in turn from the start model
// the "Profile style" chooses. Both go through the session: stations are made
// current with SelectStation, start models travel through the model
// clipboard, every inverted model is recorded for undo, and the stop flag
// (Esc) ends a run.

#include <functional>
#include <vector>

#include "core/inversion/invert_station.hpp"
#include "core/inversion/local_minimum_escape.hpp"
#include "core/session/session.hpp"

namespace telvor {

// Inverts the current station with data kinds 1 and 2 (with the neighbours of
// the 1.5D window when the settings enable it): clears the stop flag, runs
// the engine with the views told once per iteration, refreshes the station
// and pushes an undo snapshot (none when the station kept its start model).
// `callbacks.progress` is where a program lets pending events run; the
// session's stop flag stops the run as well. Nothing happens without a
// current station.
InversionResult InvertCurrentStation(Session& session, const InversionSettings& settings,
                                     const InversionCallbacks& callbacks = {});

// What a profile run asks and tells.
struct ProfileRunCallbacks {
    // Per station inversion: progress (events, stop) and notifications.
    InversionCallbacks inversion;
    // "Very big model error. Continue?" for the station just inverted; false
    // (Cancel) ends the run there. Without one the run continues.
    std::function<bool(int station, double modelError)> confirmBigError;
    // After each station's inversion.
    std::function<void(int station, const InversionResult&)> stationDone;
};

struct ProfileStationRun {
    int station = 0;
    double modelErrorBefore = 0.0;  // after the start model was pasted
    InversionResult result;
};

struct ProfileRunResult {
    std::vector<ProfileStationRun> stations;  // in the order run
    bool stopped = false;    // the stop flag ended the run
    bool cancelled = false;  // Cancel at the model error question
    // Stations left far above their neighbours' errors and inverted again
    // (with `escapeLocalMinima`, after a run that went to its end).
    EscapeResult escape;
};

// The profile run from `first` (made current if it is not) to `last`.
// "Current station model" inverts each station from its own model; "Start
// station model" pastes the model `first` had before the run into every
// station first; "Previous station model" pastes the inverted model of the
// station before. A run of one station always inverts it from its own model.
// After a station other than the last whose model error exceeds `alarmError`
// (percent) the run asks whether to continue. Stations without free values or
// data are passed over silently. Each station's part of the run (paste,
// inversion) is one undo step back to its model before the run; the escape
// from local minima that follows is one more.
ProfileRunResult InvertProfile(Session& session, int first, int last, const InversionSettings& settings,
                               double alarmError, const ProfileRunCallbacks& callbacks = {});

// The session's Space-key inverter: InvertCurrentStation with the settings
// the provider returns at the time of the key.
StationInverter makeStationInverter(std::function<InversionSettings()> settings,
                                    InversionCallbacks callbacks = {});

}  // namespace telvor
