#pragma once
// The field data file (.tvd): reader, the two writers, and the profile set-up
// that every loader runs after reading.

#include <array>
#include <string>

#include "core/data/profile.hpp"
#include "core/data/read_warnings.hpp"
#include "core/util/file_io.hpp"

namespace telvor {

// Reads a field data file. `out` is replaced only when the read succeeds, so a
// bad file never touches the open profile. Does not run the set-up. What was
// read past (a block without "}", values missing or not numbers) is added to
// `warnings`.
IoResult readFieldData(const std::string& fileName, ProfileData& out, ReadWarnings* warnings = nullptr);

// Observed data as they stand: periods untagged, kinds 1 and 2 of row 0.
std::string observedDataText(const ProfileData& p);
IoResult writeObservedData(const std::string& fileName, const ProfileData& p);

// The model response as field data: "fr" frequencies and the calculated
// components wherever the observed value of that kind is present.
std::string modelResponseText(const ProfileData& p, const std::array<int, 3>& abscissaKind = {0, 0, 0});
IoResult writeModelResponse(const std::string& fileName, const ProfileData& p,
                            const std::array<int, 3>& abscissaKind = {0, 0, 0});

// The significant form with at least `extraDigits` extra digits and as many
// more as `value` needs to read back exactly.
std::string exactNumberText(int extraDigits, double value);

// A station's elevation (the profile's highest point less its depth) in the
// fewest digits that give the same depth back.
std::string elevationText(const ProfileData& p, const StationData& s);

// The frequency of a stored period (a square root of the period) in the
// fewest digits that give the same period back: what the user gave.
double frequencyOfPeriod(double period);

// Sorts stations and periods (carrying every per-frequency row), sets
// presence flags, pseudo-depths and the relief. The forward model and the
// observed apparent resistivity follow in the open step.
void setupProfile(ProfileData& p);

}  // namespace telvor
