#pragma once
// Model grid export (.dat): layer values per station for gridding programs.

#include <array>
#include <string>

#include "core/data/profile.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

// `logScale[k]`: parameter k is drawn on a logarithmic scale and exported as log10.
std::string modelGridText(const ProfileData& profile, const std::array<bool, ParamKindCount>& logScale);
IoResult exportModelGrid(const std::string& fileName, const ProfileData& profile,
                         const std::array<bool, ParamKindCount>& logScale);

}  // namespace telvor
