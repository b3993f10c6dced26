#pragma once
// The model table's cells as text: what a cell shows and whether a typed text
// is a new value.

#include <optional>
#include <string>
#include <string_view>

#include "core/data/profile.hpp"

namespace telvor {

inline constexpr int DefaultTablePrecision = 1;
inline constexpr int MaxTablePrecision = 5;

// Text of the cell of `quantity` (0, 1 parameters, 2 thickness, 3 depth) in
// layer row `layer` at the table's precision; empty where the table has no
// cell (the half-space's thickness). The depth cell of the first row shows z.
std::string cellText(const StationData& s, int quantity, int layer, int precision);

// The number a typed text stands for (a comma counts as the point), or
// nothing when it is no number or reads as the text already shown.
std::optional<double> typedCellValue(std::string_view typed, std::string_view shown, int precision);

}  // namespace telvor
