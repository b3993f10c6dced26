/*
 * Two file-wide flags: options are kept by default, and restoring defaults is off until set.
 */
#include "app/plots/plot_options_kept.hpp"

namespace telvor::app {

namespace {
bool kept = true;
bool defaults = false;
}  // namespace

bool plotOptionsKept() { return kept; }
void keepPlotOptions(bool keep) { kept = keep; }
bool restoringDefaults() { return defaults; }
void setRestoringDefaults(bool on) { defaults = on; }

}  // namespace telvor::app
