#pragma once
// "Graphics setup": edits a multigraph in place — its colour style, the
// palette keys or the constant colour, the line, pointer and border
// overrides and the series appearance. Every change reaches the curves at
// once.

#include <QDialog>

#include <array>
#include <memory>

#include "app/plots/multigraph.hpp"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace telvor::app {

class TsetMG : public QDialog {
public:
    explicit TsetMG(multigraph& mg, QWidget* parent = nullptr);

    QComboBox* styleBox() const { return style_; }
    QGroupBox* paletteGroup() const { return palette_; }
    // Min, 1/3, 2/3 and max keys; for "Constant" the first is the colour.
    QPushButton* keyButton(int i) const { return keys_[static_cast<std::size_t>(i)]; }
    // Line, pointer and border.
    QCheckBox* overrideBox(int i) const { return overrides_[static_cast<std::size_t>(i)]; }
    QPushButton* overrideColour(int i) const { return overrideColours_[static_cast<std::size_t>(i)]; }
    QPushButton* optionsButton() const { return options_; }
    QPushButton* defaultButton() const { return default_; }

private:
    void showValues();
    void pickKey(int i);
    void pickOverride(int i);
    void editSeries();

    multigraph& mg_;
    QComboBox* style_;
    QGroupBox* palette_;
    std::array<QPushButton*, 4> keys_{};
    std::array<QCheckBox*, 3> overrides_{};
    std::array<QPushButton*, 3> overrideColours_{};
    QPushButton* options_;
    QPushButton* default_;
    bool showing_ = false;
};

// The line and pointer of one curve, edited by hand: "Series options".
class SeriesOptionsDialog : public QDialog {
public:
    // Starts from the appearance text; `text()` gives the edited one.
    explicit SeriesOptionsDialog(const QString& appearance, QWidget* parent = nullptr);
    ~SeriesOptionsDialog() override;
    QString text() const;

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace telvor::app
