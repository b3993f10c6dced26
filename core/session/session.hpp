#pragma once
// The one open profile and everything that works on it as a whole: current
// station, row and layer, the model clipboard, the undo history, the stop
// flag, and the change path every model edit goes through. Views subscribe
// as observers; nothing here knows a widget.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/profile.hpp"
#include "core/data/read_warnings.hpp"
#include "core/editing/edit_settings.hpp"
#include "core/editing/element_operations.hpp"
#include "core/editing/layer_commands.hpp"
#include "core/editing/layer_summary.hpp"
#include "core/session/session_observer.hpp"
#include "core/session/undo_history.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

class Session;

// Computes the response and model error of a station of the profile.
using StationComputer = std::function<void(ProfileData&, int station)>;
// Inverts the session's current station (the Space key).
using StationInverter = std::function<void(Session&)>;
// Builds a start model for a station with the current start-model settings;
// false when it cannot.
using StartModelBuilder = std::function<bool(const ProfileData&, StationData&)>;

// Where a change of the change path comes from. A typed value is recomputed
// at once; a drag only at its release.
enum class ChangeSource { Typed, Drag, DragRelease };

// Layer commands, numbered as the command codes.
enum class ModelCommandKind { Copy = 0, Paste = 1, Split = 2, Delete = 3, Merge = 4 };

// What became of a value typed into a table cell. Ignored and Refused both
// leave the model alone; the table shows the stored value again.
enum class TypedValueResult { Ignored, Refused, Changed };

// Keys the plot windows and the model table hand over.
enum class SessionKey { Escape, Space, Left, Up, Right, Down, C, P, S, D, M };

class Session {
public:
    Session();
    explicit Session(EditSettings settings);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- Profile -------------------------------------------------------------
    const ProfileData& profile() const { return profile_; }
    // Direct access for readers and the inversion; a model changed this way
    // should be followed by RefreshStation and PushUndo, or noteUnrecordedChange.
    ProfileData& profile() { return profile_; }
    int stationCount() const { return static_cast<int>(profile_.stations.size()); }
    bool hasStation(int station) const { return station >= 0 && station < stationCount(); }
    // Takes a newly loaded profile: views are told, station 0 becomes current
    // and the undo history starts again with its first snapshot.
    void replaceProfile(ProfileData profile);

    // --- Settings and hooks ----------------------------------------------------
    const EditSettings& settings() const { return settings_; }
    void setSettings(const EditSettings& settings) { settings_ = settings; }
    // ComputeStation unless replaced; without one (an empty function) a
    // recompute only marks the response as current.
    void setStationComputer(StationComputer computer) { computer_ = std::move(computer); }
    void setStationInverter(StationInverter inverter) { inverter_ = std::move(inverter); }
    void setStartModelBuilder(StartModelBuilder builder) { startModel_ = std::move(builder); }
    // Horizontal range of the active model chart (depths below the model top);
    // splits of the first layer and of the half-space reach to its ends.
    void setModelAxisRange(AxisRange range) { axisRange_ = range; }

    // --- Observers ---------------------------------------------------------------
    void addObserver(SessionObserver* o);
    void removeObserver(SessionObserver* o);

    // --- Current position --------------------------------------------------------
    int currentStation() const { return current_; }
    int currentRow() const { return currentRow_; }
    int currentLayer() const { return currentLayer_; }
    // The table's selected cell: row 0 or 1 and a layer of the current station.
    void setCurrentLayer(int row, int layer);
    int activeModelChart() const { return activeModelChart_; }
    int activeMultiCurve() const { return activeMultiCurve_; }
    void setActiveModelChart(int index) { activeModelChart_ = index; }
    void setActiveMultiCurve(int index) { activeMultiCurve_ = index; }
    // How many model charts and multi-curve plots the layout shows.
    void setPlotCounts(int modelCharts, int multiCurves);

    const StationData& clipboard() const { return clipboard_; }

    // --- Stop request (Esc) ------------------------------------------------------
    void requestStop() { stop_ = true; }
    void clearStop() { stop_ = false; }
    bool stopRequested() const { return stop_; }

    // --- Change path -------------------------------------------------------------
    // Sets element `index` of `values` (a copy of the parameter, thickness or
    // depth list with the new element) on `station`, which becomes current.
    // Returns true when the model took the value.
    bool ApplyLayerChange(int station, int row, EditMode mode, const arofdouble& values, int index,
                          ChangeSource source);
    // Ends a drag: recompute, refresh and record it. ApplyLayerChange with
    // DragRelease calls it; a release with nothing to apply calls it directly.
    void finishDrag();
    bool dragInProgress() const { return dragActive_; }

