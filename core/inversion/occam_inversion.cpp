#include "core/inversion/occam_inversion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/editing/model_elements.hpp"
#include "core/forward/sensitivities.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/inversion_system.hpp"
#include "core/inversion/start_model.hpp"
#include "core/util/solve_svd.hpp"
#include "core/util/value_lists.hpp"

namespace telvor {

namespace {

constexpr double SkinDepthFactor = 503.3;  // d = 503.3 sqrt(rho / f), metres
constexpr double AutomaticTargetFactor = 1.1;
constexpr int FirstSearchHalfWidth = 3;  // decades of mu either side of the start
constexpr int LaterSearchHalfWidth = 2;
constexpr int SteadySearchHalfWidth = 1;  // once the target is reached
constexpr int TargetBisections = 4;
constexpr int ShorterSteps = 3;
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
    const double bottom = std::max(std::min(deep, 2.0 * reach), 20.0 * first);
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

struct FewLayerFit {
    double error = std::nan("");  // model error, percent; NaN when nothing could be inverted
    StationData model;
};

// A free few-layer ("Standart") inversion of a copy of the station from its
// curve start model; from an evenly laid start as well when that fit is poor.
FewLayerFit fewLayerFit(const ForwardModel& fm, const StationData& station, const InversionSettings& settings,
                        const std::array<bool, DataKindCount>& fitted, int* forwardEvaluations) {
    InversionSettings free = settings;
    free.style = InversionStyle::Standart;
    free.profileStyle = ProfileStyle::CurrentStationModel;
    free.invert[KindThickness] = true;
    free.iterations = std::min(settings.iterations, TargetRunIterations);
    free.lateral.enable = false;
    auto run = [&](StartModelMethod method) {
        FewLayerFit f;
        f.model = station;
        StartModelSettings start;
        start.method = method;
        start.absoluteLimits = {settings.absoluteLimits[0], settings.absoluteLimits[1]};
        const arofdouble rho = apparentResistivities(station);
        if (method == StartModelMethod::IncrementalFactor && !rho.empty()) start.initialValue[0] = 2.0 * CentralValue(rho);
        BuildStartModel(f.model, start);
        const InversionResult r = InvertStation(fm, f.model, free, {}, fitted);
        if (forwardEvaluations) *forwardEvaluations += r.forwardEvaluations;
        if (r.inverted) f.error = f.model.misfit;
        return f;
    };
    FewLayerFit best = run(StartModelMethod::CurveExtremums);
    // A few-layer fit this poor is more often a local minimum than the
    // noise: a second start, laid down evenly, decides.
    if (!(best.error <= SecondStartAbove)) {
        FewLayerFit other = run(StartModelMethod::IncrementalFactor);
        if (!(best.error <= other.error)) best = std::move(other);
    }
    return best;
}

// The resistivities of `few` at the middle of each layer of `grid`.
void sampleOnto(const StationData& few, StationData& grid) {
    const int n = grid.layerCount();
    for (int l = 0; l < n; ++l) {
        const double top = grid.depth[static_cast<std::size_t>(l)] - grid.z;
        const double z = l + 1 < n ? 0.5 * (top + grid.depth[static_cast<std::size_t>(l + 1)] - grid.z) : 1.2 * top;
        int k = 0;
        while (k + 1 < few.layerCount() && few.depth[static_cast<std::size_t>(k + 1)] - few.z <= z) ++k;
        grid.params[0][static_cast<std::size_t>(l)] = few.params[0][static_cast<std::size_t>(k)];
    }
}

}  // namespace

double automaticTargetError(const ForwardModel& fm, const StationData& station, const InversionSettings& settings,
                            const std::array<bool, DataKindCount>& fitted, int* forwardEvaluations) {
    return AutomaticTargetFactor * fewLayerFit(fm, station, settings, fitted, forwardEvaluations).error;
}

namespace {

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
        for (const OccamNeighbour& n : neighbours)
            if (n.model && n.model->layerCount() == grid_.layerCount() && n.weight > 0.0) neighbours_.push_back(n);
    }

