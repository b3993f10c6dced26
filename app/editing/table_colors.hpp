#pragma once
// Ttablecolors: the model table's cell colours, font and row height, kept
// in the user settings as one line of text.

#include <QColor>
#include <QFont>
#include <QString>

namespace telvor::app {

struct Ttablecolors {
    QColor Lock{Qt::gray};
    QColor Free{Qt::white};
    QColor Range{192, 192, 192};
    QColor Min{Qt::red};
    QColor Max{Qt::blue};
    QColor Active{Qt::red};
    QFont font{QStringLiteral("Arial"), 9};
    int cellHeight = 24;

    // Six colours and the cell height as integers, then the font text.
    QString toText() const;
    // Needs six integers; the height is taken when a seventh is there and the
    // font when an eighth word is. False leaves the colours as they were.
    bool fromText(const QString& text);
};

// A font as one line of settings text ("#"-separated fields), and back;
// a line that is not a font leaves `font` as it was.
QString fontSettingText(const QFont& font);
bool fontFromSettingText(const QString& text, QFont& font);

}  // namespace telvor::app
