#include "core/data/field_data.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numeric>

#include "core/util/text.hpp"

namespace telvor {

namespace {

std::string at(const LineCursor& c) { return " (line " + std::to_string(c.lineNumber()) + ")"; }

std::string counted(std::size_t n, const std::string& one, const std::string& many = {}) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many.empty() ? one + 's' : many);
}

// Kind of a data line label, 0 when the line is not data. The test is a
// substring test, so "resistivity" is kind 1 and "ra" is ignored.
int kindOfLabel(std::string label, bool& isWeight) {
    label = toLower(label);
    isWeight = label.size() >= 2 && label.compare(label.size() - 2, 2, "_w") == 0;
    if (isWeight) label.resize(label.size() - 2);
    if (label.find("im") != std::string::npos || label.find("phase") != std::string::npos) return 2;
    if (label.find("re") != std::string::npos || label.find("module") != std::string::npos) return 1;
    return 0;
}

// Stores the values of one data line; says what was wrong with a line of a
// known label. `seen` marks the kinds that have a value line.
void readDataLine(const std::string& line, StationData& s, std::size_t n, std::array<bool, 3>& seen,
                  const std::function<void(const std::string&)>& warn) {
    const arofstr items = lineItems(line);
    if (items.empty()) return;
    bool isWeight = false;
    const int kind = kindOfLabel(items[0], isWeight);
    if (kind == 0) return;
    if (!isWeight) seen[kind] = true;
    arofdouble& row = isWeight ? s.weights[kind][0] : s.observed[kind][0];
    const auto what = [&] { return "station '" + s.name + "', '" + items[0] + "'"; };
    for (std::size_t j = 1; j < items.size() && j - 1 < n; ++j) {
        const double v = parseNumber(items[j]);
        if (v == MissingValue && items[j] != "*")
            warn(what() + " value " + std::to_string(j) + " '" + items[j] + "' is not a number" +
                 (isWeight ? "; its weight stays 1" : "; it is taken as missing"));
        // A weight that is not a number keeps its default.
        if (isWeight && v == MissingValue) continue;
        row[j - 1] = v;
    }
    const std::size_t values = items.size() - 1;
    if (values != n)
        warn(what() + " holds " + counted(values, "value") + " for " + counted(n, "frequency", "frequencies") +
             (values < n ? "; the rest are missing" : "; the extra ones are ignored"));
}

}  // namespace

IoResult readFieldData(const std::string& fileName, ProfileData& out, ReadWarnings* warnings) {
    std::vector<std::string> lines;
    if (IoResult r = readLines(fileName, lines); !r) return r;
    LineCursor c(lines);
    ReadWarnings found;
    const auto warn = [&](const std::string& text) { addWarning(&found, fileName, c.lineNumber(), text); };
    ProfileData p;
    p.fileName = fileName;

    std::string line;
    if (!c.nextNonEmpty(line)) return IoResult::failure("the file is empty");
    const arofdouble header = lineNumbers(line);
    if (header.size() < 4)
        return IoResult::failure("the header needs four numbers: height, two spacings, component style" + at(c));
    p.header.assign(header.begin(), header.begin() + 4);

    if (!c.nextNonEmpty(line)) return IoResult::failure("no frequency line");
    const bool tagged = containsNoCase(line, "fr");
    const arofdouble freq = lineNumbers(line);
    if (freq.size() < 2) return IoResult::failure("the frequency line needs at least two numbers" + at(c));
    for (double v : freq) {
        // Zero or negative frequencies (or periods) have no meaning on a log axis.
        if (!(v > 0.0)) return IoResult::failure("frequencies and periods must be positive" + at(c));
        const double period = tagged ? std::sqrt(1.0 / v) : v;
        if (!std::isfinite(period) || period <= 0.0)
            return IoResult::failure("frequency out of range" + at(c));
        p.periods.push_back(period);
    }
    const std::size_t n = p.periods.size();

    for (int r = 0; r < 2; ++r) {
        arofdouble row;
        if (c.next(line)) row = lineNumbers(line);
        // A missing factor leaves that receiver unscaled.
        if (row.size() < n)
            warn("receiver line " + std::to_string(r + 1) + " holds " + counted(row.size(), "factor") + " for " +
                 counted(n, "frequency", "frequencies") + "; the others are taken as 1");
        row.resize(n, 1.0);
        p.freqParams[r] = std::move(row);
    }
    p.freqZeros.assign(n, 0.0);
    p.changed = false;
    p.forwardSetupNeeded = true;

    for (;;) {
        while (line.find('{') == std::string::npos)
            if (!c.next(line)) goto done;
        StationData s;
        for (int k = 0; k < DataKindCount; ++k) {
            s.observed[k].assign(1, arofdouble(n, MissingValue));
            s.weights[k].assign(1, arofdouble(n, 1.0));
            s.calculated[k].assign(1, arofdouble(n, MissingValue));
        }
        s.pseudoDepth.assign(n, 0.0);
        // A file cut short after "{" or after a name keeps the stations before.
        if (!c.nextNonEmpty(line)) {
            if (p.stations.empty()) return IoResult::failure("station block without a name" + at(c));
            warn("the file ends after '{'; no station follows");
            break;
        }
        s.name = trimmed(line);
        if (!c.nextNonEmpty(line)) {
            if (p.stations.empty()) return IoResult::failure("station '" + s.name + "' has no coordinates");
            warn("the file ends after the name of station '" + s.name + "'; that station is left out");
            break;
        }
        const arofdouble coords = lineNumbers(line);
        if (coords.empty())
            return IoResult::failure("station '" + s.name + "': the coordinate line holds no number" + at(c));
        s.x = coords[0];
        s.z = coords.size() > 1 ? coords[1] : 0.0;  // elevation until the set-up
        s.extra.assign(coords.begin() + std::min<std::size_t>(2, coords.size()), coords.end());
        // A block cut short ends at the next "{" (which opens the next
        // station) or at the end of the file.
        bool closed = false, nextBlock = false;
        std::array<bool, 3> seen{};
        while (c.next(line)) {
            if (line.find('}') != std::string::npos) {
                closed = true;
                break;
            }
            if (line.find('{') != std::string::npos) {
                nextBlock = true;
                break;
            }
            readDataLine(line, s, n, seen, warn);
        }
        if (!closed)
            warn("station '" + s.name + "' has no closing '}'" +
                 (nextBlock ? std::string(" before the next station") : "; the file ends inside it"));
        for (int kind = 1; kind <= 2; ++kind)
            if (!seen[kind])
                warn("station '" + s.name + "' has no '" + p.labels().fileLabels[kind] + "' line; its values are missing");
        s.weights[0] = s.weights[1];
        s.dataPresent = {true, true, true};
        s.paramPresent = {true, true};
        p.stations.push_back(std::move(s));
        if (c.atEnd() && !nextBlock) break;
    }
done:
    if (p.stations.empty()) return IoResult::failure("no station block ({ ... }) in the file");
    out = std::move(p);
    if (warnings) warnings->insert(warnings->end(), found.begin(), found.end());
    return {};
}

