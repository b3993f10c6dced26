#include "core/forward/forward_setup.hpp"

namespace telvor {

void prepareForwardModel(ProfileData& profile) {
    // Until the layered-earth response exists there is nothing to prepare.
    profile.forwardSetupNeeded = false;
}

}  // namespace telvor
