#include "core/inversion/occam_inversion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/editing/model_elements.hpp"
#include "core/forward/sensitivities.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/inversion_system.hpp"
#include "core/inversion/start_model.hpp"
#include "core/util/solve_svd.hpp"
#include "core/util/value_lists.hpp"
#include "linalg.h"

namespace telvor {

namespace {

constexpr double SkinDepthFactor = 503.3;  // d = 503.3 sqrt(rho / f), metres
constexpr double AutomaticTargetFactor = 1.1;
// The search over log mu of each step: from SearchAbove decades above the
// last mu down to SearchBelow below it, every SearchSpacing decades.
constexpr double SearchAbove = 2.0;
constexpr double SearchBelow = 3.0;
constexpr double SearchSpacing = 0.5;
constexpr int TargetBisections = 5;
// The classic search of a start far from the data: decades of mu either side
// of the last one, judged by the forward model.
constexpr int FirstSearchHalfWidth = 3;
constexpr int LaterSearchHalfWidth = 2;
constexpr int SteadySearchHalfWidth = 1;  // once the target is reached
constexpr int ClassicBisections = 4;
// A run from a few-layer start that ends below this fraction of the target
// goes on with the classic search.
constexpr double SmoothFurtherBelow = 0.9;
// Short of the target a step aims at this fraction of the model error it
// starts from (the continuation from the smooth end).
constexpr double StepAim = 0.5;
constexpr int ShorterSteps = 3;
// Steps of mu one and two decades smaller tried before shorter ones.
constexpr int SmallerMuSteps = 2;
// At the target: bisections of the smoothing step's length, and the relative
// fall of the roughness below which the run ends.
constexpr int SmoothingBisections = 5;
constexpr double SmallSmoothing = 0.05;
// At most this many smoothing steps after the target is first reached.
constexpr int SmoothingStepsAtMost = 5;
// A model error this close above the target counts as reaching it.
constexpr double ReachedTolerance = 1.0 + 1e-9;
// Largest change of a transformed value in one step (ln units).
constexpr double LargestStep = 2.0;
// The search's mu stays inside 10^-LogMuLimit .. 10^LogMuLimit.
constexpr double LogMuLimit = 30.0;
// mu counts as no longer growing below this rise (decades).
constexpr double SteadyMu = 0.05;
// Without the target in reach the run ends after this many iterations that
// lower the data misfit by less than this fraction.
constexpr double SmallImprovement = 0.005;
constexpr int SmallImprovementsToStop = 2;
// The few-layer run behind the automatic target needs no more than this.
constexpr int TargetRunIterations = 30;
// Model error (percent) of the first few-layer run above which a second
// start is tried.
constexpr double SecondStartAbove = 3.0;
// Model error (percent) of the best few-layer fit below which it is run once
// more (data without noise).
constexpr double PolishBelow = 0.2;
// A few-layer run whose model error lies between StallFloor and
// SecondStartAbove (percent: a fit to the noise of the data) ends once
// StallIterations iterations in a row each lower its misfit by less than
// StallReduction: it creeps along a valley of equivalent models whose model
// errors differ by far less than the target's margin. A poorer fit may still
// leave a plateau for a better valley, so it runs on.
constexpr double StallFloor = 0.5;
constexpr double StallReduction = 0.002;
constexpr int StallIterations = 3;
// The buried layer of the three-layer starts lies from L / divisor to
// 2 L / divisor, L the longer spacing plus the height.
constexpr double BuriedDepthDivisor = 10.0;

bool usable(double v) { return !isMissing(v) && std::isfinite(v); }

// Observed apparent resistivities of the station that are positive and finite.
arofdouble apparentResistivities(const StationData& s) {
    arofdouble v;
    if (s.observed[0].empty()) return v;
    for (double r : s.observed[0][0])
        if (usable(r) && r > 0.0) v.push_back(r);
    return v;
}

double frequency(const ForwardModel& fm, int f) { return fm.omega[static_cast<std::size_t>(f)] / (2.0 * std::numbers::pi); }

}  // namespace

arofdouble occamThicknesses(const ForwardModel& fm, const StationData& s, int layers, ValueRange limits) {
    if (layers < 2) return {};
    const int n = layers - 1;
    double fMin = 0.0, fMax = 0.0;
    for (int f = 0; f < static_cast<int>(fm.omega.size()); ++f) {
        const double v = frequency(fm, f);
        if (!(v > 0.0) || !std::isfinite(v)) continue;
        fMin = fMin > 0.0 ? std::min(fMin, v) : v;
        fMax = std::max(fMax, v);
    }
    const arofdouble rho = apparentResistivities(s);
    const double rhoLo = rho.empty() ? 100.0 : *std::min_element(rho.begin(), rho.end());
    const double rhoHi = rho.empty() ? 100.0 : *std::max_element(rho.begin(), rho.end());
    const double reach = std::max({fm.spacing1, fm.spacing2, 1.0}) + std::max(fm.height, 0.0);
    const double shallow = fMax > 0.0 ? SkinDepthFactor * std::sqrt(rhoLo / fMax) : reach;
    const double deep = fMin > 0.0 ? SkinDepthFactor * std::sqrt(rhoHi / fMin) : 2.0 * reach;
    const double first = std::clamp(std::min(shallow, reach) / 30.0, limits.low, limits.high);
    const double bottom = std::max(std::min(deep, 4.0 * reach), 20.0 * first);
    // The growth q with first (q^n - 1)/(q - 1) = bottom, by bisection.
    auto total = [&](double q) { return std::fabs(q - 1.0) < 1e-12 ? first * n : first * (std::pow(q, n) - 1.0) / (q - 1.0); };
    double lo = 1.0, hi = 4.0;
    if (total(lo) >= bottom) hi = 1.0;
    for (int k = 0; k < 60 && hi > lo; ++k) {
        const double mid = 0.5 * (lo + hi);
        (total(mid) < bottom ? lo : hi) = mid;
    }
    arofdouble thick(static_cast<std::size_t>(n));
    double h = first;
    for (int l = 0; l < n; ++l, h *= hi) thick[static_cast<std::size_t>(l)] = std::clamp(h, limits.low, limits.high);
    return thick;
}

void buildOccamModel(const ForwardModel& fm, StationData& s, int layers, const ValueRange& thicknessLimits) {
    layers = std::max(layers, 2);
    const arofdouble rho = apparentResistivities(s);
    double logMean = 0.0;
    for (double r : rho) logMean += std::log(r);
    const double start = rho.empty() ? 100.0 : std::exp(logMean / static_cast<double>(rho.size()));
    const double eps = s.params[1].empty() ? 0.0 : CentralValue(s.params[1]);
    bool epsFixed = !s.fixed[1].empty();
    for (bool f : s.fixed[1]) epsFixed = epsFixed && f;
    const arofdouble thick = occamThicknesses(fm, s, layers, thicknessLimits);
    const std::size_t n = static_cast<std::size_t>(layers);
    s.params[0].assign(n, start);
    s.params[1].assign(n, usable(eps) ? eps : 0.0);
    s.thick = thick;
    for (int k = 0; k < ParamKindCount; ++k) {
        s.fixed[k].assign(n, k == 1 && epsFixed);
        s.bounds[k].assign(n, complex{});
        s.limits[k].assign(n, complex{});
    }
    s.thickFixed.assign(thick.size(), true);
    s.thickBounds.assign(thick.size(), complex{});
    s.thickLimits.assign(thick.size(), complex{});
    normalizeAttributes(s);
    DepthsFromThicknesses(s);
}

namespace {

// Watches a few-layer run through its progress reports and stops it once it
// stalls (see StallIterations). The first report of each iteration number
// comes after the iteration, with the station's model error up to date.
InversionCallbacks stallStop(const StationData& model) {
    struct State {
        int iteration = -1;
        double misfit = 0.0;
        int small = 0;
    };
    InversionCallbacks cb;
    cb.progress = [&model, s = State{}](const InversionProgress& p) mutable {
        if (p.iteration == s.iteration) return true;
        const bool first = s.iteration < 0;
        s.iteration = p.iteration;
        const double before = s.misfit;
        s.misfit = p.misfit;
        if (first || p.iteration <= 1) return true;
        const bool stalled = before > 0.0 && (before - p.misfit) < StallReduction * before;
        s.small = stalled ? s.small + 1 : 0;
        return !(s.small >= StallIterations && model.misfit >= StallFloor && model.misfit <= SecondStartAbove);
    };
    return cb;
}

struct FewLayerFit {
    double error = std::nan("");  // model error, percent; NaN when nothing could be inverted
    StationData model;
    // The other runs' models (misfit holds their model errors).
    std::vector<StationData> others;
};

// The settings of a station-alone few-layer ("Standart") run.
InversionSettings fewLayerSettings(const InversionSettings& settings, bool thicknessesFree) {
    InversionSettings few = settings;
    few.style = InversionStyle::Standart;
    few.profileStyle = ProfileStyle::CurrentStationModel;
    few.invert[KindThickness] = thicknessesFree;
    few.iterations = std::min(settings.iterations, TargetRunIterations);
    few.lateral.enable = false;
    return few;
}

// A free few-layer ("Standart") inversion of a copy of the station from its
// curve start model; from an evenly laid start as well when that fit is poor.
FewLayerFit fewLayerFit(const ForwardModel& fm, const StationData& station, const InversionSettings& settings,
                        const std::array<bool, DataKindCount>& fitted, int* forwardEvaluations) {
    const InversionSettings free = fewLayerSettings(settings, true);
    auto run = [&](StartModelMethod method) {
        FewLayerFit f;
        f.model = station;
        StartModelSettings start;
        start.method = method;
        start.absoluteLimits = {settings.absoluteLimits[0], settings.absoluteLimits[1]};
        const arofdouble rho = apparentResistivities(station);
        if (method == StartModelMethod::IncrementalFactor && !rho.empty()) start.initialValue[0] = 2.0 * CentralValue(rho);
        BuildStartModel(f.model, start);
        const InversionResult r = InvertStation(fm, f.model, free, stallStop(f.model), fitted);
        if (forwardEvaluations) *forwardEvaluations += r.forwardEvaluations;
        if (r.inverted) f.error = f.model.misfit;
        return f;
    };
    // Three layers with a buried layer of the other extreme of the apparent
    // resistivities: the curve's own start tends to put a buried conductor
    // at the surface.
    auto buried = [&](double outer, double inner) {
        FewLayerFit f;
        f.model = station;
        StationData& m = f.model;
        const double eps = m.params[1].empty() ? 0.0 : CentralValue(m.params[1]);
        bool epsFixed = !m.fixed[1].empty();
        for (bool x : m.fixed[1]) epsFixed = epsFixed && x;
        const double h = (std::max({fm.spacing1, fm.spacing2, 1.0}) + std::max(fm.height, 0.0)) / BuriedDepthDivisor;
        m.params[0] = {outer, inner, outer};
        m.params[1].assign(3, usable(eps) ? eps : 0.0);
        m.thick = {h, h};
        for (int k = 0; k < ParamKindCount; ++k) {
            m.fixed[k].assign(3, k == 1 && epsFixed);
            m.bounds[k].assign(3, complex{});
            m.limits[k].assign(3, complex{});
        }
        m.thickFixed.assign(2, false);
        m.thickBounds.assign(2, complex{});
        m.thickLimits.assign(2, complex{});
        normalizeAttributes(m);
        DepthsFromThicknesses(m);
        const InversionResult r = InvertStation(fm, m, free, stallStop(m), fitted);
        if (forwardEvaluations) *forwardEvaluations += r.forwardEvaluations;
        if (r.inverted) f.error = m.misfit;
        return f;
    };
    FewLayerFit best;
    std::vector<FewLayerFit> candidates;
    const arofdouble rho = apparentResistivities(station);
    if (!rho.empty()) {
        const auto [lo, hi] = std::minmax_element(rho.begin(), rho.end());
        for (const auto& [outer, inner] : {std::pair{*hi, *lo}, std::pair{*lo, *hi}}) {
            FewLayerFit other = buried(outer, inner);
            if (!(best.error <= other.error)) std::swap(best, other);
            if (std::isfinite(other.error)) candidates.push_back(std::move(other));
        }
    }
    // A few-layer fit this poor is more often a local minimum than the
    // noise: the curve's own start, and one laid down evenly.
    for (StartModelMethod method : {StartModelMethod::CurveExtremums, StartModelMethod::IncrementalFactor}) {
        if (best.error <= SecondStartAbove) break;
        FewLayerFit other = run(method);
        if (!(best.error <= other.error)) std::swap(best, other);
        if (std::isfinite(other.error)) candidates.push_back(std::move(other));
    }
    // A fit this close to data without noise is still creeping along its
    // valley of equivalent models: one more run from where it stopped.
    if (best.error < PolishBelow) {
        StationData again = best.model;
        const InversionResult r = InvertStation(fm, again, free, {}, fitted);
        if (forwardEvaluations) *forwardEvaluations += r.forwardEvaluations;
        if (r.inverted && again.misfit < best.error) {
            best.model = std::move(again);
            best.error = best.model.misfit;
        }
    }
    for (FewLayerFit& c : candidates) best.others.push_back(std::move(c.model));
    return best;
}

// The resistivities of `few` on the layers of `grid`, conductance kept: each
// grid layer takes the thickness-weighted mean conductivity of the parts of
// the few layers it spans (the half-space the value at its top).
void sampleOnto(const StationData& few, StationData& grid) {
    const int n = grid.layerCount(), nf = few.layerCount();
    auto topOf = [](const StationData& s, int l) { return s.depth[static_cast<std::size_t>(l)] - s.z; };
    auto valueAt = [&](double z) {
        int k = 0;
        while (k + 1 < nf && topOf(few, k + 1) <= z) ++k;
        return few.params[0][static_cast<std::size_t>(k)];
    };
    for (int l = 0; l < n; ++l) {
        const double top = topOf(grid, l);
        if (l + 1 >= n) {
            grid.params[0][static_cast<std::size_t>(l)] = valueAt(top);
            continue;
        }
        const double bottom = topOf(grid, l + 1);
        double conductance = 0.0;
        for (int k = 0; k < nf; ++k) {
            const double a = std::max(top, topOf(few, k));
            const double b = k + 1 < nf ? std::min(bottom, topOf(few, k + 1)) : bottom;
            if (b > a) conductance += (b - a) / few.params[0][static_cast<std::size_t>(k)];
        }
        if (conductance > 0.0 && bottom > top) grid.params[0][static_cast<std::size_t>(l)] = (bottom - top) / conductance;
    }
}

// A few-layer fit sampled onto the grid fits worse than the fit itself where
// an interface cuts a cell (a thin conductor smeared over a thick cell moves
// a component's zero crossing), and the Gauss-Newton steps, whose signed-log
// misfit weighs such a value far more than the model error does, can then
// trade the whole curve for it. So the sampled model's runs of equal values
// and the cut cells between them are fitted again as a few-layer model with
// thicknesses fixed on the grid; the fit replaces the sampled values when it
// reaches the target (the run then only smooths it).
void refitSampled(const ForwardModel& fm, StationData& grid, const InversionSettings& settings,
                  const std::array<bool, DataKindCount>& fitted, double target, int* forwardEvaluations) {
    const int n = grid.layerCount();
    if (n < 2) return;
    ComputeStation(fm, grid, true);
    if (forwardEvaluations) ++*forwardEvaluations;
    if (grid.misfit <= target) return;
    auto at = [](const arofdouble& v, int k) { return v[static_cast<std::size_t>(k)]; };
    std::vector<int> groupOf(static_cast<std::size_t>(n), 0);
    std::vector<int> firstOf{0};
    for (int l = 1; l < n; ++l) {
        const double a = at(grid.params[0], l), b = at(grid.params[0], l - 1);
        if (std::fabs(a - b) > 1e-9 * std::max(a, b)) firstOf.push_back(l);
        groupOf[static_cast<std::size_t>(l)] = static_cast<int>(firstOf.size()) - 1;
    }
    const std::size_t g = firstOf.size();
    if (g >= static_cast<std::size_t>(n)) return;
    StationData m = grid;
    for (int k = 0; k < ParamKindCount; ++k) {
        m.params[k].resize(g);
        for (std::size_t j = 0; j < g; ++j) m.params[k][j] = at(grid.params[k], firstOf[j]);
        m.fixed[k].resize(g);
        for (std::size_t j = 0; j < g; ++j) m.fixed[k][j] = grid.fixed[k][static_cast<std::size_t>(firstOf[j])];
        m.bounds[k].assign(g, complex{});
        m.limits[k].assign(g, complex{});
    }
    m.thick.assign(g - 1, 0.0);
    for (int l = 0; l + 1 < n; ++l) {
        const std::size_t j = static_cast<std::size_t>(groupOf[static_cast<std::size_t>(l)]);
        if (j + 1 < g) m.thick[j] += at(grid.thick, l);
    }
    m.thickFixed.assign(g - 1, true);
    m.thickBounds.assign(g - 1, complex{});
    m.thickLimits.assign(g - 1, complex{});
    normalizeAttributes(m);
    DepthsFromThicknesses(m);
    const InversionSettings fixedThicknesses = fewLayerSettings(settings, false);
    const InversionResult r = InvertStation(fm, m, fixedThicknesses, {}, fitted);
    if (forwardEvaluations) *forwardEvaluations += r.forwardEvaluations;
    if (!r.inverted || !(m.misfit <= target)) return;
    for (int k = 0; k < ParamKindCount; ++k)
        for (int l = 0; l < n; ++l)
            grid.params[k][static_cast<std::size_t>(l)] = m.params[k][static_cast<std::size_t>(groupOf[static_cast<std::size_t>(l)])];
}

}  // namespace

double automaticTargetError(const ForwardModel& fm, const StationData& station, const InversionSettings& settings,
                            const std::array<bool, DataKindCount>& fitted, int* forwardEvaluations) {
    return AutomaticTargetFactor * fewLayerFit(fm, station, settings, fitted, forwardEvaluations).error;
}

namespace {

// The value of a record's transformed datum in natural units (the inverse of
// transformDatum).
double naturalDatum(int componentStyle, int kind, double t, double scale) {
    if (componentStyle == 1) return kind == 1 ? std::exp(std::clamp(t, -700.0, 700.0)) : t * 180.0 / std::numbers::pi;
    const double a = std::min(std::fabs(t), 300.0);
    return (t < 0.0 ? -1.0 : 1.0) * scale * (std::pow(10.0, a) - 1.0);
}

// Relative misfit of one value as the model error counts it.
double relativeMisfit(double calculated, double observed) {
    const double a = std::fabs(calculated), b = std::fabs(observed);
    if (a == b) return 0.0;
    if (!std::isfinite(a)) return 1.0;
    return 1.0 - std::min(a, b) / std::max(a, b);
}

// The solution of the symmetric system M x = b by Cholesky factorisation when
// M is positive definite and certainly conditioned well enough that SolveSvd
// would keep every singular value (then both give M^-1 b); empty otherwise.
// A tenth of the cost of the decomposition the search would repeat for each
// of its mu.
arofdouble solveWellConditioned(const SquareMatrix& M, const arofdouble& b) {
    const int n = M.n;
    if (n == 0) return {};
    SquareMatrix L(n, 0.0);
    double frobenius = 0.0;
    for (double v : M.a) frobenius += v * v;
    frobenius = std::sqrt(frobenius);
    if (!(frobenius > 0.0) || !std::isfinite(frobenius)) return {};
    for (int j = 0; j < n; ++j) {
        double d = M(j, j);
        for (int k = 0; k < j; ++k) d -= L(j, k) * L(j, k);
        if (!(d > 0.0)) return {};
        const double ljj = std::sqrt(d);
        L(j, j) = ljj;
        for (int i = j + 1; i < n; ++i) {
            double s = M(i, j);
            for (int k = 0; k < j; ++k) s -= L(i, k) * L(j, k);
            L(i, j) = s / ljj;
        }
    }
    SquareMatrix Li(n, 0.0);
    for (int j = 0; j < n; ++j) {
        Li(j, j) = 1.0 / L(j, j);
        for (int i = j + 1; i < n; ++i) {
            double s = 0.0;
            for (int k = j; k < i; ++k) s -= L(i, k) * Li(k, j);
            Li(i, j) = s / L(i, i);
        }
    }
    // The condition number is bounded by |M|_F |M^-1|_F, M^-1 = L^-T L^-1.
    double inverseNorm = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int k = i; k < n; ++k) s += Li(k, i) * Li(k, j);
            inverseNorm += (i == j ? 1.0 : 2.0) * s * s;
        }
    inverseNorm = std::sqrt(inverseNorm);
    if (!(frobenius * inverseNorm * SvdRelativeCutoff < 0.5)) return {};
    arofdouble y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int k = 0; k <= i; ++k) s += Li(i, k) * b[static_cast<std::size_t>(k)];
        y[static_cast<std::size_t>(i)] = s;
    }
    arofdouble x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int k = i; k < n; ++k) s += Li(k, i) * y[static_cast<std::size_t>(k)];
        x[static_cast<std::size_t>(i)] = s;
    }
    for (double v : x)
        if (!std::isfinite(v)) return {};
    return x;
}

