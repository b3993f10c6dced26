#pragma once
// Whole-file reading and atomic writing (temporary file + rename).

#include <string>
#include <string_view>
#include <vector>

namespace telvor {

// Outcome of a reader or writer: ok, or a reason a user can act on.
struct IoResult {
    bool ok = true;
    std::string reason;
    static IoResult failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

// Reads a text file as lines without their CR/LF ends and without a UTF-8
// byte-order mark at the start.
IoResult readLines(const std::string& fileName, std::vector<std::string>& lines);

// Writes `content` to a temporary file beside `fileName` and renames it over
// the target, so a failed write never leaves a half-written file.
IoResult writeFileAtomically(const std::string& fileName, std::string_view content);

// Sequential access to lines with the reader's notion of "next non-empty line".
class LineCursor {
public:
    explicit LineCursor(const std::vector<std::string>& lines) : lines_(lines) {}
    bool atEnd() const { return pos_ >= lines_.size(); }
    // Next line whatever it holds; false at the end.
    bool next(std::string& line);
    // Next line that holds more than blanks and tabs; false at the end.
    bool nextNonEmpty(std::string& line);
    std::size_t lineNumber() const { return pos_; }  // 1-based number of the line last read

private:
    const std::vector<std::string>& lines_;
    std::size_t pos_ = 0;
};

}  // namespace telvor
