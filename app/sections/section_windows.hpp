#pragma once
// The sections the command line's `--show` names, built alone for a picture:
// "pseudo-section" (apparent resistivity) and "model-section" (resistivity)
// in a draw mode named "layered", "relief", "contour" or "smooth".

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/session/session.hpp"

namespace telvor::app {

bool isSectionWindowName(const QString& what);
// The draw mode of a name; none for a name it does not know.
std::optional<int> sectionModeByName(const QString& mode);

// Nullptr for a name it does not know.
std::unique_ptr<QWidget> makeSectionWindow(Session& session, const QString& what, int mode, int layout);

}  // namespace telvor::app