// The solution SolveSvd gives for a symmetric M, from its eigenvalues (whose
// magnitudes are its singular values, with the same cutoff): a third of the
// cost of the general decomposition. Empty when it fails.
arofdouble solveSymmetric(const SquareMatrix& M, const arofdouble& b) {
    const int n = M.n;
    for (double v : M.a)
        if (!std::isfinite(v)) return {};
    alglib::real_1d_array w;
    alglib::real_2d_array z;
    try {
        alglib::real_2d_array a;
        a.setcontent(n, n, M.a.data());
        if (!alglib::smatrixevd(a, n, 1, true, w, z)) return {};
    } catch (const alglib::ap_error&) {
        return {};
    }
    double largest = 0.0;
    for (int j = 0; j < n; ++j) largest = std::max(largest, std::fabs(w[j]));
    const double cutoff = SvdRelativeCutoff * largest;
    arofdouble x(static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < n; ++j) {
        const double wj = w[j];
        if (!(std::fabs(wj) > 0.0) || std::fabs(wj) < cutoff) continue;
        double ztb = 0.0;
        for (int i = 0; i < n; ++i) ztb += z[i][j] * b[static_cast<std::size_t>(i)];
        const double coef = ztb / wj;
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] += coef * z[i][j];
    }
    for (double v : x)
        if (!std::isfinite(v)) return {};
    return x;
}

