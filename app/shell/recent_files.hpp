#pragma once
// The user's own settings outside the settings file (the recent files), and
// the list of the last opened files kept there.

#include <memory>

#include <QSettings>
#include <QStringList>

namespace telvor::app {

// Names an INI file to use for the user settings instead of the native store
// (tests, scripts).
inline constexpr char UserSettingsVariable[] = "TELVOR1D_USER_SETTINGS";

// $TELVOR1D_USER_SETTINGS when set, else the native user settings of
// "Telvor1d".
std::unique_ptr<QSettings> userSettings();

// Forgets every user setting ("Default").
void clearUserSettings();

// The last opened files, newest first, at most Capacity of them.
class RecentFiles {
public:
    static constexpr int Capacity = 6;

    QStringList files() const;
    // Puts `fileName` first, dropping an older entry of the same file.
    void add(const QString& fileName);
    void remove(const QString& fileName);
};

}  // namespace telvor::app
