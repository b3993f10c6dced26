#pragma once
// Depths of investigation of a profile's stations kept between model edits:
// only a station whose model, data weighting or model error changed since
// its depth was computed (or a profile whose set-up changed) is computed
// again, so an edit costs one station's depth, not the profile's.

#include <array>
#include <cstddef>
#include <vector>

#include "core/data/profile.hpp"
#include "core/inversion/depth_of_investigation.hpp"

namespace telvor {

class DoiCache {
public:
    // Every station's depth, brought up to date (the changed stations on all
    // cores). A profile without frequencies has none.
    const std::vector<DepthOfInvestigation>& update(ProfileData& profile);
    // One station's depth, brought up to date alone; none out of range.
    DepthOfInvestigation station(ProfileData& profile, int index);
    // Stations computed by the last call, for tests and measurements.
    int computedLastCall() const { return computed_; }
    void clear();

private:
    struct Key {
        std::array<arofdouble, ParamKindCount> params;
        arofdouble thick;
        std::array<bool, ParamKindCount> paramPresent{};
        std::array<bool, DataKindCount> dataPresent{};
        std::array<ararofdouble, DataKindCount> weights;
        double misfit = 0.0;  // NaN equals NaN here: an unfitted station stays cached
    };
    static Key keyOf(const StationData& s);
    bool sameSetup(const ProfileData& profile) const;
    void keepSetup(const ProfileData& profile);
    bool stale(const ProfileData& profile, std::size_t i) const;

    const void* forward_ = nullptr;
    arofdouble header_, periods_;
    ararofdouble freqParams_;
    std::vector<Key> keys_;
    std::vector<bool> known_;
    std::vector<DepthOfInvestigation> depths_;
    int computed_ = 0;
};

}  // namespace telvor
