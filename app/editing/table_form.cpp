/*
 * Builds the model-table window: a toolbar with an Options menu and station stepping, the
 * TDataTable grid, a "Limites" tab, and a status line. The "Limites" tab pairs a grid of value,
 * min, max and fix per element of one quantity with a LimitsChart. Every edit goes through the
 * Session. The form registers itself as an observer once all widgets exist. Station, model, layer
 * and profile callbacks then refill the limits grid and status. fillLimits rebuilds the whole grid
 * and sets filling_ so that its own writes do not reach limitsEdited. Prompts run through
 * replaceable function members.
 */
#include "app/editing/table_form.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "app/analysis/analysis_common.hpp"
#include "app/analysis/cor_plot.hpp"
#include "app/analysis/corr_form.hpp"
#include "app/analysis/model_equivalence_form.hpp"
#include "app/dialogs/table_colors_dialog.hpp"
#include "app/editing/data_table.hpp"
#include "app/editing/limits_chart.hpp"
#include "app/editing/refoc_form.hpp"
#include "app/plots/chart_rules.hpp"
#include "app/plots/model_chart.hpp"
#include "app/sections/section_view_common.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/depth_of_investigation.hpp"
#include "core/editing/model_elements.hpp"
#include "core/util/text.hpp"

namespace telvor::app {

namespace {

QString limitText(double v) {
    return QString::fromStdString(formatNumber(2, true, v));
}

}  // namespace

TTableForm::TTableForm(Session& session, std::function<TModelChart*()> activeChart, QWidget* parent)
    : QWidget(parent), session_(session), activeChart_(std::move(activeChart)) {
    setWindowTitle(tr("Model table"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QToolBar;
    auto* options = new QToolButton;
    options->setText(tr("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(options);
    options->setMenu(menu_);
    bar->addWidget(options);
    // Steps one station back or forward from the current one. The form updates through the
    // observer callbacks, not here.
    bar->addAction(tr("Previous"), this, [this] { session_.SelectStation(session_.currentStation() - 1); });
    bar->addAction(tr("Next"), this, [this] { session_.SelectStation(session_.currentStation() + 1); });
    layout->addWidget(bar);
    tabs_ = new QTabWidget;
    table_ = new TDataTable(session_);
    tabs_->addTab(table_, tr("Model"));
    // The limits tab is at index 1, and every `currentIndex() == 1` check below depends on that.
    tabs_->addTab(buildLimitsTab(), tr("Limites"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        // The limits grid is filled lazily, only when its tab becomes current.
        if (i == 1) fillLimits();
    });
    layout->addWidget(tabs_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);
    // Returns nullopt when the dialog is cancelled.
    askPrecision = [this](int current) -> std::optional<int> {
        bool ok = false;
        const int v = QInputDialog::getInt(this, tr("Data presision"), tr("Set precision value 0..5"), current, 0, 5, 1, &ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    askTableFile = [this](bool save) {
        const QString filter = tr("Model table files (*.mdl)");
        return save ? QFileDialog::getSaveFileName(this, tr("Save table"), QString(), filter)
                    : QFileDialog::getOpenFileName(this, tr("Open table"), QString(), filter);
    };
    buildMenu();
    // Registered last so that no callback can reach a member that is still null.
    session_.addObserver(this);
}

// Unregisters so that the session never calls a destroyed form.
TTableForm::~TTableForm() { session_.removeObserver(this); }

// Matches the visible (translated) text and returns the first match, or nullptr.
QAction* TTableForm::action(const QString& text) const {
    for (QAction* a : menu_->actions())
        if (a->text() == text) return a;
    return nullptr;
}

TRefocForm* TTableForm::summarization() {
    // Created once on first use, parented to this form, and reused afterwards. It shares
    // activeChart_ for its preview.
    if (!refoc_) refoc_ = new TRefocForm(session_, activeChart_, this);
    return refoc_;
}

void TTableForm::buildMenu() {
    digits_ = menu_->addAction(QString(), this, [this] {
        if (!askPrecision) return;
        // The range is checked again because a replaced askPrecision may return any value.
        if (const std::optional<int> p = askPrecision(table_->precision()); p && *p >= 0 && *p <= 5) {
            table_->setPrecision(*p);
            digits_->setText(tr("Significant digits ") + QString::number(table_->precision()));
        }
    });
    digits_->setText(tr("Significant digits ") + QString::number(table_->precision()));
    QAction* limits = menu_->addAction(tr("Display limits"));
    limits->setCheckable(true);
    limits->setChecked(table_->displayLimits());
    connect(limits, &QAction::toggled, table_, &TDataTable::setDisplayLimits);
    menu_->addAction(tr("Options"), this, [this] {
        // The table's colours are applied only when the dialog is accepted.
        if (TtblcolSetfrm(table_->colors(), this).exec() == QDialog::Accepted) table_->applyColors();
    });
    menu_->addSeparator();
    // The analysis windows of the current station, each a window of its own.
    auto settings = [this] { return inversionSettings ? inversionSettings() : InversionSettings{}; };
    menu_->addAction(tr("Correlation matrix"), this,
                     [this, settings] { showAnalysisWindow(new TCorrForm(session_, settings()), this); });
    menu_->addAction(tr("Correlation plot"), this, [this] { showAnalysisWindow(new TCorPlot(session_), this); });
    menu_->addAction(tr("Equalence plot"), this,
                     [this, settings] { showAnalysisWindow(new TForm1(session_, settings()), this); });
    menu_->addSeparator();
    menu_->addAction(tr("Start model"), this, [this] { session_.RebuildStartModel(); });
    menu_->addAction(tr("Save table"), this, [this] {
        QString name = askTableFile ? askTableFile(true) : QString();
        if (name.isEmpty()) return;
        // The case-insensitive test keeps "a.MDL" as it is and turns "a" into "a.mdl".
        if (!name.endsWith(QStringLiteral(".mdl"), Qt::CaseInsensitive)) name += QStringLiteral(".mdl");
        const IoResult r = session_.SaveModelTable(name.toStdString(), table_->precision());
        if (!r) QMessageBox::warning(this, tr("Save table"), QString::fromStdString(r.reason));
    });
    menu_->addAction(tr("Open table"), this, [this] {
        const QString name = askTableFile ? askTableFile(false) : QString();
        if (name.isEmpty()) return;
        ReadWarnings warnings;
        // A failure shows a warning with its reason. A success with warnings lists them one per
        // line as information.
        const IoResult r = session_.OpenModelTable(name.toStdString(), &warnings);
        if (!r) {
            QMessageBox::warning(this, tr("Open table"),
                                 tr("Error in data file") + QStringLiteral("\n") + QString::fromStdString(r.reason));
        } else if (!warnings.empty()) {
            QStringList lines;
            for (const std::string& w : warnings) lines << QString::fromStdString(w);
            QMessageBox::information(this, tr("Open table"), lines.join(QLatin1Char('\n')));
        }
    });
    menu_->addSeparator();
    menu_->addAction(tr("Layers summarization"), this, [this] {
        TRefocForm* f = summarization();
        // Showing and raising on every call brings an existing window forward instead of creating
        // a second one.
        f->show();
        f->raise();
    });
}

QWidget* TTableForm::buildLimitsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    quantity_ = new QComboBox;
    // The combo index is passed as the quantity index to valuesOf, limitsOf, fixedOf and
    // RunAutoLimits, so this order matters.
    quantity_->addItems({tr("Resistivity"), tr("Permebility"), tr("thickness")});
    percent_ = new QLineEdit(QStringLiteral("5"));
    percent_->setMaximumWidth(60);
    auto* autoButton = new QPushButton(tr("Auto"));
    top->addWidget(quantity_);
    top->addStretch();
    top->addWidget(autoButton);
    top->addWidget(percent_);
    top->addWidget(new QLabel(QStringLiteral("%")));
    layout->addLayout(top);
    auto* split = new QHBoxLayout;
    // Columns: N, value, min, max, fix. Only min and max are editable, and only fix is checkable.
    limitsGrid_ = new QTableWidget(0, 5);
    limitsGrid_->verticalHeader()->setVisible(false);
    limitsGrid_->setMinimumWidth(260);
    split->addWidget(limitsGrid_);
    limitsChart_ = new LimitsChart(session_);
    split->addWidget(limitsChart_, 1);
    connect(limitsChart_, &LimitsChart::optionsRequested, this, [this] {
        // Looks up the menu entry by its text, so renaming "Options" disconnects the chart's
        // request.
        if (QAction* a = action(tr("Options"))) a->trigger();
    });
    layout->addLayout(split);
    connect(quantity_, &QComboBox::activated, this, [this] { fillLimits(); });
    connect(limitsGrid_, &QTableWidget::cellChanged, this, &TTableForm::limitsEdited);
    connect(autoButton, &QPushButton::clicked, this, [this] {
        const double p = parseNumber(percent_->text().toStdString(), true, MinAutoPercent, MaxAutoPercent);
        // A percent that parseNumber reports as missing runs nothing.
        if (isMissing(p)) return;
        session_.RunAutoLimits(quantity_->currentIndex(), p);
        fillLimits();
    });
    return page;
}

void TTableForm::fillLimits() {
    // With no current station the grid keeps its previous contents.
    if (!session_.hasStation(session_.currentStation())) return;
    const StationData& s = session_.profile().stations[static_cast<std::size_t>(session_.currentStation())];
    const int q = quantity_->currentIndex();
    filling_ = true;
    limitsGrid_->setHorizontalHeaderLabels(
        {QStringLiteral("N"), q < ParamKindCount ? parameterSymbol(q) : QStringLiteral("H"), tr("Min"), tr("Max"), tr("Fix")});
    const arofdouble& values = valuesOf(s, q);
    const arofcomplex& limits = limitsOf(s, q);
    const arofbool& fixed = fixedOf(s, q);
    const int n = static_cast<int>(values.size());
    limitsGrid_->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const auto ru = static_cast<std::size_t>(r);
        // An unbounded limit shows "*" in both the min and max columns. Otherwise `re` is the min
        // and `im` the max.
        const bool none = isUnbounded(limits[ru]);
        const QString texts[] = {QString::number(r + 1), limitText(values[ru]), none ? QStringLiteral("*") : limitText(limits[ru].re),
                                 none ? QStringLiteral("*") : limitText(limits[ru].im), QString()};
        for (int c = 0; c < 5; ++c) {
            auto* it = new QTableWidgetItem(texts[c]);
            Qt::ItemFlags f = Qt::ItemIsEnabled;
            if (c == 2 || c == 3) f |= Qt::ItemIsEditable;
            if (c == 4) {
                f |= Qt::ItemIsUserCheckable;
                it->setCheckState(fixed[ru] ? Qt::Checked : Qt::Unchecked);
            }
            it->setFlags(f);
            limitsGrid_->setItem(r, c, it);
        }
    }
    filling_ = false;

    // The chart is switched to the same quantity after the grid.
    limitsChart_->showQuantity(q);
}

void TTableForm::limitsEdited(int row, int column) {
    if (filling_ || !session_.hasStation(session_.currentStation())) return;
    const int q = quantity_->currentIndex();
    // The grid row is the element index of the quantity.
    const TableTarget target{TableTargetKind::Element, q, row};
    if (column == 4) {
        const bool on = limitsGrid_->item(row, 4)->checkState() == Qt::Checked;
        // Ticking the fix box locks the element, and clearing it frees the element.
        session_.RunTableOperation(target, on ? TableOperation::Lock : TableOperation::Free, false);
    } else if (column == 2 || column == 3) {
        const StationData& s = session_.profile().stations[static_cast<std::size_t>(session_.currentStation())];
        const double min = parseNumber(limitsGrid_->item(row, 2)->text().toStdString());
        const double max = parseNumber(limitsGrid_->item(row, 3)->text().toStdString());
        const double value = valuesOf(s, q)[static_cast<std::size_t>(row)];
        // Both cells must parse and pass limitsAcceptable around the current value, or nothing is
        // sent.
        if (!isMissing(min) && !isMissing(max) && limitsAcceptable(min, value, max))
            session_.RunTableOperation(target, TableOperation::UserLimits, false, {min, max});
    }
    // Always refills, so a rejected edit reverts to the stored limits. filling_ keeps the refill
    // from calling this method again.
    fillLimits();
}

QString TTableForm::statusText() const {
    const int current = session_.currentStation();
    if (!session_.hasStation(current)) return {};
    const StationData& st = session_.profile().stations[static_cast<std::size_t>(current)];
    QString text = tr("Station %1: model error %2 %")
                       .arg(QString::fromStdString(st.name), QString::fromStdString(modelErrorText(st.misfit)));
    // Kept per station for the sections too: computed only after the model changed.
    const DepthOfInvestigation doi = doiCacheOf(session_).station(session_.profile(), current);
    // The depth part is added only when the computation succeeded.
    if (doi.ok)
        text += tr(", DOI %1/%2 m")
                    .arg(QString::fromStdString(formatNumber(0, true, doi.standard)),
                         QString::fromStdString(formatNumber(0, true, doi.conservative)));
    return text;
}

void TTableForm::showStatus() {
    // A hidden table leaves the depth uncomputed until it shows.
    if (isVisible()) status_->setText(statusText());
}

void TTableForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Fills in the status skipped while the form was hidden.
    showStatus();
}

void TTableForm::stationModelChanged(const StationRefresh& refresh) {
    // The grid is refilled only while the limits tab is shown. Otherwise the tab switch refills
    // it.
    if (refresh.station == session_.currentStation() && tabs_->currentIndex() == 1) fillLimits();
    if (refresh.station == session_.currentStation()) showStatus();
}
void TTableForm::stationRecomputed(int station) {
    if (station == session_.currentStation()) showStatus();
}
void TTableForm::layerChanged(const LayerChange& change) {
    // Skipped while a drag is in progress, and the status is updated only for accepted changes.
    if (change.station == session_.currentStation() && tabs_->currentIndex() == 1 && !session_.dragInProgress())
        fillLimits();
    if (change.station == session_.currentStation() && change.accepted) showStatus();
}
void TTableForm::currentStationChanged(int, int) {
    if (tabs_->currentIndex() == 1) fillLimits();
    showStatus();
}
void TTableForm::profileReplaced() {
    if (tabs_->currentIndex() == 1) fillLimits();
    showStatus();
}

}  // namespace telvor::app
