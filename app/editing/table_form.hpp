#pragma once
// TTableForm, "Model table": the model grid of the current station with its
// menu, "Next" / "Previous", and the "Limites" tab that shows and sets the
// limits of one quantity.

#include <QWidget>

#include <functional>

#include "core/inversion/inversion_settings.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace telvor::app {

class LimitsChart;
class TDataTable;
class TModelChart;
class TRefocForm;

class TTableForm : public QWidget, public SessionObserver {
    Q_OBJECT
public:
    // `activeChart` names the chart the summarization previews on (may be empty).
    explicit TTableForm(Session& session, std::function<TModelChart*()> activeChart = {}, QWidget* parent = nullptr);
    ~TTableForm() override;

    TDataTable* table() const { return table_; }
    QMenu* optionsMenu() const { return menu_; }
    QAction* action(const QString& text) const;
    QTabWidget* tabs() const { return tabs_; }
    // The Limites tab's parts.
    QComboBox* limitsQuantity() const { return quantity_; }
    QTableWidget* limitsGrid() const { return limitsGrid_; }
    QLineEdit* autoPercent() const { return percent_; }
    LimitsChart* limitsChart() const { return limitsChart_; }
    TRefocForm* summarization();

    // Asks for the precision and file names; replaced in tests.
    std::function<std::optional<int>(int current)> askPrecision;
    std::function<QString(bool save)> askTableFile;
    // The program's inversion settings as they are when an analysis window
    // opens (the built-in ones when unset).
    std::function<InversionSettings()> inversionSettings;

    // "Station 7: model error 1.59 %, DOI 22/14.7 m" (standard/conservative
    // depth of investigation) for the current station.
    QString statusText() const;

    void stationModelChanged(const StationRefresh& refresh) override;
    void stationRecomputed(int station) override;
    void layerChanged(const LayerChange& change) override;
    void currentStationChanged(int previous, int current) override;
    void profileReplaced() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showStatus();
    void buildMenu();
    QWidget* buildLimitsTab();
    void fillLimits();
    void limitsEdited(int row, int column);

    Session& session_;
    std::function<TModelChart*()> activeChart_;
    TDataTable* table_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* digits_ = nullptr;
    QComboBox* quantity_ = nullptr;
    QTableWidget* limitsGrid_ = nullptr;
    QLineEdit* percent_ = nullptr;
    LimitsChart* limitsChart_ = nullptr;
    TRefocForm* refoc_ = nullptr;
    QLabel* status_ = nullptr;
    bool filling_ = false;
};

}  // namespace telvor::app
