#pragma once
// The forward model's part of the profile set-up: prepares what the responses
// of the sorted profile need and derives observed apparent resistivity.

#include "core/data/profile.hpp"

namespace telvor {

void prepareForwardModel(ProfileData& profile);

}  // namespace telvor
