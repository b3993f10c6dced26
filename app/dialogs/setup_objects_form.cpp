/*
 * Builds the section setup dialog from a copy of the caller's values. Margins, levels and limits
 * are read from their controls only in applyValues, while the palette and font buttons edit the
 * copy at once through nested modal dialogs. The optional controls exist only when hasIsolines or
 * hasBorder is set and stay null otherwise, which enableControls and applyValues check.
 * applyValues hands the whole copy to the callback, so earlier palette and font edits reach the
 * section with it.
 */
#include "app/dialogs/setup_objects_form.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialogs/apply_close_buttons.hpp"
#include "app/dialogs/grad_palette_dialog.hpp"

namespace telvor::app {

TSetupObjectsForm::TSetupObjectsForm(const QString& kind, const SectionSetupValues& values, Apply apply,
                                     QWidget* parent)
    : QDialog(parent), values_(values), apply_(std::move(apply)) {
    setWindowTitle(kind + tr(" setup"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, kind);  // only the target's tab
    auto* column = new QVBoxLayout(page);

    auto* marginBox = new QGroupBox(tr("Box margins (pixels)"), page);
    auto* marginGrid = new QGridLayout(marginBox);
    const QString sides[] = {tr("Left"), tr("Top"), tr("Right"), tr("Bottom")};
    // The grid holds two sides per row: Left and Top on the first row, Right and Bottom on the
    // second, each label followed by its spin box.
    for (int i = 0; i < 4; ++i) {
        auto* s = new QSpinBox(marginBox);
        s->setRange(0, 100);
        s->setValue(values.margins[static_cast<std::size_t>(i)]);
        marginGrid->addWidget(new QLabel(sides[i], marginBox), i / 2, (i % 2) * 2);
        marginGrid->addWidget(s, i / 2, (i % 2) * 2 + 1);
        margins_[static_cast<std::size_t>(i)] = s;
    }
    column->addWidget(marginBox);

    if (values.hasBorder) {
        auto* from = new QGroupBox(tr("From Pseudo-section"), page);
        auto* row = new QHBoxLayout(from);
        fromMargins_ = new QCheckBox(tr("Box margins"), from);
        fromMargins_->setChecked(values.commonMargins);
        fromColourBar_ = new QCheckBox(tr("ColorBar"), from);
        fromColourBar_->setChecked(values.joinedScale);
        row->addWidget(fromMargins_);
        row->addWidget(fromColourBar_);
        column->addWidget(from);
        connect(fromMargins_, &QCheckBox::toggled, this, [this] { enableControls(); });
        connect(fromColourBar_, &QCheckBox::toggled, this, [this] { enableControls(); });
    }

    auto* form = new QFormLayout;
    column->addLayout(form);
    levels_ = new QSpinBox(page);
    levels_->setRange(2, 50);
    levels_->setValue(values.levels);
    form->addRow(tr("Num levels"), levels_);
    auto* limitsBox = new QGroupBox(tr("User data limits"), page);
    auto* limits = new QFormLayout(limitsBox);
    userLimits_ = new QCheckBox(tr("User limits"), limitsBox);
    userLimits_->setChecked(values.useUserLimits);
    min_ = new QLineEdit(QString::number(values.userMin), limitsBox);
    max_ = new QLineEdit(QString::number(values.userMax), limitsBox);
    limits->addRow(userLimits_);
    limits->addRow(tr("Minimum"), min_);
    limits->addRow(tr("Maximum"), max_);
    form->addRow(limitsBox);
    connect(userLimits_, &QCheckBox::toggled, this, [this] { enableControls(); });

    auto addButton = [this, page, form](const QString& caption, auto action) {
        auto* b = new QPushButton(caption, page);
        connect(b, &QPushButton::clicked, this, action);
        form->addRow(b);
        return b;
    };
    auto paletteButton = [this, addButton](const QString& caption, TGradPalette& pal) {
        // The palette dialog edits the palette held in values_, which lives as long as this
        // dialog, so the captured reference stays valid. The edit reaches the section on the next
        // applyValues.
        paletteButtons_.push_back(addButton(caption, [this, &pal] { Tgradfrmsetup(pal, this).exec(); }));
    };
    if (values.hasIsolines) {
        isolines_ = new QCheckBox(tr("Isolines"), page);
        isolines_->setChecked(values.isolines);
        form->addRow(isolines_);
        paletteButton(tr("Contours"), values_.pal);
        paletteButton(tr("Isolines"), values_.ipal);
        // The caption keeps its trailing space, which button() must match; chooseFont trims it for
        // the title.
        addButton(tr("Axis font "), [this] { chooseFont(values_.axisFont, tr("Axis font ")); });
    } else {
        paletteButton(tr("Palette"), values_.pal);
    }
    if (values.hasBorder) {
        border_ = new QCheckBox(tr("Draw border"), page);
        border_->setChecked(values.border);
        form->addRow(border_);
        addButton(tr("Marks font "), [this] { chooseFont(values_.marksFont, tr("Marks font ")); });
        // Edits axisFont, the font the values give to both colour-bar and axis labels.
        addButton(tr("ColorBar font "), [this] { chooseFont(values_.axisFont, tr("ColorBar font ")); });
    }
    layout->addWidget(tabs);
    addApplyCloseButtons(*this, layout, [this] { applyValues(); });
    // Runs once so the initial checkbox states disable the right controls before the dialog is
    // shown.
    enableControls();
}

QPushButton* TSetupObjectsForm::button(const QString& caption) const {
    // Matches the exact text, trailing spaces included, and the first match in child order wins.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TSetupObjectsForm::enableControls() {
    // Margins taken from the pseudo-section are not this section's to edit;
    // nor are levels, limits and palette when its colour bar is taken.
    const bool ownMargins = !fromMargins_ || !fromMargins_->isChecked();
    const bool ownScale = !fromColourBar_ || !fromColourBar_->isChecked();
    for (QSpinBox* s : margins_) s->setEnabled(ownMargins);
    levels_->setEnabled(ownScale);
    userLimits_->setEnabled(ownScale);
    // The limit fields need both an own scale and User limits checked.
    min_->setEnabled(ownScale && userLimits_->isChecked());
    max_->setEnabled(ownScale && userLimits_->isChecked());
    for (QPushButton* b : paletteButtons_) b->setEnabled(ownScale);
}

void TSetupObjectsForm::chooseFont(QFont& font, const QString& caption) {
    QFontDialog d(font, this);
    d.setOption(QFontDialog::DontUseNativeDialog);
    d.setWindowTitle(caption.trimmed());
    // A cancelled font dialog leaves the font unchanged.
    if (d.exec() == QDialog::Accepted) font = d.selectedFont();
}

void TSetupObjectsForm::applyValues() {
    for (std::size_t i = 0; i < 4; ++i) values_.margins[i] = margins_[i]->value();
    values_.levels = levels_->value();
    values_.useUserLimits = userLimits_->isChecked();
    bool okMin = false, okMax = false;
    // A comma decimal separator is accepted: "1,5" becomes "1.5" and reads as 1.5.
    const double lo = min_->text().trimmed().replace(',', '.').toDouble(&okMin);
    const double hi = max_->text().trimmed().replace(',', '.').toDouble(&okMax);
    // Limits that do not read as numbers keep the last ones.
    if (okMin) values_.userMin = lo;
    if (okMax) values_.userMax = hi;
    // Optional fields are written only when their checkbox exists, so a pseudo-section keeps the
    // border values it came with.
    if (isolines_) values_.isolines = isolines_->isChecked();
    if (border_) values_.border = border_->isChecked();
    if (fromMargins_) values_.commonMargins = fromMargins_->isChecked();
    if (fromColourBar_) values_.joinedScale = fromColourBar_->isChecked();
    // The callback gets the whole copy, palettes and fonts included, every time applyValues runs.
    if (apply_) apply_(values_);
}

}  // namespace telvor::app
