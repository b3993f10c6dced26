#pragma once
// A model section picture kept between edits. The whole picture is painted
// once; every station's blocks, borders and labels (and the triangles or
// quadrilaterals of the interpolated modes) are kept with the pixels they
// cover, so after one station's model changed only the part of the plot that
// station can touch is cleared and painted again, in the order the whole
// picture is painted, from the kept geometry of everything that reaches into it.

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>

#include "core/data/profile.hpp"
#include "render/section_pictures.hpp"

namespace telvor::render {

class ModelSectionCanvas {
public:
    ModelSectionCanvas();
    ~ModelSectionCanvas();
    ModelSectionCanvas(const ModelSectionCanvas&) = delete;
    ModelSectionCanvas& operator=(const ModelSectionCanvas&) = delete;

    // The whole section into `area` of `image`, which is filled white first;
    // the same picture as paintModelSection on an antialiasing painter.
    std::string paint(QImage& image, const QRectF& area, const ProfileData& profile, ModelSectionRequest& request);

    // After models changed: finds the stations whose model differs from the
    // one painted and paints again only the part of the plot they affect.
    // Returns false, leaving `image` alone, when the whole picture must be
    // painted instead: nothing is kept, or the image, the area, the options,
    // the stations shown, the depth range, the level scale or the wells'
    // placement differ from those of the kept picture.
    bool update(QImage& image, const QRectF& area, const ProfileData& profile, ModelSectionRequest& request);

    // Pixel rectangles the last update painted (empty after a whole paint).
    const std::vector<QRect>& lastRepaint() const { return repainted_; }

    void clear();

    struct Frame;

private:
    std::unique_ptr<Frame> frame_;
    std::vector<QRect> repainted_;
};

}  // namespace telvor::render
