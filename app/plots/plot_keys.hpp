#pragma once
// The keys every plot window and the model table hand to the session.

#include <QKeyEvent>

#include <optional>

#include "core/session/session.hpp"

namespace telvor::app {

inline std::optional<SessionKey> sessionKeyOf(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Escape: return SessionKey::Escape;
        case Qt::Key_Space: return SessionKey::Space;
        case Qt::Key_Left: return SessionKey::Left;
        case Qt::Key_Up: return SessionKey::Up;
        case Qt::Key_Right: return SessionKey::Right;
        case Qt::Key_Down: return SessionKey::Down;
        default: break;
    }
    const QString t = e.text();
    if (t.size() == 1 && t[0].unicode() < 128) return sessionKeyForLetter(static_cast<char>(t[0].unicode()));
    return std::nullopt;
}

}  // namespace telvor::app
