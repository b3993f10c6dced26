#pragma once
// A row of curve-and-model charts on consecutive stations. The row follows
// the current station: a station beyond the row scrolls it, one inside only
// moves the active chart. The charts belong to whoever lays them out; the
// row only decides what each shows.

#include <QObject>

#include <vector>

#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

namespace telvor::app {

class TModelChart;

class ModelChartRow : public QObject, public SessionObserver {
    Q_OBJECT
public:
    ModelChartRow(Session& session, std::vector<TModelChart*> charts, QObject* parent = nullptr);
    ~ModelChartRow() override;

    // The first n charts are in use (1..charts, at most the station count).
    void setVisibleCount(int n);
    int visibleCount() const { return visible_; }
    int chartCount() const { return static_cast<int>(charts_.size()); }
    TModelChart* chart(int index) const;
    TModelChart* activeChart() const;
    std::vector<int> shownStations() const;
    // Starts the row at the current station, as near it as the profile allows.
    void restart();

    void currentStationChanged(int previous, int current) override;
    void profileReplaced() override { setVisibleCount(wanted_); }

private:
    void showRow(const std::vector<int>& stations, int active);

    Session& session_;
    std::vector<TModelChart*> charts_;
    int wanted_ = 1;  // what was asked, before the station count clamps it
    int visible_ = 1;
    int active_ = 0;
};

}  // namespace telvor::app
