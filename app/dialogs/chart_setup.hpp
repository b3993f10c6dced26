#pragma once
// Plot setup of the curve-and-model charts: how their curves carry marks.
// Shared by the charts of a window; applying rebuilds every chart.

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;

namespace telvor::app {

struct ChartOptions;

class ChartSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `applied` runs after the values went into the options.
    ChartSetupDialog(std::shared_ptr<ChartOptions> options, std::function<void()> applied, QWidget* parent = nullptr);

    QComboBox* markStyle() const { return markStyle_; }
    void applyValues();

private:
    std::shared_ptr<ChartOptions> options_;
    std::function<void()> applied_;
    QComboBox* markStyle_;
};

}  // namespace telvor::app
