/*
 * Converts the table colours to and from one space-separated settings line. The line holds the six
 * colours as packed integers, then the cell height, then the font's settings text as the eighth
 * word. fromText reads up to seven leading integers and stops at the first word that fails to
 * parse. It changes nothing unless at least six were read. Fonts pass through the shared FontText
 * form, and point size 9 is used whenever a size is missing.
 */
#include "app/editing/table_colors.hpp"

#include <QStringList>

#include <array>

#include "core/util/text.hpp"

namespace telvor::app {

namespace {

// Colours as the integers the settings hold: red in the low byte.
int colourNumber(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
// The inverse of colourNumber: 255 gives (255, 0, 0), red, and 16711680 gives (0, 0, 255), blue.
// Bits above the low 24 are dropped.
QColor colourOf(long long n) {
    return QColor(static_cast<int>(n & 0xff), static_cast<int>((n >> 8) & 0xff), static_cast<int>((n >> 16) & 0xff));
}

}  // namespace

// This order must match the indices 0..5 that fromText reads back.
QString Ttablecolors::toText() const {
    QStringList words;
    for (const QColor& c : {Lock, Free, Range, Min, Max, Active}) words << QString::number(colourNumber(c));
    words << QString::number(cellHeight);
    words << fontSettingText(font);
    return words.join(QLatin1Char(' '));
}

bool Ttablecolors::fromText(const QString& text) {
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::array<long long, 7> n{};
    int count = 0;
    // Leaves `count` at the number of leading integers. For example, "1 2 3 4 5 6 x" stops at "x"
    // with count 6.
    for (; count < 7 && count < words.size(); ++count) {
        bool ok = false;
        n[static_cast<std::size_t>(count)] = words[count].toLongLong(&ok);
        if (!ok) break;
    }
    if (count < 6) return false;
    Lock = colourOf(n[0]);
    Free = colourOf(n[1]);
    Range = colourOf(n[2]);
    Min = colourOf(n[3]);
    Max = colourOf(n[4]);
    Active = colourOf(n[5]);
    // A height outside 5..199 is ignored and the old one kept, yet the call still returns true.
    if (count == 7 && n[6] > 4 && n[6] < 200) cellHeight = static_cast<int>(n[6]);
    // A font that fails to parse leaves `font` unchanged, and the result is still true.
    if (count == 7 && words.size() > 7) fontFromSettingText(words[7], font);
    return true;
}

QString fontSettingText(const QFont& font) {
    FontText f;
    f.name = font.family().toStdString();
    // pointSize() is -1 for a pixel-sized font, so size 9 is written instead.
    f.size = font.pointSize() > 0 ? font.pointSize() : 9;
    f.height = -f.size;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    return QString::fromStdString(fontToText(f));
}

bool fontFromSettingText(const QString& text, QFont& font) {
    FontText f;
    if (!fontFromText(text.toStdString(), f)) return false;
    font = QFont(QString::fromStdString(f.name), f.size > 0 ? f.size : 9);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return true;
}

}  // namespace telvor::app
