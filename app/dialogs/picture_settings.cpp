/*
 * Turns picture settings into a bitmap's pixel size and resolution, writes that bitmap, and edits
 * the settings in a dialog. pictureSize gives the size the caller paints at. saveScaledPicture
 * renders and stores the picture with the dots per metre from dotsPerMetre. Tprntset changes the
 * settings only when it is accepted.
 */
#include "app/dialogs/picture_settings.hpp"

#include <cmath>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSpinBox>


namespace telvor::app {

int fontIncrementOf(const PictureSettings& s) { return s.automatic ? 0 : s.fontIncrement; }

QSize pictureSize(const PictureSettings& s, QSize viewSize, QSize plotSize, const RectF& extent) {
    if (s.automatic) return viewSize;
    // Example: at 100 dpi and scale 1:50, an extent 1000 m wide gives 1000 / 50 = 20 cm, and at
    // 100 / 2.54 ≈ 39.37 dots per cm that is about 787 pixels before the room outside the plot is
    // added.
    const double dotsPerCm = s.dpi / 2.54;
    // abs keeps reversed extents positive, and max(1, ...) stops a zero scale from dividing by
    // zero.
    const double w = std::abs(extent.width()) / std::max(1, s.horizontalScale) * dotsPerCm;
    const double h = std::abs(extent.height()) / std::max(1, s.verticalScale) * dotsPerCm;
    // Bounded so a careless scale never asks for a gigantic bitmap.
    const int roomX = viewSize.width() - plotSize.width();
    const int roomY = viewSize.height() - plotSize.height();
    const int width = static_cast<int>(std::min(20000.0, std::round(w))) + roomX;
    const int height = static_cast<int>(std::min(20000.0, std::round(h))) + roomY;
    // The floor of 1 keeps the image valid when the extent is empty and there is no room around
    // the plot.
    return {std::max(1, width), std::max(1, height)};
}

// A metre holds 39.37007874 inches, so 100 dpi becomes 3937 pixels per metre.
int dotsPerMetre(int dpi) { return static_cast<int>(std::lround(dpi * 39.37007874)); }

IoResult saveScaledPicture(const QString& fileName, const PictureSettings& s, QSize size,
                           const render::PaintFunction& paint) {
    // Any suffix other than png, including none, gives BMP.
    const QByteArray format = QFileInfo(fileName).suffix().toLower() == "png" ? "PNG" : "BMP";
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(dotsPerMetre(s.dpi));
    image.setDotsPerMeterY(dotsPerMetre(s.dpi));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, QRectF(0, 0, size.width(), size.height()));
    }
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return IoResult::failure("cannot write '" + fileName.toStdString() + "': " + out.errorString().toStdString());
    if (!image.save(&out, format.constData())) {
        // Discards the temporary file, so a failed encoding leaves the existing target as it was.
        out.cancelWriting();
        return IoResult::failure("cannot encode '" + fileName.toStdString() + "'");
    }
    if (!out.commit())
        return IoResult::failure("cannot write '" + fileName.toStdString() + "': " + out.errorString().toStdString());
    return {};
}

Tprntset::Tprntset(PictureSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setWindowTitle(tr("Picture settings"));
    auto* form = new QFormLayout(this);
    automatic_ = new QCheckBox(tr("Automatic"), this);
    automatic_->setChecked(settings.automatic);
    // Each spin box's range clamps the stored value it starts from.
    auto spin = [this](int lo, int hi, int value) {
        auto* s = new QSpinBox(this);
        s->setRange(lo, hi);
        s->setValue(value);
        return s;
    };
    dpi_ = spin(10, 1200, settings.dpi);
    horizontal_ = spin(1, 100000, settings.horizontalScale);
    vertical_ = spin(1, 100000, settings.verticalScale);
    fontSize_ = spin(-4, 40, settings.fontIncrement);
    form->addRow(automatic_);
    form->addRow(tr("Print resolution"), dpi_);
    form->addRow(tr("Horizontal scale 1:"), horizontal_);
    form->addRow(tr("Vertical scale 1:"), vertical_);
    form->addRow(tr("Font size"), fontSize_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    auto enable = [this](bool automatic) {
        for (QSpinBox* s : {dpi_, horizontal_, vertical_, fontSize_}) s->setEnabled(!automatic);
    };
    connect(automatic_, &QCheckBox::toggled, this, enable);
    // This is called once by hand because setChecked above ran before the connection existed, so
    // nothing reached this function.
    enable(settings.automatic);
}

// Cancel goes to reject, so only this path writes the controls back into the settings.
void Tprntset::accept() {
    settings_.automatic = automatic_->isChecked();
    settings_.dpi = dpi_->value();
    settings_.horizontalScale = horizontal_->value();
    settings_.verticalScale = vertical_->value();
    settings_.fontIncrement = fontSize_->value();
    QDialog::accept();
}

}  // namespace telvor::app
