#include "core/graphics/section_file.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace telvor {

std::string formatScientific23(double v) {
    // NaN or infinity becomes 22 blanks and a star, so the field width stays 23.
    if (!std::isfinite(v)) return std::string(22, ' ') + "*";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14E", v);
    std::string s(buf);
    const std::size_t e = s.find('E');
    if (e == std::string::npos) return s;
    // printf writes at least two exponent digits, so the exponent is read back and rewritten with
    // four: 1.5 gives "1.50000000000000E+00", which becomes "1.50000000000000E+0000" (22
    // characters) and then gets one leading blank.
    const int exponent = std::atoi(s.c_str() + e + 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    s = s.substr(0, e) + tail;
    if (s.size() < 23) s.insert(0, 23 - s.size(), ' ');
    return s;
}

std::string sectionFileText(const std::string& pictureFileName, double leftX, double minDepth, double rightX,
                            double maxDepth) {
    return pictureFileName + "\n" + formatScientific23(leftX) + formatScientific23(minDepth) +
           formatScientific23(rightX) + formatScientific23(maxDepth) + "\n";
}

IoResult writeSectionFile(const std::string& fileName, const std::string& pictureFileName, double leftX,
                          double minDepth, double rightX, double maxDepth) {
    return writeFileAtomically(fileName, sectionFileText(pictureFileName, leftX, minDepth, rightX, maxDepth));
}

std::string withExtension(const std::string& name, const std::string& extension) {
    std::filesystem::path p(name);
    p.replace_extension(extension);
    return p.string();
}

}  // namespace telvor
