#pragma once
// The settings file: an INI file whose section "Telvor1dparam" holds the
// settings record. Other sections of the same file (window arrangements,
// plot options) belong to their owners and are kept as they are.

#include <QString>

#include "core/data/read_warnings.hpp"
#include "core/util/file_io.hpp"
#include "settings/settings_record.hpp"

namespace telvor {

// Names the settings file to use instead of the usual place (tests, scripts).
inline constexpr char SettingsPathVariable[] = "TELVOR1D_SETTINGS";

// $TELVOR1D_SETTINGS when set; else "<program>.in" beside the executable when
// that folder is writable (portable use); else "telvor1d.in" in the user's
// config folder. The place beside the executable needs a QCoreApplication.
QString settingsFilePath();

// Every key is read with its built-in value as default: a missing file, a
// missing key or a value that is not valid for its key leaves that default.
Settings loadSettings(const QString& fileName);
Settings loadSettings();
// As above; what was wrong in the file (lines that are not "key=value",
// no settings section, values refused for their key) goes to `warnings`.
Settings loadSettings(const QString& fileName, ReadWarnings* warnings);

// Writes every key, creating the file and its folder when needed. The file
// is replaced whole, so a failed save leaves the previous file untouched.
IoResult saveSettings(const Settings& settings, const QString& fileName);
IoResult saveSettings(const Settings& settings);

}  // namespace telvor
