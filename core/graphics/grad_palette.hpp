#pragma once
// The four-colour gradational palette and its 251-colour table.

#include <array>
#include <string>
#include <string_view>

#include "core/graphics/colours.hpp"
#include "core/util/types.hpp"

namespace telvor {

inline constexpr int PaletteTableSize = 251;

class TGradPalette {
public:
    // Min, 1/3, 2/3 and max key colours.
    using Keys = std::array<int, 4>;
    static constexpr Keys DefaultKeys{clBlue, clGreen, clYellow, clRed};
    // The isoline palette of the pseudo-section runs the other way.
    static constexpr Keys ReversedKeys{clRed, clYellow, clGreen, clBlue};

    TGradPalette() : TGradPalette(DefaultKeys) {}
    explicit TGradPalette(const Keys& keys) { setKeys(keys); }

    const Keys& keys() const { return keys_; }
    void setKeys(const Keys& keys);
    void setKey(int index, int colour);

    // The 251 colours from the min key (entry 0) to the max key (entry 250).
    const arofint& table() const { return table_; }

    // n + 1 colours spread from the min key to the max key.
    arofint interpolated(int steps) const;

    // Preview strip: the table entry shown in pixel column i of a strip w wide.
    int stripColour(int i, int w) const;

    // Four decimal colours separated by single blanks.
    std::string toText() const;
    // Anything other than exactly four integers leaves the palette alone.
    bool fromText(std::string_view text);

    friend bool operator==(const TGradPalette& a, const TGradPalette& b) { return a.keys_ == b.keys_; }

private:
    Keys keys_{};
    arofint table_;
};

}  // namespace telvor
