/*
 * Edits a copy of the table colours. Each colour button opens a colour dialog on its field through
 * colourOf, the sample button opens a font dialog, and the spin box sets the cell height as it
 * changes. The colour, font and Default actions refresh the controls through showValues. Only Ok
 * copies the edited set into the caller's colours and accepts; any other way of closing drops the
 * edits.
 */
#include "app/dialogs/table_colors_dialog.hpp"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace telvor::app {

namespace {
QIcon swatch(const QColor& c) {
    // A 16 by 16 pixmap filled with the colour serves as the button's icon.
    QPixmap pm(16, 16);
    pm.fill(c);
    return QIcon(pm);
}
}  // namespace

TtblcolSetfrm::TtblcolSetfrm(Ttablecolors& colors, QWidget* parent)
    : QDialog(parent), colors_(colors), edited_(colors) {
    setWindowTitle(tr("Table colors"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const QString captions[] = {tr(" Lock"), tr(" Range"), tr(" Free"), tr(" Min"), tr(" Max"), tr(" Active")};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(captions[i], this);
        connect(b, &QPushButton::clicked, this, [this, i] {
            QColorDialog d(colourOf(i), this);
            d.setOption(QColorDialog::DontUseNativeDialog);
            d.setWindowTitle(tr("Table colors"));
            // A cancelled dialog or an invalid colour leaves the field as it was.
            if (d.exec() != QDialog::Accepted || !d.selectedColor().isValid()) return;
            colourOf(i) = d.selectedColor();
            showValues();
        });
        // The buttons sit in three rows of two: Lock and Range, Free and Min, Max and Active.
        grid->addWidget(b, i / 2, i % 2);
        colourButtons_[static_cast<std::size_t>(i)] = b;
    }
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(tr(" Font"), this));
    sample_ = new QPushButton(QStringLiteral("ABC"), this);
    connect(sample_, &QPushButton::clicked, this, [this] {
        QFontDialog d(edited_.font, this);
        d.setOption(QFontDialog::DontUseNativeDialog);
        if (d.exec() != QDialog::Accepted) return;
        edited_.font = d.selectedFont();
        showValues();
    });
    fontRow->addWidget(sample_);
    layout->addLayout(fontRow);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(new QLabel(tr(" Cell height"), this));
    height_ = new QSpinBox(this);
    height_->setRange(5, 50);
    heightRow->addWidget(height_);
    layout->addLayout(heightRow);
    // This is connected before the first showValues, so setting the stored height writes the
    // clamped value back into the copy.
    connect(height_, &QSpinBox::valueChanged, this, [this](int h) { edited_.cellHeight = h; });
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(tr("Ok"), this);
    default_ = new QPushButton(tr("Default"), this);
    ok_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(default_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] {
        colors_ = edited_;
        accept();
    });
    connect(default_, &QPushButton::clicked, this, [this] {
        // Only the copy is reset; the defaults reach the table after Ok.
        edited_ = Ttablecolors{};
        showValues();
    });
    showValues();
}

QColor& TtblcolSetfrm::colourOf(int index) {
    switch (index) {
        case 0: return edited_.Lock;
        case 1: return edited_.Range;
        case 2: return edited_.Free;
        case 3: return edited_.Min;
        case 4: return edited_.Max;
        // Index 5 and any other out-of-range index land on Active.
        default: return edited_.Active;
    }
}

void TtblcolSetfrm::showValues() {
    for (int i = 0; i < 6; ++i) colourButtons_[static_cast<std::size_t>(i)]->setIcon(swatch(colourOf(i)));
    sample_->setFont(edited_.font);
    height_->setValue(edited_.cellHeight);  // clamped to 5..50, and kept so
}

}  // namespace telvor::app
