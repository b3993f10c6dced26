/*
 * Builds a station's layered start model from its own observed data. BuildStartModel takes the
 * curve of data kind 0 (or the first present kind) from stationCurve and uses the curve's turning
 * points as layer positions, smoothing the curve until there are few enough. It then reads each
 * present parameter off a spline through its source curve and puts boundaries between neighbouring
 * positions. With too few points, or with the incremental method, it uses default values and
 * geometrically growing thicknesses. startModelSettingsFrom brings the program settings into the
 * ranges the builder uses.
 */
#include "core/inversion/start_model.hpp"

#include <algorithm>
#include <cmath>

#include "core/editing/model_elements.hpp"
#include "core/util/spline.hpp"
#include "core/util/value_lists.hpp"

namespace telvor {

namespace {

// Smoothing converges to a flat curve, whose rounding noise could in principle
// keep a few turning points alive for ever.
constexpr int MaxSmoothingPasses = 10000;

// A value at or beyond a bound returns that bound. A NaN fails both tests and is returned as it
// is.
double clampToRange(double v, const ValueRange& r) {
    if (v <= r.low) return r.low;
    if (v >= r.high) return r.high;
    return v;
}

int firstPresentKind(const StationData& s) {
    for (int k = 0; k < DataKindCount; ++k)
        if (s.dataPresent[k]) return k;
    return -1;
}

// When the axis gives no scale, 1 % of the largest magnitude is used; for example, values up to
// 250 give 2.5. An empty or all-zero curve gets 1.
double signedLogScaleOf(const DataAxis& axis, const arofdouble& v) {
    if (axis.signedLogScale > 0.0) return axis.signedLogScale;
    double largest = 0.0;
    for (double x : v) largest = std::max(largest, std::fabs(x));
    return largest > 0.0 ? 0.01 * largest : 1.0;
}

// Maps values onto the axis on which the curve is smoothed and interpolated. The logarithmic case
// relies on stationCurve having kept only positive values.
arofdouble toAxis(const arofdouble& v, const DataAxis& axis, double scale) {
    arofdouble y(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        switch (axis.scale) {
            case AxisScale::Logarithmic: y[i] = std::log(v[i]); break;
            case AxisScale::Linear: y[i] = v[i]; break;
            case AxisScale::SignedLog: y[i] = SignedLog(v[i], scale); break;
        }
    }
    return y;
}

// The inverse of toAxis, given the same scale.
double fromAxis(double y, const DataAxis& axis, double scale) {
    switch (axis.scale) {
        case AxisScale::Logarithmic: return std::exp(y);
        case AxisScale::Linear: return y;
        case AxisScale::SignedLog: return SignedLogInverse(y, scale);
    }
    return y;
}

// Fresh model of n layers: every value 0, no bounds, limits or lock.
void resetModel(StationData& s, int n) {
    // Shrinking to zero layers first discards the old layers, so the n layers grown afterwards
    // start fresh.
    SetLayerCount(s, 0);
    SetLayerCount(s, n);
}

// Thicknesses form a geometric series; for example, initial 0.3 and factor 0.3 give 0.3, 0.09,
// 0.027 and so on.
void incrementalThicknesses(StationData& s, const StartModelSettings& st) {
    double h = st.initialThickness;
    for (double& t : s.thick) {
        t = h;
        h *= st.thicknessFactor;
    }
}

void initialValues(StationData& s, int kind, const StartModelSettings& st) {
    std::fill(s.params[kind].begin(), s.params[kind].end(), st.initialValue[kind]);
}

// Layer values of parameter `kind` read off its source curve at the layer
// positions, then given the contrast factor.
void valuesFromCurve(StationData& s, int kind, const arofdouble& positions, const StartModelSettings& st) {
    // Falls back to the default value when the source kind is none, out of range, or absent. It
    // also falls back when that kind yields an empty curve.
    const int source = st.sourceKind[kind];
    if (source < 0 || source >= DataKindCount || !s.dataPresent[source]) {
        initialValues(s, kind, st);
        return;
    }
    const StationCurve curve = stationCurve(s, source, st);
    if (curve.v.empty()) {
        initialValues(s, kind, st);
        return;
    }
    const DataAxis& axis = st.axes[curve.kind];
    const double scale = signedLogScaleOf(axis, curve.v);
    const arofdouble y = toAxis(curve.v, axis, scale);
    arofdouble lx(curve.x.size());
    // The spline is fitted against the log of the abscissa, and the positions are read at their
    // logs as well.
    for (std::size_t i = 0; i < lx.size(); ++i) lx[i] = std::log(curve.x[i]);
    // The curve's own lowest and highest values bound every interpolated value, so a spline
    // overshoot cannot go beyond the observed range.
    const double lo = *std::min_element(y.begin(), y.end());
    const double hi = *std::max_element(y.begin(), y.end());
    arofdouble b, c, d;
    SplineCoefficients(lx, y, b, c, d);

    const std::size_t n = positions.size();
    arofdouble v(n);
    int hint = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double at = SplineValue(lx, y, b, c, d, std::log(positions[i]), hint);
        // A non-finite spline value falls back to the curve's first value.
        if (!std::isfinite(at)) at = y.front();
        at = std::clamp(at, lo, hi);
        v[i] = clampToRange(fromAxis(at, axis, scale), st.absoluteLimits[kind]);
    }

