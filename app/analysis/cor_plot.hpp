#pragma once
// "Correlation contour plot": the model error of the current station over
// 9 x 9 values of two of its model values ("p1", "p2" and their layers),
// the data replaced by the model's own response, so that the valley shows
// which combinations the data cannot tell apart.

#include <QWidget>

#include "core/inversion/error_contour.hpp"
#include "render/section_pictures.hpp"

class QComboBox;
class QSpinBox;
class QToolButton;
class QLabel;

namespace telvor {
class Session;
}

namespace telvor::app {

// The grid drawn as the pseudo-section draws its data (render/).
class ValueGridView : public QWidget {
public:
    explicit ValueGridView(QWidget* parent = nullptr);
    void setGrid(render::ValueGrid grid);
    const render::ValueGrid& grid() const { return grid_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    render::ValueGrid grid_;
    bool shown_ = false;
};

class TCorPlot : public QWidget {
    Q_OBJECT
public:
    explicit TCorPlot(Session& session, QWidget* parent = nullptr);

    // Picks the two values (kinds 0 resistivity, 1 permittivity, 2
    // thickness; layers from 0) and computes the grid.
    void setValues(int kind1, int layer1, int kind2, int layer2);
    void calculate();

    const ErrorContour& grid() const { return grid_; }
    ValueGridView* plot() const { return plot_; }
    QToolButton* calculateButton() const { return calculate_; }

private:
    void draw();

    Session& session_;
    QComboBox* p1_ = nullptr;
    QComboBox* p2_ = nullptr;
    QSpinBox* layer1_ = nullptr;
    QSpinBox* layer2_ = nullptr;
    QToolButton* calculate_ = nullptr;
    QLabel* message_ = nullptr;
    ValueGridView* plot_ = nullptr;
    ErrorContour grid_;
};

}  // namespace telvor::app
