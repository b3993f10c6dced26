/*
 * Computes a station's depth of investigation. doiThinLayers builds a geometric grid of thin
 * layers sized from the instrument length and a skin depth. depthOfInvestigation splits that grid
 * at the model's own interfaces, samples the model into it, and runs the forward response and
 * sensitivities. It then averages each layer's error-weighted resistivity sensitivity over the
 * data, and crossing finds where the bottom-up sum reaches each threshold.
 * profileDepthsOfInvestigation runs the per-station work in parallel, with one forward model
 * passed to every station as a const reference.
 */
#include "core/inversion/depth_of_investigation.hpp"

#include <algorithm>
#include <cmath>

#include <omp.h>

#include "core/forward/sensitivities.hpp"
#include "core/forward/station_forward.hpp"
#include "core/forward/station_response.hpp"
#include "core/inversion/inversion_system.hpp"
#include "core/util/complex_math.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace {

constexpr double FirstLayerFraction = 1.0 / 50.0;  // of the instrument's length
constexpr double LeastGridLengths = 10.0;
constexpr double MostGridLengths = 50.0;
constexpr double GridSkinDepths = 1.5;
constexpr double SkinDepthFactor = 503.29;  // sqrt(2 / mu0 / 2 pi): metres for rho = 1, T = 1

double instrumentLength(const ForwardModel& fm) {
    // The larger absolute coil spacing plus the height, with a negative height counted as 0:
    // spacings 1 and 2 with height 0.5 give 2.5. A zero or non-finite result falls back to 1, so
    // every length derived from it stays positive.
    const double l = std::max(std::fabs(fm.spacing1), std::fabs(fm.spacing2)) + std::max(fm.height, 0.0);
    return l > 0.0 && std::isfinite(l) ? l : 1.0;
}

// Missing, infinite, zero and negative numbers are all rejected, both as model values and as
// thicknesses.
bool usableValue(double v) { return !isMissing(v) && std::isfinite(v) && v > 0.0; }

// The model value of the layer holding depth `d` below the model top.
double valueAt(const arofdouble& values, const arofdouble& thick, double d, double fallback) {
    double top = 0.0;
    std::size_t layer = 0;
    // A layer whose thickness is unusable has zero height and is passed over. The walk stops at
    // the last value, so a depth below every interface lands in the half-space. With thick {5, 10}
    // and d = 7, the loop breaks in layer 1.
    while (layer < thick.size() && layer + 1 < values.size()) {
        const double h = usableValue(thick[layer]) ? thick[layer] : 0.0;
        if (d < top + h) break;
        top += h;
        ++layer;
    }
    // Reached only when `values` is empty.
    if (layer >= values.size()) return fallback;
    return usableValue(values[layer]) ? values[layer] : fallback;
}

// Depth where the accumulation from the bottom reaches `threshold`.
double crossing(const arofdouble& S, const arofdouble& tops, const arofdouble& thick, double gridDepth,
                double threshold) {
    const std::size_t n = S.size();  // thin layers and the half-space last
    double below = S[n - 1];
    // S is ordered top down with the half-space last. If the half-space alone reaches the
    // threshold, the depth is the grid's bottom.
    if (below >= threshold) return gridDepth;
    for (std::size_t j = n - 1; j-- > 0;) {
        const double here = below + S[j];
        if (here >= threshold) {
            // Interpolates linearly inside layer j from its bottom up: below 0.5, S[j] 0.6 and
            // threshold 0.8 give frac 0.5, the layer's middle. A threshold of 1.1 gives frac 1,
            // the layer's top.
            const double frac = S[j] > 0.0 ? (threshold - below) / S[j] : 0.0;
            return tops[j] + thick[j] * (1.0 - frac);
        }
        below = here;
    }
    // The total never reaches the threshold: the depth is the model top.
    return 0.0;
}

}  // namespace

arofdouble doiThinLayers(const ForwardModel& fm, const StationData& station) {
    const double L = instrumentLength(fm);
    double rhoMax = 0.0;
    for (double r : station.params[0])
        if (usableValue(r)) rhoMax = std::max(rhoMax, r);
    double pMax = 0.0;
    for (double p : fm.periods)
        if (std::isfinite(p)) pMax = std::max(pMax, p);
    const double skin = SkinDepthFactor * pMax * std::sqrt(std::max(rhoMax, 0.0));
    // Limits the grid bottom to between 10 and 50 instrument lengths: for L = 2.5, between 25 and
    // 125 m.
    const double bottom = std::clamp(GridSkinDepths * skin, LeastGridLengths * L, MostGridLengths * L);
    const double t0 = FirstLayerFraction * L;
    const int n = DoiThinLayers;
    // Ratio of the geometric series that reaches `bottom` in n layers.
    double lo = 1.0 + 1e-9, hi = 2.0;
    auto sum = [&](double r) { return t0 * (std::pow(r, n) - 1.0) / (r - 1.0); };
    while (sum(hi) < bottom) hi *= 2.0;
    for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi);
        (sum(mid) < bottom ? lo : hi) = mid;
    }
    const double r = 0.5 * (lo + hi);
    arofdouble thick(static_cast<std::size_t>(n));
    double t = t0;
    // Gives t0, t0 r, ..., t0 r^(n-1), which sum to `bottom`.
    for (int i = 0; i < n; ++i, t *= r) thick[static_cast<std::size_t>(i)] = t;
    return thick;
}

