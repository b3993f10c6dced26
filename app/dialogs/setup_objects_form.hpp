#pragma once
// Plot setup of a section: one tab, the target's, with its number of
// levels, user limits, palettes and (by kind) isolines or block borders.
// "Apply" hands the values to the section; "Close" applies and closes.

#include <functional>

#include <QDialog>

#include "core/graphics/grad_palette.hpp"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace telvor::app {

struct SectionSetupValues {
    int levels = 10;
    bool useUserLimits = false;
    double userMin = 0.0, userMax = 0.0;
    TGradPalette pal;
    // The pseudo-section's isolines and their palette.
    bool hasIsolines = false;
    bool isolines = true;
    TGradPalette ipal{TGradPalette::ReversedKeys};
    // The model section's borders between blocks.
    bool hasBorder = false;
    bool border = true;
};

class TSetupObjectsForm : public QDialog {
public:
    using Apply = std::function<void(const SectionSetupValues&)>;
    // `kind` names the tab: "Pseudo-section" or "Model-section".
    TSetupObjectsForm(const QString& kind, const SectionSetupValues& values, Apply apply, QWidget* parent = nullptr);

    QSpinBox* levels() const { return levels_; }
    QCheckBox* userLimits() const { return userLimits_; }
    QLineEdit* userMin() const { return min_; }
    QLineEdit* userMax() const { return max_; }
    // Writes the tab's values into the section.
    void applyValues();

private:
    SectionSetupValues values_;
    Apply apply_;
    QSpinBox* levels_;
    QCheckBox* userLimits_;
    QLineEdit* min_;
    QLineEdit* max_;
    QCheckBox* isolines_ = nullptr;
    QCheckBox* border_ = nullptr;
};

}  // namespace telvor::app
