#pragma once
// "Correlation matrix": how the current station's free model values trade
// against each other, coloured from -1 (blue) to +1 (red), with their
// values and lower and upper estimates in the uncoloured last rows.

#include <QWidget>

#include "core/inversion/correlation_matrix.hpp"

class QTableWidget;

namespace telvor {
class Session;
}

namespace telvor::app {

class TCorrForm : public QWidget {
    Q_OBJECT
public:
    explicit TCorrForm(Session& session, InversionSettings settings = {}, QWidget* parent = nullptr);

    // Computes the matrix of the current station again and shows it.
    void recalculate();
    QTableWidget* table() const { return table_; }
    const CorrelationMatrixResult& result() const { return result_; }

private:
    Session& session_;
    InversionSettings settings_;
    QTableWidget* table_ = nullptr;
    CorrelationMatrixResult result_;
};

}  // namespace telvor::app
