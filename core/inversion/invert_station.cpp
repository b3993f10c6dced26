#include "core/inversion/invert_station.hpp"

#include <algorithm>
#include <cmath>

#include "core/forward/sensitivities.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/damping_search.hpp"
#include "core/inversion/inversion_system.hpp"
#include "core/inversion/lateral_window.hpp"
#include "core/inversion/occam_inversion.hpp"
#include "core/util/solve_svd.hpp"

namespace telvor {

namespace {

constexpr int FirstSearchSamples = 8;
constexpr int LaterSearchSamples = 5;
constexpr int SmallReductionsToStop = 12;
constexpr int ShorterSteps = 4;
// Keeps the damping interval representable however long it keeps shrinking.
constexpr double SmallestDamping = 1e-250, LargestDamping = 1e250;

class Engine {
    struct WindowStation {
        int index = 0;
        StationData scratch;  // a neighbour's model; unused for the current station
        std::size_t begin = 0, end = 0;  // its records in the data list
        arofcomplex F;  // its last response
    };

public:
    // `neighbours` are the other stations of the window (index and stored
    // model, read only here); the current station `station` has index
    // `current`.
    Engine(const ForwardModel& fm, StationData& station, int current,
           const std::vector<std::pair<int, const StationData*>>& neighbours, const InversionSettings& settings,
           const InversionCallbacks& callbacks, const std::array<bool, DataKindCount>& fitted)
        : fm_(fm), st_(station), current_(current), set_(settings), cb_(callbacks), style_(fm.componentStyle) {
        params_ = stationParameters(station, settings, current);
        if (params_.empty()) return;
        std::vector<int> order;
        for (const auto& [index, model] : neighbours) {
            WindowStation w;
            w.index = index;
            w.scratch = *model;
            window_.push_back(std::move(w));
            order.push_back(index);
        }
        WindowStation own;
        own.index = current;
        window_.push_back(std::move(own));
        order.push_back(current);
        addLateralCopies(params_, order, current, set_.lateral);
        for (WindowStation& w : window_) {
            StationData& m = model(w);
            w.begin = data_.size();
            std::vector<InversionDatum> d =
                stationData(m, style_, fitted, w.index, lateralFactor(w.index, current, set_.lateral.weighPower));
            data_.insert(data_.end(), d.begin(), d.end());
            w.end = data_.size();
        }
        if (set_.lateral.enable && set_.lateral.shiftReduce) addShiftParameters(params_, data_, order);
    }

