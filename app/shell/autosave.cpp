#include "app/shell/autosave.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/data/model_file.hpp"

namespace telvor::app {

namespace {

QString autosaveName(const QString& fieldDataFile, const char* extension) {
    const QFileInfo info(fieldDataFile);
    return QDir(info.path()).filePath(info.fileName().section('.', 0, 0) + "Temp" + extension);
}

}  // namespace

QString autosaveModelName(const QString& fieldDataFile) { return autosaveName(fieldDataFile, ".tvx"); }

QString autosaveDataName(const QString& fieldDataFile) { return autosaveName(fieldDataFile, ".tvd"); }

IoResult writeAutosave(const ProfileData& profile) {
    if (profile.fileName.empty()) return IoResult::failure("the profile has no field data file name");
    const QString original = QString::fromStdString(profile.fileName);
    // The model file names the field data it goes with; the copy names the
    // autosaved data, so the writer rewrites that one and not the user's.
    ProfileData copy = profile;
    copy.fileName = autosaveDataName(original).toStdString();
    return writeModelFile(autosaveModelName(original).toStdString(), copy);
}

QString fieldDataFileOf(const QString& openedFile) {
    if (QFileInfo(openedFile).suffix().toLower() != "tvx") return openedFile;
    QFile f(openedFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString first = QString::fromLocal8Bit(f.readLine(4096)).trimmed();
    if (first.isEmpty()) return {};
    // A model file that moved finds its data beside itself, as the reader does.
    if (QFileInfo::exists(first)) return first;
    return QFileInfo(openedFile).dir().filePath(QFileInfo(first).fileName());
}

QString recoveryCandidate(const QString& openedFile) {
    const QString data = fieldDataFileOf(openedFile);
    if (data.isEmpty()) return {};
    const QString candidate = autosaveModelName(data);
    const QFileInfo saved(candidate);
    if (!saved.isFile() || QFileInfo(candidate) == QFileInfo(openedFile)) return {};
    if (saved.lastModified() <= QFileInfo(openedFile).lastModified()) return {};
    return candidate;
}

}  // namespace telvor::app
