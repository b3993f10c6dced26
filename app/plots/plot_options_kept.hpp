#pragma once
// Whether plots write their options back when they close. A headless run
// (pictures for scripts) reads the user's options but never changes them.

namespace telvor::app {

bool plotOptionsKept();
void keepPlotOptions(bool keep);

// While the layout is rebuilt with "Default", sections start with their
// built-in options instead of the stored ones.
bool restoringDefaults();
void setRestoringDefaults(bool on);

}  // namespace telvor::app
