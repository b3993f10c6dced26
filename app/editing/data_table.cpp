/*
 * Shows the current station's layer model as an editable grid and keeps it in step with the
 * session. The constructor builds the columns (N, one per parameter kind, then h and z), installs
 * CellDelegate, loads widths, precision and colours from the user settings and registers as a
 * session observer. The destructor unregisters and saves those settings. fill() rebuilds every
 * item from the station's data, and each session notice and each table operation ends in it, so
 * the grid shows what the session stores. Typed text goes from the delegate to commitText, and the
 * cell menu from openCellMenu runs runOperation, both through the session; the filling_ flag keeps
 * cell moves made by the code from being reported to the session.
 */
#include "app/editing/data_table.hpp"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <cmath>

#include "app/plots/chart_rules.hpp"
#include "app/plots/plot_keys.hpp"
#include "app/plots/plot_options_kept.hpp"
#include "app/shell/recent_files.hpp"
#include "core/editing/model_elements.hpp"
#include "core/editing/table_cells.hpp"
#include "core/util/text.hpp"

namespace telvor::app {

namespace {

// Draws a cell as the table's colours say and hands typed text back to the table.
class CellDelegate : public QStyledItemDelegate {
public:
    // The table is the delegate's Qt parent, so it owns it, and it is also where the delegate
    // reads colours and precision and sends committed text.
    explicit CellDelegate(TDataTable* table) : QStyledItemDelegate(table), table_(table) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The base class never writes the editor's text into the item; it goes to commitText, which
    // hands it to the session.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor)) table_->commitText(index.row(), index.column(), e->text());
    }

    // Set by fill() on each refill; while it is null, every cell paints as Free with black text.
    const StationData* station = nullptr;

private:
    TDataTable* table_;
};

// Uses one significant digit more than the table precision, and at least one: precision 1 gives 2
// digits, so 123.4 prints as 1.2e+02.
QString boundText(double v, int precision) {
    return QString::number(v, 'g', std::max(1, precision + 1));
}

void CellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Ttablecolors& c = table_->colors();
    const QRect r = option.rect;
    const int quantity = TDataTable::quantityOfColumn(index.column());
    const int layer = index.row();
    QColor fill = c.Free;
    QColor text = Qt::black;
    bool range = false;
    complex b;
    double value = 0.0;
    // A cell takes element colours only when the station has that element; the depth of the top
    // layer and the thickness of the half-space, which has no thick entry, stay Free.
    if (station && quantity >= 0 && hasElement(*station, quantity, layer) &&
        !(quantity == QuantityDepth && layer == 0) &&
        !(quantity == QuantityThickness && layer >= static_cast<int>(station->thick.size()))) {
        b = boundsOf(*station, quantity)[static_cast<std::size_t>(layer)];
        value = valuesOf(*station, quantity)[static_cast<std::size_t>(layer)];
        if (fixedOf(*station, quantity)[static_cast<std::size_t>(layer)]) {
            fill = c.Lock;
        } else if (b.re != b.im || b.im != 0.0) {
            fill = c.Range;
            range = true;
        }
    }
    // save and restore keep this cell's font and pen from reaching the painting of other cells.
    p->save();
    p->fillRect(r, fill);
    QFont font = c.font;
    // With limits displayed, the max is drawn in the top right corner and the min in the bottom
    // right, in a font two points smaller but never below 5.
    if (range && table_->displayLimits()) {
        QFont small = font;
        small.setPointSize(std::max(5, font.pointSize() - 2));
        p->setFont(small);
        const QRect corner = r.adjusted(1, 0, -2, 0);
        p->setPen(c.Max);
        p->drawText(corner, Qt::AlignRight | Qt::AlignTop, boundText(b.im, table_->precision()));
        p->setPen(c.Min);
        p->drawText(corner, Qt::AlignRight | Qt::AlignBottom, boundText(b.re, table_->precision()));
        // Compares against the larger of value and limit: value 100 and min 99.95 differ by 0.05,
        // about 0.05%, which is under 0.1%, so the text takes the Min colour; the min is tested
        // before the max.
        const auto near = [&](double limit) {
            return std::abs(limit - value) / (std::max(value, limit) + 1e-30) * 100.0 < 0.1;
        };
        if (near(b.re)) text = c.Min;
        else if (near(b.im)) text = c.Max;
    }
    p->setFont(font);
    p->setPen(text);
    p->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    // The current cell gets a 2-pixel border in the Active colour; every other cell gets a 1-pixel
    // black one.
    const bool current = index == table_->currentIndex();
    p->setPen(QPen(current ? c.Active : QColor(Qt::black), current ? 2 : 1));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->restore();
}