DepthOfInvestigation depthOfInvestigation(const ForwardModel& fm, const StationData& station) {
    DepthOfInvestigation out;
    const int nf = fm.frequencyCount();
    if (station.layerCount() == 0 || nf == 0) return out;

    // The thin layers, split at the model's own interfaces so that the
    // re-discretised model is the model itself.
    arofdouble tops{0.0};
    for (double h : doiThinLayers(fm, station)) tops.push_back(tops.back() + h);
    const double gridDepth = tops.back();
    double interfaceDepth = 0.0;
    for (double h : station.thick) {
        if (!usableValue(h)) continue;
        interfaceDepth += h;
        if (interfaceDepth < gridDepth) tops.push_back(interfaceDepth);
    }
    std::sort(tops.begin(), tops.end());
    // std::unique keeps the first top of each run closer than 1e-9 of the grid depth, which is why
    // the last top can fall short of gridDepth.
    tops.erase(std::unique(tops.begin(), tops.end(),
                           [&](double a, double b) { return b - a < 1e-9 * gridDepth; }),
               tops.end());
    if (tops.back() < gridDepth) tops.back() = gridDepth;  // the merge kept an interface just above it
    const std::size_t n = tops.size();  // the last top is the half-space's
    arofdouble thick(n - 1);
    for (std::size_t j = 0; j + 1 < n; ++j) thick[j] = tops[j + 1] - tops[j];
    const bool withPermittivity = station.paramPresent[1] && !station.params[1].empty();
    arofdouble rho(n), eps(n);
    for (std::size_t j = 0; j < n; ++j) {
        // The half-space is sampled 1 m below the grid bottom. A resistivity of 100 and a
        // permittivity of 1 stand in where the model has no usable value.
        const double mid = j + 1 < n ? tops[j] + 0.5 * thick[j] : gridDepth + 1.0;
        rho[j] = valueAt(station.params[0], station.thick, mid, 100.0);
        eps[j] = withPermittivity ? valueAt(station.params[1], station.thick, mid, 1.0) : 1.0;
    }

    const StationResponseResult response = StationResponse(fm, rho, eps, thick);
    const Sensitivities sens = StationSensitivities(fm, rho, eps, thick, response.F);
    // Rows are both data kinds per frequency, kind 1 first, so row (kind - 1) * nf + frequency
    // below. Any other count gives no depth.
    if (static_cast<int>(sens.size()) != 2 * nf) return out;

    // The data the station is fitted to; a station without observations is
    // judged on every frequency of both components.
    struct Datum {
        int kind, frequency;
        double weight;
    };
    std::vector<Datum> data;
    for (const InversionDatum& d : stationData(station, fm.componentStyle, {false, true, true}))
        data.push_back({d.kind, d.frequency, d.weight});
    if (data.empty())
        for (int k = 1; k <= 2; ++k)
            for (int f = 0; f < nf; ++f) data.push_back({k, f, 1.0});

    // The larger of 0.03 and the model misfit read as percent: misfit 5 gives 0.05, misfit 2 gives
    // 0.03.
    const double e = std::max(DoiLeastRelativeError,
                              std::isfinite(station.misfit) && station.misfit > 0.0 ? station.misfit / 100.0 : 0.0);
    arofdouble S(n, 0.0);
    int used = 0;
    for (const Datum& d : data) {
        if (d.frequency < 0 || d.frequency >= nf) continue;
        const double magnitude = cabs(response.F[static_cast<std::size_t>(d.frequency)]);
        const bool phase = fm.componentStyle == 1 && d.kind == 2;
        // A phase error is e itself in radians; otherwise it is e times |F|. A larger weight
        // shrinks sigma, while a zero or negative weight yields a sigma that the next line
        // rejects.
        const double sigma = (phase ? e : e * magnitude) / d.weight;
        if (!(sigma > 0.0) || !std::isfinite(sigma)) continue;
        const auto& row = sens[static_cast<std::size_t>((d.kind - 1) * nf + d.frequency)];
        if (row.empty()) continue;
        const arofdouble& dRho = row[SensitivityResistivity];
        for (std::size_t j = 0; j < n && j < dRho.size(); ++j) {
            const double v = std::fabs(rho[j] * dRho[j]) / sigma;  // d datum / d ln rho, in errors
            if (std::isfinite(v)) S[j] += v;
        }
        ++used;
    }
    if (used == 0) return out;
    // The mean over the data: the thresholds then hold for any number of
    // frequencies.
    for (double& v : S) v /= used;

    out.ok = true;
    out.gridDepth = gridDepth;
    out.relativeError = e;
    out.standard = crossing(S, tops, thick, gridDepth, DoiStandardThreshold);
    out.conservative = crossing(S, tops, thick, gridDepth, DoiConservativeThreshold);
    return out;
}

std::string doiText(const DepthOfInvestigation& doi) {
    if (!doi.ok) return "*";
    return formatNumber(0, true, doi.standard) + " (" + formatNumber(0, true, doi.conservative) + ")";
}

std::vector<DepthOfInvestigation> profileDepthsOfInvestigation(ProfileData& profile, int threads) {
    const ForwardModel& fm = ensureForwardModel(profile);
    const int count = static_cast<int>(profile.stations.size());
    std::vector<DepthOfInvestigation> out(static_cast<std::size_t>(count));
    const int useThreads = threads > 0 ? threads : omp_get_max_threads();
#pragma omp parallel for schedule(dynamic) num_threads(useThreads)
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = depthOfInvestigation(fm, profile.stations[static_cast<std::size_t>(i)]);
    return out;
}

}  // namespace telvor
