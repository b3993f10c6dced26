#pragma once
// Plot setup of the multi-curve plots: the mark style of the rows and the
// shift between rows. "Apply" hands the values to every plot sharing the
// options; "Close" applies and closes.

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QDoubleSpinBox;

namespace telvor::app {

struct MultiCurveOptions;

class MultiCurveSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `applied` runs after the values went into the options.
    MultiCurveSetupDialog(std::shared_ptr<MultiCurveOptions> options, std::function<void()> applied,
                          QWidget* parent = nullptr);

    QComboBox* markStyle() const { return markStyle_; }
    QDoubleSpinBox* curvesShift() const { return shift_; }
    // Writes the tab's values into the options and applies them.
    void applyValues();

private:
    std::shared_ptr<MultiCurveOptions> options_;
    std::function<void()> applied_;
    QComboBox* markStyle_;
    QDoubleSpinBox* shift_;
};

}  // namespace telvor::app
