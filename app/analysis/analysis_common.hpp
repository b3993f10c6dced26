#pragma once
// What the three analysis windows share: the busy cursor, the names of the
// model values and the 249-colour correlation palette.

#include <QColor>
#include <QString>

class QWidget;

namespace telvor::app {

// The wait cursor for as long as it lives.
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// "ρ2", "ε1", "h3": the value's symbol and its layer number (from 1).
QString valueSymbol(int kind, int layer);

// Shows `window` as a window of its own that closes with `owner` and is
// deleted when closed.
void showAnalysisWindow(QWidget* window, QWidget* owner);

inline constexpr int CorrelationColours = 249;
// Palette index nearest to 124 (r + 1): -1 -> 0, +1 -> 248, clamped.
int correlationColourIndex(double r);
QColor correlationColour(int index);

}  // namespace telvor::app
