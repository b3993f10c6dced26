/*
 * Holds four key colours and a 251-entry table derived from them. Every change of keys goes
 * through setKeys, so the table is always rebuilt from the current keys, and toText/fromText
 * round-trip the keys as text.
 */
#include "core/graphics/grad_palette.hpp"

#include <algorithm>
#include <cmath>

#include "core/util/text.hpp"

namespace telvor {

void TGradPalette::setKeys(const Keys& keys) {
    keys_ = keys;
    // interpolated(250) yields the 251 table entries.
    table_ = interpolated(PaletteTableSize - 1);
}

void TGradPalette::setKey(int index, int colour) {
    if (index < 0 || index >= 4) return;
    Keys k = keys_;
    k[static_cast<std::size_t>(index)] = colour;
    setKeys(k);
}

arofint TGradPalette::interpolated(int steps) const {
    return colourRamp(steps, arofint(keys_.begin(), keys_.end()), 3);
}

int TGradPalette::stripColour(int i, int w) const {
    if (w <= 1) return table_.front();
    // Spreads the columns over entries 0 to 250. With w = 101, column 50 maps to entry 125.
    const long idx = std::lround(250.0 * i / (w - 1));
    return table_[static_cast<std::size_t>(std::clamp<long>(idx, 0, PaletteTableSize - 1))];
}

std::string TGradPalette::toText() const {
    std::string s;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (i) s += ' ';
        s += std::to_string(keys_[i]);
    }
    return s;
}

bool TGradPalette::fromText(std::string_view text) {
    const arofstr items = lineItems(text);
    if (items.size() != 4) return false;
    Keys k{};
    for (std::size_t i = 0; i < 4; ++i) {
        const double v = parseNumber(items[i]);
        // Rejects missing, fractional and out-of-int values before any key is written, so a bad
        // item never half-updates the palette.
        if (v == MissingValue || v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) return false;
        k[i] = static_cast<int>(v);
    }
    setKeys(k);
    return true;
}

}  // namespace telvor