    // Contrast: sharpen every extreme of the read-off values by the factor.
    const double f = st.parameterFactor;
    arofdouble out = v;
    // An end layer is compared only with its one neighbour, and an equal neighbour leaves it as it
    // is. For example, 50, 200, 80 with factor 1.4 become 35.7, 280, 57.1.
    if (n >= 2) {
        if (v[0] > v[1]) out[0] = f * v[0];
        if (v[0] < v[1]) out[0] = v[0] / f;
        if (v[n - 2] < v[n - 1]) out[n - 1] = f * v[n - 1];
        if (v[n - 2] > v[n - 1]) out[n - 1] = v[n - 1] / f;
    }
    // Interior peaks are multiplied and troughs divided. A value with an equal neighbour is
    // neither, so it is left as it is.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (v[i - 1] < v[i] && v[i + 1] < v[i]) out[i] = f * v[i];
        if (v[i - 1] > v[i] && v[i + 1] > v[i]) out[i] = v[i] / f;
    }
    // The factor may push an extreme past the absolute range; keep it inside.
    for (std::size_t i = 0; i < n; ++i) s.params[kind][i] = clampToRange(out[i], st.absoluteLimits[kind]);
}

// Boundaries at the geometric means of neighbouring positions, scaled by q.
void thicknessesFromPositions(StationData& s, const arofdouble& b, double q) {
    // The top sits at the station elevation z. Boundary i+1 lies below z at the geometric mean of
    // positions i and i+1; for example, positions 10 and 40 put it 20 below z.
    const std::size_t n = b.size();
    s.depth.assign(n, s.z);
    for (std::size_t i = 0; i + 1 < n; ++i) s.depth[i + 1] = s.z + std::sqrt(b[i] * b[i + 1]);
    ThicknessesFromDepths(s);
    // These scaled thicknesses are what remains, because BuildStartModel rebuilds the depths from
    // them at its end.
    for (double& t : s.thick) t *= q;
}

// Each kind's fixed flag goes to every layer. A fixed value gets bounds equal to itself and a free
// one gets empty bounds. Parameters the station does not use are skipped.
void applyFixedFlags(StationData& s, const StartModelSettings& st) {
    for (int k = 0; k < ParamKindCount; ++k) {
        if (!s.paramPresent[k]) continue;
        for (std::size_t l = 0; l < s.params[k].size(); ++l) {
            s.fixed[k][l] = st.fixed[k];
            s.bounds[k][l] = st.fixed[k] ? complex{s.params[k][l], s.params[k][l]} : complex{};
        }
    }
    for (std::size_t l = 0; l < s.thick.size(); ++l) {
        s.thickFixed[l] = st.thicknessFixed;
        s.thickBounds[l] = st.thicknessFixed ? complex{s.thick[l], s.thick[l]} : complex{};
    }
}

}  // namespace

StartModelSettings startModelSettingsFrom(const Settings& settings) {
    StartModelSettings st;
    // Any divideType other than 1 selects curve extremums.
    st.method = settings.divideType == 1 ? StartModelMethod::IncrementalFactor : StartModelMethod::CurveExtremums;
    // The layer count is clamped to its range, then truncated to an integer.
    st.layers = static_cast<int>(clampToRange(settings.layersNumber, setting_ranges::LayersNumber));
    st.parameterFactor = clampToRange(settings.parameterFactor, setting_ranges::ParameterFactor);
    st.thicknessFactor = clampToRange(settings.thicknessFactor, setting_ranges::ThicknessFactor);
    for (int k = 0; k < ParamKindCount; ++k) {
        st.initialValue[k] = clampToRange(settings.defaults[k].initial, AbsoluteLimits[k]);
        st.fixed[k] = settings.defaults[k].fixed;
        st.absoluteLimits[k] = AbsoluteLimits[k];
    }
    st.initialThickness = clampToRange(settings.defaults[ThicknessRow].initial, ThicknessLimits);
    st.thicknessFixed = settings.defaults[ThicknessRow].fixed;
    return st;
}

