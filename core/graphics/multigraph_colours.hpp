#pragma once
// Colouring of a set of curves: interpolated from four keys, one constant
// colour, or random colours, with optional line, pointer and border overrides.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/graphics/colours.hpp"
#include "core/util/types.hpp"

namespace telvor {

enum class CurveColourStyle { Interpolate = 0, Constant = 1, Random = 2 };

struct MultigraphStyle {
    std::array<int, 4> keys{clRed, clYellow, clGreen, clBlue};
    int constantColour = clBlack;
    bool lineOverride = false;
    bool pointerOverride = true;
    bool borderOverride = false;
    int lineColour = clBlack;
    int borderColour = clBlack;
    int pointerColour = clWhite;
    int colourStyle = 0;  // CurveColourStyle as stored

    // "mgparams": twelve integers separated by single blanks.
    std::string toText() const;
    // Anything other than twelve integers leaves the style alone.
    bool fromText(std::string_view text);

    friend bool operator==(const MultigraphStyle&, const MultigraphStyle&) = default;
};

inline constexpr int RandomColourCount = 10001;

// Random non-negative integers below 2^31 - 1, drawn once per colouring object.
arofint randomColourTable(std::uint32_t seed);

// Colour of each of `count` curves.
arofint curveColours(const MultigraphStyle& style, int count, const arofint& randomTable);

struct CurveAppearance {
    int line = clBlack;
    int pointerFill = clWhite;
    int pointerFrame = clBlack;
};

// The curve colour with the overrides applied.
CurveAppearance curveAppearance(const MultigraphStyle& style, int curveColour);

}  // namespace telvor
