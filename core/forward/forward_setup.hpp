#pragma once
// The forward model's part of the profile set-up: builds the profile's forward
// model (designing the filter once for this load) and derives the observed
// apparent resistivity of every station.

#include "core/data/profile.hpp"
#include "core/forward/forward_model.hpp"

namespace telvor {

void prepareForwardModel(ProfileData& profile);

}  // namespace telvor
