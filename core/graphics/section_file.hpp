#pragma once
// Number form and text files shared by the section exports: the XYZ file of
// the pseudo-section and the ".sec" file of the model section.

#include <string>

#include "core/util/file_io.hpp"

namespace telvor {

// Scientific notation right-aligned in 23 characters: sign or blank, one
// digit, the point, 14 digits, "E", the exponent sign and 4 digits.
std::string formatScientific23(double v);

// Line 1 the picture's file name; line 2 the four extents in the 23-character form.
std::string sectionFileText(const std::string& pictureFileName, double leftX, double minDepth, double rightX,
                            double maxDepth);
IoResult writeSectionFile(const std::string& fileName, const std::string& pictureFileName, double leftX,
                          double minDepth, double rightX, double maxDepth);

// `name` with its extension replaced (or added).
std::string withExtension(const std::string& name, const std::string& extension);

}  // namespace telvor
