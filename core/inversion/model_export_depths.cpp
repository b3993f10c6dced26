/*
 * Computes every station's depth of investigation on a copy of the profile and hands the standard
 * and conservative depths to the model export.
 */
#include "core/inversion/model_export_depths.hpp"

#include "core/inversion/depth_of_investigation.hpp"

namespace telvor {

std::vector<ExportDepths> exportDepths(const ProfileData& profile, int threads) {
    ProfileData copy = profile;  // the forward model may have to be set up
    std::vector<ExportDepths> depths;
    // One entry per computed result, in the same order; a failed station gets a default
    // ExportDepths.
    for (const DepthOfInvestigation& d : profileDepthsOfInvestigation(copy, threads))
        depths.push_back(d.ok ? ExportDepths{d.standard, d.conservative} : ExportDepths{});
    return depths;
}

IoResult exportModelsWithDepths(const std::string& fileName, ModelExportFormat format, const ProfileData& profile,
                                int threads) {
    return exportModels(fileName, format, profile, exportDepths(profile, threads));
}

}  // namespace telvor
