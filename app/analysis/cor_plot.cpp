#include "app/analysis/cor_plot.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "app/analysis/analysis_common.hpp"
#include "core/session/session.hpp"

namespace telvor::app {

namespace {

QComboBox* kindList(const QString& name, int kind, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems({QStringLiteral("ρ"), QStringLiteral("ε"), QStringLiteral("h")});
    box->setCurrentIndex(kind);
    return box;
}

// Ticks at the sampled values, labelled with the values themselves.
QSharedPointer<QCPAxisTickerText> sampleTicker(const ContourAxis& a) {
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (std::size_t i = 0; i < a.axis.size(); i += 2)
        ticker->addTick(a.axis[i], QString::number(a.samples[i], 'g', 3));
    return ticker;
}

QString axisTitle(const ContourAxis& a) {
    const QString unit = a.kind == 0 ? QStringLiteral(", Ω·m") : a.kind == 2 ? QStringLiteral(", m") : QString();
    return valueSymbol(a.kind, a.layer) + unit + (a.logarithmic ? QObject::tr(" (logarithmic)") : QString());
}

}  // namespace

TCorPlot::TCorPlot(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setWindowTitle(tr("Correlation contour plot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    p1_ = kindList(QStringLiteral("p1"), 0, this);
    p2_ = kindList(QStringLiteral("p2"), 2, this);
    layer1_ = new QSpinBox(this);
    layer2_ = new QSpinBox(this);
    for (QSpinBox* s : {layer1_, layer2_}) s->setRange(1, 100);
    calculate_ = new QToolButton(this);
    calculate_->setText(tr("Calculate"));
    bar->addWidget(new QLabel(QStringLiteral("p1"), this));
    bar->addWidget(p1_);
    bar->addWidget(layer1_);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("p2"), this));
    bar->addWidget(p2_);
    bar->addWidget(layer2_);
    bar->addSpacing(12);
    bar->addWidget(calculate_);
    message_ = new QLabel(this);
    bar->addWidget(message_, 1);
    layout->addLayout(bar);
    plot_ = new QCustomPlot(this);
    layout->addWidget(plot_, 1);
    connect(calculate_, &QToolButton::clicked, this, &TCorPlot::calculate);

    // The first layer's resistivity against the first thickness: the pair
    // a two-layer earth trades most often.
    const int station = session_.currentStation();
    if (session_.hasStation(station) && session_.profile().stations[static_cast<std::size_t>(station)].thick.empty())
        p2_->setCurrentIndex(1);
}

void TCorPlot::setValues(int kind1, int layer1, int kind2, int layer2) {
    p1_->setCurrentIndex(kind1);
    p2_->setCurrentIndex(kind2);
    layer1_->setValue(layer1 + 1);
    layer2_->setValue(layer2 + 1);
    calculate();
}

void TCorPlot::calculate() {
    const int station = session_.currentStation();
    if (!session_.hasStation(station)) return;
    {
        BusyCursor busy;
        grid_ = ErrorContourGrid(session_.profile(), station, p1_->currentIndex(), layer1_->value() - 1,
                                 p2_->currentIndex(), layer2_->value() - 1, session_.settings());
    }
    draw();
}

void TCorPlot::draw() {
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    auto* rect = new QCPAxisRect(plot_);
    plot_->plotLayout()->addElement(0, 0, rect);
    message_->setText(grid_.ok ? QString() : QString::fromStdString(grid_.reason));
    if (!grid_.ok) {
        plot_->replot();
        return;
    }
    const ContourAxis& a = grid_.first;
    const ContourAxis& b = grid_.second;
    QCPAxis* x = rect->axis(QCPAxis::atBottom);
    QCPAxis* y = rect->axis(QCPAxis::atLeft);
    auto* map = new QCPColorMap(x, y);
    const int n = ContourSamples;
    map->data()->setSize(n, n);
    map->data()->setRange(QCPRange(a.axis.front(), a.axis.back()), QCPRange(b.axis.front(), b.axis.back()));
    double top = 0.0;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            const double e = grid_.error[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
            map->data()->setCell(j, k, std::isfinite(e) && !isMissing(e) ? e : std::nan(""));
            if (std::isfinite(e) && !isMissing(e)) top = std::max(top, e);
        }
    map->setInterpolate(true);
    auto* scale = new QCPColorScale(plot_);
    plot_->plotLayout()->addElement(0, 1, scale);
    scale->setLabel(tr("Model error, %"));
    map->setColorScale(scale);
    QCPColorGradient gradient;
    gradient.clearColorStops();
    for (int i = 0; i <= 4; ++i)
        gradient.setColorStopAt(i / 4.0, correlationColour(i * (CorrelationColours - 1) / 4));
    map->setGradient(gradient);
    map->setDataRange(QCPRange(0.0, top > 0.0 ? top : 1.0));
    auto* margins = new QCPMarginGroup(plot_);
    rect->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
    scale->setMarginGroup(QCP::msBottom | QCP::msTop, margins);

    // The model itself.
    auto* model = new QCPGraph(x, y);
    model->setData({a.axis[4]}, {b.axis[4]});
    model->setLineStyle(QCPGraph::lsNone);
    model->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCrossCircle, Qt::black, 10));
    model->setName(tr("Model"));

    if (a.logarithmic) x->setTicker(sampleTicker(a));
    if (b.logarithmic) y->setTicker(sampleTicker(b));
    x->setLabel(axisTitle(a));
    y->setLabel(axisTitle(b));
    x->setRange(a.axis.front(), a.axis.back());
    y->setRange(b.axis.front(), b.axis.back());
    plot_->replot();
}

}  // namespace telvor::app
