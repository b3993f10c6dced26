/*
 * Splits text lines into blank-separated items and reads them as numbers, integers, booleans or
 * pairs, and formats numbers back in fixed notation. It also holds helpers for strings, fonts,
 * arrays with missing values, interpolation and colour ramps. The numeric readers all go through
 * forEachItem and parseNumber, so they share one notion of separator and of a valid number. An
 * item parseNumber rejects is dropped rather than kept as a gap. MissingValue marks an absent
 * number both ways: parseNumber returns it, and formatNumber prints it as an asterisk.
 */
#include "core/util/text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace telvor {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Calls f on each item after the first skip items; runs of blanks, tabs, CR and LF separate items,
// so leading, trailing or repeated separators give no empty item.
template <class F>
void forEachItem(std::string_view line, int skip, F&& f) {
    std::size_t i = 0;
    int index = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && !isSeparator(line[j])) ++j;
        if (index++ >= skip) f(line.substr(i, j - i));
        i = j;
    }
}

// A plain decimal literal: [sign] digits [. digits] [e [sign] digits], with at
// least one digit in the mantissa.
bool isDecimalLiteral(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    // Rejects '.', '+' and '-e5', which have no mantissa digit, while '5.' and '.5' pass.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

arofstr lineItems(std::string_view line, int skip) {
    arofstr out;
    forEachItem(line, skip, [&](std::string_view item) { out.emplace_back(item); });
    return out;
}

arofdouble lineNumbers(std::string_view line, int skip) {
    arofdouble out;
    forEachItem(line, skip, [&](std::string_view item) {
        const double v = parseNumber(item);
        // Items that are not valid numbers are skipped, so 'a 1 b 2' gives {1, 2} and later values
        // shift left.
        if (v != MissingValue) out.push_back(v);
    });
    return out;
}

arofint lineIntegers(std::string_view line, int skip) {
    arofint out;
    for (double v : lineNumbers(line, skip)) {
        const double r = std::nearbyint(v);  // default rounding: halves to even
        // Values beyond the int range clamp to its ends, so 3e9 gives 2147483647.
        out.push_back(r > 2147483647.0 ? 2147483647 : r < -2147483648.0 ? -2147483647 - 1
                                                                           : static_cast<int>(r));
    }
    return out;
}

arofbool lineBooleans(std::string_view line, int skip) {
    arofbool out;
    for (double v : lineNumbers(line, skip)) {
        const double r = std::nearbyint(v);
        const long long i = std::fabs(r) < 9.2e18 ? static_cast<long long>(r) : 0;
        // Only the low eight bits of the rounded value decide, so 256 reads as false and 257 as
        // true; values beyond the long long range read as false.
        out.push_back((i & 0xFF) != 0);
    }
    return out;
}

arofcomplex linePairs(std::string_view line, int skip) {
    const arofdouble n = lineNumbers(line, skip);
    arofcomplex out;
    // An odd count leaves the last number unpaired and it is dropped, so five numbers give two
    // pairs.
    for (std::size_t i = 0; i + 1 < n.size(); i += 2) out.push_back({n[i], n[i + 1]});
    return out;
}

double parseNumber(std::string_view text) {
    std::string s(text);
    const auto comma = s.find(',');
    // Only the first comma becomes a decimal point, so '1,5' reads as 1.5 while '1,5,0' fails the
    // literal test.
    if (comma != std::string::npos) s[comma] = '.';
    if (!isDecimalLiteral(s)) return MissingValue;
    const char* first = s.data();
    // from_chars does not accept a leading '+', so the '+' is stepped over after the literal test
    // has allowed it.
    if (*first == '+') ++first;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a usable number.
        const auto e = s.find_first_of("eE");
        // On an out-of-range result, a minus after the exponent mark means a negative exponent, so
        // '1e-400' gives 0 while '1e400' gives MissingValue.
        if (e != std::string::npos && s.find('-', e) != std::string::npos) return 0.0;
        return MissingValue;
    }
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return MissingValue;
    return v;
}

double parseNumber(std::string_view text, bool inclusive, double low, double high) {
    const double v = parseNumber(text);
    // A zero bound means no bound on that side, and equal bounds switch checking off; with low 0,
    // high 100 and inclusive false, 100 is rejected and -5 accepted.
    if (v == MissingValue || low == high) return v;
    if (low != 0.0 && !(v > low || (inclusive && v == low))) return MissingValue;
    if (high != 0.0 && !(v < high || (inclusive && v == high))) return MissingValue;
    return v;
}