namespace {

// The significant form of `value` with the fewest extra digits from
// `extraDigits` on whose number passes `readsBack`. 17 significant digits
// always read back, and the significant form reaches them within 17 more.
template <class ReadsBack>
std::string shortestText(int extraDigits, double value, ReadsBack readsBack) {
    for (int a = extraDigits; a < extraDigits + 18; ++a) {
        std::string text = formatNumber(a, true, value);
        if (text == "*" || readsBack(parseNumber(text))) return text;
    }
    return formatNumber(extraDigits + 18, true, value);
}

}  // namespace

std::string exactNumberText(int extraDigits, double value) {
    return shortestText(extraDigits, value, [&](double v) { return v == value; });
}

std::string elevationText(const ProfileData& p, const StationData& s) {
    // The set-up keeps depths below the highest station; the elevation is
    // written so that the same depth comes back, in its shortest form.
    const double elevation = p.maxZ - s.z;
    return shortestText(0, elevation, [&](double v) { return p.maxZ - v == s.z || v == elevation; });
}

std::string exactNumbersText(const arofdouble& values, int extraDigits) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ' ';
        out += exactNumberText(extraDigits, values[i]);
    }
    return out;
}

double frequencyOfPeriod(double period) {
    const double f = 1.0 / (period * period);
    if (!std::isfinite(f) || !(period > 0.0)) return f;
    // The fewest significant digits whose frequency gives the period back,
    // so 1e5 stays 100000 and not 99999.99999999999.
    char buf[64];
    for (int digits = 1; digits <= 17; ++digits) {
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific, digits - 1);
        if (ec != std::errc()) break;
        double g = 0.0;
        if (std::from_chars(buf, end, g).ec != std::errc()) break;
        if (std::sqrt(1.0 / g) == period) return g;
    }
    return f;
}

namespace {

// Numbers a reopened file must give back as they were: the set-up and the
// receiver factors, whatever their digits.
std::string headerAndReceivers(const ProfileData& p, const std::string& frequencyLine) {
    std::string out;
    out += exactNumbersText(p.header, 0) + '\n';
    out += frequencyLine + '\n';
    out += exactNumbersText(p.freqParams[0], 8) + '\n';
    out += exactNumbersText(p.freqParams[1], 8) + '\n';
    return out;
}

bool allUnit(const arofdouble& row) {
    return std::all_of(row.begin(), row.end(), [](double w) { return w == 1.0; });
}

// One station block; `values(kind)` gives the row to write for kinds 1 and 2.
template <class Values>
void appendStation(std::string& out, const ProfileData& p, const StationData& s, Values values) {
    const auto& labels = p.labels().fileLabels;
    out += "{\n";
    out += s.name + '\n';
    out += exactNumberText(0, s.x) + ' ' + elevationText(p, s);
    if (!s.extra.empty()) out += ' ' + exactNumbersText(s.extra, 0);
    out += '\n';
    for (int kind = 1; kind <= 2; ++kind) {
        if (s.observed[kind].empty()) continue;
        out += joinNumbers(values(kind), labels[kind] + ' ', 6, true) + '\n';
        // User weights survive a save; files with unit weights stay as they were.
        if (!s.weights[kind].empty() && !allUnit(s.weights[kind][0]))
            out += joinNumbers(s.weights[kind][0], labels[kind] + "_w ", 6, true) + '\n';
    }
    out += "}\n";
}

}  // namespace

