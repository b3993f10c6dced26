/*
 * Paints either a pseudo-section or a model section of the session's profile, whichever the
 * constructor's kind picks, and repaints on every session notice. The view joins the session's
 * observers when built and leaves when destroyed. Keys go to the session first; only keys it does
 * not take reach the widget.
 */
#include "app/sections/section_view.hpp"

#include <QKeyEvent>
#include <QPainter>

#include "app/plots/plot_keys.hpp"

namespace telvor::app {

SectionView::SectionView(Session& session, Kind kind, QWidget* parent)
    : QWidget(parent), session_(session), kind_(kind) {
    // Paired with the removal in the destructor, so the session never notifies a destroyed view.
    session_.addObserver(this);
    setMinimumSize(480, 240);
    // paintEvent fills the whole rectangle white itself, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

SectionView::~SectionView() { session_.removeObserver(this); }

void SectionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const QRectF area(rect());
    if (kind_ == Kind::Pseudo) {
        // The current station is copied in at each paint, so a station step needs only a repaint
        // to move the marker.
        pseudo_.currentStation = session_.currentStation();
        render::paintPseudoSection(p, area, session_.profile(), pseudo_);
    } else {
        model_.currentStation = session_.currentStation();
        render::paintModelSection(p, area, session_.profile(), model_);
    }
}

void SectionView::keyPressEvent(QKeyEvent* event) {
    const std::optional<SessionKey> key = sessionKeyOf(*event);
    if (key && session_.HandleKey(*key)) return;
    QWidget::keyPressEvent(event);
}

}  // namespace telvor::app