    // Recomputes the response when the model changed since the last one (with
    // `recompute`), shows the misfit and tells the views.
    void RefreshStation(int station, bool refreshAll, bool rebuild, bool rescale, bool recompute);

    // Runs a layer command on the current station and layer; paste may also
    // write every following station. False when refused. Without `record`
    // no snapshot is taken: for a command that is one part of a larger
    // operation (a station of the profile inversion), whose caller pushes a
    // snapshot once the whole is done.
    bool ModelCommand(ModelCommandKind command, bool toFollowingStations = false, bool record = true);

    // --- Undo --------------------------------------------------------------------
    // Every recorded operation pushes a snapshot once it is done (a drag at
    // its release), and first keeps a state nobody recorded yet, so each
    // Undo steps back exactly one operation. While the just-pushed flag is
    // set the newest snapshot is the current state, and Undo passes over it.
    void PushUndo();
    // Returns the newest state that differs from the current one. False when
    // the history is empty.
    bool Undo();
    void ClearUndo();
    const UndoHistory& undoHistory() const { return undo_; }
    // A station model changed outside the change path without a snapshot: the
    // next recorded operation keeps the changed state first.
    void noteUnrecordedChange() { undo_.setJustPushed(false); }

    // --- Station selection -------------------------------------------------------
    // Makes `station` current (unless it is out of range, or already current
    // and not forced), writes the status texts and pushes a snapshot.
    bool SelectStation(int station, bool force = false);

    // --- Model table -------------------------------------------------------------
    // Lock, Free, User limits (`userPair`), Default limits or Default values on
    // a target of the current station, or of it and every following station;
    // each station is refreshed, one snapshot is pushed at the end. Returns
    // how many elements took the operation.
    int RunTableOperation(const TableTarget& target, TableOperation op, bool toFollowingStations,
                          complex userPair = {});
    // "Auto" on the limits tab for one quantity of the current station:
    // refreshed and recorded like a table operation.
    int RunAutoLimits(int quantity, double percent);
    // A text typed into the cell (quantity, layer) of the current station at
    // the table's precision, sent through the change path as a typed value.
    TypedValueResult TypeTableValue(int quantity, int layer, std::string_view text, int precision);
    // Model table files of the current station. Opening recomputes and
    // refreshes the station but records no snapshot of its own.
    IoResult SaveModelTable(const std::string& fileName, int precision) const;
    // What the reader read past goes to `warnings`.
    IoResult OpenModelTable(const std::string& fileName, ReadWarnings* warnings = nullptr);
    // The table's "Start model": rebuilds the current station's model with the
    // start-model builder (BuildStartModel with the built-in start-model
    // settings until the program sets its own), then recomputes, refreshes
    // and records it. False without a builder or when it fails.
    bool RebuildStartModel();

    // --- Layer summarization ---------------------------------------------------
    // Replaces the current station's model by the summary's groups, then
    // recomputes, refreshes and records it like every model command. False
    // (and nothing changes) for a summary that did not succeed.
    bool ApplySummary(const LayerSummary& summary);

    // --- Keys ----------------------------------------------------------------------
    // True when the key was handled.
    bool HandleKey(SessionKey key);

private:
    StationData& station(int index) { return profile_.stations[static_cast<std::size_t>(index)]; }
    // Keeps an unrecorded state before a recorded operation changes it.
    void recordPending();
    void makeCurrent(int station);
    void recomputeStation(int station);
    void showMisfit(int station);
    void clampCurrentLayer();
    template <class F>
    void notify(F&& f) {
        // By index: an observer may unsubscribe while it is told.
        for (std::size_t i = 0; i < observers_.size(); ++i) f(*observers_[i]);
    }

    ProfileData profile_;
    EditSettings settings_;
    StationComputer computer_;
    StationInverter inverter_;
    StartModelBuilder startModel_;
    AxisRange axisRange_;
    std::vector<SessionObserver*> observers_;

    int current_ = -1;
    int currentRow_ = 0;
    int currentLayer_ = 0;
    int activeModelChart_ = -1;
    int activeMultiCurve_ = -1;
    int modelChartCount_ = 0;
    int multiCurveCount_ = 0;

    StationData clipboard_;
    UndoHistory undo_;
    std::atomic<bool> stop_{false};

    bool dragActive_ = false;
    int dragStation_ = -1;
};

// The key of a command letter, in either case: C, P, S, D, M.
std::optional<SessionKey> sessionKeyForLetter(char letter);

// Status bar texts of a station.
std::string misfitText(double misfit);
std::string stationStatusText(const StationData& s);

}  // namespace telvor
