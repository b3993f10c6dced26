#pragma once
// "Apply" and "Close" of the plot setup dialogs: Apply writes the values
// into the plot, Close applies and closes.

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

#include <functional>

namespace telvor::app {

inline QDialogButtonBox* addApplyCloseButtons(QDialog& dialog, QLayout* layout, std::function<void()> apply) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* applyButton = buttons->addButton(QDialog::tr("Apply"), QDialogButtonBox::ApplyRole);
    QPushButton* close = buttons->addButton(QDialog::tr("Close"), QDialogButtonBox::AcceptRole);
    QObject::connect(applyButton, &QPushButton::clicked, &dialog, apply);
    QObject::connect(close, &QPushButton::clicked, &dialog, [&dialog, apply] {
        apply();
        dialog.accept();
    });
    layout->addWidget(buttons);
    return buttons;
}

}  // namespace telvor::app
