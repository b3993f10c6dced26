/*
 * Edits the 1.5D inversion options kept in the run-time part of the Settings object given by
 * reference. The constructor builds the controls and fills them once. store copies every control
 * back into that same object, and done calls it before closing. As a result the Close button,
 * Escape and the window frame all keep the edits.
 */
#include "app/shell/inversion15d_dialog.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/util/text.hpp"
#include "settings/settings_rules.hpp"

namespace telvor::app {

Tsupinvfrm::Tsupinvfrm(Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setWindowTitle(tr("1.5D inversion options"));
    setObjectName("Tsupinvfrm");
    enable_ = new QCheckBox(tr("Enable"), this);
    windowSize_ = new QSpinBox(this);
    // Spin box bounds come from the shared setting ranges, so the dialog cannot hold a window size
    // or layer count outside the ranges the settings use.
    windowSize_->setRange(static_cast<int>(setting_ranges::WindowSize15d.low),
                          static_cast<int>(setting_ranges::WindowSize15d.high));
    windowSize_->setToolTip(tr("Neighbouring stations on each side"));
    layers_ = new QSpinBox(this);
    layers_->setRange(static_cast<int>(setting_ranges::LayersNumber15d.low),
                      static_cast<int>(setting_ranges::LayersNumber15d.high));
    layers_->setToolTip(tr("Top layers each neighbour fits on its own"));
    thickness_ = new QCheckBox(tr("Invert thicknesses"), this);
    power_ = new QLineEdit(this);
    power_->setToolTip(tr("Exponent of the lateral weight (|distance in stations| + 1)^-p"));
    shift_ = new QCheckBox(tr("Shift reduce"), this);

    auto* form = new QFormLayout;
    form->addRow(enable_);
    form->addRow(tr("Window size"), windowSize_);
    form->addRow(tr("Layers number"), layers_);
    form->addRow(thickness_);
    form->addRow(tr("Weigh power"), power_);
    form->addRow(shift_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    fill();
}

// Reads straight from the settings, so calling it again discards any unstored edits in the
// controls.
void Tsupinvfrm::fill() {
    const Inversion15dOptions& o = settings_.runTime.inversion15d;
    enable_->setChecked(o.enable);
    windowSize_->setValue(o.windowSize);
    layers_->setValue(o.layersNumber);
    thickness_->setChecked(o.invertThicknesses);
    // The power is shown as free text so any number can be typed; formatNumber writes the stored
    // value into it.
    power_->setText(QString::fromStdString(formatNumber(0, true, o.weighPower)));
    shift_->setChecked(o.shiftReduce);
}

void Tsupinvfrm::store() {
    Inversion15dOptions& o = settings_.runTime.inversion15d;
    o.enable = enable_->isChecked();
    o.windowSize = windowSize_->value();
    o.layersNumber = layers_->value();
    o.invertThicknesses = thickness_->isChecked();
    // The text goes back through takeNumber with the unrestricted range; every other control is
    // copied as it stands.
    takeNumber(power_->text().toStdString(), setting_ranges::AnyNumber, o.weighPower);
    o.shiftReduce = shift_->isChecked();
}

void Tsupinvfrm::done(int result) {
    // Storing before the base done means the settings already hold the edits when finished is
    // emitted or exec returns.
    store();
    QDialog::done(result);
}

}  // namespace telvor::app
