#pragma once
// "Table colors": the model table's cell colours, cell font and row height.
// The dialog works on a copy; "Ok" stores it into the table's colours and
// closes, "Default" puts the defaults back into the dialog.

#include <array>

#include <QDialog>

#include "app/editing/table_colors.hpp"

class QPushButton;
class QSpinBox;

namespace telvor::app {

class TtblcolSetfrm : public QDialog {
    Q_OBJECT
public:
    explicit TtblcolSetfrm(Ttablecolors& colors, QWidget* parent = nullptr);

    // The colour buttons in the order Lock, Range, Free, Min, Max, Active.
    QPushButton* colourButton(int index) const { return colourButtons_[static_cast<std::size_t>(index)]; }
    QPushButton* fontSample() const { return sample_; }
    QSpinBox* cellHeight() const { return height_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* defaultButton() const { return default_; }
    const Ttablecolors& shown() const { return edited_; }

private:
    QColor& colourOf(int index);
    void showValues();

    Ttablecolors& colors_;
    Ttablecolors edited_;
    std::array<QPushButton*, 6> colourButtons_{};
    QPushButton* sample_;
    QSpinBox* height_;
    QPushButton* ok_;
    QPushButton* default_;
};

}  // namespace telvor::app
