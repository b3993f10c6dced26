/*
 * Builds a one-tab dialog whose mark-style combo and curve-shift spin box start from the shared
 * options. applyValues writes both fields into those options, runs the callback so the plots
 * sharing them can redraw, and then reloads the controls from the options.
 */
#include "app/dialogs/multi_curve_setup.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/dialogs/apply_close_buttons.hpp"
#include "app/plots/multi_curve_plot.hpp"

namespace telvor::app {

MultiCurveSetupDialog::MultiCurveSetupDialog(std::shared_ptr<MultiCurveOptions> options, std::function<void()> applied,
                                             QWidget* parent)
    : QDialog(parent), options_(std::move(options)), applied_(std::move(applied)) {
    setWindowTitle(tr("MultiCurves plot") + tr(" setup"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    // "&&" shows one ampersand instead of marking a mnemonic.
    tabs->addTab(page, tr("Curve&&Model plot"));
    auto* form = new QFormLayout(page);
    markStyle_ = new QComboBox(page);
    markStyle_->addItems({tr("Left points"), tr("All points"), tr("Right points"), tr("None")});
    // The combo has four entries, so a stored style outside 0..3 is clamped rather than leaving no
    // entry selected; for example, 7 shows "None".
    markStyle_->setCurrentIndex(std::clamp(options_->labelstyle, 0, 3));
    form->addRow(tr("Mark style"), markStyle_);
    shift_ = new QDoubleSpinBox(page);
    // The shift is a whole percent from 0 to 1000 in steps of 10, and setValue clamps a stored
    // shift outside that range, so 1500 shows as 1000.
    shift_->setRange(0.0, 1000.0);
    shift_->setDecimals(0);
    shift_->setSingleStep(10.0);
    shift_->setValue(options_->percentdivision);
    form->addRow(tr("Curves shift (%)"), shift_);
    layout->addWidget(tabs);

    addApplyCloseButtons(*this, layout, [this] { applyValues(); });
}

void MultiCurveSetupDialog::applyValues() {
    options_->labelstyle = markStyle_->currentIndex();
    options_->percentdivision = shift_->value();
    if (applied_) applied_();
    // The options as they were taken.
    markStyle_->setCurrentIndex(std::clamp(options_->labelstyle, 0, 3));
    shift_->setValue(options_->percentdivision);
}

}  // namespace telvor::app