std::string observedDataText(const ProfileData& p) {
    std::string out = headerAndReceivers(p, exactNumbersText(p.periods, 8));
    out.reserve(out.size() + p.stations.size() * (64 + 40 * p.periods.size()));
    for (const StationData& s : p.stations)
        appendStation(out, p, s, [&](int kind) -> const arofdouble& { return s.observed[kind][0]; });
    return out;
}

IoResult writeObservedData(const std::string& fileName, const ProfileData& p) {
    return writeFileAtomically(fileName, observedDataText(p));
}

std::string modelResponseText(const ProfileData& p, const std::array<int, 3>& abscissaKind) {
    arofdouble freq(p.periods.size());
    std::transform(p.periods.begin(), p.periods.end(), freq.begin(), frequencyOfPeriod);
    std::string out = headerAndReceivers(p, "fr " + exactNumbersText(freq, 8));
    if (std::find(abscissaKind.begin(), abscissaKind.end(), 2) != abscissaKind.end())
        out += exactNumbersText(p.altAxis, 0) + '\n';
    for (const StationData& s : p.stations) {
        appendStation(out, p, s, [&](int kind) {
            const arofdouble& obs = s.observed[kind][0];
            const arofdouble empty;
            const arofdouble& calc = s.calculated[kind].empty() ? empty : s.calculated[kind][0];
            arofdouble row(obs.size(), MissingValue);
            for (std::size_t j = 0; j < obs.size() && j < calc.size(); ++j)
                if (obs[j] != MissingValue) row[j] = calc[j];
            return row;
        });
    }
    return out;
}

IoResult writeModelResponse(const std::string& fileName, const ProfileData& p,
                            const std::array<int, 3>& abscissaKind) {
    return writeFileAtomically(fileName, modelResponseText(p, abscissaKind));
}

namespace {

void permuteRows(ararofdouble& rows, const std::vector<std::size_t>& perm, double fill) {
    for (arofdouble& row : rows) {
        if (row.empty()) continue;
        arofdouble sorted(perm.size(), fill);
        for (std::size_t i = 0; i < perm.size(); ++i)
            if (perm[i] < row.size()) sorted[i] = row[perm[i]];
        row = std::move(sorted);
    }
}

}  // namespace

void setupProfile(ProfileData& p) {
    // Stable sorts keep stations (and periods) with equal keys in file order.
    std::stable_sort(p.stations.begin(), p.stations.end(),
                     [](const StationData& a, const StationData& b) { return a.x < b.x; });

    const std::size_t n = p.periods.size();
    std::vector<std::size_t> perm(n);
    std::iota(perm.begin(), perm.end(), std::size_t{0});
    std::stable_sort(perm.begin(), perm.end(),
                     [&](std::size_t a, std::size_t b) { return p.periods[a] < p.periods[b]; });
    if (!std::is_sorted(perm.begin(), perm.end())) {
        ararofdouble periodRow{p.periods};
        permuteRows(periodRow, perm, 0.0);
        p.periods = std::move(periodRow[0]);
        permuteRows(p.freqParams, perm, 1.0);
        for (StationData& s : p.stations)
            for (int k = 0; k < DataKindCount; ++k) {
                permuteRows(s.observed[k], perm, MissingValue);
                permuteRows(s.weights[k], perm, 1.0);
                permuteRows(s.calculated[k], perm, MissingValue);
            }
    }

    // The forward model and the observed apparent resistivity are the open
    // step's: the files know nothing of the physics.
    p.forwardSetupNeeded = true;

    p.dataPresent = {};
    p.paramPresent = {};
    for (const StationData& s : p.stations) {
        for (int k = 0; k < DataKindCount; ++k) p.dataPresent[k] = p.dataPresent[k] || s.dataPresent[k];
        for (int k = 0; k < ParamKindCount; ++k) p.paramPresent[k] = p.paramPresent[k] || s.paramPresent[k];
    }

    const arofdouble pseudo = pseudoDepthsOf(p.periods);
    p.minZ = 1e10;
    p.maxZ = -1e10;
    for (StationData& s : p.stations) {
        s.pseudoDepth = pseudo;
        p.minZ = std::min(p.minZ, s.z);
        p.maxZ = std::max(p.maxZ, s.z);
    }
    for (StationData& s : p.stations) s.z = p.maxZ - s.z;
    p.reliefTop = 0.0;
    p.reliefRange = p.maxZ - p.minZ;
}

}  // namespace telvor