std::string formatNumber(int extraDigits, bool significant, double value) {
    if (value == MissingValue || !std::isfinite(value)) return "*";
    int decimals = extraDigits;
    if (significant) {
        const double a = std::fabs(value);
        int d = 1;
        // With significant set, 0.0123 gives d = ceil(1.91) = 2, so with extraDigits 1 it prints
        // 0.012; values of 1 or more keep d = 1.
        if (a > 0.0 && a < 1.0) d = static_cast<int>(std::ceil(-std::log10(a)));
        decimals += d;
    }
    // The clamp keeps to_chars within the buffer: 340 decimals, at most 309 integer digits, a sign
    // and a point fit in 700 characters.
    decimals = std::clamp(decimals, 0, 340);
    if (value == 0.0) value = 0.0;  // no "-0.0"
    // Fixed notation of a double needs at most 309 integer digits.
    char buf[700];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "*";
    std::string s(buf, end);
    // A tiny negative value that rounds to zero would print as "-0.00".
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string smallFractionText(double value) {
    // Values below 0.1 print as 0.0, values up to 0.95 with significant digits, and anything
    // larger as a single blank.
    if (value < 0.1) return "0.0";
    if (value <= 0.95) return formatNumber(0, true, value);
    return " ";
}

std::string joinNumbers(const arofdouble& a, std::string_view prefix, int extraDigits,
                        bool significant) {
    std::string s(prefix);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) s += ' ';
        s += formatNumber(extraDigits, significant, a[i]);
    }
    return s;
}

std::string joinPairs(const arofcomplex& a, std::string_view prefix, int extraDigits,
                      bool significant) {
    std::string s(prefix);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) s += ' ';
        s += formatNumber(extraDigits, significant, a[i].re);
        s += ' ';
        s += formatNumber(extraDigits, significant, a[i].im);
    }
    return s;
}

std::string joinBooleans(const arofbool& a, std::string_view prefix) {
    std::string s(prefix);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) s += ' ';
        s += a[i] ? '1' : '0';
    }
    return s;
}

std::string replaceChar(std::string_view text, char c) {
    std::string s(text);
    std::replace(s.begin(), s.end(), c, ' ');
    return s;
}

