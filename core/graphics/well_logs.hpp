#pragma once
// Well logs over the model section: the ".crt" list, the well-log files it
// names, placement of the wells along the profile and levelling within groups.

#include <string>
#include <vector>

#include "core/data/profile.hpp"
#include "core/util/file_io.hpp"
#include "core/util/types.hpp"

namespace telvor {

struct carotagedata {
    std::string logFile;
    int displayKind = 0;  // 0 curve, 1..3 strip; others draw nothing
    int isLog = 0;        // non-zero: values are shown as natural logarithms
    double position = 0.0;
    double columnTop = 0.0;
    double reliefHeight = 0.0;
    double stripLeft = 0.0, stripRight = 0.0;
    double halfWidth = 0.0;  // percent of the shown horizontal range
    arofcomplex samples;     // (depth, value)
    arofint colorCodes, styleCodes;
    double minValue = 1e19, maxValue = -1e19;
    std::string caption;
    int levelMode = 0;  // 0 common range, 1 common range and shift, 2 shift
    int group = 0;
    int curveColor = 0;
    double centralValue = 0.0;
};

// Reads the list: groups of path, caption and a number line (position,
// half width, kind, level mode, group, colour [, isLog]). Groups whose file
// does not exist are skipped; a relative path is taken from the list's
// folder. A number line with fewer than six numbers fails the whole list,
// and `wells` is left as it was.
IoResult readCarotageList(const std::string& listFile, std::vector<carotagedata>& wells);

// Samples and codes of one well from its file.
IoResult readWellLog(carotagedata& well);

// Loads the list and every well-log file, then levels the wells.
IoResult LoadCarotage(const std::string& listFile, std::vector<carotagedata>& wells);

// Column top and relief height at each well (relief: (position, depth of the
// ground) points; fewer than 2 use the stations' model tops).
void placeWells(std::vector<carotagedata>& wells, const ProfileData& profile, const arofcomplex& blocks,
                const arofcomplex& relief = {});

// Central values and the level shift within groups.
void levelWells(std::vector<carotagedata>& wells);

}  // namespace telvor
