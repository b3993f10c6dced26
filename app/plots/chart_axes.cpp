/*
 * Helpers the curve charts share for fitting and drawing their axes. extendRange grows a range
 * over several finite extents, and padded adds a margin to the result, measured in decades on a
 * logarithmic axis. setAxisScale installs a ticker and number format that match the scale.
 * printPreviewOf paints a chart onto a printer through Qt's preview dialog. The model chart uses
 * the first three in order: it extends over every series, pads the range, then sets the axis
 * range.
 */
#include "app/plots/chart_axes.hpp"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace telvor::app {

// Returns the updated `any`. A call with a NaN or infinite end leaves both `r` and `any`
// untouched, so an all-missing series adds nothing. The first finite call replaces whatever `r`
// held.
bool extendRange(QCPRange& r, bool& any, double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return any;
    if (!any) {
        r = QCPRange(lo, hi);
        any = true;
    } else {
        r.lower = std::min(r.lower, lo);
        r.upper = std::max(r.upper, hi);
    }
    return any;
}

QCPRange padded(QCPRange r, bool log, double fraction, double minLogPad) {
    if (log) {
        // A logarithmic axis cannot show zero or negatives. A non-positive lower end becomes three
        // decades below the upper end (upper 50 gives 0.05), or 1e-3 when both ends are
        // non-positive. A range that is then empty or inverted gets one decade.
        if (r.lower <= 0) r.lower = r.upper > 0 ? r.upper / 1e3 : 1e-3;
        if (r.upper <= r.lower) r.upper = r.lower * 10.0;
        const double span = std::log10(r.upper / r.lower);
        // The margin is counted in decades. For a range of 1..1000 the span is 3 decades, and
        // fraction 0.12 gives 0.36 decades, so the result is about 0.44..2291. The floor keeps a
        // near-flat range visible.
        const double pad = std::max(span * fraction, minLogPad);
        return QCPRange(r.lower / std::pow(10.0, pad), r.upper * std::pow(10.0, pad));
    }
    double span = r.upper - r.lower;
    // A flat or inverted linear range is padded by its own magnitude, or by 1 near zero. With
    // fraction 0.08, [5, 5] becomes [4.6, 5.4].
    if (span <= 0) span = std::max(std::abs(r.upper), 1.0);
    return QCPRange(r.lower - span * fraction, r.upper + span * fraction);
}

void setAxisScale(QCPAxis* a, bool log, double linearStep) {
    if (log) {
        a->setScaleType(QCPAxis::stLogarithmic);
        auto t = QSharedPointer<QCPAxisTickerLog>::create();
        t->setSubTickCount(8);
        a->setTicker(t);
        a->setNumberFormat(QStringLiteral("gb"));
        a->setNumberPrecision(0);
        return;
    }
    a->setScaleType(QCPAxis::stLinear);
    if (linearStep > 0) {
        auto t = QSharedPointer<QCPAxisTickerFixed>::create();
        t->setTickStep(linearStep);
        // With ssMultiples the ticker may widen the fixed step to an integer multiple when the
        // ticks would crowd the axis.
        t->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        a->setTicker(t);
    } else {
        a->setTicker(QSharedPointer<QCPAxisTicker>::create());
    }
    a->setNumberFormat(QStringLiteral("g"));
    a->setNumberPrecision(3);
}

void printPreviewOf(QCustomPlot& chart) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, &chart);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &chart, [&chart](QPrinter* p) {
        QCPPainter painter(p);
        const QRect page = p->pageLayout().paintRectPixels(p->resolution());
        // Scales the widget's pixel size to the printable page width, so the chart fills that
        // width and keeps its aspect. The max guards against a zero-width widget.
        const double scale = page.width() / static_cast<double>(std::max(chart.width(), 1));
        // Vectorised, uncached painting sends lines to the printer rather than a bitmap of the
        // widget.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        painter.scale(scale, scale);
        chart.toPainter(&painter, chart.width(), chart.height());
    });
    // The dialog is modal. The printer and the dialog live on this stack frame, and the lambda's
    // reference to `chart` relies on that too.
    dialog.exec();
}

}  // namespace telvor::app