// How many values the model error averages over (as ModelError counts them).
int modelErrorCount(const StationData& s) {
    int n = 0;
    for (int j = 0; j < DataKindCount; ++j) {
        if (!s.dataPresent[j]) continue;
        for (const arofdouble& row : s.observed[j])
            for (double o : row)
                if (!isMissing(o) && !std::isnan(o)) ++n;
    }
    return n;
}

// Occam's rule over sampled log mu: the largest mu whose sample reaches the
// aim, refined by bisection towards the next larger sample; when none reaches
// it, the sample `smaller` prefers, with one more sample either side. Returns
// the index of the chosen sample.
template <class Sample, class SampleAt, class Smaller, class Stopped>
std::size_t refineLargestReaching(std::vector<Sample>& samples, double aim, SampleAt& sampleAt, Smaller smaller,
                                  int bisections, double side, Stopped stopped) {
    auto bestIndex = [&]() {
        std::size_t smallest = 0;
        std::optional<std::size_t> feasible;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const Sample& c = samples[k];
            if (c.error <= aim && (!feasible || c.logMu > samples[*feasible].logMu)) feasible = k;
            if (smaller(c, samples[smallest])) smallest = k;
        }
        return feasible ? *feasible : smallest;
    };
    const std::size_t best = bestIndex();
    if (samples[best].error <= aim) {
        double lo = samples[best].logMu, hi = lo;
        for (const Sample& c : samples)
            if (c.logMu > lo && (hi == lo || c.logMu < hi)) hi = c.logMu;
        for (int k = 0; k < bisections && hi > lo && !stopped(); ++k) {
            const double mid = 0.5 * (lo + hi);
            (sampleAt(mid).error <= aim ? lo : hi) = mid;
        }
    } else {
        const double x = samples[best].logMu;
        for (double dx : {side, -side})
            if (!stopped()) sampleAt(x + dx);
    }
    return bestIndex();
}

