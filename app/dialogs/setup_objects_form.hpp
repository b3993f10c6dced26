#pragma once
// Plot setup of a section: one tab, the target's, with its box margins,
// number of levels, user limits, palettes, fonts and (by kind) isolines or
// block borders and what the model section takes from the pseudo-section.
// "Apply" hands the values to the section; "Close" applies and closes.

#include <array>
#include <functional>
#include <vector>

#include <QDialog>
#include <QFont>

#include "core/graphics/grad_palette.hpp"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace telvor::app {

struct SectionSetupValues {
    // Blank room around the labelled plot box, pixels: left, top, right, bottom.
    std::array<int, 4> margins{0, 0, 0, 0};
    int levels = 10;
    bool useUserLimits = false;
    double userMin = 0.0, userMax = 0.0;
    TGradPalette pal;
    // Colour-bar and axis labels.
    QFont axisFont;
    // The pseudo-section's isolines and their palette.
    bool hasIsolines = false;
    bool isolines = true;
    TGradPalette ipal{TGradPalette::ReversedKeys};
    // The model section's borders between blocks, value labels and what it
    // takes from the pseudo-section of the same profile.
    bool hasBorder = false;
    bool border = true;
    QFont marksFont;
    bool commonMargins = false;
    bool joinedScale = false;
};

class TSetupObjectsForm : public QDialog {
public:
    using Apply = std::function<void(const SectionSetupValues&)>;
    // `kind` names the tab: "Pseudo-section" or "Model-section".
    TSetupObjectsForm(const QString& kind, const SectionSetupValues& values, Apply apply, QWidget* parent = nullptr);

    QSpinBox* margin(int side) const { return margins_[static_cast<std::size_t>(side)]; }
    QSpinBox* levels() const { return levels_; }
    QCheckBox* userLimits() const { return userLimits_; }
    QLineEdit* userMin() const { return min_; }
    QLineEdit* userMax() const { return max_; }
    // Model section only (null otherwise).
    QCheckBox* fromPseudoMargins() const { return fromMargins_; }
    QCheckBox* fromPseudoColourBar() const { return fromColourBar_; }
    // The button with this caption, or null.
    QPushButton* button(const QString& caption) const;
    const SectionSetupValues& values() const { return values_; }
    // Writes the tab's values into the section.
    void applyValues();

private:
    void enableControls();
    void chooseFont(QFont& font, const QString& caption);

    SectionSetupValues values_;
    Apply apply_;
    std::array<QSpinBox*, 4> margins_{};
    QSpinBox* levels_;
    QCheckBox* userLimits_;
    QLineEdit* min_;
    QLineEdit* max_;
    QCheckBox* isolines_ = nullptr;
    QCheckBox* border_ = nullptr;
    QCheckBox* fromMargins_ = nullptr;
    QCheckBox* fromColourBar_ = nullptr;
    std::vector<QPushButton*> paletteButtons_;
};

}  // namespace telvor::app