    InversionResult run() {
        // Neighbours' data alone cannot invert a station.
        if (params_.empty() || window_.empty() || window_.back().begin == window_.back().end) return result_;
        result_.inverted = true;
        const int P = static_cast<int>(params_.size());

        // Initial state: the model (inside its limits), its response and misfit.
        m_.resize(static_cast<std::size_t>(P));
        for (int p = 0; p < P; ++p) {
            InversionParameter& q = params_[static_cast<std::size_t>(p)];
            q.value = clampValue(q.value, q.low, q.high);
            m_[p] = transformValue(q.kind, q.value);
        }
        compute();
        result_.modelErrorBefore = ModelError(st_);
        start_ = {st_.params, st_.thick, st_.depth};
        initial_ = m_;
        base_ = m_;
        mref_ = m_;
        R_ = regularisationMatrix(params_, st_, set_);
        double previous = misfit();
        result_.initialMisfit = previous;
        best_ = previous;
        bestValues_ = values();
        startValues_ = bestValues_;

        const int iterations = std::max(1, set_.iterations);
        double low = 0.0, high = 0.0;
        int smallReductions = 0;
        for (int i = 1; i <= iterations; ++i) {
            iteration_ = i - 1;
            mref_ = referenceModel(params_, m_, initial_, st_, set_);
            const SensitivityMatrix J = sensitivities();
            R_ = regularisationMatrix(params_, st_, set_);
            // Every trial of the iteration is solved with this R, built from
            // the model the iteration starts at.
            Rstep_ = R_;
            normalEquations(J);

            if (i == 1) {
                double aMax = A_(0, 0);
                for (int p = 1; p < P; ++p)
                    if (params_[static_cast<std::size_t>(p)].kind != KindShift) aMax = std::max(aMax, A_(p, p));
                // Data blind to every parameter leave nothing to scale by.
                if (!(aMax > 0.0) || !std::isfinite(aMax)) aMax = 1.0;
                low = aMax / 100000.0;
                high = aMax * 100.0;
            }
            base_ = m_;
            const DampingSearchResult search =
                dampingSearch(low, high, i == 1 ? FirstSearchSamples : LaterSearchSamples,
                              [this](double lambda) { return trial(lambda); }, [this]() { return report(); });
            if (search.stopped) {
                result_.stopped = true;
                break;
            }
            double current = search.misfit;
            // A step that raises the misfit is not taken as it stands.
            if (current <= previous || shorterStep(previous, current)) {
                const double lambda = std::clamp(search.lambda, SmallestDamping, LargestDamping);
                low = 0.2 * lambda;
                high = 5.0 * lambda;
            } else {
                // No damping of the interval helps: the step is not taken and
                // the next search looks at larger dampings.
                applyAndRefer(base_);
                current = previous;
                ++result_.stepsRejected;
                const double lambda = std::clamp(25.0 * high, SmallestDamping, LargestDamping);
                low = 0.04 * lambda;
                high = lambda;
            }
            const double reduction = (previous - current) / std::max(previous, 1e-30) * 100.0;
            if (reduction >= set_.reductionLevel)
                smallReductions = 0;
            else
                ++smallReductions;
            previous = current;
            result_.iterations = i;
            result_.misfits.push_back(current);
            iteration_ = i;

            ModelError(st_);
            if (current < best_) {
                best_ = current;
                bestValues_ = values();
            }
            const bool goOn = report();
            notify(InversionEvent::ModelChanged);
            notify(InversionEvent::TableRefresh);
            if (!goOn) {
                result_.stopped = true;
                break;
            }
            if (i > 2 && set_.robust) {
                robustReweight(data_);
                // The next step is judged against the base under the new weights.
                previous = misfit();
            }
            if (smallReductions >= SmallReductionsToStop) break;
        }
        finish();
        return result_;
    }

private:
    StationData& model(WindowStation& w) { return w.index == current_ ? st_ : w.scratch; }

    // Writes the values into every window station's model (the neighbours'
    // scratch copies), computes their responses and the predictions.
    void compute() {
        for (InversionDatum& d : data_)
            d.shift = d.shiftParam >= 0 ? params_[static_cast<std::size_t>(d.shiftParam)].value : 0.0;
        for (WindowStation& w : window_) {
            StationData& m = model(w);
            writeWindowModel(params_, w.index, current_, set_.lateral, m);
            w.F = ComputeStation(fm_, m, false);
            ++result_.forwardEvaluations;
            updatePredictions(std::span<InversionDatum>(data_).subspan(w.begin, w.end - w.begin), m, style_);
        }
    }

    SensitivityMatrix sensitivities() {
        std::vector<Sensitivities> sens;
        sens.reserve(window_.size());
        std::vector<WindowSensitivities> views;
        for (WindowStation& w : window_) {
            const StationData& m = model(w);
            sens.push_back(StationSensitivities(fm_, m.params[0], m.params[1], m.thick, w.F));
            ++result_.sensitivityEvaluations;
        }
        for (std::size_t i = 0; i < window_.size(); ++i)
            views.push_back({window_[i].index, &model(window_[i]), &sens[i]});
        return sensitivityMatrix(params_, data_, views, current_, set_.lateral, style_, fm_.frequencyCount());
    }

    arofdouble values() const {
        arofdouble v(params_.size());
        for (std::size_t p = 0; p < params_.size(); ++p) v[p] = params_[p].value;
        return v;
    }