    InversionResult run() {
        if (params_.empty() || data_.empty()) return result_;
        result_.inverted = true;
        ComputeStation(fm_, st_, true);
        ++result_.forwardEvaluations;
        result_.modelErrorBefore = st_.misfit;

        // The few-layer fit sets the automatic target and, for a fresh grid,
        // may start it: from a half-space the smooth model can settle in a
        // minimum that puts a buried conductor at the surface.
        double target = set_.targetError;
        const bool fresh = st_.layerCount() != set_.occamLayers;
        FewLayerFit few;
        if (fresh || !(target > 0.0)) few = fewLayerFit(fm_, st_, set_, fitted_, &result_.forwardEvaluations);
        if (!(target > 0.0)) target = AutomaticTargetFactor * few.error;
        if (!std::isfinite(target)) target = 0.0;
        result_.targetError = target;

        st_ = std::move(grid_);
        if (fresh && std::isfinite(few.error)) {
            ComputeStation(fm_, st_, true);
            StationData sampled = st_;
            sampleOnto(few.model, sampled);
            ComputeStation(fm_, sampled, true);
            result_.forwardEvaluations += 2;
            if (sampled.misfit < st_.misfit) {
                for (InversionParameter& q : params_)
                    if (q.kind == KindResistivity) q.value = sampled.params[0][static_cast<std::size_t>(q.layer)];
            }
        }
        const int P = static_cast<int>(params_.size());
        m_.resize(static_cast<std::size_t>(P));
        for (int p = 0; p < P; ++p) {
            InversionParameter& q = params_[static_cast<std::size_t>(p)];
            q.value = clampValue(q.value, q.low, q.high);
            m_[p] = transformValue(q.kind, q.value);
        }
        buildRoughness();
        double error = apply(m_);
        double fit = dataMisfit();
        result_.initialMisfit = error;

        const int iterations = std::max(1, set_.iterations);
        double logMu = std::nan("");
        bool reachedBefore = false;
        int smallImprovements = 0;
        for (int i = 1; i <= iterations; ++i) {
            iteration_ = i - 1;
            const SensitivityMatrix J = sensitivities();
            normalEquations(J);
            if (!std::isfinite(logMu)) logMu = startLogMu();
            const arofdouble base = m_;
            const int halfWidth = i == 1 ? FirstSearchHalfWidth : reachedBefore ? SteadySearchHalfWidth : LaterSearchHalfWidth;
            const Choice c = search(base, error, fit, logMu, halfWidth, target);
            if (stopped_) break;
            const bool reached = c.error <= target;
            // Short of the target only a better fit of the linearised
            // objective is progress.
            if (!reached && !(c.fit < fit)) {
                apply(base);
                break;
            }
            const double previousLogMu = logMu;
            apply(c.m);
            const double improvement = (fit - c.fit) / std::max(fit, 1e-30);
            error = c.error;
            fit = c.fit;
            logMu = c.logMu;
            result_.iterations = i;
            result_.misfits.push_back(error);
            iteration_ = i;
            notify(InversionEvent::ModelChanged);
            notify(InversionEvent::TableRefresh);
            if (!report(error)) {
                stopped_ = true;
                break;
            }
            if (reached) {
                if (reachedBefore && logMu <= previousLogMu + SteadyMu) break;
                reachedBefore = true;
                smallImprovements = 0;
            } else {
                reachedBefore = false;
                smallImprovements = improvement < SmallImprovement ? smallImprovements + 1 : 0;
                if (smallImprovements >= SmallImprovementsToStop) break;
            }
        }
        result_.stopped = stopped_;
        result_.finalMu = std::isfinite(logMu) ? std::pow(10.0, logMu) : std::nan("");
        ComputeStation(fm_, st_, true);
        ++result_.forwardEvaluations;
        result_.finalMisfit = st_.misfit;
        result_.modelErrorAfter = st_.misfit;
        st_.lastParams = st_.params;
        st_.lastThick = st_.thick;
        notify(InversionEvent::ModelChanged);
        notify(InversionEvent::TableRefresh);
        return result_;
    }

private:
    struct Choice {
        double logMu = 0.0;
        double error = 0.0;  // model error, percent
        double fit = 0.0;    // data misfit of the Gauss-Newton objective
        arofdouble m;
    };

    // Occam's rule over log mu: the largest mu whose model reaches the target
    // (refined by bisection against the next larger sample that does not),
    // else the mu of the best fit (refined by half decades). Short of the
    // target the fit is judged by the objective the steps minimise: the model
    // error, a mean of absolute relative misfits, can rise while it falls.
    Choice search(const arofdouble& base, double currentError, double current, double centre, int halfWidth,
                  double target) {
        std::vector<Choice> samples;
        auto sample = [&](double x) -> const Choice& {
            x = std::clamp(x, -LogMuLimit, LogMuLimit);
            Choice c;
            c.logMu = x;
            c.m = step(base, std::pow(10.0, x));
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
        // Largest mu first: it is the one the rule prefers.
        for (int k = halfWidth; k >= -halfWidth && !stopped_; --k) sample(centre + k);
        if (stopped_ || samples.empty()) return samples.empty() ? Choice{centre, LargeMisfit, LargeMisfit, base} : samples.front();

        auto bestIndex = [&]() {
            int feasible = -1, smallest = 0;
            for (int k = 0; k < static_cast<int>(samples.size()); ++k) {
                const Choice& c = samples[static_cast<std::size_t>(k)];
                if (c.error <= target &&
                    (feasible < 0 || c.logMu > samples[static_cast<std::size_t>(feasible)].logMu))
                    feasible = k;
                if (c.fit < samples[static_cast<std::size_t>(smallest)].fit) smallest = k;
            }
            return feasible >= 0 ? feasible : smallest;
        };
        int best = bestIndex();
        if (samples[static_cast<std::size_t>(best)].error <= target) {
            // Between the chosen mu and the next larger sampled one, if any.
            double lo = samples[static_cast<std::size_t>(best)].logMu, hi = lo;
            for (const Choice& c : samples)
                if (c.logMu > lo && (hi == lo || c.logMu < hi)) hi = c.logMu;
            for (int k = 0; k < TargetBisections && hi > lo && !stopped_; ++k) {
                const double mid = 0.5 * (lo + hi);
                (sample(mid).error <= target ? lo : hi) = mid;
            }
        } else {
            const double x = samples[static_cast<std::size_t>(best)].logMu;
            for (double dx : {0.5, -0.5})
                if (!stopped_) sample(x + dx);
        }
        best = bestIndex();
        return samples[static_cast<std::size_t>(best)];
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
        const arofdouble d = SolveSvd(M, rhs, &rank);
        arofdouble next = base;
        bool finite = rank >= 0;
        for (double v : d) finite = finite && std::isfinite(v);
        if (!finite) return next;
        double largest = 0.0;
        for (double v : d) largest = std::max(largest, std::fabs(v));
        const double f = largest > LargestStep ? LargestStep / largest : 1.0;
        for (int p = 0; p < P; ++p) next[p] += f * d[p];
        return next;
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

    double startLogMu() const {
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
    arofdouble m_, g_, lateralRhs_;
    arofcomplex F_;
    SquareMatrix A_, RtR_;
    int iteration_ = 0;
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
