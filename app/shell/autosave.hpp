#pragma once
// Autosave beside the user's files, never over them: the model file goes to
// "<name>Temp.tvx" and the field data it refers to to "<name>Temp.tvd", so a
// bad edit or a deleted frequency never overwrites the raw data. Only an
// explicit "Save data" as project rewrites the opened field data file.

#include <QString>

#include "core/data/profile.hpp"
#include "core/util/file_io.hpp"

namespace telvor::app {

// "<folder>/<name>Temp.tvx" for the field data file "<folder>/<name>.<...>".
QString autosaveModelName(const QString& fieldDataFile);
// "<folder>/<name>Temp.tvd", the field data the autosaved model refers to.
QString autosaveDataName(const QString& fieldDataFile);

// Writes the autosave pair of the profile; the profile and its files stay as
// they are.
IoResult writeAutosave(const ProfileData& profile);

// The field data file a profile file stands for: the file itself for field
// data, the file named on the first line of a model file.
QString fieldDataFileOf(const QString& openedFile);

// The autosaved model file to offer instead of `openedFile`, when one exists
// that is newer than the file; empty otherwise.
QString recoveryCandidate(const QString& openedFile);

}  // namespace telvor::app
