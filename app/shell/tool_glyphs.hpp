#pragma once
// Glyphs of the tool bar and the status bar, drawn by the program.

#include <QIcon>

namespace telvor::app {

enum class Glyph { Open, Save, Setup, Split, Merge, Delete, Invert, Copy, Paste, Undo, Station, ModelError, Progress };

QIcon toolGlyph(Glyph glyph);
QPixmap glyphPixmap(Glyph glyph, int size);

}  // namespace telvor::app
