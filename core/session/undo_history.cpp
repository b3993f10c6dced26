/*
 * Keeps up to SlotCount station snapshots, each tagged in sequence_ with an age number, where -1
 * marks a free slot. push fills the first free slot, or the slot with the smallest number when
 * none is free, and gives it one more than the largest number in use. newest() then finds the
 * latest snapshot by the largest number, and release frees a single slot without moving the
 * others.
 */
#include "core/session/undo_history.hpp"

#include <algorithm>

namespace telvor {

void takeSnapshot(undounit& u, int stationIndex, const StationData& s) {
    // Assignment reuses the slot's buffers, so a push does not allocate once
    // the history has been round.
    u.station = stationIndex;
    u.observed = s.observed;
    u.weights = s.weights;
    u.params = s.params;
    u.thick = s.thick;
    u.depth = s.depth;
    u.bounds = s.bounds;
    u.thickBounds = s.thickBounds;
    u.depthBounds = s.depthBounds;
    u.fixed = s.fixed;
    u.thickFixed = s.thickFixed;
    u.depthFixed = s.depthFixed;
    u.limits = s.limits;
    u.thickLimits = s.thickLimits;
    u.depthLimits = s.depthLimits;
}

void restoreSnapshot(const undounit& u, StationData& s) {
    s.observed = u.observed;
    s.weights = u.weights;
    s.params = u.params;
    s.thick = u.thick;
    s.depth = u.depth;
    s.bounds = u.bounds;
    s.thickBounds = u.thickBounds;
    s.depthBounds = u.depthBounds;
    s.fixed = u.fixed;
    s.thickFixed = u.thickFixed;
    s.depthFixed = u.depthFixed;
    s.limits = u.limits;
    s.thickLimits = u.thickLimits;
    s.depthLimits = u.depthLimits;
}

void UndoHistory::clear() {
    sequence_.fill(-1);
    justPushed_ = false;
}

// On a full history of 30 slots numbered 5 to 34, the slot holding 5 is overwritten and gets 35.
void UndoHistory::push(int stationIndex, const StationData& s) {
    justPushed_ = true;
    int largest = -1;
    int target = -1;
    int oldest = 0;
    for (int i = 0; i < SlotCount; ++i) {
        largest = std::max(largest, sequence_[i]);
        if (sequence_[i] < 0) {
            if (target < 0) target = i;
        } else if (sequence_[i] < sequence_[oldest] || sequence_[oldest] < 0) {
            oldest = i;
        }
    }
    if (target < 0) target = oldest;
    sequence_[target] = largest + 1;
    takeSnapshot(slots_[target], stationIndex, s);
}

int UndoHistory::newest() const {
    int best = -1;
    for (int i = 0; i < SlotCount; ++i)
        if (sequence_[i] >= 0 && (best < 0 || sequence_[i] > sequence_[best])) best = i;
    return best;
}

int UndoHistory::inUse() const {
    int n = 0;
    for (int s : sequence_) n += s >= 0 ? 1 : 0;
    return n;
}

}  // namespace telvor
