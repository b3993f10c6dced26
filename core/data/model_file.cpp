#include "core/data/model_file.hpp"

#include <cmath>
#include <filesystem>

#include "core/data/field_data.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace fs = std::filesystem;

namespace {

// Extra digits of model values: with none, a thin layer of 0.15 m came back
// as 0.2 and a saved inversion reopened with several times its model error.
constexpr int ModelDigits = 6;

// The file name part of a path written on any platform.
std::string baseName(const std::string& path) {
    // Both separators are searched, so a name written on another platform splits too:
    // "C:\\data\\a.tvd" gives "a.tvd" even where backslash is no path separator; a name ending in
    // a separator gives "".
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A relative path belongs to the model file's folder before the working
// directory: a model file names its data by a path of its own.
std::string locateFieldData(const std::string& named, const std::string& modelFile) {
    // The error code keeps the existence tests from throwing; a failed test counts as not found.
    std::error_code ec;
    const fs::path folder = fs::path(modelFile).parent_path();
    // Example: model file /p/m.tvx naming "d/a.tvd" first tries /p/d/a.tvd.
    if (!named.empty() && fs::path(named).is_relative() && !folder.empty()) {
        const fs::path own = folder / named;
        if (fs::is_regular_file(own, ec)) return own.string();
    }
    // An absolute name, or a relative one taken from the working directory.
    if (!named.empty() && fs::is_regular_file(named, ec)) return named;
    // Last resort for moved data: /old/x/a.tvd named from /p/m.tvx is looked for as /p/a.tvd.
    const std::string base = baseName(named);
    // An empty result makes the caller report the data file as not found.
    if (base.empty()) return {};
    const fs::path beside = folder / base;
    if (fs::is_regular_file(beside, ec)) return beside.string();
    return {};
}

// Only the MissingValue marker counts as absent; an empty list passes.
bool allPresent(const arofdouble& a) {
    for (double v : a)
        if (v == MissingValue) return false;
    return true;
}

// Reads the sixteen model lines of one station; false with a reason on a
// model that does not hang together.
bool readStationModel(LineCursor& c, StationData& s, std::string& why) {
    std::string line;
    auto nextLine = [&]() {
        if (c.next(line)) return true;
        why = "the file ends inside the model of station '" + s.name + "'";
        return false;
    };
    // Filled on a copy, so `s` keeps its old model when any line is missing or the model is
    // incomplete.
    StationData m = s;
    // Four lines per layer parameter (values, limits, bounds, fixed flags), so 8 here, then 4 for
    // thickness and 4 for depth: the sixteen lines.
    for (int k = 0; k < ParamKindCount; ++k) {
        if (!nextLine()) return false;
        m.params[k] = lineNumbers(line);
        if (!nextLine()) return false;
        m.limits[k] = linePairs(line);
        if (!nextLine()) return false;
        m.bounds[k] = linePairs(line);
        if (!nextLine()) return false;
        m.fixed[k] = lineBooleans(line);
    }
    if (!nextLine()) return false;
    m.thick = lineNumbers(line);
    if (!nextLine()) return false;
    m.thickLimits = linePairs(line);
    if (!nextLine()) return false;
    m.thickBounds = linePairs(line);
    if (!nextLine()) return false;
    m.thickFixed = lineBooleans(line);
    // The depth value line is read past; only its attribute lines are kept.
    if (!nextLine()) return false;  // depths are derived from the thicknesses
    if (!nextLine()) return false;
    m.depthLimits = linePairs(line);
    if (!nextLine()) return false;
    m.depthBounds = linePairs(line);
    if (!nextLine()) return false;
    m.depthFixed = lineBooleans(line);

    // The resistivity list sets the layer count n; permittivities need n and thicknesses n-1, e.g.
    // 3 layers need 2 thicknesses, all present.
    const std::size_t n = m.params[0].size();
    if (n == 0 || m.params[1].size() != n || m.thick.size() != n - 1 || !allPresent(m.params[0]) ||
        !allPresent(m.params[1]) || !allPresent(m.thick)) {
        why = "the model of station '" + s.name + "' is incomplete";
        return false;
    }
    // Attribute lists follow the length of their value list.
    for (int k = 0; k < ParamKindCount; ++k) {
        // Short attribute lines are padded (default pairs, false flags) and long ones cut, so each
        // attribute list matches its value list whatever the file held.
        m.limits[k].resize(n);
        m.bounds[k].resize(n);
        m.fixed[k].resize(n, false);
    }
    m.thickLimits.resize(n - 1);
    m.thickBounds.resize(n - 1);
    m.thickFixed.resize(n - 1, false);
    m.depthLimits.resize(n);
    m.depthBounds.resize(n);
    m.depthFixed.resize(n, false);
    // Depths come from z and the thicknesses read.
    DepthsFromThicknesses(m);
    // An empty last model differs from the new one, so the response counts as stale.
    m.lastParams = {};
    m.lastThick.clear();
    s = std::move(m);
    return true;
}

}  // namespace

IoResult readModelFile(const std::string& fileName, ProfileData& profile, ModelFileKind kind,
                       ReadWarnings* warnings) {
    std::vector<std::string> lines;
    if (IoResult r = readLines(fileName, lines); !r) return r;
    LineCursor c(lines);
    std::string line;
    if (!c.next(line)) return IoResult::failure("the model file is empty");
    const std::string named = trimmed(line);

    ProfileData p;
    // The data file is read into a fresh profile; in the other case the loaded profile is copied,
    // so a failure further on leaves the caller's profile untouched.
    if (profile.stations.empty() || kind == ModelFileKind::ProjectData) {
        const std::string dataFile = locateFieldData(named, fileName);
        if (dataFile.empty())
            return IoResult::failure("the field data file '" + named +
                                     "' was found neither where it was nor beside the model file");
        ReadWarnings dataWarnings;
        if (IoResult r = readFieldData(dataFile, p, &dataWarnings); !r)
            return IoResult::failure("field data file '" + dataFile + "': " + r.reason);
        setupProfile(p);
        // Data warnings are passed on only after the data file read without failure.
        if (warnings) warnings->insert(warnings->end(), dataWarnings.begin(), dataWarnings.end());
    } else {
        p = profile;
    }

    if (!c.next(line)) return IoResult::failure("no station count on line 2");
    const arofdouble count = lineNumbers(line);
    // Fewer blocks than stations fail; surplus blocks are never read.
    if (count.empty() || count[0] < static_cast<double>(p.stations.size()))
        return IoResult::failure("the model file holds fewer stations than the profile (" +
                                 std::to_string(p.stations.size()) + ")");

    for (StationData& s : p.stations) {
        // Lines before the opening brace are skipped.
        do {
            if (!c.next(line))
                return IoResult::failure("the model file ends before the model of station '" + s.name + "'");
        } while (line.find('{') == std::string::npos);
        // This line is the station name; it is not compared, so blocks go to stations by order
        // alone.
        if (!c.next(line)) return IoResult::failure("the model file ends after '{'");
        std::string why;
        if (!readStationModel(c, s, why)) return IoResult::failure(why);
        // `line` still holds the name line here; the loop skips to the closing brace, and running
        // out of lines only ends the loop, leaving any later station to report the missing block.
        while (line.find('}') == std::string::npos)
            if (!c.next(line)) break;
    }
    profile = std::move(p);
    return {};
}

std::string modelFileText(const ProfileData& profile) {
    std::error_code ec;
    const fs::path abs = profile.fileName.empty() ? fs::path() : fs::absolute(profile.fileName, ec);
    std::string out = (ec ? profile.fileName : abs.string()) + '\n';
    out += std::to_string(profile.stations.size()) + '\n';
    for (const StationData& s : profile.stations) {
        out += "{\n" + s.name + '\n';
        for (int k = 0; k < ParamKindCount; ++k) {
            out += joinNumbers(s.params[k], "", ModelDigits, true) + '\n';
            out += joinPairs(s.limits[k], "", ModelDigits, true) + '\n';
            out += joinPairs(s.bounds[k], "", ModelDigits, true) + '\n';
            out += joinBooleans(s.fixed[k], "") + '\n';
        }
        out += joinNumbers(s.thick, "", ModelDigits, true) + '\n';
        out += joinPairs(s.thickLimits, "", ModelDigits, true) + '\n';
        out += joinPairs(s.thickBounds, "", ModelDigits, true) + '\n';
        out += joinBooleans(s.thickFixed, "") + '\n';
        // Depths are written although the reader recomputes them from the thicknesses.
        out += joinNumbers(s.depth, "", ModelDigits, true) + '\n';
        out += joinPairs(s.depthLimits, "", ModelDigits, true) + '\n';
        out += joinPairs(s.depthBounds, "", ModelDigits, true) + '\n';
        out += joinBooleans(s.depthFixed, "") + '\n';
        out += "}\n";
    }
    return out;
}

IoResult writeModelFile(const std::string& fileName, const ProfileData& profile) {
    if (profile.fileName.empty()) return IoResult::failure("the profile has no field data file name");
    if (IoResult r = writeObservedData(profile.fileName, profile); !r) return r;
    return writeFileAtomically(fileName, modelFileText(profile));
}

}  // namespace telvor
