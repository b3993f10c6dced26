/*
 * TCorPlot turns its two kind lists and layer boxes into an ErrorContourGrid for the current
 * station, and ValueGridView paints it as a render::ValueGrid. calculate reads the controls, turns
 * one-based layer numbers into zero-based ones, stores the result in grid_ and redraws. setValues
 * sets the controls first and then calls calculate. A grid that is not ok shows its reason beside
 * the button and leaves the picture empty.
 */
#include "app/analysis/cor_plot.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPainter>

#include "app/analysis/analysis_common.hpp"
#include "core/session/session.hpp"

namespace telvor::app {

namespace {

// The items follow kind order (0 ρ, 1 ε, 2 h), so the current index is the kind that calculate
// passes on.
QComboBox* kindList(const QString& name, int kind, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems({QStringLiteral("ρ"), QStringLiteral("ε"), QStringLiteral("h")});
    box->setCurrentIndex(kind);
    return box;
}

// "ρ₁, Ω·m", "h₂, m", "ε₃": the symbol with its layer as a subscript and the unit.
QString axisTitle(const ContourAxis& a) {
    static const QChar subscripts[] = {u'₀', u'₁', u'₂', u'₃', u'₄', u'₅', u'₆', u'₇', u'₈', u'₉'};
    // Only the symbol's first character is kept, and the layer is written as subscripts instead:
    // layer 11 prints as "12", which becomes "₁₂".
    QString title = valueSymbol(a.kind, 0).left(1);
    for (QChar c : QString::number(a.layer + 1)) title += subscripts[c.digitValue()];
    // Permittivity has no unit, so kind 1 gets no suffix.
    if (a.kind == 0) title += QStringLiteral(", Ω·m");
    if (a.kind == 2) title += QStringLiteral(", m");
    return title;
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
    // The boxes show layers from 1; calculate subtracts 1 from them.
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
    plot_ = new ValueGridView(this);
    layout->addWidget(plot_, 1);
    connect(calculate_, &QToolButton::clicked, this, &TCorPlot::calculate);

    // The first layer's resistivity against the first thickness: the pair
    // a two-layer earth trades most often.
    const int station = session_.currentStation();
    // When the model has no thickness there is none to vary, so p2 falls back to ε.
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
    // When there is no current station, the previous grid stays on screen.
    if (!session_.hasStation(station)) return;
    {
        // The scope ends before draw, so the cursor is restored before painting starts.
        BusyCursor busy;
        grid_ = ErrorContourGrid(session_.profile(), station, p1_->currentIndex(), layer1_->value() - 1,
                                 p2_->currentIndex(), layer2_->value() - 1, session_.settings());
    }
    draw();
}

void TCorPlot::draw() {
    message_->setText(grid_.ok ? QString() : QString::fromStdString(grid_.reason));
    render::ValueGrid g;
    // A failed grid leaves g empty, and ValueGridView then paints nothing but white.
    if (grid_.ok) {
        const ContourAxis& a = grid_.first;
        const ContourAxis& b = grid_.second;
        g.x = a.samples;
        g.y = b.samples;
        g.logX = a.logarithmic;
        g.logY = b.logarithmic;
        g.z = grid_.error;
        g.xTitle = axisTitle(a).toStdString();
        g.yTitle = axisTitle(b).toStdString();
        // section(',', 0, 0) drops the unit, so "ρ₁, Ω·m" becomes "ρ₁".
        g.title = tr("Model error over %1 and %2").arg(axisTitle(a).section(',', 0, 0), axisTitle(b).section(',', 0, 0)).toStdString();
        g.barTitle = tr("Error, %").toStdString();
        // The mark sits on the middle sample of each axis.
        g.mark = PointF{a.samples[ContourSamples / 2], b.samples[ContourSamples / 2]};
    }
    plot_->setGrid(std::move(g));
}

ValueGridView::ValueGridView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    // The widget promises to paint every pixel, and paintEvent keeps that promise by filling white
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ValueGridView::setGrid(render::ValueGrid grid) {
    grid_ = std::move(grid);
    shown_ = !grid_.x.empty();
    update();
}

void ValueGridView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    if (shown_) render::paintValueGrid(p, QRectF(rect()), grid_, {});
}

}  // namespace telvor::app
