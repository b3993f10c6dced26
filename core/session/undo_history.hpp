#pragma once
// The undo history: a fixed ring of station snapshots ordered by age.

#include <array>

#include "core/data/profile.hpp"

namespace telvor {

// One snapshot: a station's index, its observations and weights, and its
// model with every attribute. All deep copies.
struct undounit {
    int station = -1;
    std::array<ararofdouble, DataKindCount> observed;
    std::array<ararofdouble, DataKindCount> weights;
    std::array<arofdouble, ParamKindCount> params;
    arofdouble thick, depth;
    std::array<arofcomplex, ParamKindCount> bounds;
    arofcomplex thickBounds, depthBounds;
    std::array<arofbool, ParamKindCount> fixed;
    arofbool thickFixed, depthFixed;
    std::array<arofcomplex, ParamKindCount> limits;
    arofcomplex thickLimits, depthLimits;
};

void takeSnapshot(undounit& u, int stationIndex, const StationData& s);
void restoreSnapshot(const undounit& u, StationData& s);

class UndoHistory {
public:
    static constexpr int SlotCount = 30;

    UndoHistory() { clear(); }

    // Frees every slot and clears the just-pushed flag.
    void clear();
    // Stores a snapshot in the first free slot, or over the oldest one when
    // all are in use, and sets the just-pushed flag.
    void push(int stationIndex, const StationData& s);
    // Slot of the newest snapshot (the first on a tie), -1 when empty.
    int newest() const;
    const undounit& slot(int index) const { return slots_[index]; }
    void release(int index) { sequence_[index] = -1; }
    int inUse() const;

    // True while the newest snapshot holds the current state.
    bool justPushed() const { return justPushed_; }
    void setJustPushed(bool on) { justPushed_ = on; }

    int sequenceOf(int index) const { return sequence_[index]; }

private:
    std::array<int, SlotCount> sequence_{};
    std::array<undounit, SlotCount> slots_;
    bool justPushed_ = false;
};

}  // namespace telvor
