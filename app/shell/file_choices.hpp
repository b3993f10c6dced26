#pragma once
// What the file dialogs, the recent files and the command line decide about a
// file name: the open mode, the save kind, the offered name.

#include <optional>

#include <QString>
#include <QStringList>

#include "core/data/profile_file.hpp"

namespace telvor::app {

// Filters of the open dialog, in their order: field data, project data, model data.
QStringList openFilters();
// Filters of the save dialog, in their order; SaveKind numbers them.
QStringList saveFilters();

enum class SaveKind { Project = 0, FieldData = 1, Grid = 2, Section = 3, ModelsCsv = 4, ModelsVtk = 5 };

// The open mode for a file picked under filter `filterIndex`: ".tvd" and
// ".telpr" open as field data whatever the filter; ".tvx" as project data
// under the second filter, as model data under the third, and not at all
// under the first. Nothing else opens.
std::optional<OpenMode> openModeForChoice(const QString& fileName, int filterIndex);

// A file named on the command line or chosen from the recent files: ".tvd"
// as field data, ".tvx" as project data; nothing else.
std::optional<OpenMode> openModeForStart(const QString& fileName);
// The recent list also holds imported projects (".telpr"), opened as field data.
std::optional<OpenMode> openModeForRecent(const QString& fileName);

// The name a save dialog offers: the file's name cut before its first point,
// in its folder. Points in folder names stay.
QString offeredSaveName(const QString& fileName);

// `fileName` with its last extension replaced by (or given) `extension` (".tvx").
QString withExtension(const QString& fileName, const QString& extension);

}  // namespace telvor::app
