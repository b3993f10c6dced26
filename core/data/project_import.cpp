/*
 * Builds a profile from a tabular project: six header numbers, a frequency table, a line of
 * station positions, then one data line per frequency with one value per station. The quantity
 * code selects the one data kind the values fill, 1 for module or real part and 2 for imaginary
 * part, while apparent resistivity is also marked present; the other kind stays unmarked. Both
 * tables are stored reversed, so the last line of each table lands at index 0. Warnings are
 * gathered locally and, like `out`, handed over only on success.
 */
#include "core/data/project_import.hpp"

#include <cmath>
#include <filesystem>

#include "core/util/text.hpp"

namespace telvor {

IoResult readProjectImport(const std::string& fileName, ProfileData& out, ReadWarnings* warnings) {
    std::vector<std::string> lines;
    if (IoResult r = readLines(fileName, lines); !r) return r;
    LineCursor c(lines);
    std::string line;

    // The six numeric lines of the head; lines without numbers do not count.
    arofdouble head;
    // Only the first number of each line counts.
    while (head.size() < 6) {
        if (!c.next(line)) return IoResult::failure("the project ends before its six header values");
        const arofdouble n = lineNumbers(line);
        if (!n.empty()) head.push_back(n[0]);
    }
    // Rounded: 1.6 reads as code 2.
    const int code = static_cast<int>(std::nearbyint(head[4]));
    if (code < 0 || code > 2)
        return IoResult::failure("unknown quantity code " + formatNumber(0, false, head[4]) +
                                 " (0 module, 1 real part, 2 imaginary part)");
    // A NaN count also fails the test below.
    const double nf = std::nearbyint(head[5]);
    // Field data need two frequencies: one gives no start model, no
    // pseudo-depth and no file the program could open again.
    if (!(nf >= 2.0))
        return IoResult::failure("the project holds " + formatNumber(0, false, nf) +
                                 " frequencies; at least two are needed");
    // Each frequency needs its own line, so a count above the line total is refused before it
    // sizes any list.
    if (nf > static_cast<double>(lines.size()))
        return IoResult::failure("the frequency count exceeds the length of the file");
    const std::size_t n = static_cast<std::size_t>(nf);

    ProfileData p;
    p.fileName = fileName;
    // Height 0, spacings from head[2] and head[3]; code 0 (module) selects the module/phase style
    // 1, the others re/im. head[0] and head[1] are not used.
    p.header = {0.0, head[2], head[3], code == 0 ? 1.0 : 0.0};
    p.periods.assign(n, 0.0);
    p.freqParams = {arofdouble(n, 1.0), arofdouble(n, 1.0)};
    // Table line j is stored at index n-1-j; the period goes with its own
    // line's receiver factors.
    for (std::size_t j = 0; j < n; ++j) {
        if (!c.next(line)) return IoResult::failure("the frequency table is cut short");
        const arofdouble v = lineNumbers(line);
        if (v.empty() || !(v[0] > 0.0))
            return IoResult::failure("line " + std::to_string(c.lineNumber()) + ": a positive frequency is needed");
        const std::size_t i = n - 1 - j;
        // For example, f = 100 gives a period of 0.1.
        p.periods[i] = std::sqrt(1.0 / v[0]);
        // Receiver factors left out of the line stay 1.
        if (v.size() > 1) p.freqParams[0][i] = v[1];
        if (v.size() > 2) p.freqParams[1][i] = v[2];
    }
    p.freqZeros.assign(n, 0.0);
    p.changed = false;
    p.forwardSetupNeeded = true;

    arofdouble positions;
    // Lines without numbers before the positions are skipped.
    while (positions.empty()) {
        if (!c.next(line)) return IoResult::failure("no line of station positions after the frequency table");
        positions = lineNumbers(line);
    }
    const int kind = code == 2 ? 2 : 1;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        StationData s;
        s.name = std::to_string(k + 1);
        s.x = positions[k];
        s.z = 0.0;
        s.paramPresent = {true, true};
        // Apparent resistivity is marked present along with the one component filled.
        s.dataPresent = {true, kind == 1, kind == 2};
        for (int d = 0; d < DataKindCount; ++d) {
            // One row per data kind, all missing, with weights of 1.
            s.observed[d].assign(1, arofdouble(n, MissingValue));
            s.weights[d].assign(1, arofdouble(n, 1.0));
            s.calculated[d].assign(1, arofdouble(n, MissingValue));
        }
        s.pseudoDepth.assign(n, 0.0);
        p.stations.push_back(std::move(s));
    }
    // Data line j holds one value per station for frequency index n-1-j; a
    // short line leaves the remaining stations missing.
    ReadWarnings found;
    const std::size_t count = p.stations.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (!c.next(line)) {
            addWarning(&found, fileName, 0,
                       "the data table ends after " + std::to_string(j) + " of " + std::to_string(n) +
                           " lines; the other frequencies are missing");
            break;
        }
        const arofstr items = lineItems(line);
        for (std::size_t k = 0; k < items.size() && k < count; ++k) {
            const double v = parseNumber(items[k]);
            // An item "*" is never warned about; any other item that parses as MissingValue is.
            if (v == MissingValue && items[k] != "*")
                addWarning(&found, fileName, c.lineNumber(),
                           "station " + p.stations[k].name + ": '" + items[k] + "' is not a number; taken as missing");
            // Same reversal as the frequency table, so the value joins its own frequency.
            p.stations[k].observed[kind][0][n - 1 - j] = v;
        }
        if (items.size() != count)
            addWarning(&found, fileName, c.lineNumber(),
                       std::to_string(items.size()) + " values for " + std::to_string(count) + " stations" +
                           (items.size() < count ? "; the last stations are missing at this frequency"
                                                 : "; the extra ones are ignored"));
    }
    if (p.stations.empty()) return IoResult::failure("the project holds no station");

    // For example, /p/a.telpr becomes /p/a.tvd.
    p.fileName = std::filesystem::path(fileName).replace_extension(".tvd").string();
    out = std::move(p);
    if (warnings) warnings->insert(warnings->end(), found.begin(), found.end());
    return {};
}

}  // namespace telvor
