/*
 * Turns a curve-colouring style into a line of twelve integers and back, and derives curve colours
 * from it. curveColours gives each curve a colour from one of three sources: a ramp interpolated
 * from the four keys, the constant colour, or a seeded random table that randomColourTable builds
 * once and the caller passes in. curveAppearance then applies the line, pointer and border
 * overrides on top of that colour.
 */
#include "core/graphics/multigraph_colours.hpp"

#include <cmath>
#include <random>

#include "core/util/text.hpp"

namespace telvor {

std::string MultigraphStyle::toText() const {
    // fromText reads the values back in this same order, so the two must change together; the
    // three flags are written as 0 or 1.
    const int v[12] = {keys[0],      keys[1],        keys[2],           keys[3],
                       constantColour, lineOverride, pointerOverride, borderOverride,
                       lineColour,   borderColour,   pointerColour,     colourStyle};
    std::string s;
    for (int i = 0; i < 12; ++i) {
        if (i) s += ' ';
        s += std::to_string(v[i]);
    }
    return s;
}

bool MultigraphStyle::fromText(std::string_view text) {
    const arofstr items = lineItems(text);
    if (items.size() != 12) return false;
    // Every item is parsed into v before any member is set, so a text that fails on any item
    // leaves the style as it was.
    int v[12];
    for (int i = 0; i < 12; ++i) {
        const double d = parseNumber(items[static_cast<std::size_t>(i)]);
        // Items must be whole numbers within int range, so 3.5 or 3e10 is rejected.
        if (d == MissingValue || d != std::floor(d) || std::fabs(d) > 2147483647.0) return false;
        v[i] = static_cast<int>(d);
    }
    keys = {v[0], v[1], v[2], v[3]};
    constantColour = v[4];
    lineOverride = v[5] != 0;
    pointerOverride = v[6] != 0;
    borderOverride = v[7] != 0;
    lineColour = v[8];
    borderColour = v[9];
    pointerColour = v[10];
    colourStyle = v[11];
    return true;
}

arofint randomColourTable(std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(0, 2147483646);
    arofint t(RandomColourCount);
    for (int& c : t) c = dist(gen);
    return t;
}

arofint curveColours(const MultigraphStyle& style, int count, const arofint& randomTable) {
    arofint out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    const arofint ramp =
        style.colourStyle == 0 ? colourRamp(count, arofint(style.keys.begin(), style.keys.end()), 3) : arofint{};
    for (int i = 0; i < count; ++i) {
        switch (style.colourStyle) {
            case 0: out.push_back(ramp[static_cast<std::size_t>(i)]); break;
            case 2:
                // Colours cycle through the table: with 10001 entries, curve 10001 takes entry 0
                // again; an empty table falls back to the constant colour.
                out.push_back(randomTable.empty() ? style.constantColour
                                                  : randomTable[static_cast<std::size_t>(i) % randomTable.size()]);
                break;
            // Style 1 and any unknown stored value both give the constant colour.
            default: out.push_back(style.constantColour); break;
        }
    }
    return out;
}

CurveAppearance curveAppearance(const MultigraphStyle& style, int curveColour) {
    CurveAppearance a;
    a.line = style.lineOverride ? style.lineColour : curveColour;
    a.pointerFill = style.pointerOverride ? style.pointerColour : curveColour;
    // Without the border override the frame is black whatever the curve colour is.
    a.pointerFrame = style.borderOverride ? style.borderColour : clBlack;
    return a;
}

}  // namespace telvor
