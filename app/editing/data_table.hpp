#pragma once
// TDataTable: the current station's model as a grid of numbers. Typed values
// go through the session's typed-value path; the cell menu runs the table
// operations; cells are coloured by lock and limits. The grid always shows
// what the session stores and refills when it hears of a change.

#include <QTableWidget>

#include <functional>
#include <optional>

#include "app/editing/table_colors.hpp"
#include "core/editing/element_operations.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

class QMenu;

namespace telvor::app {

class TDataTable : public QTableWidget, public SessionObserver {
    Q_OBJECT
public:
    // Columns: N, the two parameters, h, z.
    static constexpr int ColumnN = 0;
    static constexpr int ColumnThickness = ParamKindCount + 1;
    static constexpr int ColumnDepth = ParamKindCount + 2;

    explicit TDataTable(Session& session, QWidget* parent = nullptr);
    ~TDataTable() override;

    void showStation(int station);
    int station() const { return station_; }
    int precision() const { return precision_; }
    void setPrecision(int digits);
    bool displayLimits() const { return displayLimits_; }
    void setDisplayLimits(bool on);
    Ttablecolors& colors() { return colors_; }
    void applyColors();

    // Quantity of a column (0, 1 parameters, 2 thickness, 3 depth), -1 for N.
    static int quantityOfColumn(int column);
    // A typed text for a cell, as the cell editor commits it.
    void commitText(int row, int column, const QString& text);

    // The menu of a cell (row -1: the column's header; column 0: the row);
    // nullptr where there is none. Shown at `globalPos` unless null.
    QMenu* openCellMenu(int row, int column, QPoint globalPos);
    QMenu* cellMenu() const { return cellMenu_; }
    QString hintAt(int row, int column) const;

    // Asks for a (min, max) pair for "User limits"; replaced in tests.
    std::function<std::optional<complex>(const QString& label, complex start)> askLimits;

    void layerChanged(const LayerChange& change) override;
    void stationModelChanged(const StationRefresh& refresh) override;
    void currentStationChanged(int previous, int current) override;
    void profileReplaced() override;

signals:
    // Raised before a typed value goes to the change path.
    void changeLayerParameter(int station, int field, int layer);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    const StationData* stationData() const;
    void fill();
    void runOperation(const TableTarget& target, TableOperation op, bool toFollowing);
    void readSettings();
    void writeSettings();

    Session& session_;
    int station_ = -1;
    int precision_ = 1;
    bool displayLimits_ = true;
    bool filling_ = false;
    Ttablecolors colors_;
    QMenu* cellMenu_ = nullptr;
};

}  // namespace telvor::app
