/*
 * Maps file names and dialog filter positions to open modes and save names. The filter lists and
 * the index checks here must stay in the same order: an open choice is decided by the filter's
 * position, and SaveKind numbers the save filters.
 */
#include "app/shell/file_choices.hpp"

#include <QDir>
#include <QFileInfo>

namespace telvor::app {

namespace {

QString lowerSuffix(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

}  // namespace

QStringList openFilters() {
    return {QStringLiteral("Field data files (*.tvd *.telpr)"), QStringLiteral("Project data files (*.tvx)"),
            QStringLiteral("Model data files (*.tvx)")};
}

QStringList saveFilters() {
    return {QStringLiteral("Project data files (*.tvx)"), QStringLiteral("Field data files (*.tvd)"),
            QStringLiteral("Grid file (*.dat)"), QStringLiteral("Section file (*.sec)"),
            QStringLiteral("Models with depths of investigation, CSV (*.csv)"),
            QStringLiteral("Model section for ParaView, VTK (*.vtk)")};
}

std::optional<OpenMode> openModeForChoice(const QString& fileName, int filterIndex) {
    const QString ext = lowerSuffix(fileName);
    if (ext == "tvd" || ext == "telpr") return OpenMode::FieldData;
    // Indexes 1 and 2 are the project and model filters of openFilters. A .tvx picked under the
    // field data filter (0) gives no mode.
    if (ext == "tvx" && filterIndex == 1) return OpenMode::ProjectModel;
    if (ext == "tvx" && filterIndex == 2) return OpenMode::ModelOnly;
    return std::nullopt;
}

std::optional<OpenMode> openModeForStart(const QString& fileName) {
    const QString ext = lowerSuffix(fileName);
    if (ext == "tvd") return OpenMode::FieldData;
    if (ext == "tvx") return OpenMode::ProjectModel;
    return std::nullopt;
}

std::optional<OpenMode> openModeForRecent(const QString& fileName) {
    // Only the recent list accepts .telpr; everything else follows the command-line rules.
    if (lowerSuffix(fileName) == "telpr") return OpenMode::FieldData;
    return openModeForStart(fileName);
}

QString offeredSaveName(const QString& fileName) {
    if (fileName.isEmpty()) return {};
    const QFileInfo info(fileName);
    // For example, "/d/x.y/line.1.tvd" gives "/d/x.y/line"; only the file name is cut.
    return QDir(info.path()).filePath(info.fileName().section('.', 0, 0));
}

QString withExtension(const QString& fileName, const QString& extension) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // For example, "a/b.c.tvd" with ".tvx" gives "a/b.c.tvx", and "a/b" gives "a/b.tvx". QFileInfo
    // takes the suffix from the file name only, so a point in a folder name is never taken for
    // one.
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return stem + extension;
}

}  // namespace telvor::app
