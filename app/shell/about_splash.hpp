#pragma once
// The program's splash picture, drawn by the program itself: a layered earth
// under the dipole set-up, the name and the version.

#include <QPixmap>

class QWidget;

namespace telvor::app {

QPixmap drawSplash(const QSize& size = QSize(560, 340));

// "About": the splash for 20 seconds, or until it is clicked.
void showAbout(QWidget* parent);

}  // namespace telvor::app
