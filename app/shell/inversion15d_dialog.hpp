#pragma once
// "1.5D inversion options": the lateral window of the profile inversion.
// Filled from the settings when shown; every control is stored back when it
// closes, however it is closed.

#include <QDialog>

#include "settings/settings_record.hpp"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace telvor::app {

class Tsupinvfrm : public QDialog {
    Q_OBJECT
public:
    Tsupinvfrm(Settings& settings, QWidget* parent = nullptr);

    void fill();
    void store();

    QCheckBox* enableBox() const { return enable_; }
    QSpinBox* windowSizeBox() const { return windowSize_; }
    QSpinBox* layersBox() const { return layers_; }
    QCheckBox* thicknessBox() const { return thickness_; }
    QLineEdit* weighPowerEdit() const { return power_; }
    QCheckBox* shiftBox() const { return shift_; }

public slots:
    void done(int result) override;

private:
    Settings& settings_;
    QCheckBox* enable_ = nullptr;
    QSpinBox* windowSize_ = nullptr;
    QSpinBox* layers_ = nullptr;
    QCheckBox* thickness_ = nullptr;
    QLineEdit* power_ = nullptr;
    QCheckBox* shift_ = nullptr;
};

}  // namespace telvor::app
