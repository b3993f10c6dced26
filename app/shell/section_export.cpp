/*
 * Saves a model section as an SVG picture plus a ".sec" file that names the picture and gives the
 * drawn extents. A profile without a section writes nothing. The ".sec" file is written only after
 * the picture was saved.
 */
#include "app/shell/section_export.hpp"

#include <QFileInfo>

#include "core/graphics/model_section.hpp"
#include "core/graphics/section_file.hpp"
#include "render/picture_file.hpp"

namespace telvor::app {

IoResult exportModelSection(const QString& stem, const ProfileData& profile, render::ModelSectionRequest request,
                            QSize size) {
    ModelSection m;
    m.Parameter = request.parameter;
    m.SetStations(profile);
    if (!m.HasSection) return IoResult::failure("the profile has no model section to save");
    const QString picture = stem + ".svg";
    const IoResult r = render::savePicture(picture.toStdString(), size, [&](QPainter& painter, const QRectF& area) {
        render::paintModelSection(painter, area, profile, request);
    });
    if (!r) return r;
    const RectF& x = request.shown;  // the extent drawn, the wells included
    // The ".sec" file names the picture by its file name alone, without a directory.
    return writeSectionFile((stem + ".sec").toStdString(), QFileInfo(picture).fileName().toStdString(), x.left,
                            x.top, x.right, x.bottom);
}

}  // namespace telvor::app