class Occam {
public:
    Occam(const ForwardModel& fm, StationData& station, const InversionSettings& settings,
          const InversionCallbacks& callbacks, const std::array<bool, DataKindCount>& fitted,
          const std::vector<OccamNeighbour>& neighbours)
        : fm_(fm), st_(station), set_(settings), cb_(callbacks), fitted_(fitted), style_(fm.componentStyle) {
        // Values and thicknesses of the grid are this run's; thicknesses stay.
        set_.invert[KindThickness] = false;
        set_.lateral.enable = false;
        grid_ = station;
        if (grid_.layerCount() != set_.occamLayers)
            buildOccamModel(fm_, grid_, set_.occamLayers, set_.absoluteLimits[KindThickness]);
        params_ = stationParameters(grid_, set_, 0);
        data_ = stationData(grid_, style_, fitted_, 0, 1.0);
        count_ = modelErrorCount(grid_);
        for (const OccamNeighbour& n : neighbours)
            if (n.model && n.model->layerCount() == grid_.layerCount() && n.weight > 0.0) neighbours_.push_back(n);
    }

    InversionResult run() {
        if (params_.empty() || data_.empty() || count_ == 0) return result_;
        result_.inverted = true;
        ComputeStation(fm_, st_, true);
        ++result_.forwardEvaluations;
        result_.modelErrorBefore = st_.misfit;

        // The few-layer fit sets the automatic target and, for a fresh grid,
        // gives a second start: from a half-space alone the smooth model can
        // settle in a minimum that puts a buried conductor at the surface.
        double target = set_.targetError;
        const bool fresh = st_.layerCount() != set_.occamLayers;
        FewLayerFit few;
        if (fresh || !(target > 0.0)) few = fewLayerFit(fm_, st_, set_, fitted_, &result_.forwardEvaluations);
        if (!(target > 0.0)) target = AutomaticTargetFactor * few.error;
        if (!std::isfinite(target)) target = 0.0;
        result_.targetError = target;
        target_ = target;

        st_ = std::move(grid_);
        const int P = static_cast<int>(params_.size());
        m_.resize(static_cast<std::size_t>(P));
        auto startOf = [&](const StationData& model) {
            arofdouble m(static_cast<std::size_t>(P));
            for (int p = 0; p < P; ++p) {
                const InversionParameter& q = params_[static_cast<std::size_t>(p)];
                const arofdouble& values = model.params[static_cast<std::size_t>(q.kind)];
                const double v = static_cast<std::size_t>(q.layer) < values.size() ? values[q.layer] : q.value;
                m[p] = transformValue(q.kind, clampValue(v, q.low, q.high));
            }
            return m;
        };
        // The few-layer fits that reach the target (the best one always),
        // sampled onto the grid.
        auto fewStartsOf = [&](const FewLayerFit& fit) {
            std::vector<arofdouble> m;
            if (!std::isfinite(fit.error)) return m;
            auto sampledStart = [&](const StationData& model) {
                StationData sampled = st_;
                sampleOnto(model, sampled);
                refitSampled(fm_, sampled, set_, fitted_, target, &result_.forwardEvaluations);
                m.push_back(startOf(sampled));
            };
            sampledStart(fit.model);
            for (const StationData& other : fit.others)
                if (other.misfit <= target) sampledStart(other);
            return m;
        };
        const arofdouble own = startOf(st_);
        buildRoughness();

        // A start near the data (a few-layer fit, or a smooth model met
        // before) chooses mu on the linearisation; one that lands well below
        // the target is smoothed up to it by the classic search, whose every
        // mu is checked. A fresh grid's half-space runs the classic search.
        auto runStart = [&](const arofdouble& m0, bool near, bool smoothOnly = false) {
            if (!near) return runClassic(m0, target_);
            Outcome o = runFrom(m0, smoothOnly);
            if (reached(o.error) && o.error < SmoothFurtherBelow * target_ && !stopped_) {
                Outcome smoother = runClassic(o.m, target_, o.logMu);
                if (reached(smoother.error) && smoother.roughness < o.roughness) {
                    smoother.iterations += o.iterations;
                    smoother.initialError = o.initialError;
                    o = std::move(smoother);
                }
            }
            return o;
        };
        Outcome best;
        bool any = false;
        auto consider = [&](Outcome o) {
            if (!any || better(o, best)) best = std::move(o);
            any = true;
        };
        // The few-layer starts first; the station's own model only while no
        // start has reached the target.
        for (const arofdouble& m0 : fewStartsOf(few))
            if (!stopped_) consider(runStart(m0, true, true));
        if (!stopped_ && !(any && reached(best.error))) consider(runStart(own, !fresh, !fresh));
        // A smooth model met before that misses the target (a neighbour's,
        // say) gets the few-layer starts after all.
        if (!stopped_ && !fresh && !std::isfinite(few.error) && !reached(best.error)) {
            few = fewLayerFit(fm_, st_, set_, fitted_, &result_.forwardEvaluations);
            for (const arofdouble& m0 : fewStartsOf(few))
                if (!stopped_) consider(runStart(m0, true));
        }
        apply(best.m);
        result_.initialMisfit = best.initialError;
        result_.iterations = best.iterations;
        result_.misfits = best.misfits;
        result_.stopped = stopped_;
        result_.finalMu = std::isfinite(best.logMu) ? std::pow(10.0, best.logMu) : std::nan("");
        result_.finalMisfit = st_.misfit;
        result_.modelErrorAfter = st_.misfit;
        st_.lastParams = st_.params;
        st_.lastThick = st_.thick;
        notify(InversionEvent::ModelChanged);
        notify(InversionEvent::TableRefresh);
        return result_;
    }

private:
    struct Outcome {
        arofdouble m;
        double error = LargeMisfit;
        double initialError = LargeMisfit;
        double roughness = 0.0;
        double logMu = std::nan("");
        int iterations = 0;
        arofdouble misfits;
    };

