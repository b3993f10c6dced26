#pragma once
// A small reader of RFC 4180 CSV (quoted fields, doubled quotes, separators
// and line ends inside quotes, CRLF or LF records), and of the header and
// counts of a legacy VTK file: enough to check that exports read back.

#include <sstream>
#include <string>
#include <vector>

namespace telvor::test {

using CsvRow = std::vector<std::string>;

// Every record; false in `ok` for an unterminated quote or a stray quote in
// an unquoted field.
inline std::vector<CsvRow> readCsv(const std::string& text, bool* ok = nullptr) {
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool quoted = false, wasQuoted = false, good = true;
    auto endField = [&] {
        row.push_back(field);
        field.clear();
        wasQuoted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else quoted = false;
        } else if (c == '"') {
            if (!field.empty() || wasQuoted) good = false;
            quoted = wasQuoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endField();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    if (quoted) good = false;
    if (!field.empty() || !row.empty()) {
        endField();
        rows.push_back(row);
    }
    if (ok) *ok = good;
    return rows;
}

// What a legacy VTK file declares, and whether its sections hold that many
// entries.
struct VtkSummary {
    std::string version, dataset;
    bool ascii = false;
    long points = -1, cells = -1, cellTypes = -1, cellData = -1;
    std::vector<std::string> scalars;  // names, in order
    bool countsAgree = false;          // every section holds the number it declares
};

inline VtkSummary readVtkSummary(const std::string& text) {
    VtkSummary v;
    std::istringstream in(text);
    std::string line;
    std::getline(in, v.version);
    std::getline(in, line);  // title
    std::getline(in, line);
    v.ascii = line == "ASCII";
    bool agree = true;
    auto countLines = [&](long n, int wordsEach) {
        for (long k = 0; k < n; ++k) {
            if (!std::getline(in, line)) return false;
            std::istringstream words(line);
            std::string w;
            int count = 0;
            while (words >> w) ++count;
            if (wordsEach > 0 && count != wordsEach) return false;
        }
        return true;
    };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "DATASET") words >> v.dataset;
        else if (key == "POINTS") { words >> v.points; agree = countLines(v.points, 3) && agree; }
        else if (key == "CELLS") { long size = 0; words >> v.cells >> size; agree = countLines(v.cells, 5) && agree; }
        else if (key == "CELL_TYPES") { words >> v.cellTypes; agree = countLines(v.cellTypes, 1) && agree; }
        else if (key == "CELL_DATA") words >> v.cellData;
        else if (key == "SCALARS") {
            std::string name;
            words >> name;
            v.scalars.push_back(name);
            std::getline(in, line);  // LOOKUP_TABLE
            agree = countLines(v.cellData, 1) && agree;
        }
    }
    v.countsAgree = agree && v.cells == v.cellTypes && v.cells == v.cellData && v.points == 4 * v.cells;
    return v;
}

}  // namespace telvor::test
