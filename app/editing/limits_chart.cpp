/*
 * Draws the current station's values for one quantity, with the min and max of their limits, as
 * vertical segments against depth below the station's z, and lets a limit be dragged sideways.
 * Three curves share one layout: index 0 holds values, 1 minimums and 2 maximums, with three
 * points for each drawn layer. A left press picks the nearer limit segment within 5 pixels, moves
 * rewrite that curve's points in place, and the release sends the new pair to the session as User
 * limits and redraws through showQuantity. The right button opens a menu with Options and Default
 * limits for the whole column.
 */
#include "app/editing/limits_chart.hpp"

#include <QMenu>

#include <cmath>

#include "app/plots/chart_rules.hpp"
#include "core/editing/element_operations.hpp"
#include "core/editing/model_elements.hpp"

namespace telvor::app {

LimitsChart::LimitsChart(Session& session, QWidget* parent) : QCustomPlot(parent), session_(session) {
    setMinimumSize(200, 200);
    yAxis->setRangeReversed(true);
    yAxis->setLabel(tr("z, m"));
    // The value curve is black and 2 wide; min is red and max blue, each 1.5 wide.
    const QColor colours[] = {Qt::black, Qt::red, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        auto* c = new QCPCurve(xAxis, yAxis);
        c->setPen(QPen(colours[i], i == 0 ? 2 : 1.5));
        curves_[static_cast<std::size_t>(i)] = c;
    }
    menu_ = new QMenu(this);
    menu_->addAction(tr("Options"), this, &LimitsChart::optionsRequested);
    menu_->addAction(tr("Default"), this, [this] {
        session_.RunTableOperation({TableTargetKind::Column, quantity_, 0}, TableOperation::DefaultLimits, false);
    });
}

const StationData* LimitsChart::station() const {
    const int s = session_.currentStation();
    return session_.hasStation(s) ? &session_.profile().stations[static_cast<std::size_t>(s)] : nullptr;
}

double LimitsChart::layerTop(int layer) const {
    const StationData* s = station();
    // Depths are measured from the station's z; a layer beyond the depth list gives 0.
    return s && static_cast<std::size_t>(layer) < s->depth.size() ? s->depth[static_cast<std::size_t>(layer)] - s->z : 0.0;
}

double LimitsChart::layerBottom(int layer) const {
    const StationData* s = station();
    if (!s) return 0.0;
    if (static_cast<std::size_t>(layer) + 1 < s->depth.size()) return s->depth[static_cast<std::size_t>(layer) + 1] - s->z;
    // The half-space is drawn as deep as the layer above it is thick.
    const double top = layerTop(layer);
    // With tops 0, 10 and 25, the half-space (layer 2) spans 25 to 40; it is always at least 1 m
    // deep.
    return top + std::max(top - (layer > 0 ? layerTop(layer - 1) : 0.0), 1.0);
}

int LimitsChart::layerAt(double depth) const {
    const StationData* s = station();
    if (!s) return -1;
    const int n = static_cast<int>(valuesOf(*s, quantity_).size());
    for (int l = 0; l < n; ++l)
        if (depth >= layerTop(l) && depth <= layerBottom(l)) return l;
    return -1;
}

double LimitsChart::limitValue(int layer, int which) const {
    const StationData* s = station();
    const auto l = static_cast<std::size_t>(layer);
    const double v = valuesOf(*s, quantity_)[l];
    if (which == 0) return v;
    const complex lim = limitsOf(*s, quantity_)[l];
    // An element without limits draws its limit points on its value.
    if (isUnbounded(lim)) return v;
    return which == 1 ? lim.re : lim.im;
}

void LimitsChart::showQuantity(int quantity) {
    // Clamped to the parameters and thickness, so depth is never shown; thickness always uses a
    // log axis.
    quantity_ = std::clamp(quantity, 0, QuantityThickness);
    const StationData* s = station();
    const bool log = quantity_ == QuantityThickness || session_.settings().isLogScale(quantity_);
    xAxis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    if (log) xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
    else xAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    xAxis->setLabel(quantity_ < ParamKindCount ? parameterTitle(quantity_) : tr("H, m"));
    const int n = s ? static_cast<int>(valuesOf(*s, quantity_).size()) : 0;
    for (int which = 0; which < 3; ++which) {
        QVector<double> t, x, y;
        int k = 0;
        for (int l = 0; l < n; ++l) {
            const double v = limitValue(l, which);
            // On a log axis, non-positive values are left out, so curve positions stop matching
            // layer numbers; mouseMoveEvent recounts for this.
            if (log && v <= 0) continue;
            // One vertical segment per layer, apart from the next (NaN).
            t << k << k + 1 << k + 2;
            k += 3;
            x << v << v << qQNaN();
            y << layerTop(l) << layerBottom(l) << qQNaN();
        }
        curves_[static_cast<std::size_t>(which)]->setData(t, x, y);
    }
    rescaleAxes();
    // A log axis is widened by a factor of 2 on each side, a linear one by 20%, and depth by 5%.
    if (log) xAxis->setRange(xAxis->range().lower / 2.0, xAxis->range().upper * 2.0);
    else xAxis->scaleRange(1.2);
    yAxis->scaleRange(1.05);
    replot(rpQueuedReplot);
}

QPointF LimitsChart::segmentPixel(int layer, int which) const {
    if (!station()) return {};
    return {xAxis->coordToPixel(limitValue(layer, which)), yAxis->coordToPixel((layerTop(layer) + layerBottom(layer)) / 2.0)};
}

void LimitsChart::mousePressEvent(QMouseEvent* e) {
    const StationData* s = station();
    if (!s) return;
    if (e->button() == Qt::RightButton) {
        menu_->popup(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    const int layer = layerAt(yAxis->pixelToCoord(e->position().y()));
    if (layer < 0) return;
    // The nearer of the two limit segments within a few pixels.
    double best = 5.0;
    // Only the min (1) and max (2) can be picked, never the value; dragValue_ starts at the drawn
    // limit, so a release without a move sends that position.
    for (int which = 1; which <= 2; ++which) {
        const double d = std::abs(xAxis->coordToPixel(limitValue(layer, which)) - e->position().x());
        if (d < best) {
            best = d;
            dragLayer_ = layer;
            dragWhich_ = which;
            dragValue_ = limitValue(layer, which);
        }
    }
}

void LimitsChart::mouseMoveEvent(QMouseEvent* e) {
    if (dragLayer_ < 0) return;
    const double v = limitValue(dragLayer_, 0);
    double x = xAxis->pixelToCoord(e->position().x());
    // A min stays below the value, a max above it, both inside the absolute range.
    const complex absolute = session_.settings().absoluteBounds(quantity_);
    if (dragWhich_ == 1) x = std::clamp(x, std::max(absolute.re, 0.0), v);
    else x = std::clamp(x, v, absolute.im > 0 ? absolute.im : x);
    dragValue_ = x;
    QCPCurve* c = curves_[static_cast<std::size_t>(dragWhich_)];
    // Segment of the layer: three points per drawn layer.
    auto it = c->data()->begin();
    int drawn = 0;
    // Layers above the dragged one that showQuantity skipped on a log axis are not counted,
    // matching the point positions it built.
    for (int l = 0; l < dragLayer_; ++l)
        if (!(xAxis->scaleType() == QCPAxis::stLogarithmic && limitValue(l, dragWhich_) <= 0)) ++drawn;
    if (3 * drawn + 1 < c->data()->size()) {
        it[3 * drawn].value = x;
        it[3 * drawn + 1].value = x;
    }
    replot(rpQueuedReplot);
}

void LimitsChart::mouseReleaseEvent(QMouseEvent*) {
    if (dragLayer_ < 0) return;
    const int layer = dragLayer_;
    dragLayer_ = -1;
    const complex lim = limitsOf(*station(), quantity_)[static_cast<std::size_t>(layer)];
    const double v = limitValue(layer, 0);
    // An element without limits starts from (value, value), so only the dragged side moves away
    // from the value.
    complex pair = isUnbounded(lim) ? complex{v, v} : lim;
    (dragWhich_ == 1 ? pair.re : pair.im) = dragValue_;
    session_.RunTableOperation({TableTargetKind::Element, quantity_, layer}, TableOperation::UserLimits, false, pair);
    showQuantity(quantity_);
}

}  // namespace telvor::app
