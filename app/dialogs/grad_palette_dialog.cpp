/*
 * Tgradfrmsetup edits a TGradPalette in place through four key buttons. Each button asks chooser_
 * for a colour, writes it into the palette at once and calls showKeys. showKeys repaints the
 * button borders and the PaletteStrip, which reads the same palette. The default chooser is
 * QColorDialog, and setColourChooser replaces it.
 */
#include "app/dialogs/grad_palette_dialog.hpp"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/paint_helpers.hpp"

namespace telvor::app {

namespace {

// Red goes in the low byte and blue in bits 16 to 23: red 0x12, green 0x34 and blue 0x56 give
// 0x563412.
int toBgr(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }

}  // namespace

// The strip holds the palette by reference, so it must not outlive it.
PaletteStrip::PaletteStrip(const TGradPalette& palette, QWidget* parent) : QWidget(parent), palette_(palette) {
    setMinimumSize(200, 24);
}

void PaletteStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width();
    // One vertical line is drawn per pixel column, coloured by stripColour for column i of w.
    for (int i = 0; i < w; ++i) {
        p.setPen(render::toQColor(palette_.stripColour(i, w)));
        p.drawLine(i, 0, i, height() - 1);
    }
}

Tgradfrmsetup::Tgradfrmsetup(TGradPalette& palette, QWidget* parent) : QDialog(parent), palette_(palette) {
    setWindowTitle(tr("Gradational palette"));
    chooser_ = [this](QColor current) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, this);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    auto* layout = new QVBoxLayout(this);
    const QString captions[] = {tr("  Min color"), tr("  1/3 color"), tr("  2/3 color"), tr("  Max color")};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QPushButton(captions[k], this);
        buttons_[static_cast<std::size_t>(k)] = b;
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, k] {
            const std::optional<QColor> c =
                chooser_(render::toQColor(palette_.keys()[static_cast<std::size_t>(k)]));
            if (!c) return;
            palette_.setKey(k, toBgr(*c));  // applied at once
            showKeys();
        });
    }
    strip_ = new PaletteStrip(palette_, this);
    layout->addWidget(strip_);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button sends rejected, which is mapped to accept; every edit has already gone into
    // the palette, so there is nothing to undo.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(close);
    showKeys();
}

void Tgradfrmsetup::showKeys() {
    for (int k = 0; k < 4; ++k) {
        const QColor c = render::toQColor(palette_.keys()[static_cast<std::size_t>(k)]);
        buttons_[static_cast<std::size_t>(k)]->setStyleSheet(
            QStringLiteral("text-align: left; border-left: 16px solid %1;").arg(c.name()));
    }
    strip_->update();
}

}  // namespace telvor::app
