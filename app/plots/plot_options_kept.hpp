#pragma once
// Whether plots write their options back when they close. A headless run
// (pictures for scripts) reads the user's options but never changes them.

namespace telvor::app {

bool plotOptionsKept();
void keepPlotOptions(bool keep);

}  // namespace telvor::app
