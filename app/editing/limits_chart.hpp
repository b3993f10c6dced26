#pragma once
// The chart of the "Limites" tab: each layer's value and the min and max of
// its limits as vertical segments against depth. A min or max segment is
// dragged sideways with the left button; the release applies the new pair
// as the element's User limits through the session.

#include <qcustomplot.h>

#include "core/session/session.hpp"

class QMenu;

namespace telvor::app {

class LimitsChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit LimitsChart(Session& session, QWidget* parent = nullptr);

    // Shows quantity `quantity` (0, 1 parameters, 2 thickness) of the current station.
    void showQuantity(int quantity);
    int quantity() const { return quantity_; }
    // Pixel of the middle of layer `layer`'s segment: 0 value, 1 min, 2 max.
    QPointF segmentPixel(int layer, int which) const;
    QMenu* menu() const { return menu_; }

signals:
    // "Options" of the right-button menu.
    void optionsRequested();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    const StationData* station() const;
    double layerTop(int layer) const;
    double layerBottom(int layer) const;
    int layerAt(double depth) const;
    double limitValue(int layer, int which) const;

    Session& session_;
    int quantity_ = 0;
    std::array<QCPCurve*, 3> curves_{};
    QMenu* menu_ = nullptr;
    // The segment being dragged: layer and 1 min / 2 max.
    int dragLayer_ = -1;
    int dragWhich_ = 0;
    double dragValue_ = 0.0;
};

}  // namespace telvor::app
