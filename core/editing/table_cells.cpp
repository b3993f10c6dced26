/*
 * Formats a model cell at the table precision, clamped to 0 through MaxTablePrecision, and counts
 * typed text as an edit only when it parses and formats differently from the shown cell, so
 * re-entering a rounded display keeps the stored value.
 */
#include "core/editing/table_cells.hpp"

#include <algorithm>

#include "core/editing/model_elements.hpp"
#include "core/util/text.hpp"

namespace telvor {

std::string cellText(const StationData& s, int quantity, int layer, int precision) {
    if (!hasElement(s, quantity, layer)) return {};
    const double v = quantity == QuantityDepth && layer == 0 ? s.z : valuesOf(s, quantity)[layer];
    return formatNumber(std::clamp(precision, 0, MaxTablePrecision), true, v);
}

std::optional<double> typedCellValue(std::string_view typed, std::string_view shown, int precision) {
    const std::string text = trimmed(typed);
    const double v = parseNumber(text);
    if (v == MissingValue) return std::nullopt;
    if (formatNumber(std::clamp(precision, 0, MaxTablePrecision), true, v) == trimmed(shown))
        return std::nullopt;
    return v;
}

}  // namespace telvor
