/*
 * ChartSetupDialog shows the shared ChartOptions' LabelStyle as a mark style list. Apply and Close
 * both run applyValues, which writes the choice back and then calls applied_ if it is set.
 */
#include "app/dialogs/chart_setup.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/dialogs/apply_close_buttons.hpp"
#include "app/plots/chart_options.hpp"

namespace telvor::app {

ChartSetupDialog::ChartSetupDialog(std::shared_ptr<ChartOptions> options, std::function<void()> applied,
                                   QWidget* parent)
    : QDialog(parent), options_(std::move(options)), applied_(std::move(applied)) {
    setWindowTitle(tr("ModelCurves plot setup"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    // "&&" shows as a single ampersand in the tab title.
    tabs->addTab(page, tr("Curve&&Model plot"));
    auto* form = new QFormLayout(page);
    markStyle_ = new QComboBox(page);
    markStyle_->addItems({tr("Left points"), tr("All points"), tr("Right points"), tr("None")});
    // A stored style outside 0 to 3 is shown as the nearest end of the list.
    markStyle_->setCurrentIndex(std::clamp(options_->LabelStyle, 0, 3));
    form->addRow(tr("Mark style"), markStyle_);
    // Offered as before; both draw the curves the same way.
    auto* image = new QComboBox(page);
    image->addItems({tr("Curve"), tr("MinMax curve")});
    form->addRow(tr("Image type"), image);
    layout->addWidget(tabs);
    addApplyCloseButtons(*this, layout, [this] { applyValues(); });
}

void ChartSetupDialog::applyValues() {
    options_->LabelStyle = markStyle_->currentIndex();
    if (applied_) applied_();
}

}  // namespace telvor::app
