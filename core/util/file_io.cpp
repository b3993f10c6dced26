/*
 * Reads a whole text file into lines and writes a whole file through a temporary file in the same
 * folder, which is then renamed over the target. LineCursor walks the read lines in order, and
 * next and nextNonEmpty share one position.
 */
#include "core/util/file_io.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>


namespace telvor {

namespace fs = std::filesystem;

IoResult readLines(const std::string& fileName, std::vector<std::string>& lines) {
    std::error_code ec;
    if (fs::is_directory(fileName, ec)) return IoResult::failure("'" + fileName + "' is a folder");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return IoResult::failure("cannot open '" + fileName + "': " + std::strerror(errno));
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        // getline splits on LF only, so each line of a CRLF file keeps its CR until it is removed
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Editors on Windows often start a UTF-8 file with a byte-order mark.
        if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        lines.push_back(std::move(line));
    }
    // Reaching the end of the file sets only failbit, which is normal; badbit alone counts as a
    // read error.
    if (in.bad()) return IoResult::failure("cannot read '" + fileName + "'");
    return {};
}

IoResult writeFileAtomically(const std::string& fileName, std::string_view content) {
    const fs::path target(fileName);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::random_device rd;
    // Keeping the temporary file in the target's folder keeps the rename within one file system;
    // the random suffix makes a name clash between two writers of the same file unlikely.
    const fs::path tmp =
        folder / ("." + target.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return IoResult::failure("cannot write '" + fileName + "': " + std::strerror(errno));
        const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
        // fflush and fclose are checked too, since buffered data may fail to reach the disk only
        // at those steps; any failure removes the temporary file and leaves the target as it was.
        const bool flushed = std::fflush(f) == 0;
        const bool closed = std::fclose(f) == 0;
        if (!written || !flushed || !closed) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return IoResult::failure("cannot write '" + fileName + "' (disk full?)");
        }
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return IoResult::failure("cannot replace '" + fileName + "': " + ec.message());
    }
    return {};
}

bool LineCursor::next(std::string& line) {
    if (pos_ >= lines_.size()) return false;
    line = lines_[pos_++];
    return true;
}

bool LineCursor::nextNonEmpty(std::string& line) {
    while (pos_ < lines_.size()) {
        const std::string& l = lines_[pos_++];
        if (l.find_first_not_of(" \t") != std::string::npos) {
            line = l;
            return true;
        }
    }
    return false;
}

}  // namespace telvor
