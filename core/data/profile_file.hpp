#pragma once
// Reading any profile file by its kind: the entry of every load.

#include <string>

#include "core/data/profile.hpp"
#include "core/data/read_warnings.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

enum class OpenMode {
    FieldData = 0,     // field data, or a project import for ".telpr"
    ProjectModel = 1,  // model file with its field data file
    ModelOnly = 2,     // model file laid onto the loaded profile
};

// The mode a file name suggests: ".tvx" opens as a project model, anything
// else as field data.
OpenMode openModeFor(const std::string& fileName);

// Reads the file and sets the profile up; `profile` is replaced only on
// success. Start models and responses are the caller's next step. What the
// readers read past goes to `warnings`.
IoResult readProfileFile(OpenMode mode, const std::string& fileName, ProfileData& profile,
                         ReadWarnings* warnings = nullptr);

}  // namespace telvor
