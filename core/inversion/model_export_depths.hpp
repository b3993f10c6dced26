#pragma once
// The profile's models exported with the depth of investigation of every
// station, computed on a copy of the profile.

#include <string>

#include "core/data/model_export.hpp"

namespace telvor {

std::vector<ExportDepths> exportDepths(const ProfileData& profile, int threads = 0);

IoResult exportModelsWithDepths(const std::string& fileName, ModelExportFormat format, const ProfileData& profile,
                                int threads = 0);

}  // namespace telvor
