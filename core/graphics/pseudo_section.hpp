#pragma once
// Filling the contour engine from the observed data of a profile, and the
// pseudo-section's XYZ export.

#include <array>
#include <string>

#include "core/data/profile.hpp"
#include "core/graphics/contour_engine.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

// Station and abscissa steps that keep a large profile near 67 x 15 points.
struct ThinningSteps {
    int station = 1;
    int abscissa = 1;
};
ThinningSteps thinningSteps(int stations, int abscissas);

// A station marker's label: the name cut to its first five characters
// (UTF-8 code points, so a Cyrillic name is never cut inside a letter).
std::string stationMarkLabel(const std::string& name, std::size_t characters = 5);

// Scale kind of a data kind: 0 logarithmic (apparent resistivity), 1 linear.
inline int DataScaleKind(int kind) { return kind == 0 ? 0 : 1; }

struct PseudoSectionFill {
    bool filled = false;  // at least two stations gave values: triangulated with levels
    int DataKind = -1;
    int AbscissaIndex = 0;
    int AbscissaChoice = 0;
    // One (position, smallest abscissa) per station with values, and that station's index.
    arofcomplex StationMarks;
    arofint markStations;
};

// Adds the observed values of `kind` to the (cleared) engine with the
// thinning of large profiles, then triangulates and builds the levels.
// `abscissaKind` is the per-kind choice of abscissa (0 periods, 1 second
// abscissa, 2 a table over both).
PseudoSectionFill FillFromProfile(ContourEngine& engine, const ProfileData& profile, int kind, int index,
                                  int choice, const std::array<int, 3>& abscissaKind = {0, 0, 0});

// Header and one line per point: x, -10^y, -y, z and (kinds on a log scale) log10 z.
std::string xyzExportText(const ContourEngine& engine, int kind);
IoResult writeXyzFile(const std::string& fileName, const ContourEngine& engine, int kind);

}  // namespace telvor
