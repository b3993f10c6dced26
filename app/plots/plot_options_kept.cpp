#include "app/plots/plot_options_kept.hpp"

namespace telvor::app {

namespace {
bool kept = true;
}  // namespace

bool plotOptionsKept() { return kept; }
void keepPlotOptions(bool keep) { kept = keep; }

}  // namespace telvor::app
