/*
 * TForm1 reads an error threshold and a value kind and asks EquivalentModels for the station's
 * models that fit within that threshold. It draws each of these models, and the station's own
 * model, as stairs against depth in a QCustomPlot. calculate checks the threshold, stores the kind
 * in kind_ and the models in result_, then calls draw. draw rebuilds the curves, axes and summary
 * from those stored values. It takes the kind from kind_, not from the list, so the plot always
 * matches the stored result.
 */
#include "app/analysis/model_equivalence_form.hpp"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "app/analysis/analysis_common.hpp"
#include "core/session/session.hpp"
#include "core/forward/station_forward.hpp"
#include "core/util/text.hpp"

namespace telvor::app {

namespace {

// The stairs of a layered model: value against depth, the half-space drawn
// down to `bottom`.
void addStairs(QCPCurve* curve, const arofdouble& values, const arofdouble& thick, double bottom) {
    // Each layer adds a vertical segment from its top to its bottom. QCPCurve keeps points in the
    // order given, so neighbouring layers join with a horizontal step. For example, values {100,
    // 20}, thick {5} and bottom 7 give (100,0) (100,5) (20,5) (20,7).
    QVector<double> x, y;
    double top = 0.0;
    for (std::size_t l = 0; l < values.size(); ++l) {
        // Layers beyond the thickness list are the half-space, drawn down to bottom.
        const double h = l < thick.size() ? thick[l] : bottom - top;
        x << values[l] << values[l];
        y << top << top + h;
        top += h;
    }
    curve->setData(x, y);
}

double modelBottom(const arofdouble& thick) {
    double d = 0.0;
    for (double h : thick) d += h;
    // For example, thick {5, 10} gives 21; a model with no thicknesses gets 1.
    return d > 0.0 ? 1.4 * d : 1.0;
}

}  // namespace

TForm1::TForm1(Session& session, InversionSettings settings, QWidget* parent)
    : QWidget(parent), session_(session), settings_(settings) {
    setWindowTitle(tr("Model equalence plot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    threshold_ = new QLineEdit(QStringLiteral("3"), this);
    threshold_->setValidator(new QDoubleValidator(0.0, 1000.0, 6, threshold_));
    threshold_->setMaximumWidth(60);
    parameter_ = new QComboBox(this);
    parameter_->addItems({tr("Resistivity"), tr("Permebility")});
    calculate_ = new QPushButton(tr("Calculate"), this);
    summary_ = new QLabel(this);
    bar->addWidget(new QLabel(tr("Error threshold, %"), this));
    bar->addWidget(threshold_);
    bar->addWidget(parameter_);
    bar->addWidget(calculate_);
    bar->addWidget(summary_, 1);
    layout->addLayout(bar);
    plot_ = new QCustomPlot(this);
    layout->addWidget(plot_, 1);
    connect(calculate_, &QPushButton::clicked, this, &TForm1::calculate);
}

void TForm1::calculate() {
    const int station = session_.currentStation();
    if (!session_.hasStation(station)) return;
    const double threshold = parseNumber(threshold_->text().toStdString());
    // !(threshold > 0) also rejects NaN.
    if (isMissing(threshold) || !(threshold > 0.0)) {
        summary_->setText(tr("The threshold must be a positive number"));
        return;
    }
    // The kind is kept for draw, so changing the list later does not relabel the result already
    // shown.
    kind_ = parameter_->currentIndex();
    {
        BusyCursor busy;
        result_ = EquivalentModels(session_.profile(), station, kind_, threshold, settings_);
    }
    draw();
}

void TForm1::draw() {
    // The old curves are removed before the new ones are added.
    plot_->clearPlottables();
    if (plot_->legend) plot_->legend->clearItems();
    const int station = session_.currentStation();
    if (!session_.hasStation(station)) return;
    const StationData& s = session_.profile().stations[static_cast<std::size_t>(station)];
    const arofdouble& own = s.params[static_cast<std::size_t>(kind_)];
    double bottom = modelBottom(s.thick);
    // The depth axis reaches down to the deepest of all the drawn models.
    for (const EquivalentModel& m : result_.models) bottom = std::max(bottom, modelBottom(m.thick));

    QCPAxis* x = plot_->xAxis;
    QCPAxis* y = plot_->yAxis;
    const QString name = parameter_->itemText(kind_);
    double lo = 1e300, hi = -1e300, eMin = 1e300, eMax = -1e300;
    for (const EquivalentModel& m : result_.models) {
        eMin = std::min(eMin, m.error);
        eMax = std::max(eMax, m.error);
    }
    bool first = true;
    for (const EquivalentModel& m : result_.models) {
        auto* c = new QCPCurve(x, y);
        addStairs(c, m.values, m.thick, bottom);
        // Better fits darker: the palette from its blue (lowest error) end.
        const double t = eMax > eMin ? (m.error - eMin) / (eMax - eMin) : 0.0;
        // Only the first three quarters of the palette are used: t = 1 gives index 186 of 248.
        // When all errors are equal, t = 0 gives index 0.
        QColor colour = correlationColour(static_cast<int>(t * (CorrelationColours - 1) * 0.75));
        c->setPen(QPen(colour, 1.2));
        c->setName(tr("Models of ") + name);
        // A single legend entry stands for all the equivalent models.
        if (!first) c->removeFromLegend();
        first = false;
        for (double v : m.values) lo = std::min(lo, v), hi = std::max(hi, v);
    }
    auto* model = new QCPCurve(x, y);
    addStairs(model, own, s.thick, bottom);
    model->setPen(QPen(Qt::black, 2.5));
    model->setName(tr("Model") + QStringLiteral(", ") + QString::fromStdString(modelErrorText(result_.modelError)) +
                   QStringLiteral(" %"));
    for (double v : own) lo = std::min(lo, v), hi = std::max(hi, v);

    // The log scale is used only for resistivity, and only when every plotted value is positive.
    const bool log = kind_ == 0 && lo > 0.0;
    if (log) {
        x->setScaleType(QCPAxis::stLogarithmic);
        x->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        x->setRange(lo / 1.5, hi * 1.5);
    } else {
        x->setScaleType(QCPAxis::stLinear);
        x->setTicker(QSharedPointer<QCPAxisTicker>::create());
        // For example, values 3 to 9 give a pad of 0.6 and a range of 2.4 to 9.6. Equal values
        // still get a span of 1.
        const double pad = std::max(0.1 * (hi - lo), 0.5);
        x->setRange(lo - pad, hi + pad);
    }
    x->setLabel(kind_ == 0 ? tr("Resistivity ρ, Ω·m") : tr("Relative permittivity ε"));
    y->setLabel(tr("Depth, m"));
    // Depth grows downward.
    y->setRangeReversed(true);
    y->setRange(0.0, bottom);
    plot_->legend->setVisible(true);
    // The legend sits in the bottom-right corner of the axis rect.
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignRight);

    if (result_.models.empty())
        summary_->setText(tr("No model within the threshold (the model's own error is %1 %)")
                              .arg(QString::fromStdString(modelErrorText(result_.modelError))));
    else
        summary_->setText(tr("%1 models, errors %2 … %3 %")
                              .arg(result_.models.size())
                              .arg(QString::fromStdString(formatNumber(0, true, eMin)))
                              .arg(QString::fromStdString(formatNumber(0, true, eMax))));
    plot_->replot();
}

}  // namespace telvor::app
