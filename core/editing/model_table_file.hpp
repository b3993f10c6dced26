#pragma once
// The model table file (.mdl): one line per layer with the table's cells as
// shown, so a model travels at the precision it was saved at.

#include <array>
#include <string>

#include "core/data/profile.hpp"
#include "core/data/read_warnings.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

// The layer values read from a model table file.
struct ModelTable {
    std::array<arofdouble, ParamKindCount> params;
    arofdouble thick;  // one fewer than layers
    int layerCount() const { return static_cast<int>(params[0].size()); }
};

// `fileName` with the extension ".mdl".
std::string modelTableFileName(const std::string& fileName);

// Lines " r e h z" for every layer but the last and " r e   z" for the last.
std::string modelTableText(const StationData& s, int precision);
// Writes to modelTableFileName(fileName), atomically.
IoResult writeModelTable(const std::string& fileName, const StationData& s, int precision);

// A line of four numbers is a layer with its thickness (the depth is not
// read), a line of three after one of four is the half-space and ends the
// model; other lines, and rows with an item that is not a number, are
// skipped with a warning. Fails with a reason, leaving `table` alone, when
// fewer than two layers are found or a value cannot be a model value.
IoResult readModelTable(const std::string& fileName, ModelTable& table, ReadWarnings* warnings = nullptr);

// Gives `s` the table's layers: bounds and limits none, lock flags of the
// layers it already had kept, depths from its own top. A parameter the
// station does not use stays 0.
void applyModelTable(StationData& s, const ModelTable& table);

}  // namespace telvor