    // The step the search left applied raised the misfit above `previous`:
    // halves of it, down to a sixteenth, are tried from the base. True (and
    // that step left applied, its misfit in `current`) when one does not.
    bool shorterStep(double previous, double& current) {
        const arofdouble full = m_;
        for (int k = 1; k <= ShorterSteps; ++k) {
            arofdouble next = base_;
            const double f = std::ldexp(1.0, -k);
            for (std::size_t p = 0; p < next.size(); ++p) next[p] += f * (full[p] - base_[p]);
            applyAndRefer(next);
            const double e = misfit();
            if (e <= previous) {
                current = e;
                return true;
            }
        }
        return false;
    }

    // Applies the values, then the reference model and (for "Focused") R
    // that go with them.
    void applyAndRefer(const arofdouble& m) {
        apply(m);
        mref_ = referenceModel(params_, m_, initial_, st_, set_);
        if (set_.style == InversionStyle::Focused) R_ = regularisationMatrix(params_, st_, set_);
    }

    // Applies transformed values, clamped into the limits.
    void apply(const arofdouble& m) {
        for (std::size_t p = 0; p < params_.size(); ++p) {
            InversionParameter& q = params_[p];
            q.value = clampValue(inverseTransform(q.kind, m[p]), q.low, q.high);
            m_[p] = transformValue(q.kind, q.value);
        }
        compute();
    }

    double misfit() const {
        return inversionMisfit(data_, R_, m_, mref_, set_.smoothingFactor);
    }

