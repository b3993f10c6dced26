#pragma once
// "Section file" of the save dialog: the picture of a model section with the
// ".sec" file that gives its extents.

#include <QSize>
#include <QString>

#include "core/util/file_io.hpp"
#include "render/section_pictures.hpp"

namespace telvor::app {

// Writes "<stem>.svg" and "<stem>.sec" for the section `request` draws.
IoResult exportModelSection(const QString& stem, const ProfileData& profile, render::ModelSectionRequest request,
                            QSize size);

}  // namespace telvor::app
