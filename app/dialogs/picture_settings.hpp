#pragma once
// Picture settings of a section saved as a bitmap: at the view's size
// ("Automatic"), or sized so the plot follows a horizontal and a vertical
// scale (1 cm on paper : n m) at a print resolution, with the resolution
// written into the file.

#include <QDialog>
#include <QSize>
#include <QString>

#include "core/graphics/picture_geometry.hpp"
#include "core/util/file_io.hpp"
#include "render/picture_file.hpp"

class QCheckBox;
class QSpinBox;

namespace telvor::app {

struct PictureSettings {
    bool automatic = true;
    int dpi = 100;               // "Print resolution", dots per inch
    int horizontalScale = 50;    // 1 : n
    int verticalScale = 20;
    int fontIncrement = 0;       // "Font size": points added to the picture's text
};

// Points the saved picture's fonts grow by: 0 when automatic, else the
// font size increment.
int fontIncrementOf(const PictureSettings& s);

// The picture's pixel size: the view's size when automatic; otherwise the
// plot's data extent at the scales and resolution plus the view's room
// outside the plot (`plotSize` is the plot inside `viewSize`).
QSize pictureSize(const PictureSettings& s, QSize viewSize, QSize plotSize, const RectF& extent);

// Pixels per metre written into a bitmap for a resolution in dots per inch.
int dotsPerMetre(int dpi);

// Writes a bitmap (BMP or PNG by the extension) with the settings'
// resolution, through a temporary file that replaces the target; `paint`
// draws at the picture's own size (grown fonts are the caller's).
IoResult saveScaledPicture(const QString& fileName, const PictureSettings& s, QSize size,
                           const render::PaintFunction& paint);

// "Picture settings": edits the settings in place on "Ok".
class Tprntset : public QDialog {
    Q_OBJECT
public:
    explicit Tprntset(PictureSettings& settings, QWidget* parent = nullptr);
    QCheckBox* automatic() const { return automatic_; }
    QSpinBox* fontSize() const { return fontSize_; }
    void accept() override;

private:
    PictureSettings& settings_;
    QCheckBox* automatic_;
    QSpinBox* dpi_;
    QSpinBox* horizontal_;
    QSpinBox* vertical_;
    QSpinBox* fontSize_;
};

}  // namespace telvor::app
