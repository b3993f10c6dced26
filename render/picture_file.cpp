/*
 * Paints a caller's drawing callback into an image file whose format comes from the file
 * extension. SVG goes through QSvgGenerator; PNG, BMP and JPEG go through a white RGB32 QImage.
 * Both paths fill white over a rectangle starting at (0,0) with the requested size. Both write
 * through a QSaveFile that is cancelled on any failure after opening and committed only at the
 * end.
 */
#include "render/picture_file.hpp"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>

namespace telvor::render {

IoResult savePicture(const std::string& fileName, QSize size, const PaintFunction& paint) {
    // A zero or negative side fails before any file is opened.
    if (size.width() <= 0 || size.height() <= 0) return IoResult::failure("the picture size must be positive");
    const QString name = QString::fromStdString(fileName);
    const QString ext = QFileInfo(name).suffix().toLower();
    const bool svg = ext == QLatin1String("svg");
    // The upper-cased extension doubles as the Qt image format name, so "map.Jpg" gives "JPG".
    const QByteArray format = ext.toLatin1().toUpper();
    if (!svg && format != "PNG" && format != "BMP" && format != "JPG" && format != "JPEG")
        return IoResult::failure("'" + fileName + "': the picture name must end in .png, .svg, .bmp or .jpg");

    // QSaveFile writes beside the target and renames it over the target on commit.
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly))
        return IoResult::failure("cannot write '" + fileName + "': " + out.errorString().toStdString());
    const QRectF area(0, 0, size.width(), size.height());
    if (svg) {
        QSvgGenerator gen;
        gen.setOutputDevice(&out);
        gen.setSize(size);
        gen.setViewBox(area);
        gen.setResolution(96);
        gen.setTitle(QFileInfo(name).completeBaseName());
        QPainter p;
        if (!p.begin(&gen)) {
            out.cancelWriting();
            return IoResult::failure("cannot start the SVG picture '" + fileName + "'");
        }
        p.fillRect(area, Qt::white);
        paint(p, area);
        p.end();
    } else {
        QImage img(size, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);  // 96 dots per inch
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        QPainter p(&img);
        paint(p, area);
        p.end();
        if (!img.save(&out, format.constData())) {
            out.cancelWriting();
            return IoResult::failure("cannot encode '" + fileName + "'");
        }
    }
    // Commit renames the written temporary file over the target, so an existing file stays
    // untouched until this point.
    if (!out.commit()) return IoResult::failure("cannot write '" + fileName + "': " + out.errorString().toStdString());
    return {};
}

}  // namespace telvor::render