    bool reached(double error) const { return error <= target_ * ReachedTolerance; }

    // Models at the target: the smoother; else the better fit.
    bool better(const Outcome& a, const Outcome& b) const {
        const bool ra = reached(a.error), rb = reached(b.error);
        if (ra != rb) return ra;
        if (ra) return a.roughness < b.roughness;
        return a.error < b.error;
    }

    // The regularisation term of the objective at m (lateral terms included,
    // up to a constant).
    double roughness(const arofdouble& m) const {
        double r = 0.0;
        const int P = RtR_.n;
        for (int p = 0; p < P; ++p) {
            double s = 0.0;
            for (int q = 0; q < P; ++q) s += RtR_(p, q) * m[q];
            r += m[p] * (s - 2.0 * lateralRhs_[p]);
        }
        return r;
    }

    // Gauss-Newton with Occam's choice of mu on the linearised model error,
    // from the transformed values m0. mu starts large (the smooth end) and
    // falls by at most MuDropPerStep decades a step while the target is out
    // of reach; each step is checked with the forward model and shortened
    // while it does not lower the data misfit.
    Outcome runFrom(const arofdouble& m0, bool smoothOnly = false) {
        Outcome out;
        double error = apply(m0);
        double fit = dataMisfit();
        out.initialError = error;
        Outcome bestReached;
        bool anyReached = false;
        auto keep = [&](Outcome& o, double logMu) {
            o.m = m_;
            o.error = error;
            o.roughness = roughness(m_);
            o.logMu = logMu;
        };
        keep(out, std::nan(""));
        if (reached(error)) {
            keep(bestReached, std::nan(""));
            anyReached = true;
        }
        const int iterations = std::max(1, set_.iterations);
        double logMu = std::nan("");
        // A smooth model met before that fits already only smooths, keeping
        // the target (its first steps would otherwise aim at half its error).
        bool reachedBefore = anyReached && smoothOnly;
        int smallImprovements = 0, smoothingSteps = 0;
        for (int i = 1; i <= iterations && !stopped_; ++i) {
            iteration_ = i - 1;
            const SensitivityMatrix J = sensitivities();
            normalEquations(J);
            prepareLinear(J);
            if (!std::isfinite(logMu)) logMu = balanceLogMu();
            // Short of the target each step aims at a fraction of the error
            // it starts from: mu comes down gradually from the smooth end.
            const double aim = std::max(target_, StepAim * error);
            const arofdouble base = m_;
            // At the target the steps smooth a model that fits: the bound on
            // their size would only bend them off the linearised choice.
            capSteps_ = !reachedBefore;
            const Choice c = chooseMu(base, logMu, aim);
            // The step itself; when it does not help, the steps of smaller mu
            // (the linearisation trusted less for smoothing), then shorter ones.
            double e = LargeMisfit, f = LargeMisfit;
            bool accepted = false;
            arofdouble next = c.m;
            double chosenLogMu = c.logMu;
            if (reachedBefore) {
                // At the target: the longest part of the smoothing step that
                // keeps the target (bisection on its length).
                e = apply(next);
                if (!report(e)) stopped_ = true;
                if (reached(e)) {
                    accepted = true;
                } else {
                    double lo = 0.0, hi = 1.0, kept = LargeMisfit;
                    arofdouble keptM;
                    for (int k = 0; k < SmoothingBisections && !stopped_; ++k) {
                        const double mid = 0.5 * (lo + hi);
                        arofdouble m(base.size());
                        for (std::size_t p = 0; p < m.size(); ++p) m[p] = base[p] + mid * (c.m[p] - base[p]);
                        const double em = apply(m);
                        if (!report(em)) stopped_ = true;
                        if (reached(em)) {
                            lo = mid;
                            kept = em;
                            keptM = std::move(m);
                        } else {
                            hi = mid;
                        }
                    }
                    if (lo > 0.0) {
                        e = apply(keptM);
                        (void)kept;
                        accepted = true;
                    }
                }
                f = dataMisfit();
            }
            const int muSteps = reachedBefore ? -1 : SmallerMuSteps;
            const double muDecrement = 1.0;
            const int trials = reachedBefore ? -1 : muSteps + ShorterSteps;
            for (int k = 0; k <= trials && !stopped_; ++k) {
                e = apply(next);
                f = dataMisfit();
                if (!report(e)) stopped_ = true;
                if (f < fit || e < error || reached(e)) {
                    accepted = true;
                    break;
                }
                // A smaller mu trusts the linearisation less for smoothing
                // (by half decades at the target); then shorter steps.
                if (k < muSteps) {
                    chosenLogMu -= muDecrement;
                    next = step(base, std::pow(10.0, chosenLogMu));
                    if (!reachedBefore) next = capped(base, std::move(next));
                } else {
                    for (std::size_t p = 0; p < next.size(); ++p) next[p] = base[p] + 0.5 * (next[p] - base[p]);
                }
            }
            if (!accepted) {
                apply(base);
                break;
            }
            const double previousLogMu = logMu;
            const double improvement = std::max((fit - f) / std::max(fit, 1e-30), (error - e) / std::max(error, 1e-30));
            error = e;
            fit = f;
            logMu = chosenLogMu;
            ++out.iterations;
            out.misfits.push_back(error);
            iteration_ = i;
            notify(InversionEvent::ModelChanged);
            notify(InversionEvent::TableRefresh);
            if (reached(error)) {
                Outcome o;
                keep(o, logMu);
                const double smoothing = anyReached ? (bestReached.roughness - o.roughness) / std::max(std::fabs(bestReached.roughness), 1e-30) : 1.0;
                if (!anyReached || o.roughness <= bestReached.roughness) bestReached = std::move(o);
                anyReached = true;
                (void)previousLogMu;
                if (reachedBefore && (smoothing < SmallSmoothing || ++smoothingSteps >= SmoothingStepsAtMost)) break;
                reachedBefore = true;
                smallImprovements = 0;
            } else {
                reachedBefore = false;
                smallImprovements = improvement < SmallImprovement ? smallImprovements + 1 : 0;
                if (smallImprovements >= SmallImprovementsToStop) break;
            }
            keep(out, logMu);
        }
        if (anyReached) {
            bestReached.iterations = out.iterations;
            bestReached.misfits = std::move(out.misfits);
            bestReached.initialError = out.initialError;
            return bestReached;
        }
        return out;
    }