// "Limites dialog": a minimum and a maximum for an element.
std::optional<complex> askLimitsDialog(QWidget* parent, const QString& label, complex start) {
    QDialog d(parent);
    d.setWindowTitle(TDataTable::tr("Limites dialog "));
    auto* form = new QFormLayout(&d);
    form->addRow(new QLabel(TDataTable::tr("Set limites for ") + label));
    // The pair's re is the minimum and im the maximum, each shown with 6 significant digits.
    auto* min = new QLineEdit(QString::number(start.re, 'g', 6));
    auto* max = new QLineEdit(QString::number(start.im, 'g', 6));
    form->addRow(TDataTable::tr("Minimum"), min);
    form->addRow(TDataTable::tr("Maximum"), max);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    const double lo = parseNumber(min->text().toStdString());
    const double hi = parseNumber(max->text().toStdString());
    // A field that parseNumber leaves missing cancels the whole pair, so half-entered limits never
    // reach the caller.
    if (isMissing(lo) || isMissing(hi)) return std::nullopt;
    return complex{lo, hi};
}

// 0 and 1 name the parameters; any other value, depth included, is called thickness.
QString quantityName(int quantity) {
    switch (quantity) {
        case 0: return TDataTable::tr("Resistivity");
        case 1: return TDataTable::tr("Permebility");
        default: return TDataTable::tr("thickness");
    }
}

}  // namespace

TDataTable::TDataTable(Session& session, QWidget* parent) : QTableWidget(parent), session_(session) {
    // Columns are N, one per parameter kind, then h and z, in the order the ColumnThickness and
    // ColumnDepth constants expect.
    setColumnCount(ParamKindCount + 3);
    QStringList headers{QStringLiteral("N")};
    for (int p = 0; p < ParamKindCount; ++p) headers << parameterSymbol(p);
    headers << QStringLiteral("h") << QStringLiteral("z");
    setHorizontalHeaderLabels(headers);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A header right click opens the column's menu, with row -1 standing for the header; the N
    // header gets no menu.
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        openCellMenu(-1, horizontalHeader()->logicalIndexAt(pos), horizontalHeader()->mapToGlobal(pos));
    });
    verticalHeader()->setVisible(false);
    setItemDelegate(new CellDelegate(this));
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int c = 1; c < columnCount(); ++c) setColumnWidth(c, 70);
    setColumnWidth(0, 28);
    cellMenu_ = new QMenu(this);
    // askLimits is a replaceable member and runOperation calls through it; this default shows the
    // modal dialog with the table as parent.
    askLimits = [this](const QString& label, complex start) { return askLimitsDialog(this, label, start); };
    // A parameter column reports its own kind as the current layer's field; N, h and z pass the
    // session's currentRow instead. Moves made while filling_ is set are not reported.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (filling_ || row < 0) return;
        const int q = quantityOfColumn(column);
        session_.setCurrentLayer(q >= 0 && q < ParamKindCount ? q : session_.currentRow(), row);
    });
    // Settings come before the first fill so the stored precision, colours and font apply to it.
    readSettings();
    session_.addObserver(this);
    showStation(session_.currentStation());
}

TDataTable::~TDataTable() {
    // Unregistering first means no session notice reaches a table that is being destroyed.
    session_.removeObserver(this);
    writeSettings();
}

// With two parameter kinds, columns 1 and 2 give 0 and 1, column 3 gives QuantityThickness, column
// 4 gives QuantityDepth and column 0 gives -1.
int TDataTable::quantityOfColumn(int column) {
    if (column >= 1 && column <= ParamKindCount) return column - 1;
    if (column == ColumnThickness) return QuantityThickness;
    if (column == ColumnDepth) return QuantityDepth;
    return -1;
}

const StationData* TDataTable::stationData() const {
    // Looked up on each call rather than kept as a pointer, so an index the session no longer has
    // yields null.
    return session_.hasStation(station_) ? &session_.profile().stations[static_cast<std::size_t>(station_)] : nullptr;
}

void TDataTable::showStation(int station) {
    // An index the session lacks leaves an empty grid with station_ at -1.
    station_ = session_.hasStation(station) ? station : -1;
    fill();
    if (station_ >= 0 && rowCount() > 0) {
        // The first parameter cell becomes current without being reported to the session as the
        // user's choice.
        filling_ = true;
        setCurrentCell(0, 1);
        filling_ = false;
    }
}

void TDataTable::fill() {
    // Any currentCellChanged raised while rows are rebuilt is ignored by the handler set up in the
    // constructor.
    filling_ = true;
    const StationData* s = stationData();
    // The delegate's station is updated before the items, so painting matches the data shown.
    static_cast<CellDelegate*>(itemDelegate())->station = s;
    const int n = s ? s->layerCount() : 0;
    setRowCount(n);
    for (int r = 0; r < n; ++r) {
        setRowHeight(r, colors_.cellHeight);
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            const int q = quantityOfColumn(c);
            // N shows the 1-based layer number; other columns show cellText at the current
            // precision.
            const QString text = q < 0 ? QString::number(r + 1)
                                       : QString::fromStdString(cellText(*s, q, r, precision_));
            it->setText(text);
            // Cells that cellText leaves empty and the depth of the top layer cannot be edited,
            // and N never can.
            const bool editable = q >= 0 && !text.isEmpty() && !(q == QuantityDepth && r == 0);
            Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (editable) f |= Qt::ItemIsEditable;
            it->setFlags(f);
        }
    }
    filling_ = false;
    viewport()->update();
}

