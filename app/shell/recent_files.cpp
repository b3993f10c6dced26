/*
 * Keeps the recent files as one string list under a single key of the user settings. The list is
 * read again on every call and written back with sync() after each change. userSettings() opens an
 * INI file when the environment variable names one, and the native store otherwise.
 */
#include "app/shell/recent_files.hpp"

#include <QFileInfo>

namespace telvor::app {

namespace {

constexpr char RecentKey[] = "RecentFiles";

void store(const QStringList& list) {
    auto s = userSettings();
    s->setValue(RecentKey, list);
    s->sync();
}

}  // namespace

std::unique_ptr<QSettings> userSettings() {
    const QString named = qEnvironmentVariable(UserSettingsVariable);
    if (!named.isEmpty()) return std::make_unique<QSettings>(named, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Telvor1d"), QStringLiteral("Telvor1d"));
}

void clearUserSettings() {
    auto s = userSettings();
    s->clear();
    s->sync();
}

QStringList RecentFiles::files() const {
    QStringList list = userSettings()->value(RecentKey).toStringList();
    // Empty entries are dropped and the list is cut to Capacity, so a hand-edited store still
    // yields at most six names.
    list.removeAll(QString());
    while (list.size() > Capacity) list.removeLast();
    return list;
}

void RecentFiles::add(const QString& fileName) {
    // The absolute path makes a relative and an absolute name of the same file match when the
    // older entry is removed.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList list = files();
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > Capacity) list.removeLast();
    store(list);
}

void RecentFiles::remove(const QString& fileName) {
    QStringList list = files();
    list.removeAll(QFileInfo(fileName).absoluteFilePath());
    store(list);
}

}  // namespace telvor::app