    // The classic Occam iteration for a start far from the data (a
    // half-space, a neighbour's model): every mu of the search is judged by
    // the forward model itself, as the linearisation is poor that far out.
    Outcome runClassic(const arofdouble& m0, double target, double startLogMu = std::nan("")) {
        Outcome out;
        double error = apply(m0);
        double fit = dataMisfit();
        out.initialError = error;
        const int iterations = std::max(1, set_.iterations);
        double logMu = startLogMu;
        bool reachedBefore = false;
        int smallImprovements = 0;
        for (int i = 1; i <= iterations; ++i) {
            iteration_ = i - 1;
            const SensitivityMatrix J = sensitivities();
            normalEquations(J);
            if (!std::isfinite(logMu)) logMu = balanceLogMu();
            const arofdouble base = m_;
            const int halfWidth = i == 1 ? FirstSearchHalfWidth : reachedBefore ? SteadySearchHalfWidth : LaterSearchHalfWidth;
            const ForwardChoice c = searchForward(base, error, fit, logMu, halfWidth, target);
            if (stopped_) break;
            const bool reachedNow = c.error <= target;
            // Short of the target only a better fit of the linearised
            // objective is progress.
            if (!reachedNow && !(c.fit < fit)) {
                apply(base);
                break;
            }
            const double previousLogMu = logMu;
            apply(c.m);
            const double improvement = (fit - c.fit) / std::max(fit, 1e-30);
            error = c.error;
            fit = c.fit;
            logMu = c.logMu;
            ++out.iterations;
            out.misfits.push_back(error);
            iteration_ = i;
            notify(InversionEvent::ModelChanged);
            notify(InversionEvent::TableRefresh);
            if (!report(error)) {
                stopped_ = true;
                break;
            }
            if (reachedNow) {
                if (reachedBefore && logMu <= previousLogMu + SteadyMu) break;
                reachedBefore = true;
                smallImprovements = 0;
            } else {
                reachedBefore = false;
                smallImprovements = improvement < SmallImprovement ? smallImprovements + 1 : 0;
                if (smallImprovements >= SmallImprovementsToStop) break;
            }
        }
        out.m = m_;
        out.error = error;
        out.roughness = roughness(m_);
        out.logMu = logMu;
        return out;
    }

    struct ForwardChoice {
        double logMu = 0.0;
        double error = 0.0;  // model error, percent
        double fit = 0.0;    // data misfit of the Gauss-Newton objective
        arofdouble m;
    };