StationCurve stationCurve(const StationData& s, int kind, const StartModelSettings& st) {
    StationCurve c;
    // A missing or out-of-range kind falls back to the first present kind. When there is none,
    // kind stays -1 and the curve is empty.
    if (kind < 0 || kind >= DataKindCount || !s.dataPresent[kind]) kind = firstPresentKind(s);
    if (kind < 0 || s.observed[kind].empty()) return c;
    c.kind = kind;
    const arofdouble& obs = s.observed[kind][0];
    const DataAxis& axis = st.axes[kind];
    // Only indices present both in observed row 0 and in pseudoDepth are read.
    const std::size_t n = std::min(obs.size(), s.pseudoDepth.size());
    for (std::size_t f = 0; f < n; ++f) {
        const double v = obs[f], x = s.pseudoDepth[f];
        if (isMissing(v) || !std::isfinite(v) || !axis.accepted.contains(v)) continue;
        if (axis.scale == AxisScale::Logarithmic && !(v > 0.0)) continue;
        // Abscissae are read on a log scale: they must be positive.
        if (!std::isfinite(x) || !(x > 0.0)) continue;
        // A point at or left of the last kept one is dropped, so x stays strictly increasing as
        // the spline and the log axis require.
        if (!c.x.empty() && !(x > c.x.back())) continue;
        c.x.push_back(x);
        c.v.push_back(v);
    }
    return c;
}

// For example, y = 1, 3, 2, 2, 5 gives 0, 1, 3, 4: the step 2 to 2 counts as falling, so index 2
// is no turn. A single value gives just 0.
std::vector<int> turningPoints(const arofdouble& y) {
    std::vector<int> t;
    const int n = static_cast<int>(y.size());
    if (n == 0) return t;
    t.push_back(0);
    for (int k = 1; k + 1 < n; ++k) {
        const bool risingBefore = y[k] > y[k - 1];
        const bool risingAfter = y[k + 1] > y[k];
        if (risingBefore != risingAfter) t.push_back(k);
    }
    if (n > 1) t.push_back(n - 1);
    return t;
}

void BuildStartModel(StationData& s, const StartModelSettings& st) {
    // Whatever the settings say, the layer count stays within 2 to 60.
    const int maxLayers = std::clamp(st.layers, 2, 60);
    const StationCurve curve = stationCurve(s, 0, st);
    const int n = static_cast<int>(curve.x.size());
    const bool extremums = st.method != StartModelMethod::IncrementalFactor;

    arofdouble positions;
    // The extremums method needs at least four points. With two or three points the points
    // themselves become the layers, and with fewer the incremental model is used.
    if (n >= 4 && extremums) {
        const DataAxis& axis = st.axes[curve.kind];
        arofdouble y = toAxis(curve.v, axis, signedLogScaleOf(axis, curve.v));
        std::vector<int> turns = turningPoints(y);
        // The turns include both ends, so their count is the number of layers; smoothing repeats
        // until that count fits or the pass limit is hit.
        for (int pass = 0; static_cast<int>(turns.size()) > maxLayers && pass < MaxSmoothingPasses; ++pass) {
            y = WeightedSmooth3(y, 6.0);
            turns = turningPoints(y);
        }
        // If the pass limit is reached, the first maxLayers-1 turns plus the last point are kept,
        // giving exactly maxLayers positions.
        if (static_cast<int>(turns.size()) > maxLayers) {
            turns.resize(maxLayers - 1);
            turns.push_back(n - 1);
        }
        for (int i : turns) positions.push_back(curve.x[i]);
    } else if (n == 2 || n == 3) {
        // With two layers allowed and three points, the middle point is dropped.
        if (maxLayers == 2)
            positions = {curve.x.front(), curve.x.back()};
        else
            positions = curve.x;
    }

    if (positions.empty()) {
        // Incremental model: too few points for a curve, or asked for.
        resetModel(s, maxLayers);
        for (int k = 0; k < ParamKindCount; ++k)
            if (s.paramPresent[k]) initialValues(s, k, st);
        incrementalThicknesses(s, st);
    } else {
        const int layers = static_cast<int>(positions.size());
        resetModel(s, layers);
        if (extremums) {
            for (int k = 0; k < ParamKindCount; ++k)
                if (s.paramPresent[k]) valuesFromCurve(s, k, positions, st);
            thicknessesFromPositions(s, positions, st.thicknessFactor);
        } else {
            // A few points with the incremental method: the layers of the
            // points, laid down as the incremental model would lay them
            // (zero thicknesses would make the layers vanish).
            for (int k = 0; k < ParamKindCount; ++k)
                if (s.paramPresent[k]) initialValues(s, k, st);
            incrementalThicknesses(s, st);
        }
    }
    // Flags are applied after values and thicknesses, so the bounds of fixed items equal the final
    // values.
    applyFixedFlags(s, st);
    DepthsFromThicknesses(s);
}

void buildStartModels(ProfileData& profile, const StartModelSettings& settings) {
    // Each station gets its own start model from the same settings.
    for (StationData& s : profile.stations) BuildStartModel(s, settings);
}

}  // namespace telvor
