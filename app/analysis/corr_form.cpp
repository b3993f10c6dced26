/*
 * TCorrForm computes the CorrelationMatrix of the current station when it is built and on each
 * recalculate. It lays the result out as an n by n table of coefficients, followed by the par, min
 * and max rows. Coefficients are coloured through correlationColour, while the last three rows
 * stay uncoloured. With no current station the result is empty, so the table has no columns and
 * only the three labelled rows.
 */
#include "app/analysis/corr_form.hpp"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/analysis/analysis_common.hpp"
#include "core/session/session.hpp"

namespace telvor::app {

namespace {

// One decimal; a value that rounds to zero shows no sign.
QString oneDecimal(double v) {
    if (isMissing(v) || !std::isfinite(v)) return QString();
    const QString t = QString::number(v, 'f', 1);
    // For example, -0.04 prints as "-0.0" and is shown as "0.0".
    return t == QLatin1String("-0.0") ? QStringLiteral("0.0") : t;
}

// Values and their estimates in three significant digits, so that a lower
// and an upper estimate close to the value still differ.
QString valueText(double v) {
    if (isMissing(v) || !std::isfinite(v)) return QString();
    // For example, 123.456 shows as "123" and 0.012345 as "0.0123".
    return QString::number(v, 'g', 3);
}

}  // namespace

TCorrForm::TCorrForm(Session& session, InversionSettings settings, QWidget* parent)
    : QWidget(parent), session_(session), settings_(settings) {
    setWindowTitle(tr("Correlation matrix"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setDefaultSectionSize(46);
    table_->verticalHeader()->setDefaultSectionSize(22);
    layout->addWidget(table_);
    recalculate();
}

void TCorrForm::recalculate() {
    const int station = session_.currentStation();
    {
        BusyCursor busy;
        // An empty result gives zero columns, so the loops below add no cells.
        result_ = session_.hasStation(station)
                      ? CorrelationMatrix(session_.profile(), station, settings_, session_.settings())
                      : CorrelationMatrixResult{};
    }
    const int n = static_cast<int>(result_.columns.size());
    // clear removes the old items and headers before the new size is set.
    table_->clear();
    table_->setColumnCount(n);
    table_->setRowCount(n + 3);
    QStringList headers;
    for (const CorrelationColumn& c : result_.columns) headers << valueSymbol(c.kind, c.layer);
    table_->setHorizontalHeaderLabels(headers);
    // The three extra rows hold per-value numbers under the same column headers.
    table_->setVerticalHeaderLabels(headers + QStringList{"par", "min", "max"});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double r = result_.r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            auto* item = new QTableWidgetItem(oneDecimal(r));
            item->setTextAlignment(Qt::AlignCenter);
            const bool number = !isMissing(r) && std::isfinite(r);
            const QColor colour = number ? correlationColour(correlationColourIndex(r)) : QColor(Qt::white);
            item->setBackground(colour);
            // Dark text on the light middle of the palette, white on its dark ends.
            item->setForeground(number && colour.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black));
            table_->setItem(i, j, item);
        }
    // par, min and max are each read for every j below n, so each must hold at least as many
    // entries as there are columns.
    const std::array<const arofdouble*, 3> extra{&result_.par, &result_.min, &result_.max};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < n; ++j) {
            const arofdouble& row = *extra[static_cast<std::size_t>(k)];
            auto* item = new QTableWidgetItem(valueText(row[static_cast<std::size_t>(j)]));
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(n + k, j, item);
        }
    const StationData* s = session_.hasStation(station) ? &session_.profile().stations[static_cast<std::size_t>(station)]
                                                        : nullptr;
    // The station name is added only when there is a current station.
    setWindowTitle(tr("Correlation matrix") + (s ? QStringLiteral(" - ") + QString::fromStdString(s->name) : QString()));
}

}  // namespace telvor::app
