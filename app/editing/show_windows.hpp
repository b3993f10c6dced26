#pragma once
// The windows the command line's `--show` names, built alone for a picture:
// "chart" the model editor, "table" the model table, "summarization" the
// model editor with the layer summarization and its preview.

#include <QString>
#include <QWidget>

#include <memory>

#include "core/session/session.hpp"

namespace telvor::app {

// Nullptr for a name it does not know. The session's profile is open and a
// station selected before the window is built.
std::unique_ptr<QWidget> makeShowWindow(Session& session, const QString& what);

}  // namespace telvor::app
