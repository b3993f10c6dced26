#pragma once
// "Model equalence plot": every model found that fits the current station's
// data within the threshold, drawn over the station's own model, each
// coloured by its model error.

#include <QWidget>

#include "core/inversion/equivalence.hpp"

class QComboBox;
class QLineEdit;
class QPushButton;
class QCustomPlot;
class QLabel;

namespace telvor {
class Session;
}

namespace telvor::app {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(Session& session, InversionSettings settings = {}, QWidget* parent = nullptr);

    void calculate();
    const EquivalenceResult& result() const { return result_; }
    QLineEdit* thresholdEdit() const { return threshold_; }
    QComboBox* parameterList() const { return parameter_; }
    QPushButton* calculateButton() const { return calculate_; }
    QCustomPlot* plot() const { return plot_; }

private:
    void draw();

    Session& session_;
    InversionSettings settings_;
    QLineEdit* threshold_ = nullptr;
    QComboBox* parameter_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QLabel* summary_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    EquivalenceResult result_;
    int kind_ = 0;
};

}  // namespace telvor::app
