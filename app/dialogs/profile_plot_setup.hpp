#pragma once
// "ProfilePlot setup": the profile plot's mark style and the colouring of
// its observed and calculated curves. "Apply" hands the mark style to the
// plot; "Close" applies and closes.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace telvor::app {

class TProfileChart;

class TProfilePlotSetup : public QDialog {
public:
    explicit TProfilePlotSetup(TProfileChart& chart, QWidget* parent = nullptr);

    QComboBox* markStyle() const { return markStyle_; }
    QPushButton* observedButton() const { return observed_; }
    QPushButton* calculatedButton() const { return calculated_; }
    void applyValues();

private:
    TProfileChart& chart_;
    QComboBox* markStyle_;
    QPushButton* observed_;
    QPushButton* calculated_;
};

// Opens the dialog on the chart and waits until it closes.
void ProfilePlotSetup(TProfileChart& chart, QWidget* parent = nullptr);

}  // namespace telvor::app
