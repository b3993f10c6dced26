#pragma once
// The profile's models for other programs: a CSV table for spreadsheets
// (one row per station and layer) and a VTK file (legacy ASCII unstructured
// grid of quadrilaterals in the position-elevation plane) for ParaView.
// Numbers in the C locale at full precision (shortest text that reads back
// to the same double); written atomically.

#include <limits>
#include <string>
#include <vector>

#include "core/data/profile.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

// The depths of investigation of one station, metres below its model top;
// NaN where there is none.
struct ExportDepths {
    double standard = std::numeric_limits<double>::quiet_NaN();
    double conservative = std::numeric_limits<double>::quiet_NaN();
};

enum class ModelExportFormat { Csv, Vtk };

inline constexpr const char* ModelCsvHeader =
    "station,position,elevation,layer,top depth,bottom depth,top elevation,resistivity,permittivity,thickness,"
    "model error,DOI standard,DOI conservative";

// `depths` holds one entry per station or is empty (no depths). The CSV
// leaves a cell empty where there is no value: the half-space's bottom and
// thickness, a missing permittivity or model error, a station without a
// depth of investigation. Layer numbers start at 1.
std::string modelCsvText(const ProfileData& profile, const std::vector<ExportDepths>& depths);

// One cell per layer of every station between the midpoints to its
// neighbours, cut at the standard depth of investigation; the half-spaces
// reach down to a common bottom below the deepest interface and depth.
// A layer without a resistivity has no cell. Cell data: "resistivity",
// "permittivity" (when the profile has them; a missing one is 1),
// "below_doi" (1 below the standard depth), "station" and "layer" (from 1).
std::string modelVtkText(const ProfileData& profile, const std::vector<ExportDepths>& depths);

IoResult exportModels(const std::string& fileName, ModelExportFormat format, const ProfileData& profile,
                      const std::vector<ExportDepths>& depths);

}  // namespace telvor
