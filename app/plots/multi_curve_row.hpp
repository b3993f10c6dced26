#pragma once
// Keeps the multi-curve plots of a window on consecutive stations around
// the current one: a station beyond the row scrolls it forward, one before
// it scrolls it back, one inside only moves the active plot. The plots
// belong to the window; the row only tells them what to show.

#include <QObject>

#include <vector>

#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

namespace telvor::app {

class TMultiCurvePlot;

class MultiCurveRow : public QObject, public SessionObserver {
    Q_OBJECT
public:
    MultiCurveRow(Session& session, std::vector<TMultiCurvePlot*> plots, QObject* parent = nullptr);
    ~MultiCurveRow() override;

    // The first n plots are in use (1 .. number of plots, at most the number
    // of stations); the others are hidden.
    void setVisibleCount(int n);
    int visibleCount() const { return visible_; }
    int activeIndex() const { return active_; }
    std::vector<int> shownStations() const;
    // Every plot in use takes the shared options again.
    void applyOptions();

    // SessionObserver
    void currentStationChanged(int previous, int current) override;
    void profileReplaced() override;

private:
    int usableCount() const;
    // The row from the current station, or as near it as the profile allows.
    void startRow();
    void showRow(const std::vector<int>& stations, int active);

    Session& session_;
    std::vector<TMultiCurvePlot*> plots_;
    int wanted_ = 0;
    int visible_ = 0;
    int active_ = 0;
};

}  // namespace telvor::app
