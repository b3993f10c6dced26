/*
 * Builds the "Program setup" tool window as three tabs of controls bound to one shared Settings
 * record, then copies the record into them with fill(). store() copies every control back, emits
 * stored(), and runs both on close and before reconstructRequested. fill() raises filling_ so that
 * setting the construction combo does not let constructionChanged rewrite the thickness factor.
 * Grid rows 0..2 line up with the record's defaults[0..2] and with AbsoluteLimits[0..2].
 */
#include "app/shell/setup_window.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/util/text.hpp"
#include "settings/settings_rules.hpp"

namespace telvor::app {

namespace r = setting_ranges;

namespace {

QString number(int extraDigits, double v) { return QString::fromStdString(formatNumber(extraDigits, true, v)); }

std::string text(const QLineEdit* e) { return e->text().toStdString(); }

void take(const QLineEdit* e, ValueRange range, double& value) { takeNumber(text(e), range, value); }

// Fields keep their natural width, so the edits line up as one tidy column.
QFormLayout* formIn(QWidget* parent = nullptr) {
    auto* form = new QFormLayout(parent);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

// The limits are doubles cast to int, so fractional limits truncate toward zero;
// QSpinBox::setValue then clamps any value set later to this range.
QSpinBox* spinBox(QWidget* parent, ValueRange range) {
    auto* box = new QSpinBox(parent);
    box->setRange(static_cast<int>(range.low), static_cast<int>(range.high));
    return box;
}

QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // Caps each number edit at 110 pixels so the form's fields stay narrow.
    e->setMaximumWidth(110);
    return e;
}

// The filter list's items: resistivity, permittivity, any (-1).
int filterIndexOf(int parameter) { return parameter == -1 ? 2 : parameter == 1 ? 1 : 0; }
// Inverse of filterIndexOf: index 0 gives 0, 1 gives 1 and 2 gives -1. A stored parameter other
// than -1 or 1 shows as index 0 and so is stored back as 0.
int filterParameterOf(int index) { return index == 2 ? -1 : index == 1 ? 1 : 0; }

// The layers caption shown for "incremental factor" (index 1); the next caption is shown for
// "curve extremums" (index 0).
constexpr const char* LayersCaption = "Layers number";
constexpr const char* MaxLayersCaption = "Max layers number";

}  // namespace

// Qt::Tool makes this a tool window over its parent. Every tab is built before fill() runs at the
// end, because fill() reaches every control.
ProgramSetupWindow::ProgramSetupWindow(Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool), settings_(settings) {
    setObjectName("ProgramSetup");
    setWindowTitle(tr("Program setup"));
    tabs_ = new QTabWidget(this);
    tabs_->addTab(startModelTab(), tr("Start model"));
    tabs_->addTab(inversionTab(), tr("Inversion"));
    tabs_->addTab(optionsTab(), tr("Options"));
    close_ = new QPushButton(tr("Close"), this);
    // Close goes through QWidget::close, so closeEvent stores the controls just as a title-bar
    // close does.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(bottom);
    fill();
}

QWidget* ProgramSetupWindow::startModelTab() {
    auto* page = new QWidget(this);
    construct_ = new QComboBox(page);
    construct_->addItems({tr("curve extremums"), tr("incremental factor")});
    layersLabel_ = new QLabel(tr(LayersCaption), page);
    layers_ = spinBox(page, r::LayersNumber);
    thicknessFactor_ = numberEdit(page);
    parameterFactor_ = numberEdit(page);
    // Connected before fill() runs; fill() sets the index while filling_ is raised, so that first
    // change leaves the stored thickness factor alone.
    connect(construct_, &QComboBox::currentIndexChanged, this, &ProgramSetupWindow::constructionChanged);

    auto* form = formIn();
    form->addRow(tr("Construct layers from"), construct_);
    form->addRow(layersLabel_, layers_);
    form->addRow(tr("Thickness incremental factor"), thicknessFactor_);
    form->addRow(tr("Parameter factor"), parameterFactor_);

    // Three rows (ρ, ε, h) match defaults[0..2] of the settings; the columns follow the Column
    // enum.
    grid_ = new QTableWidget(3, 6, page);
    grid_->setHorizontalHeaderLabels({"><", tr("Value"), tr("Minimum"), tr("Maximum"), tr("Fixed"), tr("Invert")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the value, minimum and maximum columns stretch; the symbol and check columns take their
    // content width.
    for (int c : {SymbolColumn, FixedColumn, InvertColumn})
        grid_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on any trigger Qt offers, so moving to a cell or typing opens its editor.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QStringList symbols{QStringLiteral("ρ"), QStringLiteral("ε"), QStringLiteral("h")};
    const QStringList meaning{tr("Resistivity, Ohm·m"), tr("Permittivity"), tr("Thickness, m")};
    for (int row = 0; row < 3; ++row) {
        auto* symbol = new QTableWidgetItem(symbols[row]);
        // Enabled only, so the symbol cell can be neither selected nor edited.
        symbol->setFlags(Qt::ItemIsEnabled);
        symbol->setTextAlignment(Qt::AlignCenter);
        symbol->setToolTip(meaning[row]);
        QFont f = symbol->font();
        f.setItalic(true);
        f.setBold(true);
        symbol->setFont(f);
        grid_->setItem(row, SymbolColumn, symbol);
        for (int c : {ValueColumn, MinimumColumn, MaximumColumn}) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, c, item);
        }
        for (int c : {FixedColumn, InvertColumn}) {
            auto* item = new QTableWidgetItem;
            // Check cells toggle but hold no editable text.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            grid_->setItem(row, c, item);
        }
    }
    // The height is fixed to the header plus both frame edges plus the three rows, so every row
    // shows with the scroll bars off. For example, a 25-pixel header, a 1-pixel frame and 30-pixel
    // rows give 25 + 2 + 90 = 117.
    grid_->resizeRowsToContents();
    int height = grid_->horizontalHeader()->sizeHint().height() + 2 * grid_->frameWidth();
    for (int row = 0; row < 3; ++row) height += grid_->rowHeight(row);
    grid_->setFixedHeight(height);
    grid_->setMinimumWidth(430);

    auto* defaults = new QGroupBox(tr("Defaults"), page);
    auto* defaultsLayout = new QVBoxLayout(defaults);
    defaultsLayout->addWidget(grid_);

    reconstruct_ = new QPushButton(tr("ReConstruct models"), page);
    reconstruct_->setToolTip(tr("Build the start model of every station again from these settings"));
    // Stores before emitting, so the owner rebuilds from what the controls show now, not from the
    // record as it was last filled.
    connect(reconstruct_, &QPushButton::clicked, this, [this]() {
        store();
        emit reconstructRequested();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(reconstruct_);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(defaults);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* ProgramSetupWindow::inversionTab() {
    auto* page = new QWidget(this);
    style_ = new QComboBox(page);
    style_->addItems({tr("Standart"), tr("Smooth"), tr("Focused"), tr("Occam")});
    occamLayers_ = spinBox(page, r::OccamLayers);
    targetError_ = numberEdit(page);
    targetError_->setToolTip(tr("0: 1.1 times the model error of a few-layer inversion"));
    smoothing_ = numberEdit(page);
    threshold_ = numberEdit(page);
    filter_ = new QComboBox(page);
    filter_->addItems({tr("from Resistivity"), tr("from Permittivity"), tr("from Any")});
    robust_ = new QCheckBox(tr("Robust"), page);
    iterations_ = spinBox(page, r::Iterations);
    reduction_ = numberEdit(page);
    rms_ = numberEdit(page);
    depthBox_ = new QCheckBox(tr("Depth smoothing"), page);
    depth_ = numberEdit(page);
    // The depth edit is enabled only while its box is checked.
    connect(depthBox_, &QCheckBox::toggled, depth_, &QWidget::setEnabled);
    profileStyle_ = new QComboBox(page);
    profileStyle_->addItems({tr("Current station model"), tr("Start station model"), tr("Previous station model")});
    lateral_ = new QPushButton(tr("1.5D"), page);
    lateral_->setToolTip(tr("1.5D inversion options"));
    // Only forwards the click; the owner shows the 1.5D options.
    connect(lateral_, &QPushButton::clicked, this, &ProgramSetupWindow::lateralOptionsRequested);

    auto* regularisation = new QGroupBox(tr("Regularisation"), page);
    auto* reg = formIn(regularisation);
    reg->addRow(tr("Style"), style_);
    reg->addRow(tr("Smoothing factor"), smoothing_);
    reg->addRow(tr("Threshold"), threshold_);
    reg->addRow(tr("Filter"), filter_);
    reg->addRow(tr("Occam layers"), occamLayers_);
    reg->addRow(tr("Target error, %"), targetError_);
    reg->addRow(depthBox_, depth_);
    reg->addRow(robust_);

    auto* stop = new QGroupBox(tr("Stop conditions"), page);
    auto* st = formIn(stop);
    st->addRow(tr("Iterations"), iterations_);
    st->addRow(tr("Reduction error"), reduction_);
    st->addRow(tr("RMS value"), rms_);

    auto* profile = new QGroupBox(tr("Profile"), page);
    auto* pr = formIn(profile);
    pr->addRow(tr("Profile style"), profileStyle_);
    pr->addRow(tr("Lateral constraints"), lateral_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(regularisation);
    layout->addWidget(stop);
    layout->addWidget(profile);
    layout->addStretch(1);
    return page;
}

QWidget* ProgramSetupWindow::optionsTab() {
    auto* page = new QWidget(this);
    autosave_ = new QCheckBox(tr("Autosave"), page);
    minutes_ = spinBox(page, r::AutosaveMinutes);
    alarm_ = numberEdit(page);
    alarm_->setToolTip(tr("Model error in percent above which the profile inversion asks whether to go on"));
    linearStep_ = numberEdit(page);
    font_ = new QFontComboBox(page);
    labelSize_ = spinBox(page, r::FontSize);
    legendSize_ = spinBox(page, r::FontSize);

    auto* saving = new QGroupBox(tr("Autosave"), page);
    auto* sv = formIn(saving);
    sv->addRow(autosave_);
    sv->addRow(tr("Time interval (min)"), minutes_);

    auto* errors = new QGroupBox(tr("Model error"), page);
    auto* er = formIn(errors);
    er->addRow(tr("Alarm if error >"), alarm_);
    physicalDisplacement_ = new QCheckBox(tr("Physical displacement currents"), page);
    physicalDisplacement_->setToolTip(tr("Earth layers with K = i w mu0/rho - w^2 mu0 eps0 eps; off: the response "
                                         "stored models were interpreted with"));
    er->addRow(physicalDisplacement_);

    auto* plots = new QGroupBox(tr("Plots"), page);
    auto* pl = formIn(plots);
    pl->addRow(tr("Linear axis step"), linearStep_);
    pl->addRow(tr("Font"), font_);
    pl->addRow(tr("Label size"), labelSize_);
    pl->addRow(tr("Legend size"), legendSize_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(saving);
    layout->addWidget(errors);
    layout->addWidget(plots);
    layout->addStretch(1);
    return page;
}

// Ignores index changes made by fill(). Otherwise it resets the thickness factor when it lies on
// the wrong side of 1 for the chosen method. For example, "1.4" becomes "0.5" on a switch to index
// 0; switching back, 0.5 is not above 1 and becomes "1.4".
void ProgramSetupWindow::constructionChanged(int index) {
    if (filling_) return;
    const double factor = parseNumber(text(thicknessFactor_));
    // A factor that does not parse counts as not above 1, so index 1 replaces it with 1.4 and
    // index 0 leaves the typed text as it is.
    const bool above1 = !isMissing(factor) && factor > 1.0;
    if (index == 0) {
        parameterFactor_->setEnabled(true);
        layersLabel_->setText(tr(MaxLayersCaption));
        if (above1) thicknessFactor_->setText("0.5");
    } else {
        parameterFactor_->setEnabled(false);
        layersLabel_->setText(tr(LayersCaption));
        if (!above1) thicknessFactor_->setText("1.4");
    }
}

void ProgramSetupWindow::fill() {
    // filling_ stays raised to the end, so setting the construction combo does not reach
    // constructionChanged.
    filling_ = true;
    const Settings& s = settings_;
    // Any divideType other than 1 shows as "curve extremums" and is stored back as 0.
    const int divide = s.divideType == 1 ? 1 : 0;
    construct_->setCurrentIndex(divide);
    layersLabel_->setText(tr(divide == 0 ? MaxLayersCaption : LayersCaption));
    parameterFactor_->setEnabled(divide == 0);
    // setValue clamps to the box's range, so a stored count out of range shows clamped, and
    // store() writes the clamped value back.
    layers_->setValue(s.layersNumber);
    thicknessFactor_->setText(number(1, s.thicknessFactor));
    parameterFactor_->setText(number(1, s.parameterFactor));
    QFont gridFont = grid_->font();
    // Only the value, minimum and maximum cells take the label font size, and never below 8
    // points.
    gridFont.setPointSize(std::max(s.labelFontSize, 8));
    for (int row = 0; row < 3; ++row) {
        const LayerDefaults& d = s.defaults[row];
        grid_->item(row, ValueColumn)->setText(number(1, d.initial));
        grid_->item(row, MinimumColumn)->setText(number(1, d.min));
        grid_->item(row, MaximumColumn)->setText(number(1, d.max));
        grid_->item(row, FixedColumn)->setCheckState(d.fixed ? Qt::Checked : Qt::Unchecked);
        grid_->item(row, InvertColumn)->setCheckState(d.invert ? Qt::Checked : Qt::Unchecked);
        for (int c = ValueColumn; c <= MaximumColumn; ++c) grid_->item(row, c)->setFont(gridFont);
    }

    // A stored index out of range shows the nearest item; for example, a style of 7 shows Occam
    // (3) and is stored back as 3.
    style_->setCurrentIndex(std::clamp(s.inversionStyle, 0, 3));
    occamLayers_->setValue(s.occamLayers);
    targetError_->setText(number(1, s.targetError));
    smoothing_->setText(number(1, s.smoothingFactor));
    threshold_->setText(number(1, s.focusThreshold));
    filter_->setCurrentIndex(filterIndexOf(s.runTime.filterParameter));
    robust_->setChecked(s.robustWeights);
    iterations_->setValue(s.maxIterations);
    reduction_->setText(number(1, s.reductionLevel));
    rms_->setText(number(1, s.minRelativeError));
    const bool depthOn = depthSmoothingOn(s);
    depthBox_->setChecked(depthOn);
    // Set directly as well, because setChecked emits toggled only when the state changes.
    depth_->setEnabled(depthOn);
    // With depth smoothing off, the edit shows the depth resolution of a fresh Settings, not the
    // stored value.
    depth_->setText(number(0, depthOn ? s.depthResolution : Settings{}.depthResolution));
    profileStyle_->setCurrentIndex(std::clamp(s.profileInversionStyle, 0, 2));

    autosave_->setChecked(s.autosave);
    physicalDisplacement_->setChecked(s.physicalDisplacement);
    minutes_->setValue(s.autosaveMinutes);
    alarm_->setText(number(0, s.alarmError));
    linearStep_->setText(number(0, s.linearAxisStep));
    font_->setCurrentFont(QFont(QString::fromStdString(s.fontName)));
    labelSize_->setValue(s.labelFontSize);
    legendSize_->setValue(s.legendFontSize);
    filling_ = false;
}

void ProgramSetupWindow::store() {
    Settings& s = settings_;
    // Combos and spin boxes are written unconditionally, since their values are already in range.
    // Text edits go through take() and may leave a setting unchanged.
    s.divideType = construct_->currentIndex() == 1 ? 1 : 0;
    s.layersNumber = layers_->value();
    take(thicknessFactor_, r::ThicknessFactor, s.thicknessFactor);
    take(parameterFactor_, r::ParameterFactor, s.parameterFactor);
    // dimensionIndex is reset to 0 on every store, whatever it held before.
    s.dimensionIndex = 0;
    for (int row = 0; row < 3; ++row) {
        LayerDefaults& d = s.defaults[row];
        takeNumber(grid_->item(row, ValueColumn)->text().toStdString(), AbsoluteLimits[row], d.initial);
        // The minimum and the maximum are taken together against the row's absolute limits, not
        // one by one.
        takeLimitPair(grid_->item(row, MinimumColumn)->text().toStdString(),
                      grid_->item(row, MaximumColumn)->text().toStdString(), AbsoluteLimits[row], d.min, d.max);
        d.fixed = grid_->item(row, FixedColumn)->checkState() == Qt::Checked;
        d.invert = grid_->item(row, InvertColumn)->checkState() == Qt::Checked;
    }

    s.inversionStyle = style_->currentIndex();
    s.occamLayers = occamLayers_->value();
    take(targetError_, r::TargetError, s.targetError);
    take(smoothing_, r::SmoothingFactor, s.smoothingFactor);
    take(threshold_, r::Threshold, s.focusThreshold);
    s.runTime.filterParameter = filterParameterOf(filter_->currentIndex());
    s.robustWeights = robust_->isChecked();
    s.maxIterations = iterations_->value();
    take(reduction_, r::ReductionError, s.reductionLevel);
    take(rms_, r::RmsValue, s.minRelativeError);
    // The box state and the edit's text go to takeDepthSmoothing together, and it writes
    // depthResolution.
    takeDepthSmoothing(depthBox_->isChecked(), text(depth_), s.depthResolution);
    s.profileInversionStyle = profileStyle_->currentIndex();

    s.autosave = autosave_->isChecked();
    s.physicalDisplacement = physicalDisplacement_->isChecked();
    s.autosaveMinutes = minutes_->value();
    take(alarm_, r::AlarmError, s.alarmError);
    take(linearStep_, r::LinearAxisStep, s.linearAxisStep);
    // Only the font family is kept; the sizes come from the two spin boxes.
    s.fontName = font_->currentFont().family().toStdString();
    s.labelFontSize = labelSize_->value();
    s.legendFontSize = legendSize_->value();
    // Emitted once, after every field is written, so receivers see the whole record updated.
    emit stored();
}

// Every close stores the controls, whatever closed the window. The event is passed on unchanged,
// so the close is never refused.
void ProgramSetupWindow::closeEvent(QCloseEvent* event) {
    store();
    QWidget::closeEvent(event);
}

}  // namespace telvor::app
