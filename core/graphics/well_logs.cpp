/*
 * Loads well logs and places them. readCarotageList parses the list into well descriptions,
 * readWellLog fills each well's samples and codes from its own file, and levelWells shifts the
 * wells of a group toward a shared central value. LoadCarotage runs these three in that order and
 * replaces the caller's wells only when every step succeeds. placeWells runs separately and sets
 * each well's column top and relief height from the profile's stations, blocks and relief.
 */
#include "core/graphics/well_logs.hpp"

#include <cmath>
#include <filesystem>
#include <map>

#include "core/graphics/model_section.hpp"
#include "core/util/text.hpp"
#include "core/util/value_lists.hpp"

namespace fs = std::filesystem;

namespace telvor {

namespace {

int nearestInt(double v) {
    // Non-finite numbers and numbers outside the int range read as 0, which keeps the cast in
    // range.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int>(std::nearbyint(v));
}

std::string resolveWellPath(const std::string& path, const std::string& listFile) {
    const fs::path p(path);
    if (p.is_relative()) {
        // A relative path is tried beside the list file first and kept as written when no file is
        // found there.
        const fs::path beside = fs::path(listFile).parent_path() / p;
        std::error_code ec;
        if (fs::is_regular_file(beside, ec)) return beside.string();
    }
    return path;
}

}  // namespace

IoResult readCarotageList(const std::string& listFile, std::vector<carotagedata>& wells) {
    std::vector<std::string> lines;
    if (IoResult r = readLines(listFile, lines); !r) return r;
    std::vector<carotagedata> out;
    LineCursor cur(lines);
    std::string path, caption, numbers;
    while (cur.next(path)) {
        const std::size_t groupLine = cur.lineNumber();
        path = trimmed(path);
        // A blank path on the last line ends the list. A blank path elsewhere still uses up its
        // caption and number lines and is skipped below.
        if (path.empty() && cur.atEnd()) break;
        caption.clear();
        numbers.clear();
        cur.next(caption);
        const bool hasNumbers = cur.next(numbers);
        const std::string file = resolveWellPath(path, listFile);
        std::error_code ec;
        // A missing file is skipped without error, but only after its three lines are read, which
        // keeps the later groups aligned.
        if (path.empty() || !fs::is_regular_file(file, ec)) continue;
        const arofdouble n = lineNumbers(numbers);
        if (!hasNumbers || n.size() < 6)
            return IoResult::failure("well " + std::to_string(groupLine) + ": the line after the caption needs six numbers");
        carotagedata w;
        w.logFile = file;
        w.caption = trimmed(caption);
        w.position = n[0];
        w.halfWidth = n[1];
        w.displayKind = nearestInt(n[2]);
        w.levelMode = nearestInt(n[3]);
        w.group = nearestInt(n[4]);
        w.curveColor = nearestInt(n[5]);
        // The seventh number is optional; without it the well is linear.
        w.isLog = n.size() > 6 ? nearestInt(n[6]) : 0;
        out.push_back(std::move(w));
    }
    wells = std::move(out);
    return {};
}

IoResult readWellLog(carotagedata& w) {
    std::vector<std::string> lines;
    w.samples.clear();
    w.colorCodes.clear();
    w.styleCodes.clear();
    // Sentinel range: an empty log keeps its minimum 1e19 above its maximum -1e19.
    w.minValue = 1e19;
    w.maxValue = -1e19;
    if (IoResult r = readLines(w.logFile, lines); !r) return r;
    int colour = -1, style = -1;
    for (const std::string& line : lines) {
        const arofdouble n = lineNumbers(line);
        if (n.size() < 2) continue;
        double v = n[1];
        // A logarithm needs a positive value; others cannot be shown.
        if (w.isLog && !(v > 0)) continue;
        // Colour and style codes carry forward. A line without them repeats the last codes given,
        // starting from -1.
        if (n.size() > 2) colour = nearestInt(n[2]);
        if (n.size() > 3) style = nearestInt(n[3]);
        w.minValue = std::min(w.minValue, v);
        w.maxValue = std::max(w.maxValue, v);
        if (w.isLog) v = std::log(v);
        w.samples.push_back({n[0], v});
        w.colorCodes.push_back(colour);
        w.styleCodes.push_back(style);
    }
    // The range is gathered in raw values and converted once at the end, so it matches the logged
    // samples: values 10 and 1000 give about 2.30 and 6.91.
    if (w.isLog && !w.samples.empty()) {
        w.minValue = std::log(w.minValue);
        w.maxValue = std::log(w.maxValue);
    }
    return {};
}

IoResult LoadCarotage(const std::string& listFile, std::vector<carotagedata>& wells) {
    std::vector<carotagedata> list;
    if (IoResult r = readCarotageList(listFile, list); !r) return r;
    for (carotagedata& w : list)
        if (IoResult r = readWellLog(w); !r) return r;
    levelWells(list);
    wells = std::move(list);
    return {};
}

void placeWells(std::vector<carotagedata>& wells, const ProfileData& profile, const arofcomplex& blocks,
                const arofcomplex& relief) {
    arofcomplex tops;
    // The fallback tops are each station's first model depth, or its z when the station has no
    // depths.
    for (const StationData& s : profile.stations) tops.push_back({s.x, s.depth.empty() ? s.z : s.depth.front()});
    for (carotagedata& w : wells) {
        w.columnTop = 0.0;
        for (std::size_t i = 0; i < blocks.size() && i < profile.stations.size(); ++i) {
            const complex& b = blocks[i];
            const StationData& s = profile.stations[i];
            // A later block that holds the position overwrites an earlier one. A well in no block,
            // or in a block of a station without depths, keeps 0.
            if (w.position >= b.re && w.position <= b.im && !s.depth.empty()) w.columnTop = s.depth.front();
        }
        w.reliefHeight = relief.size() >= 2 ? polylineAt(relief, w.position) : polylineAt(tops, w.position);
    }
}

void levelWells(std::vector<carotagedata>& wells) {
    for (carotagedata& w : wells) {
        arofdouble values;
        values.reserve(w.samples.size());
        for (const complex& s : w.samples) values.push_back(s.im);
        w.centralValue = CentralValue(values);
    }
    std::map<int, std::pair<double, int>> groups;  // sum and count of central values
    for (const carotagedata& w : wells) {
        // A well without a central value neither counts toward a group mean nor receives one.
        if (w.centralValue == MissingValue) continue;
        auto& g = groups[w.group];
        g.first += w.centralValue;
        ++g.second;
    }
    for (carotagedata& w : wells) {
        // Mode 0 keeps its values; only modes 1 and 2 are shifted.
        if ((w.levelMode != 1 && w.levelMode != 2) || w.centralValue == MissingValue) continue;
        const auto& g = groups[w.group];
        // The shift is the well's central value minus its group's mean. Central values 2 and 4 in
        // one group give a mean of 3, so the wells shift by -1 and +1 and both centre on 3.
        const double shift = w.centralValue - g.first / g.second;
        w.minValue -= shift;
        w.maxValue -= shift;
        for (complex& s : w.samples) s.im -= shift;
    }
}

}  // namespace telvor