void TDataTable::setPrecision(int digits) {
    // Clamped to 0..MaxTablePrecision; the refill reformats every cell.
    precision_ = std::clamp(digits, 0, MaxTablePrecision);
    fill();
}

void TDataTable::setDisplayLimits(bool on) {
    displayLimits_ = on;
    // A repaint is enough, since the delegate reads displayLimits while painting.
    viewport()->update();
}

void TDataTable::applyColors() {
    // The delegate reads colours at paint time, but the font and the row height need setFont and a
    // refill.
    setFont(colors_.font);
    fill();
}

void TDataTable::commitText(int row, int column, const QString& text) {
    const int q = quantityOfColumn(column);
    // The N column, and a table without a station, ignore the text.
    if (q < 0 || !stationData()) return;
    // The signal goes out before the value is stored; it names the parameter kind for parameter
    // columns and the session's currentRow for h and z.
    emit changeLayerParameter(station_, q < ParamKindCount ? q : session_.currentRow(), row);
    const TypedValueResult r = session_.TypeTableValue(q, row, text.toStdString(), precision_);
    // Whatever became of it, the cell shows what is stored.
    if (r != TypedValueResult::Changed) fill();
}

QString TDataTable::hintAt(int row, int column) const {
    // Row -1 means a header, as in openCellMenu.
    if (column == ColumnN) return tr("Click right button to select row options");
    if (row < 0) return tr("Click right button to select column options");
    return tr("Click right button to cell options");
}

QMenu* TDataTable::openCellMenu(int row, int column, QPoint globalPos) {
    const StationData* s = stationData();
    // Cleared first, so a call that returns null leaves the menu empty.
    cellMenu_->clear();
    if (!s || column < 0 || (row < 0 && column == ColumnN)) return nullptr;
    TableTarget target;
    QString suffix;
    const int q = quantityOfColumn(column);
    // N gives a row target, a header gives the whole column of quantity q, and any other cell
    // gives a single element.
    if (column == ColumnN) {
        if (row < 0) return nullptr;
        target = {TableTargetKind::Row, 0, row};
        suffix = tr(" row");
    } else if (row < 0) {
        target = {TableTargetKind::Column, q, 0};
        suffix = tr(" col");
    } else {
        // The model top is no element; the half-space has no thickness.
        if ((q == QuantityDepth && row == 0) || !hasElement(*s, q, row)) return nullptr;
        target = {TableTargetKind::Element, q, row};
        suffix = tr(" cell");
    }
    struct Item {
        QString text;
        TableOperation op;
    };
    const Item items[] = {{tr("Lock"), TableOperation::Lock},
                          {tr("Free"), TableOperation::Free},
                          {tr("User limits"), TableOperation::UserLimits},
                          {tr("Default limits"), TableOperation::DefaultLimits},
                          {tr("Default values"), TableOperation::DefaultValues}};
    // The depth column and depth cells hide User limits and Default values; a row menu keeps all
    // five entries.
    const bool depth = q == QuantityDepth && target.kind != TableTargetKind::Row;
    // Each operation appears twice: the first set acts on the target alone, and the second, after
    // a separator and marked >>>, passes toFollowing as true.
    for (int following = 0; following < 2; ++following) {
        if (following) cellMenu_->addSeparator();
        for (const Item& it : items) {
            QAction* a = cellMenu_->addAction(it.text + (following ? tr(" >>>") : suffix));
            const TableOperation op = it.op;
            // target and op are captured by value, so each action keeps its own pair even after
            // the next menu is built.
            connect(a, &QAction::triggered, this, [this, target, op, following] { runOperation(target, op, following); });
            a->setVisible(!(depth && (op == TableOperation::UserLimits || op == TableOperation::DefaultValues)));
        }
    }
    // A null position builds the menu without showing it and still returns it.
    if (!globalPos.isNull()) cellMenu_->popup(globalPos);
    return cellMenu_;
}

