/*
 * Computes the layered model's response one frequency at a time and splits each complex F into the
 * two stored components, replacing any non-finite component with MissingValue.
 */
#include "core/forward/station_response.hpp"

#include <cmath>
#include <numbers>

#include "core/util/complex_math.hpp"

namespace telvor {

namespace {
double finiteOrMissing(double v) { return std::isfinite(v) ? v : MissingValue; }
}  // namespace

std::pair<double, double> componentsOf(complex F, int componentStyle) {
    // Any style other than 1 stores Re F and Im F.
    if (componentStyle != 1) return {finiteOrMissing(F.re), finiteOrMissing(F.im)};
    const double module = cabs(F);
    // The ratio's arctangent keeps the phase in (-90, 90); 0/0 would be NaN.
    const double phase = F.re == 0.0 && F.im == 0.0 ? 0.0 : std::atan(F.im / F.re) * 180.0 / std::numbers::pi;
    // Because the arctangent is taken of the ratio, F = -1 + i gives -45 degrees, not 135. The
    // phase is missing whenever the module is.
    return {finiteOrMissing(module), std::isfinite(module) ? finiteOrMissing(phase) : MissingValue};
}

StationResponseResult StationResponse(const ForwardModel& fm, const arofdouble& resistivities,
                                      const arofdouble& permittivities, const arofdouble& thicknesses) {
    const int nf = fm.frequencyCount();
    StationResponseResult r;
    // Pre-filled so that an empty model or a missing filter returns no response rather than zeros.
    r.F.assign(nf, complex{std::nan(""), std::nan("")});
    r.component1.assign(nf, MissingValue);
    r.component2.assign(nf, MissingValue);
    if (resistivities.empty() || !fm.filter) return r;
    // Allocated once and reused by receiverFields at every frequency.
    std::vector<double> re(fm.scratchSize()), im(fm.scratchSize());
    for (int f = 0; f < nf; ++f) {
        const LayerList layers = fm.layers(f, resistivities, permittivities, thicknesses);
        const ForwardModel& path = transformPath(fm, layers);
        const auto e = receiverFields(path, layers, f, re.data(), im.data());
        // Each receiver's field minus its reference at this frequency, then the difference between
        // the two.
        r.F[f] = (e[0] - path.reference[0][f]) - (e[1] - path.reference[1][f]);
        const auto [c1, c2] = componentsOf(r.F[f], fm.componentStyle);
        r.component1[f] = c1;
        r.component2[f] = c2;
    }
    return r;
}

}  // namespace telvor
