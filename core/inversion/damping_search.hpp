#pragma once
// The line search over the damping factor: a few trial steps from the largest
// damping down, a smoothed spline through their log misfits, and the damping
// at its lowest point.

#include <functional>

#include "core/util/types.hpp"

namespace telvor {

struct DampingSearchResult {
    double lambda = 0.0;   // the damping chosen
    double misfit = 0.0;   // misfit of the step at that damping, which is left applied
    int trials = 0;        // trial steps made, the final one included
    // The spline's damping gave a worse misfit than a sample: that sample's
    // damping was taken instead.
    bool sampleTaken = false;
    bool stopped = false;  // `sample` asked to stop; the last trial is left applied
};

// Searches x = ln(lambda) over [ln low, ln high] with n samples, evaluated
// from the largest damping down. `trial` applies the step at a damping and
// returns its misfit; `sample` runs after every sample and returns false to
// stop. A sample is skipped (and given a misfit 1.3 times further out) once
// the misfit has risen towards smaller damping. The damping taken is never
// one whose misfit is worse than the best sample evaluated.
DampingSearchResult dampingSearch(double low, double high, int n, const std::function<double(double)>& trial,
                                  const std::function<bool()>& sample = {});

}  // namespace telvor
