/*
 * Small helpers for the analysis windows: a scoped wait cursor, value symbols such as "ε2", a
 * shared window setup, and a mapping from a correlation r in [-1, 1] to an entry of a palette that
 * is built once.
 */
#include "app/analysis/analysis_common.hpp"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/graphics/grad_palette.hpp"
#include "render/paint_helpers.hpp"

namespace telvor::app {

// Qt stacks override cursors, so each BusyCursor restores only the one it set, and nested ones
// balance.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

QString valueSymbol(int kind, int layer) {
    const QString symbol = kind == 0 ? QStringLiteral("ρ") : kind == 1 ? QStringLiteral("ε") : QStringLiteral("h");
    return symbol + QString::number(layer + 1);
}

void showAnalysisWindow(QWidget* window, QWidget* owner) {
    window->setParent(owner, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(620, 420);
    window->show();
}

int correlationColourIndex(double r) {
    // For example, r = 0.3 gives lround(161.2) = 161.
    const long i = std::lround(124.0 * (r + 1.0));
    return static_cast<int>(std::clamp(i, 0L, static_cast<long>(CorrelationColours - 1)));
}

QColor correlationColour(int index) {
    // The table is built from a default TGradPalette on the first call and then kept, so later
    // palette edits never reach it.
    static const arofint table = TGradPalette().interpolated(CorrelationColours - 1);
    return render::toQColor(table[static_cast<std::size_t>(std::clamp(index, 0, CorrelationColours - 1))]);
}

}  // namespace telvor::app
