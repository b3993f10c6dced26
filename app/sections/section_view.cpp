#include "app/sections/section_view.hpp"

#include <QKeyEvent>
#include <QPainter>

namespace telvor::app {

namespace {

std::optional<SessionKey> sessionKeyOf(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Escape: return SessionKey::Escape;
        case Qt::Key_Space: return SessionKey::Space;
        case Qt::Key_Left: return SessionKey::Left;
        case Qt::Key_Up: return SessionKey::Up;
        case Qt::Key_Right: return SessionKey::Right;
        case Qt::Key_Down: return SessionKey::Down;
        default: break;
    }
    const QString text = e.text();
    if (text.size() == 1 && text[0].unicode() < 128) return sessionKeyForLetter(static_cast<char>(text[0].unicode()));
    return std::nullopt;
}

}  // namespace

SectionView::SectionView(Session& session, Kind kind, QWidget* parent)
    : QWidget(parent), session_(session), kind_(kind) {
    session_.addObserver(this);
    setMinimumSize(480, 240);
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
