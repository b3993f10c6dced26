#pragma once
// Axis ranges, scales and the print preview shared by the curve charts.

#include <qcustomplot.h>

namespace telvor::app {

// Widens `r` to [lo, hi] (sets it when nothing was there yet); `any` tells
// whether a range is held. Non-finite ends are passed over.
bool extendRange(QCPRange& r, bool& any, double lo, double hi);

// A margin around a range, so the first and last points stay visible and a
// flat range still spans something; at least `minLogPad` decades on a
// logarithmic axis.
QCPRange padded(QCPRange r, bool log, double fraction, double minLogPad);

// Logarithmic ticks, or linear ones every `linearStep` (automatic when 0).
void setAxisScale(QCPAxis* a, bool log, double linearStep = 0.0);

// Qt's print preview of a chart, scaled to the page width, landscape.
void printPreviewOf(QCustomPlot& chart);

}  // namespace telvor::app