    ForwardChoice searchForward(const arofdouble& base, double currentError, double current, double centre, int halfWidth,
                  double target) {
        std::vector<ForwardChoice> samples;
        auto sample = [&](double x) -> const ForwardChoice& {
            x = std::clamp(x, -LogMuLimit, LogMuLimit);
            ForwardChoice c;
            c.logMu = x;
            c.m = capped(base, step(base, std::pow(10.0, x)));
            c.error = apply(c.m);
            c.fit = dataMisfit();
            // Far from the data the linearisation overshoots: shorter steps
            // along the same direction, while they fit better.
            for (int k = 0; k < ShorterSteps && c.fit > current && currentError > target && !stopped_; ++k) {
                arofdouble half = base;
                for (std::size_t p = 0; p < half.size(); ++p) half[p] += 0.5 * (c.m[p] - base[p]);
                const double e = apply(half);
                const double f = dataMisfit();
                if (f >= c.fit) break;
                c.m = std::move(half);
                c.error = e;
                c.fit = f;
            }
            if (!report(c.error)) stopped_ = true;
            samples.push_back(std::move(c));
            return samples.back();
        };
        // Largest mu first: it is the one the rule prefers, and the smaller
        // ones count only while none reaches the target.
        for (int k = halfWidth; k >= -halfWidth && !stopped_; --k)
            if (sample(centre + k).error <= target) break;
        if (stopped_ || samples.empty()) return samples.empty() ? ForwardChoice{centre, LargeMisfit, LargeMisfit, base} : samples.front();

        const std::size_t best = refineLargestReaching(
            samples, target, sample, [](const ForwardChoice& a, const ForwardChoice& b) { return a.fit < b.fit; },
            ClassicBisections, 0.5, [this] { return stopped_; });
        return samples[best];
    }

    struct Choice {
        double logMu = 0.0;
        double error = 0.0;  // linearised model error, percent
        arofdouble m;
    };

    // Occam's rule over log mu on the linearised model error: the largest mu
    // whose step reaches the target (refined by bisection against the next
    // larger sample that does not), else the mu of the smallest error, no
    // lower than `lowest`.
    Choice chooseMu(const arofdouble& base, double centre, double aim) {
        std::vector<Choice> samples;
        auto sample = [&](double x) -> const Choice& {
            x = std::clamp(x, -LogMuLimit, LogMuLimit);
            Choice c;
            c.logMu = x;
            c.m = step(base, std::pow(10.0, x));
            c.error = linearError(base, c.m);
            samples.push_back(std::move(c));
            return samples.back();
        };
        const double top = centre + SearchAbove;
        const double bottom = centre - SearchBelow;
        // From the top: below the first mu that reaches the aim no sample
        // could be chosen.
        for (double x = top; x >= bottom - 1e-9; x -= SearchSpacing)
            if (sample(x).error <= aim) break;
        // Further down while the smallest sample still falls short of the aim
        // and the errors still fall.
        while (samples.back().error > aim && samples.back().logMu > -LogMuLimit &&
               samples.back().error < samples[samples.size() - 2].error)
            sample(samples.back().logMu - 2.0 * SearchSpacing);
        const std::size_t best = refineLargestReaching(
            samples, aim, sample, [](const Choice& a, const Choice& b) { return a.error < b.error; },
            TargetBisections, 0.25, [] { return false; });
        Choice c = samples[best];
        if (capSteps_) c.m = capped(base, std::move(c.m));
        return c;
    }

    // The largest change of a value in one step is bounded.
    static arofdouble capped(const arofdouble& base, arofdouble m) {
        double largest = 0.0;
        for (std::size_t p = 0; p < m.size(); ++p) largest = std::max(largest, std::fabs(m[p] - base[p]));
        if (largest > LargestStep)
            for (std::size_t p = 0; p < m.size(); ++p) m[p] = base[p] + LargestStep / largest * (m[p] - base[p]);
        return m;
    }

    // The Gauss-Newton step from `base` at weight mu, of
    // |W (d - f)|^2 + mu (|D m|^2 + sum_s w_s |m - m_s|^2).
    arofdouble step(const arofdouble& base, double mu) {
        const int P = A_.n;
        SquareMatrix M = A_;
        for (std::size_t k = 0; k < M.a.size(); ++k) M.a[k] += mu * RtR_.a[k];
        arofdouble rhs(static_cast<std::size_t>(P));
        for (int p = 0; p < P; ++p) {
            double s = 0.0;
            for (int q = 0; q < P; ++q) s += RtR_(p, q) * base[static_cast<std::size_t>(q)];
            rhs[p] = g_[p] - mu * (s - lateralRhs_[p]);
        }
        int rank = 0;
        arofdouble d = solveWellConditioned(M, rhs);
        if (d.empty()) d = solveSymmetric(M, rhs);
        if (d.empty()) d = SolveSvd(M, rhs, &rank);
        arofdouble next = base;
        bool finite = rank >= 0;
        for (double v : d) finite = finite && std::isfinite(v);
        if (!finite) return next;
        for (int p = 0; p < P; ++p) next[p] += d[p];
        // The limits hold in the linearised model as in the real one.
        for (int p = 0; p < P; ++p) {
            const InversionParameter& q = params_[static_cast<std::size_t>(p)];
            next[p] = transformValue(q.kind, clampValue(inverseTransform(q.kind, next[p]), q.low, q.high));
        }
        return next;
    }

    // The records' relative misfits at the current model, and the
    // sensitivities, for linearError.
    void prepareLinear(const SensitivityMatrix& J) {
        J_ = J;
        baseError_ = st_.misfit;
        observedNatural_.assign(data_.size(), 0.0);
        pointWeight_.assign(data_.size(), 0.0);
        baseRelative_.assign(data_.size(), 0.0);
        for (std::size_t r = 0; r < data_.size(); ++r) {
            const InversionDatum& d = data_[r];
            observedNatural_[r] = st_.observed[d.kind][static_cast<std::size_t>(d.row)][static_cast<std::size_t>(d.frequency)];
            const arofdouble* w = st_.weights[d.kind].empty() ? nullptr : &st_.weights[d.kind][0];
            pointWeight_[r] = w && static_cast<std::size_t>(d.frequency) < w->size() ? (*w)[d.frequency] : 1.0;
            baseRelative_[r] = std::isfinite(d.pred)
                                   ? relativeMisfit(naturalDatum(style_, d.kind, d.pred - d.shift, d.scale), observedNatural_[r])
                                   : std::nan("");
        }
    }

