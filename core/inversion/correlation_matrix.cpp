/*
 * Estimates parameter correlations and rough bounds for one station's layered model. The free
 * parameters get a finite-difference Jacobian of the transformed predictions. The normal matrix
 * built from it is damped on its diagonal and inverted through an SVD whose small singular values
 * are floored. The resulting covariance gives correlations between free columns and a min/max
 * estimate for each free value. Fixed columns keep MissingValue in r, min and max. The profile
 * overload checks the station index and gets the forward model before delegating.
 */
#include "core/inversion/correlation_matrix.hpp"

#include <algorithm>
#include <cmath>

#include "core/forward/station_forward.hpp"
#include "core/inversion/inversion_system.hpp"
#include "linalg.h"

namespace telvor {

namespace {

constexpr double RelativeStep = 0.1;      // values at 0.9 v and 1.1 v
constexpr double StepFromZero = 0.5;      // one-sided step of a value of 0
constexpr double DiagonalDamping = 0.01;  // of the largest diagonal element
constexpr double SingularFloor = 1e-10;   // of the largest singular value
constexpr double EstimateScale = 0.1;     // s = 0.1 sqrt(C_ii)
constexpr double LargestLogEstimate = 10.0;
constexpr double SymmetryTolerance = 1e-6;

// Resistivity and thickness are treated as transformed, so their spread s is in the transformed
// units.
bool logTransformed(int kind) { return kind == KindResistivity || kind == KindThickness; }

// Transformed calculated data of `model` for the records (NaN where missing).
arofdouble predictions(const ForwardModel& fm, StationData& model, std::vector<InversionDatum>& data) {
    // Recomputes the response of the current model and updates each record's pred. Callers change
    // the model between calls.
    ComputeStation(fm, model, false);
    updatePredictions(data, model, fm.componentStyle);
    arofdouble pred(data.size());
    for (std::size_t r = 0; r < data.size(); ++r) pred[r] = data[r].pred;
    return pred;
}

// C = N^-1 through the singular values of N, small ones raised to the floor.
// Empty when the decomposition fails.
SquareMatrix flooredInverse(const SquareMatrix& N) {
    const int n = N.n;
    alglib::real_1d_array w;
    alglib::real_2d_array u, vt;
    try {
        alglib::real_2d_array m;
        m.setcontent(n, n, N.a.data());
        // Decomposes N into U·diag(w)·Vᵀ, with the singular values in w ordered largest first.
        if (!alglib::rmatrixsvd(m, n, n, 1, 1, 2, w, u, vt)) return {};
    } catch (const alglib::ap_error&) {
        return {};
    }
    const double largest = w[0];
    if (!(largest > 0.0) || !std::isfinite(largest)) return {};
    const double floor = SingularFloor * largest;
    SquareMatrix C(n, 0.0);
    for (int k = 0; k < n; ++k) {
        // C = V·diag(1/max(w_k, floor))·Uᵀ. With a largest value of 1e4, anything below 1e-6 is
        // treated as 1e-6, which caps its inverse at 1e6.
        const double inv = 1.0 / std::max(w[k], floor);
        for (int i = 0; i < n; ++i) {
            const double vi = vt[k][i] * inv;
            for (int j = 0; j < n; ++j) C(i, j) += vi * u[j][k];
        }
    }
    return C;
}

double correlation(const SquareMatrix& C, int i, int j) {
    const double d = C(i, i) * C(j, j);
    // A non-positive or NaN variance product gives MissingValue rather than a division.
    if (!(d > 0.0)) return MissingValue;
    const double r = C(i, j) / std::sqrt(d);
    return std::isfinite(r) ? r : MissingValue;
}

}  // namespace

CorrelationMatrixResult CorrelationMatrix(const ForwardModel& fm, const StationData& station,
                                          const InversionSettings& inversion, const EditSettings& scales) {
    CorrelationMatrixResult out;
    auto addColumns = [&](int kind, const arofdouble& values) {
        for (std::size_t l = 0; l < values.size(); ++l)
            out.columns.push_back({kind, static_cast<int>(l), false, values[l]});
    };
    // Columns list the layers of every present parameter kind, then the thicknesses. A column
    // becomes free when a stationParameters entry matches both its kind and its layer.
    for (int k = 0; k < ParamKindCount; ++k)
        if (station.paramPresent[k]) addColumns(k, station.params[k]);
    addColumns(KindThickness, station.thick);
    const std::vector<InversionParameter> params = stationParameters(station, inversion);
    std::vector<int> freeColumns;  // column of each free value, in the parameter order
    for (const InversionParameter& p : params)
        for (std::size_t c = 0; c < out.columns.size(); ++c)
            if (out.columns[c].kind == p.kind && out.columns[c].layer == p.layer) {
                out.columns[c].free = true;
                freeColumns.push_back(static_cast<int>(c));
            }

    const std::size_t n = out.columns.size();
    out.r.assign(n, arofdouble(n, MissingValue));
    out.par.resize(n);
    for (std::size_t c = 0; c < n; ++c) out.par[c] = out.columns[c].value;
    out.min.assign(n, MissingValue);
    out.max.assign(n, MissingValue);
    out.freeCount = static_cast<int>(freeColumns.size());

    StationData model = station;
    std::vector<InversionDatum> data = stationData(model, fm.componentStyle, {false, true, true});
    const int P = static_cast<int>(freeColumns.size());
    // With no free values or no data, the result has its columns but no correlations or bounds.
    if (P == 0 || data.empty()) return out;

    // J[p][r]: derivative of datum r with respect to the transformed value p.
    const arofdouble base = predictions(fm, model, data);
    std::vector<arofdouble> J(static_cast<std::size_t>(P), arofdouble(data.size(), 0.0));
    for (int p = 0; p < P; ++p) {
        const CorrelationColumn& col = out.columns[static_cast<std::size_t>(freeColumns[p])];
        const double v = col.value;
        // The steps are 0.9v and 1.1v. A zero value steps one-sidedly from 0 to 0.5, so "below"
        // reuses the base predictions.
        const double lo = v != 0.0 ? v - v * RelativeStep : v;
        const double hi = v != 0.0 ? v + v * RelativeStep : v + StepFromZero;
        arofdouble below = base;
        if (v != 0.0) {
            setModelValue(model, col.kind, col.layer, lo);
            DepthsFromThicknesses(model);
            below = predictions(fm, model, data);
        }
        setModelValue(model, col.kind, col.layer, hi);
        DepthsFromThicknesses(model);
        const arofdouble above = predictions(fm, model, data);
        // Restoring v and the depths keeps the next column's derivatives about the original model.
        setModelValue(model, col.kind, col.layer, v);
        DepthsFromThicknesses(model);
        // dm is the step measured after transformValue, so each derivative is per transformed
        // unit. A non-finite quotient is stored as 0.
        const double dm = transformValue(col.kind, hi) - transformValue(col.kind, lo);
        for (std::size_t r = 0; r < data.size(); ++r) {
            const double d = (above[r] - below[r]) / dm;
            J[static_cast<std::size_t>(p)][r] = std::isfinite(d) ? d : 0.0;
        }
    }

    // N = J·Jᵀ is symmetric, so only the lower half is summed and then mirrored.
    SquareMatrix N(P, 0.0);
    for (int i = 0; i < P; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (std::size_t r = 0; r < data.size(); ++r) s += J[i][r] * J[j][r];
            N(i, j) = N(j, i) = s;
        }
    double largest = 0.0;
    for (int i = 0; i < P; ++i) largest = std::max(largest, N(i, i));
    // Only non-zero diagonals get damping, 1% of the largest diagonal. A column with no effect on
    // the data stays zero and relies on the singular-value floor.
    for (int i = 0; i < P; ++i)
        if (N(i, i) != 0.0) N(i, i) += DiagonalDamping * largest;
    const SquareMatrix C = flooredInverse(N);
    // If the inversion fails, the result has no correlations and no bounds.
    if (C.n != P) return out;

    for (int i = 0; i < P; ++i) {
        const std::size_t ci = static_cast<std::size_t>(freeColumns[i]);
        for (int j = 0; j < P; ++j)
            out.r[ci][static_cast<std::size_t>(freeColumns[j])] = correlation(C, i, j);
    }
    // Each pair made consistent: a value beyond +-1 gives way to its
    // mirror, and two that disagree both take the smaller one.
    for (int i = 0; i < P; ++i)
        for (int j = i + 1; j < P; ++j) {
            double& a = out.r[static_cast<std::size_t>(freeColumns[i])][static_cast<std::size_t>(freeColumns[j])];
            double& b = out.r[static_cast<std::size_t>(freeColumns[j])][static_cast<std::size_t>(freeColumns[i])];
            if (isMissing(a) || isMissing(b)) {
                a = b = MissingValue;
                continue;
            }
            if (std::fabs(a) > 1.0) a = b;
            if (std::fabs(b) > 1.0) b = a;
            // If both values still exceed 1 in size, both are clipped to ±1 with a's sign.
            if (std::fabs(a) > 1.0) a = b = std::copysign(1.0, a);
            if (std::fabs(a - b) > SymmetryTolerance) a = b = std::fabs(a) < std::fabs(b) ? a : b;
        }

    for (int i = 0; i < P; ++i) {
        const std::size_t c = static_cast<std::size_t>(freeColumns[i]);
        const CorrelationColumn& col = out.columns[c];
        const double v = col.value;
        const double s = EstimateScale * std::sqrt(C(i, i));
        const bool logScale = col.kind == KindThickness || scales.isLogScale(col.kind);
        if (logScale) {
            // s in ln units: the same for a value inverted in ln, s / v for
            // one inverted as it is.
            const double sLn = logTransformed(col.kind) ? s : (v > 0.0 ? s / v : NAN);
            // A log bound needs a positive value and a spread below 10 ln units; otherwise it
            // stays missing. v = 100 with sLn = 0.1 gives about 90.5..110.5.
            if (!(v > 0.0) || !std::isfinite(sLn) || std::fabs(sLn) >= LargestLogEstimate) continue;
            out.min[c] = std::exp(std::log(v) - sLn);
            out.max[c] = std::exp(std::log(v) + sLn);
        } else {
            // A spread in transformed units becomes value units through v·s. Only the lower bound
            // is clamped, to the kind's absolute low limit.
            const double sLin = logTransformed(col.kind) ? v * s : s;
            if (!std::isfinite(sLin)) continue;
            out.min[c] = std::max(v - sLin, inversion.absoluteLimits[static_cast<std::size_t>(col.kind)].low);
            out.max[c] = v + sLin;
        }
    }
    return out;
}

CorrelationMatrixResult CorrelationMatrix(ProfileData& profile, int station, const InversionSettings& inversion,
                                          const EditSettings& scales) {
    // An index outside the stations gives an empty result.
    if (station < 0 || static_cast<std::size_t>(station) >= profile.stations.size()) return {};
    return CorrelationMatrix(ensureForwardModel(profile), profile.stations[static_cast<std::size_t>(station)],
                             inversion, scales);
}

}  // namespace telvor
