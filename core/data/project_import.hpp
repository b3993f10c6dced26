#pragma once
// Import of a tabular project (.telpr) into a new profile.

#include <string>

#include "core/data/profile.hpp"
#include "core/data/read_warnings.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

// Reads the project; `out` is replaced only on success (not yet set up). The
// profile's field data file name becomes the project path with ".tvd". A
// project of one frequency is refused: field data need two. Short or damaged
// lines of the data table go to `warnings`.
IoResult readProjectImport(const std::string& fileName, ProfileData& out, ReadWarnings* warnings = nullptr);

}  // namespace telvor
