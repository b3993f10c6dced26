#pragma once
// The model file (.tvx): every station's layered model with a reference to the
// field data file that holds the observations.

#include <string>

#include "core/data/profile.hpp"
#include "core/data/read_warnings.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

enum class ModelFileKind {
    ProjectData,  // load the named field data file, then lay the models onto it
    ModelData,    // with a profile loaded: lay the models onto the loaded stations
};

// Reads a model file into `profile`. With ProjectData (or no profile loaded)
// the field data file named on line 1 is read and set up first: a relative
// name is looked up in the model file's folder, then as it stands; when it
// has moved, the file of that name beside the model file is used. `profile`
// // is replaced only on success. What the field data reader read past goes to
// `warnings`.
IoResult readModelFile(const std::string& fileName, ProfileData& profile, ModelFileKind kind,
                       ReadWarnings* warnings = nullptr);

// The text of a model file for `profile`.
std::string modelFileText(const ProfileData& profile);

// Rewrites the field data file (`profile.fileName`) with the observed data,
// then writes the model file.
IoResult writeModelFile(const std::string& fileName, const ProfileData& profile);

}  // namespace telvor
