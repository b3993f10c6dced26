#include "core/inversion/damping_search.hpp"

#include <algorithm>
#include <cmath>

#include "core/util/spline.hpp"

namespace telvor {

namespace {

constexpr int SplinePoints = 26;

double logMisfit(double e) {
    // A failed step (not a number, infinite) counts as a very bad one.
    if (!(e < 1e30)) return std::log(1e30);
    return std::log(std::max(e, 1e-30));
}

}  // namespace

DampingSearchResult dampingSearch(double low, double high, int n, const std::function<double(double)>& trial,
                                  const std::function<bool()>& sample) {
    DampingSearchResult r;
    n = std::max(n, 2);
    const double a = std::log(low), b = std::log(high);
    arofdouble x(static_cast<std::size_t>(n)), e(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) x[k] = a + (b - a) * k / (n - 1);
    double lastMisfit = 0.0, lastLambda = std::exp(x[n - 1]);
    double bestMisfit = 0.0, bestLambda = lastLambda;
    for (int k = n - 1; k >= 0; --k) {
        if (k + 2 <= n - 1 && e[k + 2] < e[k + 1]) {
            // The misfit already rose towards smaller damping: no trial.
            e[k] = e[k + 1] + 1.3 * std::fabs(e[k + 1]);
        } else {
            lastLambda = std::exp(x[k]);
            lastMisfit = trial(lastLambda);
            ++r.trials;
            e[k] = logMisfit(lastMisfit);
            if (r.trials == 1 || lastMisfit < bestMisfit || std::isnan(bestMisfit)) {
                bestMisfit = lastMisfit;
                bestLambda = lastLambda;
            }
        }
        if (sample && !sample()) {
            r.stopped = true;
            r.lambda = lastLambda;
            r.misfit = lastMisfit;
            return r;
        }
    }

    arofdouble smooth(e.size());
    smooth[0] = (e[0] + e[1]) / 2.0;
    smooth[n - 1] = (e[n - 2] + e[n - 1]) / 2.0;
    for (int k = 1; k + 1 < n; ++k) smooth[k] = (e[k - 1] + e[k] + e[k + 1]) / 3.0;

    arofdouble sb, sc, sd;
    SplineCoefficients(x, smooth, sb, sc, sd);
    double bestX = x[0], bestValue = 0.0;
    int hint = 0;
    for (int j = 0; j < SplinePoints; ++j) {
        const double u = a + (b - a) * j / (SplinePoints - 1);
        const double v = SplineValue(x, smooth, sb, sc, sd, u, hint);
        if (j == 0 || v < bestValue) {
            bestValue = v;
            bestX = u;
        }
    }
    r.lambda = std::exp(bestX);
    r.misfit = trial(r.lambda);
    ++r.trials;
    // The smoothed curve can put its lowest point where the misfit is not
    // (or not finite): a sample already known to be better wins.
    if (!(r.misfit <= bestMisfit) && !std::isnan(bestMisfit)) {
        r.lambda = bestLambda;
        r.misfit = trial(bestLambda);
        ++r.trials;
        r.sampleTaken = true;
    }
    return r;
}

}  // namespace telvor
