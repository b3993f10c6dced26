#pragma once
// What a reader read past: the formats let a damaged file load as far as it
// can, and these texts tell the user what was wrong and where. Core never
// prints them; the command line and the desktop program show them.

#include <cstddef>
#include <string>
#include <vector>

namespace telvor {

using ReadWarnings = std::vector<std::string>;

// "FILE, line N: TEXT" (without the line when `line` is 0).
inline std::string warningAt(const std::string& fileName, std::size_t line, const std::string& text) {
    std::string w = fileName;
    if (line > 0) w += ", line " + std::to_string(line);
    return w + ": " + text;
}

// Appends to `to` when the caller wants the warnings (`to` may be null).
inline void addWarning(ReadWarnings* to, const std::string& fileName, std::size_t line, const std::string& text) {
    if (to) to->push_back(warningAt(fileName, line, text));
}

}  // namespace telvor
