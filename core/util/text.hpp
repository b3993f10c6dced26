#pragma once
// Text and number helpers shared by every reader, writer, table and setting.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/util/types.hpp"

namespace telvor {

// --- Splitting a line into items (blank and tab separate items) -------------
// `skip` leading items are dropped first, whether numeric or not.
arofstr lineItems(std::string_view line, int skip = 0);
arofdouble lineNumbers(std::string_view line, int skip = 0);
arofint lineIntegers(std::string_view line, int skip = 0);   // halves round to even
arofbool lineBooleans(std::string_view line, int skip = 0);  // low byte of the rounded value
arofcomplex linePairs(std::string_view line, int skip = 0);  // numbers two by two

// --- One number --------------------------------------------------------------
// Converts one item; the first comma is taken as the point. Returns
// MissingValue for text that is not a plain decimal literal (no NaN/Inf/hex)
// or overflows a double.
double parseNumber(std::string_view text);
// Range-checked parse. low == high: no range. low 0 / high 0: that side open.
// Strict bounds unless `inclusive`.
double parseNumber(std::string_view text, bool inclusive, double low, double high);

// Fixed-point print. With `significant` the decimals adapt to the size of the
// value so small values keep their leading digits. MissingValue and non-finite
// values print as "*".
std::string formatNumber(int extraDigits, bool significant, double value);

// "0.0" below 0.1, the significant form up to 0.95, a blank above.
std::string smallFractionText(double value);

std::string joinNumbers(const arofdouble& a, std::string_view prefix, int extraDigits,
                        bool significant);
std::string joinPairs(const arofcomplex& a, std::string_view prefix, int extraDigits,
                      bool significant);
std::string joinBooleans(const arofbool& a, std::string_view prefix);
std::string replaceChar(std::string_view text, char c);

// Lower-case copy (ASCII).
std::string toLower(std::string_view text);
// True when `text` contains `what`, ignoring ASCII case.
bool containsNoCase(std::string_view text, std::string_view what);
// Strips trailing CR/LF and surrounding blanks and tabs.
std::string trimmed(std::string_view text);

// --- Fonts as one line of text ------------------------------------------------
// Colours are 0x00BBGGRR integers throughout the program.
struct FontText {
    int charset = 1;
    std::int32_t color = 0;
    int height = -9;
    int size = 7;
    int pixelsPerInch = 96;
    int pitch = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string name = "Arial";
    friend bool operator==(const FontText&, const FontText&) = default;
};

std::string fontToText(const FontText& f);
// Returns false (and leaves `f` alone) when the line is not a font line.
bool fontFromText(std::string_view line, FontText& f);

// --- Arrays that respect MissingValue ------------------------------------------
int countPresent(const arofdouble& a);
double sumPresent(const arofdouble& a);
double meanPresent(const arofdouble& a);
bool arraysEqual(const arofdouble& a, const arofdouble& b);
void selectIndices(const arofdouble& a, const arofint& indices, arofdouble& out);
arofint monotonicRuns(const arofdouble& a);
arofdouble lnAll(const arofdouble& a);
arofdouble expAll(const arofdouble& a);
double interpolate(double x, double x0, double x1, double y0, double y1);

// n + 1 colours spread over k + 1 anchor colours (0x00BBGGRR).
arofint colourRamp(int n, const arofint& anchors, int k);

}  // namespace telvor
