#pragma once
// A section drawn from the open profile: the pseudo-section of a data kind or
// the model section of a layer parameter, repainted when the session changes.
// Keys go to the session as in every plot window (Esc, Space, arrows, C P S D M).

#include <QWidget>

#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"
#include "render/section_pictures.hpp"

namespace telvor::app {

class SectionView : public QWidget, public SessionObserver {
    Q_OBJECT
public:
    enum class Kind { Pseudo, Model };

    SectionView(Session& session, Kind kind, QWidget* parent = nullptr);
    ~SectionView() override;

    Kind kind() const { return kind_; }
    render::PseudoSectionRequest& pseudoRequest() { return pseudo_; }
    render::ModelSectionRequest& modelRequest() { return model_; }

    void stationModelChanged(const StationRefresh&) override { update(); }
    void currentStationChanged(int, int) override { update(); }
    void profileReplaced() override { update(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Session& session_;
    Kind kind_;
    render::PseudoSectionRequest pseudo_;
    render::ModelSectionRequest model_;
};

}  // namespace telvor::app