std::string toLower(std::string_view text) {
    std::string s(text);
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

bool containsNoCase(std::string_view text, std::string_view what) {
    return toLower(text).find(toLower(what)) != std::string::npos;
}

std::string trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isSeparator(text[b])) ++b;
    while (e > b && isSeparator(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string fontToText(const FontText& f) {
    std::string s;
    // Fields are joined by '#' and blanks in the face name become '*', so fontFromText can split
    // on blanks after turning '#' into blanks; the sixth field is always written as 0.
    s += std::to_string(f.charset & 0xFF) + '#';
    s += std::to_string(f.color) + '#';
    s += std::to_string(f.height) + '#';
    s += std::to_string(f.size) + '#';
    s += std::to_string(f.pixelsPerInch) + '#';
    s += "0#";
    s += std::to_string(f.pitch & 0x7F) + '#';
    s += f.bold ? '1' : '0';
    s += f.italic ? '1' : '0';
    s += f.underline ? '1' : '0';
    s += f.strikeOut ? '1' : '0';
    s += '#';
    std::string name = f.name;
    std::replace(name.begin(), name.end(), ' ', '*');
    s += name;
    return s;
}

bool fontFromText(std::string_view line, FontText& f) {
    const arofstr items = lineItems(replaceChar(line, '#'));
    // Eight items: a font written with an empty face name.
    if (items.size() < 8) return false;
    int ints[7];
    for (int i = 0; i < 7; ++i) {
        const double v = parseNumber(items[i]);
        // Each of the seven leading fields must parse as a number within int range.
        if (v == MissingValue || std::fabs(v) > 2147483647.0) return false;
        ints[i] = static_cast<int>(v);
    }
    const std::string& style = items[7];
    // The style field must be exactly four flag characters; any character other than '1' reads as
    // off.
    if (style.size() != 4) return false;
    FontText r;
    r.charset = ints[0] & 0xFF;
    r.color = ints[1];
    r.height = ints[2];
    r.size = ints[3];  // size wins over height
    r.pixelsPerInch = ints[4];
    r.pitch = ints[6] & 0x7F;
    r.bold = style[0] == '1';
    r.italic = style[1] == '1';
    r.underline = style[2] == '1';
    r.strikeOut = style[3] == '1';
    // A face name may itself contain '#'-free words joined by '*'.
    std::string name = items.size() > 8 ? items[8] : std::string();
    // A name written with '*' comes back as one item; a name that still had blanks gives several
    // items, which are joined again with single spaces.
    for (std::size_t i = 9; i < items.size(); ++i) name += ' ' + items[i];
    std::replace(name.begin(), name.end(), '*', ' ');
    r.name = name;
    // f is written only once every field has parsed, so a failed read leaves it unchanged.
    f = r;
    return true;
}

int countPresent(const arofdouble& a) {
    return static_cast<int>(std::count_if(a.begin(), a.end(), [](double v) { return v != MissingValue; }));
}

double sumPresent(const arofdouble& a) {
    double s = 0.0;
    for (double v : a)
        if (v != MissingValue) s += v;
    return s;
}

double meanPresent(const arofdouble& a) {
    const int n = countPresent(a);
    return n == 0 ? MissingValue : sumPresent(a) / n;
}

bool arraysEqual(const arofdouble& a, const arofdouble& b) { return a == b; }

void selectIndices(const arofdouble& a, const arofint& indices, arofdouble& out) {
    for (int k : indices)
        if (k >= 0 && static_cast<std::size_t>(k) < a.size()) out.push_back(a[k]);
}

arofint monotonicRuns(const arofdouble& a) {
    // The result starts with 0, ends with the last index, and holds each index where the direction
    // turns, with equal neighbours counted as falling: {1, 3, 2, 2, 5} gives {0, 1, 3, 4}, and an
    // empty array gives {0}.
    arofint out{0};
    if (a.empty()) return out;
    int previous = -1;  // -1 unknown, 0 falling-or-flat, 1 rising
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const int dir = a[i] >= a[i + 1] ? 0 : 1;
        if (previous != -1 && dir != previous) out.push_back(static_cast<int>(i));
        previous = dir;
    }
    out.push_back(static_cast<int>(a.size() - 1));
    return out;
}

arofdouble lnAll(const arofdouble& a) {
    arofdouble out(a.size());
    std::transform(a.begin(), a.end(), out.begin(), [](double v) { return std::log(v); });
    return out;
}

arofdouble expAll(const arofdouble& a) {
    arofdouble out(a.size());
    std::transform(a.begin(), a.end(), out.begin(), [](double v) { return std::exp(v); });
    return out;
}

double interpolate(double x, double x0, double x1, double y0, double y1) {
    // Equal y values return y0 directly, and x equal to x1 returns y1 exactly rather than through
    // the division.
    if (y0 == y1) return y0;
    if (x - x0 == x1 - x0) return y1;
    if (x1 == x0) return y0 + (x - x0);
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

arofint colourRamp(int n, const arofint& anchors, int k) {
    arofint out;
    if (n < 0 || k < 0 || anchors.empty()) return out;
    // k is clamped to the last anchor index; when k is 0 or reaches n, entry j takes anchor min(j,
    // k) with no blending.
    k = std::min<int>(k, static_cast<int>(anchors.size()) - 1);
    out.assign(static_cast<std::size_t>(n) + 1, anchors.back());
    if (k >= n || k == 0) {
        for (int j = 0; j <= n; ++j) out[j] = anchors[std::min(j, k)];
        return out;
    }
    auto channel = [](int c, int shift) { return (c >> shift) & 0xFF; };
    for (int i = 0; i < k; ++i) {
        // Segment i spans entries n*i/k to n*(i+1)/k, so n = 10 and k = 3 give 0-3, 3-6 and 6-10;
        // a shared end entry is written again by the later segment.
        const int p0 = static_cast<int>(static_cast<long long>(n) * i / k);
        const int p1 = static_cast<int>(static_cast<long long>(n) * (i + 1) / k);
        const int c0 = anchors[i], c1 = anchors[i + 1];
        for (int j = p0; j <= p1; ++j) {
            const double t = p1 == p0 ? 0.0 : double(j - p0) / double(p1 - p0);
            int c = 0;
            for (int shift : {0, 8, 16}) {
                const double v = channel(c0, shift) + (channel(c1, shift) - channel(c0, shift)) * t;
                // Each of the low three bytes is blended and rounded on its own; bits above them
                // are not carried into the result.
                c |= (static_cast<int>(std::lround(v)) & 0xFF) << shift;
            }
            out[j] = c;
        }
    }
    return out;
}

}  // namespace telvor