void TDataTable::runOperation(const TableTarget& target, TableOperation op, bool toFollowing) {
    complex pair;
    // Only User limits asks for a pair, starting from userLimitsStart; every other operation
    // passes a default-constructed pair.
    if (op == TableOperation::UserLimits) {
        const StationData* s = stationData();
        // No station, no askLimits or a cancelled dialog returns before the session is called and
        // before any refill.
        if (!s || !askLimits) return;
        // Element and column targets are named by quantity; a row target is named by its 1-based
        // layer, so row 0 reads "layer 1".
        const QString label = target.kind == TableTargetKind::Element ? quantityName(target.quantity)
                              : target.kind == TableTargetKind::Column ? quantityName(target.quantity)
                                                                       : tr("layer %1").arg(target.layer + 1);
        const std::optional<complex> p = askLimits(label, userLimitsStart(*s, target, session_.settings()));
        if (!p) return;
        pair = *p;
    }
    session_.RunTableOperation(target, op, toFollowing, pair);
    fill();
}

void TDataTable::keyPressEvent(QKeyEvent* e) {
    // Arrows move between cells; Esc, Space and the command letters go to the session.
    if (state() != QAbstractItemView::EditingState && e->key() != Qt::Key_Left && e->key() != Qt::Key_Right &&
        e->key() != Qt::Key_Up && e->key() != Qt::Key_Down) {
        // Keys are offered to the session only outside editing; a key with no session equivalent,
        // or one the session does not take, falls through to the normal table handling.
        if (const auto key = sessionKeyOf(*e); key && session_.HandleKey(*key)) {
            e->accept();
            return;
        }
    }
    QTableWidget::keyPressEvent(e);
}

void TDataTable::contextMenuEvent(QContextMenuEvent* e) {
    // indexAt works in viewport coordinates, so the position is mapped from the widget first; a
    // point outside any cell, or a cell without a menu, leaves the event unaccepted.
    const QModelIndex i = indexAt(viewport()->mapFrom(this, e->pos()));
    if (!i.isValid()) return;
    if (openCellMenu(i.row(), i.column(), e->globalPos())) e->accept();
}

bool TDataTable::viewportEvent(QEvent* e) {
    // Every tooltip event is consumed, even where no cell lies under the pointer, so
    // QTableWidget's own tooltips never show.
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const QModelIndex i = indexAt(h->pos());
        if (i.isValid()) QToolTip::showText(h->globalPos(), hintAt(i.row(), i.column()), this);
        return true;
    }
    return QTableWidget::viewportEvent(e);
}

// --- Session news ----------------------------------------------------------------

void TDataTable::layerChanged(const LayerChange& change) {
    // Notices about other stations are ignored.
    if (change.station == station_) fill();
}

void TDataTable::stationModelChanged(const StationRefresh& refresh) {
    // Only full refreshes of this station refill the grid.
    if (refresh.station == station_ && refresh.refreshAll) fill();
}

void TDataTable::currentStationChanged(int, int current) {
    // The current row and column are kept where the new station has that row, and the move is not
    // reported back to the session.
    const int row = currentRow(), column = currentColumn();
    // Not checked here; for an index the session lacks, stationData returns null and the grid is
    // empty.
    station_ = current;
    fill();
    if (row >= 0 && row < rowCount()) {
        filling_ = true;
        setCurrentCell(row, column);
        filling_ = false;
    }
}

// A new profile starts again at the session's current station, with its first parameter cell
// current.
void TDataTable::profileReplaced() { showStation(session_.currentStation()); }

// --- Settings ------------------------------------------------------------------

void TDataTable::readSettings() {
    const std::unique_ptr<QSettings> ini = userSettings();
    ini->beginGroup(QStringLiteral("table"));
    // A width for columns 1 to 4 is used only when it parses and lies between 5 and 999 pixels.
    for (int c = 1; c <= 4 && c < columnCount(); ++c) {
        bool ok = false;
        const int w = ini->value(QStringLiteral("Cwidth%1").arg(c)).toInt(&ok);
        if (ok && w > 4 && w < 1000) setColumnWidth(c, w);
    }
    bool ok = false;
    const int p = ini->value(QStringLiteral("precis")).toInt(&ok);
    // A missing or unparsable precision keeps the default of 1.
    if (ok) precision_ = std::clamp(p, 0, MaxTablePrecision);
    colors_.fromText(ini->value(QStringLiteral("colors")).toString());
    ini->endGroup();
    // Applied after the colours are read, since the font comes from colors_.
    setFont(colors_.font);
}

void TDataTable::writeSettings() {
    // When plotOptionsKept says no, nothing is written and the stored values stay as they are.
    if (!plotOptionsKept()) return;
    const std::unique_ptr<QSettings> ini = userSettings();
    ini->beginGroup(QStringLiteral("table"));
    for (int c = 1; c <= 4 && c < columnCount(); ++c) ini->setValue(QStringLiteral("Cwidth%1").arg(c), columnWidth(c));
    ini->setValue(QStringLiteral("precis"), precision_);
    ini->setValue(QStringLiteral("colors"), colors_.toText());
    ini->endGroup();
}

}  // namespace telvor::app
