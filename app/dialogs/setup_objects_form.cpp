#include "app/dialogs/setup_objects_form.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialogs/grad_palette_dialog.hpp"

namespace telvor::app {

TSetupObjectsForm::TSetupObjectsForm(const QString& kind, const SectionSetupValues& values, Apply apply,
                                     QWidget* parent)
    : QDialog(parent), values_(values), apply_(std::move(apply)) {
    setWindowTitle(kind + tr(" setup"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, kind);  // only the target's tab
    auto* form = new QFormLayout(page);
    levels_ = new QSpinBox(page);
    levels_->setRange(2, 50);
    levels_->setValue(values.levels);
    form->addRow(tr("Num levels"), levels_);
    userLimits_ = new QCheckBox(tr("User limits"), page);
    userLimits_->setChecked(values.useUserLimits);
    min_ = new QLineEdit(QString::number(values.userMin), page);
    max_ = new QLineEdit(QString::number(values.userMax), page);
    form->addRow(userLimits_);
    form->addRow(tr("Minimum"), min_);
    form->addRow(tr("Maximum"), max_);
    auto enableLimits = [this](bool on) {
        min_->setEnabled(on);
        max_->setEnabled(on);
    };
    connect(userLimits_, &QCheckBox::toggled, this, enableLimits);
    enableLimits(values.useUserLimits);
    auto paletteButton = [this, page, form](const QString& caption, TGradPalette& pal) {
        auto* b = new QPushButton(caption, page);
        connect(b, &QPushButton::clicked, this, [this, &pal] { Tgradfrmsetup(pal, this).exec(); });
        form->addRow(b);
    };
    if (values.hasIsolines) {
        isolines_ = new QCheckBox(tr("Isolines"), page);
        isolines_->setChecked(values.isolines);
        form->addRow(isolines_);
        paletteButton(tr("Contours"), values_.pal);
        paletteButton(tr("Isolines"), values_.ipal);
    } else {
        paletteButton(tr("Palette"), values_.pal);
    }
    if (values.hasBorder) {
        border_ = new QCheckBox(tr("Draw border"), page);
        border_->setChecked(values.border);
        form->addRow(border_);
    }
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* applyButton = buttons->addButton(tr("Apply"), QDialogButtonBox::ApplyRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    connect(applyButton, &QPushButton::clicked, this, [this] { applyValues(); });
    connect(close, &QPushButton::clicked, this, [this] {
        applyValues();
        accept();
    });
    layout->addWidget(buttons);
}

void TSetupObjectsForm::applyValues() {
    values_.levels = levels_->value();
    values_.useUserLimits = userLimits_->isChecked();
    bool okMin = false, okMax = false;
    const double lo = min_->text().trimmed().replace(',', '.').toDouble(&okMin);
    const double hi = max_->text().trimmed().replace(',', '.').toDouble(&okMax);
    // Limits that do not read as numbers keep the last ones.
    if (okMin) values_.userMin = lo;
    if (okMax) values_.userMax = hi;
    if (isolines_) values_.isolines = isolines_->isChecked();
    if (border_) values_.border = border_->isChecked();
    if (apply_) apply_(values_);
}

}  // namespace telvor::app
