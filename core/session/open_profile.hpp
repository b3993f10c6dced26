#pragma once
// Opening a profile file as the program opens it: read and set up, start
// models for field data and projects, then every station's response and
// model error.

#include <functional>
#include <string>

#include "core/data/profile_file.hpp"
#include "core/inversion/start_model.hpp"

namespace telvor {

// Called on the caller's thread after stations are done with the percentage
// done, 100 (i + 1) / count rounded; returning false stops the computation.
using LoadProgress = std::function<bool(int percent)>;

struct OpenResult : IoResult {
    bool stopped = false;   // the progress callback asked to stop
    ReadWarnings warnings;  // what the readers read past, for the user to see
};

// Reads `fileName` in `mode` (field data or project import: start models are
// built for every station first; model files keep the models they hold),
// then computes every station with its model error on `threads` threads
// (<= 0: all cores; the results do not depend on it). `profile` is replaced
// only when the read succeeds. When stopped, the stations not yet computed
// keep their start models with missing calculated values and an undefined
// model error.
OpenResult openProfile(OpenMode mode, const std::string& fileName, ProfileData& profile,
                       const StartModelSettings& settings, const LoadProgress& progress = {}, int threads = 0);

// The mode by the file's extension.
OpenResult openProfile(const std::string& fileName, ProfileData& profile, const StartModelSettings& settings,
                       const LoadProgress& progress = {}, int threads = 0);

// Every station's response and model error, in batches of stations computed
// in parallel, with the progress reported after each batch; false when
// stopped.
bool computeStationsWithProgress(ProfileData& profile, const LoadProgress& progress, int threads = 0);

}  // namespace telvor
