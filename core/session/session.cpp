/*
 * Session holds the one open profile with its current station, row and layer, the model clipboard,
 * the undo history, the stop flag and the list of observers. Model edits arrive through
 * ApplyLayerChange, ModelCommand or a key. Each keeps an unrecorded state first, changes the
 * station, recomputes it through the station computer, tells the observers and pushes a snapshot.
 * RefreshStation and makeCurrent are the common end points that tell views about model and station
 * changes. Undo depends on the history's just-pushed flag, which PushUndo leaves set and a model
 * change clears.
 */
#include "core/session/session.hpp"

#include <algorithm>

#include "core/editing/layer_value.hpp"
#include "core/editing/model_elements.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/start_model.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace {

// ApplyLayerChange refuses any mode that maps to -1, so only these three edit modes reach
// SetLayerValue.
int kindOfMode(EditMode mode) {
    switch (mode) {
        case EditMode::WChangeParam: return KindParameter;
        case EditMode::WChangeThickness: return KindThickness;
        case EditMode::WChangeDepth: return KindDepth;
        default: return -1;
    }
}

}  // namespace

// makeCurrent and showMisfit both use this, so the model error panel shows the same text either
// way.
std::string misfitText(double misfit) { return formatNumber(0, true, misfit); }

std::string stationStatusText(const StationData& s) {
    return "Station: " + s.name + ", position " + formatNumber(0, true, s.x) + ", " +
           std::to_string(s.layerCount()) + " layers";
}

Session::Session() : Session(EditSettings{}) {}

// The built-in start-model builder ignores the profile, uses default StartModelSettings and
// reports failure when no layers were built.
Session::Session(EditSettings settings)
    : settings_(settings),
      computer_([](ProfileData& p, int station) { ComputeStation(p, station, true); }),
      startModel_([](const ProfileData&, StationData& s) {
          BuildStartModel(s, StartModelSettings{});
          return s.layerCount() > 0;
      }) {}

