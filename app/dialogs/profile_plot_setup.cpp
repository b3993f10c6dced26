/*
 * Builds a one-tab dialog for a profile chart. The mark-style combo reaches the chart only through
 * applyValues. The Observed and Calculated buttons each open a modal colouring dialog on the
 * chart's matching multigraph.
 */
#include "app/dialogs/profile_plot_setup.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialogs/apply_close_buttons.hpp"
#include "app/dialogs/graphics_setup.hpp"
#include "app/plots/profile_chart.hpp"

namespace telvor::app {

TProfilePlotSetup::TProfilePlotSetup(TProfileChart& chart, QWidget* parent) : QDialog(parent), chart_(chart) {
    setWindowTitle(tr("ProfilePlot setup"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, tr("Profile plot"));
    auto* form = new QFormLayout(page);
    markStyle_ = new QComboBox(page);
    markStyle_->addItems({tr("Left points"), tr("All points"), tr("Right points")});
    markStyle_->setCurrentIndex(chart.labelStyle());
    form->addRow(tr("Mark style"), markStyle_);
    observed_ = new QPushButton(tr("Observed "), page);
    calculated_ = new QPushButton(tr("Calculated "), page);
    form->addRow(observed_);
    form->addRow(calculated_);
    // The colourings change the curves at once; the dialog is only for them.
    connect(observed_, &QPushButton::clicked, this, [this] { TsetMG(chart_.observedColours(), this).exec(); });
    connect(calculated_, &QPushButton::clicked, this, [this] { TsetMG(chart_.calculatedColours(), this).exec(); });
    layout->addWidget(tabs);
    addApplyCloseButtons(*this, layout, [this] { applyValues(); });
}

void TProfilePlotSetup::applyValues() {
    chart_.setLabelStyle(markStyle_->currentIndex());
    // Reads the style back from the chart, so the combo shows what the chart kept after
    // setLabelStyle.
    markStyle_->setCurrentIndex(chart_.labelStyle());
}

// The dialog lives on the stack, so it and its controls are gone as soon as exec returns.
void ProfilePlotSetup(TProfileChart& chart, QWidget* parent) { TProfilePlotSetup(chart, parent).exec(); }

}  // namespace telvor::app
