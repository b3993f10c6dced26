/*
 * Turns a station's model and data into the pieces of one linearised least-squares step: parameter
 * and datum lists, their value and data transforms, the sensitivity matrix J (parameters by
 * records), the regularisation matrix R, the reference model, the misfit and robust reweighting.
 * Parameters are ordered so that adjacent free layers of one kind sit next to each other; the
 * isolated flags set by stationParameters record this, and regularisationMatrix builds its chains
 * from them. Data records keep their station, kind, row and frequency so that the calculated
 * response can be looked up again. robustReweight needs the records of one station and kind to be
 * contiguous.
 */
#include "core/inversion/inversion_system.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/inversion/lateral_window.hpp"
#include "core/util/complex_math.hpp"
#include "core/util/value_lists.hpp"

namespace telvor {

namespace {

// The derivative of log10(1 + |d|/s) divides by this (ln 10 to five figures).
constexpr double SignedLogDivisor = 2.3026;
// A shift moves its records' predictions by a tenth of its step variable.
constexpr double ShiftSensitivity = 0.1;

// The kinds inverted in ln; permittivity, the shift and any other kind stay linear.
bool logarithmic(int kind) { return kind == KindResistivity || kind == KindThickness; }

// Callers must pass kind 0..2; modelTransformed checks this before calling.
const arofdouble& valuesOfKind(const StationData& s, int kind) {
    return kind == KindThickness ? s.thick : s.params[static_cast<std::size_t>(kind)];
}

// Bounds-checked read that returns the fallback past the end, for lists (bounds, depths,
// calculated rows) that may be shorter than the layer count.
template <class T>
T at(const std::vector<T>& list, std::size_t i, T fallback) {
    return i < list.size() ? list[i] : fallback;
}

// Transformed value of parameter kind `kind` at `layer` of the station's model.
double modelTransformed(const StationData& s, int kind, int layer) {
    // An out-of-range kind or layer gives 0. A layer missing from the list transforms 0.0, which
    // is -inf for a logarithmic kind; in the focusing filter that ends at the 0.001 floor.
    if (kind < 0 || kind > KindThickness || layer < 0) return 0.0;
    return transformValue(kind, at(valuesOfKind(s, kind), static_cast<std::size_t>(layer), 0.0));
}

// A value counts only if it is neither the missing marker nor NaN or infinite.
bool usable(double v) { return !isMissing(v) && std::isfinite(v); }

// Here kind is a data kind (1 or 2) indexing calculated. A row or frequency beyond the stored
// response gives MissingValue, which usable() rejects.
double calculatedValue(const StationData& s, int kind, int row, int frequency) {
    const ararofdouble& rows = s.calculated[static_cast<std::size_t>(kind)];
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return MissingValue;
    return at(rows[static_cast<std::size_t>(row)], static_cast<std::size_t>(frequency), MissingValue);
}

}  // namespace

double transformValue(int kind, double value) { return logarithmic(kind) ? std::log(value) : value; }

// The clamp keeps exp within about 1.9e-22..5.2e21, so a wild step cannot overflow to inf.
double inverseTransform(int kind, double m) { return logarithmic(kind) ? std::exp(std::clamp(m, -50.0, 50.0)) : m; }

// Style 1 is module/phase: kind 1 goes to ln and kind 2 from degrees to radians. Every other style
// uses the signed log. For example, d = 50 with s = 0.5 gives log10(1 + 100) ≈ 2.004.
double transformDatum(int componentStyle, int kind, double value, double scale) {
    if (componentStyle == 1) return kind == 1 ? std::log(value) : value * std::numbers::pi / 180.0;
    return sign(value) * std::log10(1.0 + std::fabs(value) / scale);
}

double residual(const InversionDatum& d) {
    double r = d.obs - d.pred;
    // A NaN residual (from a NaN prediction) is returned without wrapping.
    if (d.halfTurnPeriodic && std::isfinite(r)) {
        constexpr double pi = std::numbers::pi;
        // Subtracting the nearest multiple of pi puts r in [-pi/2, pi/2], and the next line moves
        // -pi/2 to +pi/2. For example, r = 3.0 gives round(0.955) = 1 and 3.0 - 3.1416 = -0.142.
        r -= pi * std::round(r / pi);
        if (r <= -pi / 2) r += pi;
    }
    return r;
}

double clampValue(double v, double low, double high) {
    // The negated comparisons make NaN fail the first test, so it is sent to low.
    if (!(v >= low)) return low;
    if (!(v <= high)) return high;
    return v;
}

std::vector<InversionParameter> stationParameters(const StationData& s, const InversionSettings& settings,
                                                  int stationIndex) {
    std::vector<InversionParameter> params;
    // Bounds stored as (re, im) = (0, 0) mean unbounded and are replaced by the kind's absolute
    // limits from the settings.
    auto add = [&](int kind, int layer, double value, const complex& bounds, bool thickness) {
        InversionParameter p;
        p.kind = kind;
        p.layer = layer;
        p.station = stationIndex;
        p.isThickness = thickness;
        const bool unbounded = bounds.re == 0.0 && bounds.im == 0.0;
        p.low = unbounded ? settings.absoluteLimits[kind].low : bounds.re;
        p.high = unbounded ? settings.absoluteLimits[kind].high : bounds.im;
        p.value = value;
        params.push_back(p);
    };
    // A kind that is not inverted, or not present at the station, adds nothing. Fixed layers are
    // skipped, and layers past the end of the fixed list count as free.
    for (int k = 0; k < ParamKindCount; ++k) {
        if (!settings.invert[k] || !s.paramPresent[k]) continue;
        for (std::size_t l = 0; l < s.params[k].size(); ++l)
            if (!(l < s.fixed[k].size() && s.fixed[k][l]))
                add(k, static_cast<int>(l), s.params[k][l], at(s.bounds[k], l, complex{}), false);
    }
    // Thicknesses come after all layer parameters and do not depend on paramPresent.
    if (settings.invert[KindThickness])
        for (std::size_t l = 0; l < s.thick.size(); ++l)
            if (!(l < s.thickFixed.size() && s.thickFixed[l]))
                add(KindThickness, static_cast<int>(l), s.thick[l], at(s.thickBounds, l, complex{}), true);

    // The flags mark where a smoothing chain breaks: between kinds, across a skipped fixed layer,
    // and on both sides of every thickness. For example, free resistivity layers 0, 1 and 3 give
    // the chains {0, 1} and {3}.
    for (std::size_t r = 0; r < params.size(); ++r) {
        if (r == 0) {
            params[r].isolatedBefore = true;
            continue;
        }
        InversionParameter& a = params[r - 1];
        InversionParameter& b = params[r];
        if (a.kind != b.kind || b.kind == KindThickness || b.layer - a.layer != 1) {
            a.isolatedAfter = true;
            b.isolatedBefore = true;
        }
    }
    if (!params.empty()) params.back().isolatedAfter = true;
    return params;
}

std::vector<InversionDatum> stationData(const StationData& s, int componentStyle,
                                        const std::array<bool, DataKindCount>& fitted, int stationIndex,
                                        double lateralFactor) {
    std::vector<InversionDatum> data;
    // Data kinds start at 1; kind 0 is never fitted.
    for (int d = 1; d < DataKindCount; ++d) {
        if (!fitted[d] || !s.dataPresent[d] || s.observed[d].empty()) continue;
        // Only the first row has a computed response.
        const arofdouble& obs = s.observed[d][0];
        // Without a weight row, or past the end of a shorter one, every frequency has weight 1.
        const arofdouble* w = s.weights[d].empty() ? nullptr : &s.weights[d][0];
        for (std::size_t f = 0; f < obs.size(); ++f) {
            const double o = obs[f];
            const double weight = w && f < w->size() ? (*w)[f] : 1.0;
            if (!usable(o) || !(weight > 0.0)) continue;
            // Under the signed log a zero value would also have a zero scale, giving 0/0. A zero
            // phase under style 1 is kept.
            if (componentStyle == 1 ? d == 1 && !(o > 0.0) : o == 0.0) continue;
            InversionDatum r;
            r.kind = d;
            // The scale is 1% of the observed magnitude, so the observed value always transforms
            // to ±log10(101) ≈ ±2.004, and predictions are measured relative to it.
            r.scale = 0.01 * std::fabs(o);
            r.obs = transformDatum(componentStyle, d, o, r.scale);
            if (!std::isfinite(r.obs)) continue;
            // Dividing by the lateral factor scales a neighbour's records. robustWeight starts
            // equal to this weight and robustReweight only ever lowers it.
            r.weight = weight / lateralFactor;
            r.robustWeight = r.weight;
            r.station = stationIndex;
            r.frequency = static_cast<int>(f);
            r.halfTurnPeriodic = componentStyle == 1 && d == 2;
            data.push_back(r);
        }
    }
    return data;
}

void updatePredictions(std::span<InversionDatum> data, const StationData& s, int componentStyle) {
    for (InversionDatum& r : data) {
        const double c = calculatedValue(s, r.kind, r.row, r.frequency);
        // The shift is added in transformed units. A NaN prediction carries into the residual, and
        // through the misfit into LargeMisfit.
        r.pred = usable(c) ? transformDatum(componentStyle, r.kind, c, r.scale) + r.shift : std::nan("");
    }
}

void writeParameters(const std::vector<InversionParameter>& params, StationData& s) {
    for (const InversionParameter& p : params) {
        // Shift parameters (layer -1) and layers beyond the model's lists are skipped, so only
        // model values are written before the depths are rebuilt.
        if (p.kind < 0 || p.kind > KindThickness || p.layer < 0) continue;
        arofdouble& list = p.kind == KindThickness ? s.thick : s.params[static_cast<std::size_t>(p.kind)];
        if (static_cast<std::size_t>(p.layer) < list.size()) list[static_cast<std::size_t>(p.layer)] = p.value;
    }
    DepthsFromThicknesses(s);
}

SensitivityMatrix sensitivityMatrix(const std::vector<InversionParameter>& params,
                                    const std::vector<InversionDatum>& data, const Sensitivities& sens,
                                    const StationData& s, int componentStyle, int frequencyCount) {
    // The station index comes from the first parameter, else from the first datum. A one-entry
    // window with default lateral options is used.
    const int station = params.empty() ? (data.empty() ? 0 : data.front().station) : params.front().station;
    return sensitivityMatrix(params, data, {WindowSensitivities{station, &s, &sens}}, station, Inversion15dOptions{},
                             componentStyle, frequencyCount);
}

SensitivityMatrix sensitivityMatrix(const std::vector<InversionParameter>& params,
                                    const std::vector<InversionDatum>& data,
                                    const std::vector<WindowSensitivities>& window, int current,
                                    const Inversion15dOptions& lateral, int componentStyle, int frequencyCount) {
    SensitivityMatrix J;
    J.rows = static_cast<int>(params.size());
    J.cols = static_cast<int>(data.size());
    J.a.assign(static_cast<std::size_t>(J.rows) * static_cast<std::size_t>(J.cols), 0.0);
    const WindowSensitivities* w = nullptr;
    for (int r = 0; r < J.cols; ++r) {
        const InversionDatum& d = data[static_cast<std::size_t>(r)];
        // Shift entries are set before the window lookup, so they remain even for a record whose
        // station has no sensitivities.
        if (d.shiftParam >= 0 && d.shiftParam < J.rows) J(d.shiftParam, r) = ShiftSensitivity;
        // The window entry is reused across consecutive records of one station. A station without
        // a model or sensitivities leaves its records' columns zero apart from shifts.
        if (!w || w->station != d.station) {
            w = nullptr;
            for (const WindowSensitivities& v : window)
                if (v.station == d.station && v.model && v.sens) w = &v;
            if (!w) continue;
        }
        const Sensitivities& sens = *w->sens;
        // Sensitivity rows hold kind 1 at every frequency first, then kind 2. For example, with 20
        // frequencies, kind 2 at frequency 3 is row 23.
        const std::size_t row = static_cast<std::size_t>(d.kind == 1 ? d.frequency : frequencyCount + d.frequency);
        if (row >= sens.size()) continue;
        const double calc = calculatedValue(*w->model, d.kind, d.row, d.frequency);
        // Factor from the derivative of the component to that of its transform.
        double factor;
        // ln of the module differentiates to 1/calc, and the phase keeps factor 1. For the signed
        // log, d/dc log10(1 + |c|/s) times sign(c) is 1/((|c|/s + 1) s ln 10).
        if (componentStyle == 1)
            factor = d.kind == 1 ? 1.0 / calc : 1.0;
        else
            factor = 1.0 / ((std::fabs(calc) / d.scale + 1.0) * d.scale * SignedLogDivisor);
        // This is checked only after the factor is formed; the column of a record with an unusable
        // calculated value stays zero.
        if (!usable(calc) || !std::isfinite(factor)) continue;
        for (int p = 0; p < J.rows; ++p) {
            const InversionParameter& q = params[static_cast<std::size_t>(p)];
            // dependsOnModelValue decides, under the lateral options, whether this record's
            // station responds to the parameter's station and layer.
            if (q.kind > KindThickness || !dependsOnModelValue(q, d.station, current, lateral)) continue;
            const arofdouble& group = sens[row][static_cast<std::size_t>(q.kind)];
            if (static_cast<std::size_t>(q.layer) >= group.size()) continue;
            double v = group[static_cast<std::size_t>(q.layer)] * factor;
            if (logarithmic(q.kind)) v *= q.value;  // with respect to ln(value)
            // Non-finite derivatives are stored as 0 so that they do not enter the normal
            // equations.
            J(p, r) = std::isfinite(v) ? v : 0.0;
        }
    }
    return J;
}

SquareMatrix regularisationMatrix(const std::vector<InversionParameter>& params, const StationData& s,
                                  const InversionSettings& settings) {
    const int n = static_cast<int>(params.size());
    SquareMatrix R(n, 0.0);
    // "Standart" damps each parameter towards the reference on its own, so R is the identity.
    if (settings.style == InversionStyle::Standart) {
        for (int p = 0; p < n; ++p) R(p, p) = 1.0;
        return R;
    }
    const bool focused = settings.style == InversionStyle::Focused;
    const double zLast = s.depth.empty() ? 0.0 : s.depth.back();
    for (int p = 0; p < n; ++p) {
        const InversionParameter& a = params[static_cast<std::size_t>(p)];
        // A parameter with no chain neighbour on either side gets only a diagonal weight: 6 for a
        // shift, 0.5 otherwise.
        if (a.isolatedBefore && a.isolatedAfter) {
            R(p, p) = a.kind == KindShift ? 6.0 : 0.5;
            continue;
        }
        const double z = at(s.depth, static_cast<std::size_t>(std::max(a.layer, 0)), 0.0);
        // A model whose depths add up to nothing has no depth to weight by.
        const double ratio = zLast + z > 0.0 ? 2.0 * z / (zLast + z) : 0.0;
        // g grows from 1 at the surface to 1 + delta at the last depth. For example, z = 100,
        // zLast = 300 and delta 2 give ratio 0.5 and g = 2.
        const double g = 1.0 + settings.depthSmoothing * ratio;
        // With -1 the filter compares values of the parameter's own kind; otherwise it compares
        // resistivity (0) or permittivity (1) at the two layers.
        const int b = settings.filterParameter == 0 || settings.filterParameter == 1 ? settings.filterParameter
                                                                                      : a.kind;
        double diagonal = 0.0;
        // Each non-isolated side adds -w off the diagonal and w to the diagonal, so every row sums
        // to zero and a constant chain costs nothing.
        for (int side : {-1, 1}) {
            if (side < 0 ? a.isolatedBefore : a.isolatedAfter) continue;
            const int q = p + side;
            if (q < 0 || q >= n) continue;
            double w = g;
            if (focused) {
                const double delta = modelTransformed(s, b, a.layer) -
                                     modelTransformed(s, b, params[static_cast<std::size_t>(q)].layer);
                // The weight is tau/(tau + delta^2): 1 for equal neighbours and smaller as they
                // differ. For example, tau 0.01 and delta 0.3 give 0.01/0.1 = 0.1. The 0.001 floor
                // keeps some coupling across any jump.
                const double f = settings.focusThreshold / (settings.focusThreshold + delta * delta);
                w = g * (std::isfinite(f) ? std::max(f, 0.001) : 0.001);
            }
            R(p, q) = -w;
            diagonal += w;
        }
        R(p, p) = diagonal;
    }
    return R;
}

arofdouble referenceModel(const std::vector<InversionParameter>& params, const arofdouble& m,
                          const arofdouble& initial, const StationData& s, const InversionSettings& settings) {
    // The start-station and previous-station profile styles pull towards the initial model
    // instead.
    if (settings.profileStyle != ProfileStyle::CurrentStationModel) return initial;
    arofdouble ref = m;
    if (settings.style == InversionStyle::Standart) return ref;
    // Each centre is taken over all of the station's layers of a kind, fixed ones included, in
    // transformed units. A kind with no centre, or a missing centre, keeps its current value.
    std::array<double, ParamKindCount> centre{};
    for (int k = 0; k < ParamKindCount; ++k) {
        arofdouble t;
        for (double v : s.params[k]) t.push_back(transformValue(k, v));
        centre[k] = CentralValue(t);
    }
    for (std::size_t p = 0; p < params.size() && p < ref.size(); ++p) {
        const int k = params[p].kind;
        if (k == KindShift)
            ref[p] = 0.0;
        else if (k < ParamKindCount && !isMissing(centre[k]))
            ref[p] = centre[k];
    }
    return ref;
}

double inversionMisfit(const std::vector<InversionDatum>& data, const SquareMatrix& R, const arofdouble& m,
                       const arofdouble& mref, double alpha) {
    double sum = 0.0;
    for (const InversionDatum& d : data) {
        const double r = residual(d);
        // Squared robust weights scale the squared residuals; one NaN residual makes the sum NaN
        // and the result LargeMisfit.
        sum += d.robustWeight * d.robustWeight * r * r;
    }
    const std::size_t n = data.size();
    // Divided by N - 1, or by N for a single record.
    double e = n > 1 ? sum / static_cast<double>(n - 1) : sum;
    const int p = R.n;
    if (alpha > 0.0 && p > 0) {
        double reg = 0.0;
        for (int i = 0; i < p; ++i) {
            double v = 0.0;
            for (int j = 0; j < p; ++j) v += R(i, j) * (m[static_cast<std::size_t>(j)] - mref[static_cast<std::size_t>(j)]);
            reg += v * v;
        }
        // The regularisation term is averaged over the P parameters and scaled by alpha/100; alpha
        // 0 drops it.
        e += alpha * reg / p / 100.0;
    }
    return std::isfinite(e) ? e : LargeMisfit;
}

void robustReweight(std::vector<InversionDatum>& data) {
    std::size_t begin = 0;
    while (begin < data.size()) {
        std::size_t end = begin + 1;
        // A run ends where the station or the kind changes, so records must be grouped by both.
        while (end < data.size() && data[end].station == data[begin].station && data[end].kind == data[begin].kind)
            ++end;
        double num = 0.0, den = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const double r = std::fabs(residual(data[i]));
            const double w = data[i].robustWeight;
            if (!std::isfinite(r)) continue;
            // c = sum sqrt(w) r / sum w^(1/4) sqrt(r), and each weight becomes at most sqrt(w) c /
            // r. For example, w = 1 with residuals 1 and 4 gives c = 5/3. The second weight falls
            // to 0.417, and the first (1.67) is not taken, so it stays 1.
            num += std::sqrt(w) * r;
            den += std::pow(w, 0.25) * std::sqrt(r);
        }
        // c is formed before den is checked; a zero den makes c non-finite and leaves the run
        // unchanged.
        const double c = num / den;
        if (den > 0.0 && std::isfinite(c))
            for (std::size_t i = begin; i < end; ++i) {
                const double r = std::fabs(residual(data[i]));
                // A zero residual is skipped because it would divide by zero.
                if (r == 0.0 || !std::isfinite(r)) continue;
                const double w = data[i].robustWeight;
                const double updated = std::sqrt(w) / r * c;
                if (updated < w) data[i].robustWeight = updated;
            }
        begin = end;
    }
}

}  // namespace telvor