    void normalEquations(const SensitivityMatrix& J) {
        const int P = J.rows, N = J.cols;
        A_ = SquareMatrix(P, 0.0);
        g_.assign(static_cast<std::size_t>(P), 0.0);
        h_.assign(static_cast<std::size_t>(P), 0.0);
        arofdouble w2(static_cast<std::size_t>(N)), res(static_cast<std::size_t>(N));
        for (int r = 0; r < N; ++r) {
            const InversionDatum& d = data_[static_cast<std::size_t>(r)];
            w2[r] = d.robustWeight * d.robustWeight;
            res[r] = residual(d);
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
        for (int p = 0; p < P; ++p) {
            double s = 0.0;
            for (int q = 0; q < P; ++q) s += R_(p, q) * (m_[q] - mref_[q]);
            if (params_[static_cast<std::size_t>(p)].kind == KindShift) s *= 10.0;
            h_[p] = s;
        }
    }

    // One trial step from the base at damping lambda; returns its misfit.
    double trial(double lambda) {
        const int P = A_.n;
        SquareMatrix M = A_;
        for (std::size_t k = 0; k < M.a.size(); ++k) M.a[k] += lambda * Rstep_.a[k];
        arofdouble rhs = g_;
        // The pull towards the reference is weighted by alpha as in the
        // misfit; unweighted, a large damping would drag the model back to
        // the start model of a profile run.
        if (set_.smoothingFactor > 0.0)
            for (int p = 0; p < P; ++p) rhs[p] -= set_.smoothingFactor * lambda * h_[p];
        int rank = 0;
        const arofdouble step = SolveSvd(M, rhs, &rank);
        bool finite = rank >= 0;
        for (double v : step) finite = finite && std::isfinite(v);
        arofdouble next = base_;
        if (finite)
            for (int p = 0; p < P; ++p)
                next[p] += params_[static_cast<std::size_t>(p)].kind == KindShift ? step[p] / 10.0 : step[p];
        applyAndRefer(next);
        // A step the solver could not take is rejected, its base left applied.
        return finite ? misfit() : LargeMisfit;
    }

    bool report() {
        if (!cb_.progress) return true;
        InversionProgress p;
        p.iteration = iteration_;
        p.iterations = std::max(1, set_.iterations);
        p.misfit = misfit();
        p.bestMisfit = best_;
        p.forwardEvaluations = result_.forwardEvaluations;
        return cb_.progress(p);
    }

    void notify(InversionEvent e) const {
        if (cb_.notify) cb_.notify(e);
    }

    void finish() {
        for (std::size_t p = 0; p < params_.size(); ++p) {
            InversionParameter& q = params_[p];
            q.value = clampValue(bestValues_[p], q.low, q.high);
        }
        // Only the current station takes the result.
        writeWindowModel(params_, current_, current_, set_.lateral, st_);
        ComputeStation(fm_, st_, true);
        ++result_.forwardEvaluations;
        result_.finalMisfit = best_;
        // The user judges by the model error: a fit that is worse by it than
        // the start, or no better fit at all, leaves the start model.
        // (Robust weights lower the misfit of an unchanged model too.)
        if (bestValues_ == startValues_)
            result_.startKept = StartKept::NothingBetter;
        else if (st_.misfit > result_.modelErrorBefore)
            result_.startKept = StartKept::WorseModelError;
        if (result_.keptStart()) {
            st_.params = start_.params;
            st_.thick = start_.thick;
            st_.depth = start_.depth;
            ComputeStation(fm_, st_, true);
            ++result_.forwardEvaluations;
            result_.finalMisfit = result_.initialMisfit;
        }
        notify(InversionEvent::ModelChanged);
        st_.lastParams = st_.params;
        st_.lastThick = st_.thick;
        result_.modelErrorAfter = st_.misfit;
        notify(InversionEvent::TableRefresh);
    }

    const ForwardModel& fm_;
    StationData& st_;
    const int current_;
    const InversionSettings set_;
    const InversionCallbacks& cb_;
    const int style_;

    std::vector<InversionParameter> params_;
    std::vector<InversionDatum> data_;
    std::vector<WindowStation> window_;  // neighbours in ascending order, then the current station
    arofdouble m_, base_, mref_, initial_;
    struct Model {
        std::array<arofdouble, ParamKindCount> params;
        arofdouble thick, depth;
    } start_;  // the station's model when the run began
    SquareMatrix R_, Rstep_, A_;
    arofdouble g_, h_;
    double best_ = 0.0;
    arofdouble bestValues_, startValues_;
    int iteration_ = 0;
    InversionResult result_;
};

}  // namespace

InversionResult InvertStation(const ForwardModel& fm, StationData& station, const InversionSettings& settings,
                              const InversionCallbacks& callbacks, const std::array<bool, DataKindCount>& fitted) {
    // Without the profile there are no neighbours: the station alone.
    if (settings.style == InversionStyle::Occam) return InvertStationOccam(fm, station, settings, callbacks, fitted);
    InversionSettings alone = settings;
    alone.lateral.enable = false;
    Engine engine(fm, station, 0, {}, alone, callbacks, fitted);
    return engine.run();
}

InversionResult InvertStation(ProfileData& profile, int stationIndex, const InversionSettings& settings,
                              const InversionCallbacks& callbacks, const std::array<bool, DataKindCount>& fitted) {
    const int count = static_cast<int>(profile.stations.size());
    if (stationIndex < 0 || stationIndex >= count) return {};
    const ForwardModel& fm = ensureForwardModel(profile);
    if (settings.style == InversionStyle::Occam) {
        // The smooth model is tied to the same layers of the neighbours' models.
        std::vector<OccamNeighbour> lateral;
        for (int s : lateralWindow(stationIndex, count, settings.lateral))
            if (s != stationIndex)
                lateral.push_back({&profile.stations[static_cast<std::size_t>(s)],
                                   1.0 / lateralFactor(s, stationIndex, settings.lateral.weighPower)});
        return InvertStationOccam(fm, profile.stations[static_cast<std::size_t>(stationIndex)], settings, callbacks,
                                  fitted, lateral);
    }
    std::vector<std::pair<int, const StationData*>> neighbours;
    const StationData& own = profile.stations[static_cast<std::size_t>(stationIndex)];
    int leftOut = 0;
    for (int s : lateralWindow(stationIndex, count, settings.lateral)) {
        if (s == stationIndex) continue;
        const StationData& n = profile.stations[static_cast<std::size_t>(s)];
        // Values are shared by layer index, which only means the same layer
        // when both models have as many layers.
        if (n.layerCount() != own.layerCount()) {
            ++leftOut;
            continue;
        }
        neighbours.emplace_back(s, &n);
    }
    Engine engine(fm, profile.stations[static_cast<std::size_t>(stationIndex)], stationIndex, neighbours, settings,
                  callbacks, fitted);
    InversionResult r = engine.run();
    r.neighboursLeftOut = leftOut;
    return r;
}

}  // namespace telvor
