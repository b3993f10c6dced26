#pragma once
// "Program setup": the tool window that edits the settings record. Filled
// from the settings when shown; every control is stored back when it closes
// (and before "ReConstruct models"). A typed number is taken only when it
// parses and lies in its control's range; otherwise the setting keeps its
// value and the control shows it again at the next fill.

#include <QWidget>

#include "settings/settings_record.hpp"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace telvor::app {

class ProgramSetupWindow : public QWidget {
    Q_OBJECT
public:
    // Columns of the "Defaults" grid.
    enum Column { SymbolColumn = 0, ValueColumn, MinimumColumn, MaximumColumn, FixedColumn, InvertColumn };

    ProgramSetupWindow(Settings& settings, QWidget* parent = nullptr);

    void fill();
    void store();

    // The controls, for the window's owner and its tests.
    QTabWidget* tabs() const { return tabs_; }
    QComboBox* constructBox() const { return construct_; }
    QLabel* layersLabel() const { return layersLabel_; }
    QSpinBox* layersBox() const { return layers_; }
    QLineEdit* thicknessFactorEdit() const { return thicknessFactor_; }
    QLineEdit* parameterFactorEdit() const { return parameterFactor_; }
    QTableWidget* defaultsGrid() const { return grid_; }
    QPushButton* reconstructButton() const { return reconstruct_; }
    QComboBox* styleBox() const { return style_; }
    QLineEdit* smoothingEdit() const { return smoothing_; }
    QLineEdit* thresholdEdit() const { return threshold_; }
    QComboBox* filterBox() const { return filter_; }
    QCheckBox* robustBox() const { return robust_; }
    QSpinBox* iterationsBox() const { return iterations_; }
    QLineEdit* reductionEdit() const { return reduction_; }
    QLineEdit* rmsEdit() const { return rms_; }
    QCheckBox* depthSmoothingBox() const { return depthBox_; }
    QLineEdit* depthSmoothingEdit() const { return depth_; }
    QComboBox* profileStyleBox() const { return profileStyle_; }
    QPushButton* lateralButton() const { return lateral_; }
    QCheckBox* autosaveBox() const { return autosave_; }
    QSpinBox* autosaveMinutesBox() const { return minutes_; }
    QLineEdit* alarmEdit() const { return alarm_; }
    QLineEdit* linearStepEdit() const { return linearStep_; }
    QFontComboBox* fontBox() const { return font_; }
    QSpinBox* labelSizeBox() const { return labelSize_; }
    QSpinBox* legendSizeBox() const { return legendSize_; }
    QPushButton* closeButton() const { return close_; }

signals:
    // The controls went into the settings.
    void stored();
    // "ReConstruct models": the settings are stored; the owner rebuilds.
    void reconstructRequested();
    // "1.5D": the owner shows the 1.5D options.
    void lateralOptionsRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* startModelTab();
    QWidget* inversionTab();
    QWidget* optionsTab();
    void constructionChanged(int index);

    Settings& settings_;
    bool filling_ = false;
    QTabWidget* tabs_ = nullptr;
    QComboBox* construct_ = nullptr;
    QLabel* layersLabel_ = nullptr;
    QSpinBox* layers_ = nullptr;
    QLineEdit* thicknessFactor_ = nullptr;
    QLineEdit* parameterFactor_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* reconstruct_ = nullptr;
    QComboBox* style_ = nullptr;
    QLineEdit* smoothing_ = nullptr;
    QLineEdit* threshold_ = nullptr;
    QSpinBox* occamLayers_ = nullptr;  // the smooth style's layers and target
    QLineEdit* targetError_ = nullptr;
    QComboBox* filter_ = nullptr;
    QCheckBox* robust_ = nullptr;
    QSpinBox* iterations_ = nullptr;
    QLineEdit* reduction_ = nullptr;
    QLineEdit* rms_ = nullptr;
    QCheckBox* depthBox_ = nullptr;
    QLineEdit* depth_ = nullptr;
    QComboBox* profileStyle_ = nullptr;
    QPushButton* lateral_ = nullptr;
    QCheckBox* autosave_ = nullptr;
    QCheckBox* physicalDisplacement_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    QLineEdit* alarm_ = nullptr;
    QLineEdit* linearStep_ = nullptr;
    QFontComboBox* font_ = nullptr;
    QSpinBox* labelSize_ = nullptr;
    QSpinBox* legendSize_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace telvor::app