void Session::addObserver(SessionObserver* o) {
    // Null pointers and duplicates are ignored, so each observer is told each event once.
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Session::removeObserver(SessionObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// current_ is reset before makeCurrent so observers get -1 as the previous station. ClearUndo
// comes last, so the first snapshot is station 0 once it is current; an empty profile leaves the
// history empty.
void Session::replaceProfile(ProfileData profile) {
    profile_ = std::move(profile);
    for (StationData& s : profile_.stations) normalizeAttributes(s);
    current_ = -1;
    dragActive_ = false;
    dragStation_ = -1;
    clearStop();
    notify([](SessionObserver& o) { o.profileReplaced(); });
    if (hasStation(0)) {
        makeCurrent(0);
    }
    ClearUndo();
}

void Session::setCurrentLayer(int row, int layer) {
    // Rows outside 0..ParamKindCount-1 and negative layers are dropped without notifying; a layer
    // past the station's last is clamped.
    if (row < 0 || row >= ParamKindCount || layer < 0) return;
    currentRow_ = row;
    currentLayer_ = layer;
    clampCurrentLayer();
    notify([&](SessionObserver& o) { o.currentLayerChanged(currentRow_, currentLayer_); });
}

void Session::setPlotCounts(int modelCharts, int multiCurves) {
    modelChartCount_ = std::max(modelCharts, 0);
    multiCurveCount_ = std::max(multiCurves, 0);
}

void Session::clampCurrentLayer() {
    // With no current station, or one without layers, the layer becomes 0; with 3 layers, layer 7
    // becomes 2.
    const int last = hasStation(current_) ? station(current_).layerCount() - 1 : 0;
    currentLayer_ = std::clamp(currentLayer_, 0, std::max(last, 0));
}

// --- Change path -----------------------------------------------------------------

bool Session::ApplyLayerChange(int stationIndex, int row, EditMode mode, const arofdouble& values,
                               int index, ChangeSource source) {
    if (!hasStation(stationIndex)) return false;
    if (stationIndex != current_) SelectStation(stationIndex);
    const int kind = kindOfMode(mode);
    if (row < 0 || row >= ParamKindCount || index < 0 || kind < 0) {
        if (source == ChangeSource::DragRelease) finishDrag();
        return false;
    }
    currentRow_ = row;
    currentLayer_ = index;
    clampCurrentLayer();

    // A typed value and the first step of a drag keep the state they start
    // from; the finished change is recorded after it.
    if (source == ChangeSource::Typed || !dragActive_) recordPending();
    if (source != ChangeSource::Typed && !dragActive_) {
        dragActive_ = true;
        dragStation_ = stationIndex;
    }

    StationData& s = station(stationIndex);
    // An index past the end of `values` is refused without calling SetLayerValue.
    const bool accepted = static_cast<std::size_t>(index) < values.size() &&
                          SetLayerValue(s, row, kind, values[index], index, settings_);
    const LayerChange change{stationIndex, row, mode, index, accepted};
    if (!accepted) {
        notify([&](SessionObserver& o) { o.layerChanged(change); });
        if (source == ChangeSource::DragRelease) finishDrag();
        return false;
    }
    // The model now differs from the newest snapshot, so the next recorded operation must keep
    // this state.
    undo_.setJustPushed(false);

    // Drag steps are not recomputed here; finishDrag recomputes once through RefreshStation.
    if (source == ChangeSource::Typed) recomputeStation(stationIndex);
    if (stationIndex == current_) showMisfit(stationIndex);
    notify([&](SessionObserver& o) { o.layerChanged(change); });

    if (source == ChangeSource::Typed) PushUndo();
    if (source == ChangeSource::DragRelease) finishDrag();
    return true;
}

void Session::finishDrag() {
    const bool wasActive = dragActive_;
    const int s = dragStation_;
    // The flags are cleared before the refresh, so observers already see no drag in progress.
    dragActive_ = false;
    dragStation_ = -1;
    if (!wasActive || !hasStation(s)) return;
    RefreshStation(s, true, true, true, true);
    // The snapshot is skipped when one was already pushed or when the dragged station is no longer
    // current.
    if (!undo_.justPushed() && s == current_) PushUndo();
}

void Session::recomputeStation(int index) {
    StationData& s = station(index);
    if (computer_) computer_(profile_, index);
    // The model is copied after the computer runs, and also when no computer is set.
    s.lastParams = s.params;
    s.lastThick = s.thick;
    notify([&](SessionObserver& o) { o.stationRecomputed(index); });
}

void Session::showMisfit(int index) {
    const double m = station(index).misfit;
    notify([&](SessionObserver& o) {
        o.misfitToShow(index, m);
        o.statusText(StatusPanelModelError, misfitText(m));
    });
}

void Session::RefreshStation(int index, bool refreshAll, bool rebuild, bool rescale, bool recompute) {
    if (!hasStation(index)) return;
    bool changed = true;
    // Without `recompute`, `changed` stays true, so the misfit and the model refresh always go
    // out; with it, an up-to-date response and refreshAll false end the call after nothing.
    if (recompute) {
        changed = responseIsStale(station(index));
        if (changed) recomputeStation(index);
    } else {
        notify([&](SessionObserver& o) { o.stationRecomputed(index); });
    }
    if (changed && index == current_) showMisfit(index);
    if (!changed && !refreshAll) return;
    const StationRefresh r{index, refreshAll, rebuild, rescale};
    notify([&](SessionObserver& o) { o.stationModelChanged(r); });
}

// --- Layer commands ------------------------------------------------------------

bool Session::ModelCommand(ModelCommandKind command, bool toFollowingStations, bool record) {
    if (!hasStation(current_)) return false;
    StationData& s = station(current_);
    if (record) recordPending();
    bool done = false;
    switch (command) {
        case ModelCommandKind::Copy:
            CopyModel(s, clipboard_);
            done = true;
            break;
        case ModelCommandKind::Paste: {
            // An empty clipboard refuses the paste before any station is written.
            if (!clipboardHoldsModel(clipboard_)) return false;
            const int last = toFollowingStations ? stationCount() - 1 : current_;
            for (int t = current_; t <= last; ++t) {
                PasteModel(clipboard_, station(t), settings_);
                // Following stations are refreshed here; the current one is refreshed once after
                // the switch.
                if (t != current_) RefreshStation(t, true, true, true, true);
            }
            done = true;
            break;
        }
        case ModelCommandKind::Split:
            // A split uses the chart's axis range when one is set, otherwise the station's default
            // range.
            done = SplitLayer(s, currentLayer_, axisRange_.isSet() ? axisRange_ : defaultAxisRange(s));
            break;
        case ModelCommandKind::Delete: done = DeleteLayer(s, currentLayer_); break;
        case ModelCommandKind::Merge: done = MergeLayers(s, currentLayer_, settings_); break;
    }
    if (!done) return false;
    // Delete and merge reduce the number of layers, so the current layer may now be past the end.
    clampCurrentLayer();
    RefreshStation(current_, true, true, true, true);
    if (record) PushUndo();
    return true;
}

// --- Undo ------------------------------------------------------------------------

void Session::recordPending() {
    if (!undo_.justPushed() && hasStation(current_)) PushUndo();
}

void Session::PushUndo() {
    if (!hasStation(current_)) return;
    undo_.push(current_, station(current_));
}

void Session::ClearUndo() {
    undo_.clear();
    // The history restarts with the current state as its single snapshot, when a station is
    // current.
    PushUndo();
}

bool Session::Undo() {
    dragActive_ = false;
    dragStation_ = -1;
    bool restored = false;
    // Walks back from the newest snapshot. With snapshots A and B and the flag set, B is restored
    // and released, the flag is cleared, and the loop goes on to A, which is restored and pushed
    // again.
    for (;;) {
        const int slot = undo_.newest();
        if (slot < 0) {
            undo_.setJustPushed(false);
            return restored;
        }
        const undounit& u = undo_.slot(slot);
        if (!hasStation(u.station)) {  // cannot happen after ClearUndo on load; drop it
            undo_.release(slot);
            continue;
        }
        // Going back in history is no new station change to record.
        if (u.station != current_) makeCurrent(u.station);
        restoreSnapshot(u, station(u.station));
        clampCurrentLayer();
        RefreshStation(u.station, true, true, true, true);
        restored = true;
        // The last snapshot in use is never released, so the oldest state stays reachable by
        // repeated Undo.
        if (undo_.inUse() > 1) undo_.release(slot);
        if (undo_.justPushed()) {
            // That snapshot was the state we were in; the one before it is the
            // state to return to.
            undo_.setJustPushed(false);
            continue;
        }
        // Pushing the restored state makes it the newest snapshot, so the next Undo passes over
        // it.
        PushUndo();
        return true;
    }
}

// --- Station selection -------------------------------------------------------------

void Session::makeCurrent(int index) {
    // previous is read before current_ changes, for currentStationChanged.
    const int previous = current_;
    // The layer is clamped against the new station here because clampCurrentLayer reads current_,
    // which still names the old station.
    const int last = station(index).layerCount() - 1;
    currentLayer_ = std::clamp(currentLayer_, 0, std::max(last, 0));
    auto clampIndex = [](int i, int count) { return std::clamp(i, 0, std::max(count - 1, 0)); };
    // A count of 0 gives index 0; with 3 charts, -1 becomes 0.
    activeModelChart_ = clampIndex(activeModelChart_, modelChartCount_);
    activeMultiCurve_ = clampIndex(activeMultiCurve_, multiCurveCount_);
    current_ = index;
    notify([&](SessionObserver& o) { o.currentStationChanged(previous, index); });
    const StationData& s = station(index);
    // Both texts are built once before the observers are told.
    const std::string misfit = misfitText(s.misfit);
    const std::string summary = stationStatusText(s);
    notify([&](SessionObserver& o) {
        o.statusText(StatusPanelModelError, misfit);
        o.statusText(StatusPanelStation, summary);
    });
}

bool Session::SelectStation(int index, bool force) {
    if (!hasStation(index) || (index == current_ && !force)) return false;
    // The old station's unrecorded edit is kept first, and the new selection is pushed after, so
    // Undo returns to the previous station.
    recordPending();
    makeCurrent(index);
    PushUndo();
    return true;
}

// --- Keys -------------------------------------------------------------------------

std::optional<SessionKey> sessionKeyForLetter(char letter) {
    switch (letter) {
        case 'c': case 'C': return SessionKey::C;
        case 'p': case 'P': return SessionKey::P;
        case 's': case 'S': return SessionKey::S;
        case 'd': case 'D': return SessionKey::D;
        case 'm': case 'M': return SessionKey::M;
        default: return std::nullopt;
    }
}

bool Session::HandleKey(SessionKey key) {
    switch (key) {
        // Escape only sets the flag; a running inversion sees it at its next progress check.
        case SessionKey::Escape: requestStop(); return true;
        case SessionKey::Space:
            if (!inverter_ || !hasStation(current_)) return false;
            inverter_(*this);
            return true;
        case SessionKey::Left:
        // SelectStation refuses indices outside the profile, so at either end the key changes
        // nothing but still counts as handled.
        case SessionKey::Up: SelectStation(current_ - 1); return true;
        case SessionKey::Right:
        case SessionKey::Down: SelectStation(current_ + 1); return true;
        case SessionKey::C: ModelCommand(ModelCommandKind::Copy); return true;
        case SessionKey::P: ModelCommand(ModelCommandKind::Paste); return true;
        case SessionKey::S: ModelCommand(ModelCommandKind::Split); return true;
        case SessionKey::D: ModelCommand(ModelCommandKind::Delete); return true;
        case SessionKey::M: ModelCommand(ModelCommandKind::Merge); return true;
    }
    // Reached only by a value outside the listed keys.
    return false;
}

}  // namespace telvor
