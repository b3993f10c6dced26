#pragma once
// Import of a tabular project (.telpr) into a new profile.

#include <string>

#include "core/data/profile.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

// Reads the project; `out` is replaced only on success (not yet set up). The
// profile's field data file name becomes the project path with ".tvd".
IoResult readProjectImport(const std::string& fileName, ProfileData& out);

}  // namespace telvor