    // The model error the linearised response predicts at m.
    double linearError(const arofdouble& base, const arofdouble& m) const {
        const int P = J_.rows, N = J_.cols;
        double sum = 0.0;
        for (int r = 0; r < N; ++r) {
            if (!std::isfinite(baseRelative_[r])) continue;
            const InversionDatum& d = data_[static_cast<std::size_t>(r)];
            double t = d.pred - d.shift;
            for (int p = 0; p < P; ++p) t += J_(p, r) * (m[p] - base[p]);
            sum += (relativeMisfit(naturalDatum(style_, d.kind, t, d.scale), observedNatural_[r]) - baseRelative_[r]) *
                   pointWeight_[r];
        }
        const double e = baseError_ + 100.0 * sum / count_;
        return std::isfinite(e) ? e : LargeMisfit;
    }

    // First differences between neighbouring layers of a kind (the roughness
    // D^T D) plus the lateral terms: sum over neighbours of w (m - m_s)^2,
    // whose constant part moves to the right-hand side.
    void buildRoughness() {
        const int P = static_cast<int>(params_.size());
        RtR_ = SquareMatrix(P, 0.0);
        for (int p = 1; p < P; ++p) {
            if (params_[static_cast<std::size_t>(p)].isolatedBefore) continue;
            RtR_(p, p) += 1.0;
            RtR_(p - 1, p - 1) += 1.0;
            RtR_(p, p - 1) -= 1.0;
            RtR_(p - 1, p) -= 1.0;
        }
        lateralRhs_.assign(static_cast<std::size_t>(P), 0.0);
        for (const OccamNeighbour& n : neighbours_)
            for (int p = 0; p < P; ++p) {
                const InversionParameter& q = params_[static_cast<std::size_t>(p)];
                const arofdouble& values = n.model->params[static_cast<std::size_t>(q.kind)];
                if (static_cast<std::size_t>(q.layer) >= values.size()) continue;
                const double v = transformValue(q.kind, values[static_cast<std::size_t>(q.layer)]);
                if (!std::isfinite(v)) continue;
                RtR_(p, p) += n.weight;
                lateralRhs_[p] += n.weight * v;
            }
    }

    double balanceLogMu() const {
        // Data and roughness terms of equal size.
        double a = 0.0, r = 0.0;
        for (int p = 0; p < A_.n; ++p) {
            a += A_(p, p);
            r += RtR_(p, p);
        }
        const double mu = r > 0.0 && a > 0.0 ? a / r : 1.0;
        return std::clamp(std::log10(mu), -LogMuLimit, LogMuLimit);
    }

    SensitivityMatrix sensitivities() {
        const Sensitivities sens = StationSensitivities(fm_, st_.params[0], st_.params[1], st_.thick, F_);
        ++result_.sensitivityEvaluations;
        return sensitivityMatrix(params_, data_, sens, st_, style_, fm_.frequencyCount());
    }

    void normalEquations(const SensitivityMatrix& J) {
        const int P = J.rows, N = J.cols;
        A_ = SquareMatrix(P, 0.0);
        g_.assign(static_cast<std::size_t>(P), 0.0);
        arofdouble w2(static_cast<std::size_t>(N)), res(static_cast<std::size_t>(N));
        for (int r = 0; r < N; ++r) {
            const InversionDatum& d = data_[static_cast<std::size_t>(r)];
            w2[r] = d.robustWeight * d.robustWeight;
            res[r] = residual(d);
            if (!std::isfinite(res[r])) w2[r] = res[r] = 0.0;
        }
        for (int p = 0; p < P; ++p) {
            const double* jp = &J.a[static_cast<std::size_t>(p) * N];
            double gp = 0.0;
            for (int r = 0; r < N; ++r) gp += jp[r] * w2[r] * res[r];
            g_[p] = gp;
            for (int q = 0; q <= p; ++q) {
                const double* jq = &J.a[static_cast<std::size_t>(q) * N];
                double s = 0.0;
                for (int r = 0; r < N; ++r) s += jp[r] * w2[r] * jq[r];
                A_(p, q) = s;
                A_(q, p) = s;
            }
        }
    }

    // Applies the transformed values (clamped into the limits), computes the
    // response and returns the model error.
    double apply(const arofdouble& m) {
        // The model in place (as given last, or as clamped) keeps its response.
        if (!applied_.empty() && (m == applied_ || m == m_)) {
            const double e = st_.misfit;
            return std::isfinite(e) ? e : LargeMisfit;
        }
        applied_ = m;
        for (std::size_t p = 0; p < params_.size(); ++p) {
            InversionParameter& q = params_[p];
            q.value = clampValue(inverseTransform(q.kind, m[p]), q.low, q.high);
            m_[p] = transformValue(q.kind, q.value);
        }
        writeParameters(params_, st_);
        F_ = ComputeStation(fm_, st_, true);
        ++result_.forwardEvaluations;
        updatePredictions(data_, st_, style_);
        const double e = st_.misfit;
        return std::isfinite(e) ? e : LargeMisfit;
    }

    double dataMisfit() const {
        double sum = 0.0;
        for (const InversionDatum& d : data_) {
            const double r = residual(d);
            sum += d.robustWeight * d.robustWeight * r * r;
        }
        return std::isfinite(sum) ? sum / static_cast<double>(data_.size()) : LargeMisfit;
    }

    bool report(double error) {
        if (!cb_.progress) return true;
        InversionProgress p;
        p.iteration = iteration_;
        p.iterations = std::max(1, set_.iterations);
        p.misfit = error;
        p.bestMisfit = error;
        p.forwardEvaluations = result_.forwardEvaluations;
        return cb_.progress(p);
    }

    void notify(InversionEvent e) const {
        if (cb_.notify) cb_.notify(e);
    }

    const ForwardModel& fm_;
    StationData& st_;
    InversionSettings set_;
    const InversionCallbacks& cb_;
    const std::array<bool, DataKindCount> fitted_;
    const int style_;
    StationData grid_;
    std::vector<OccamNeighbour> neighbours_;
    std::vector<InversionParameter> params_;
    std::vector<InversionDatum> data_;
    int count_ = 0;
    double target_ = 0.0;
    arofdouble m_, g_, lateralRhs_;
    arofdouble applied_;  // the values apply() was given last
    arofcomplex F_;
    SquareMatrix A_, RtR_;
    SensitivityMatrix J_;
    double baseError_ = 0.0;
    arofdouble observedNatural_, pointWeight_, baseRelative_;
    int iteration_ = 0;
    bool capSteps_ = true;
    bool stopped_ = false;
    InversionResult result_;
};

}  // namespace

InversionResult InvertStationOccam(const ForwardModel& fm, StationData& station, const InversionSettings& settings,
                                   const InversionCallbacks& callbacks, const std::array<bool, DataKindCount>& fitted,
                                   const std::vector<OccamNeighbour>& neighbours) {
    Occam occam(fm, station, settings, callbacks, fitted, neighbours);
    return occam.run();
}

}  // namespace telvor
