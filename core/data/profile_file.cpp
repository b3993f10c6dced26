/*
 * Sends each load to its reader by mode. Field data mode uses the project importer for ".telpr"
 * and the field data reader otherwise, then sets the result up; both model modes go to the model
 * file reader.
 */
#include "core/data/profile_file.hpp"

#include <filesystem>

#include "core/data/field_data.hpp"
#include "core/data/model_file.hpp"
#include "core/data/project_import.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace {
std::string extensionOf(const std::string& fileName) {
    // Lower-cased so ".TVX" and ".Telpr" match too.
    return toLower(std::filesystem::path(fileName).extension().string());
}
}  // namespace

OpenMode openModeFor(const std::string& fileName) {
    return extensionOf(fileName) == ".tvx" ? OpenMode::ProjectModel : OpenMode::FieldData;
}

IoResult readProfileFile(OpenMode mode, const std::string& fileName, ProfileData& profile,
                         ReadWarnings* warnings) {
    if (mode == OpenMode::FieldData) {
        ProfileData p;
        const IoResult r = extensionOf(fileName) == ".telpr" ? readProjectImport(fileName, p, warnings)
                                                             : readFieldData(fileName, p, warnings);
        if (!r) return r;
        // Set up on the local profile before it replaces the caller's.
        setupProfile(p);
        profile = std::move(p);
        return {};
    }
    // ModelOnly, like any mode but ProjectModel, lays the models onto the loaded profile.
    return readModelFile(fileName, profile,
                         mode == OpenMode::ProjectModel ? ModelFileKind::ProjectData : ModelFileKind::ModelData,
                         warnings);
}

}  // namespace telvor
