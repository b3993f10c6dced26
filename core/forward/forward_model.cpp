/*
 * Builds the table that relates half-space resistivities to the responses the apparent-resistivity
 * lookup searches, plus the warnings of the physical-displacement mode.
 * BuildApparentResistivityTable copies height, spacings, periods and receiver factors from the
 * profile, reuses or designs a Hankel filter, computes free-space reference fields and then, for
 * each table resistivity and frequency, stores the referenced field of receiver 0 minus that of
 * receiver 1. With physical displacement on, a second model with a sharp filter is attached, and
 * transformPath sends any layer list whose displacement ratio exceeds SharpFilterQ through it, in
 * the table and in HalfSpaceResponse alike. The default mode lives in a process-wide atomic.
 */
#include "core/forward/forward_model.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <mutex>
#include <numbers>

#include "core/util/complex_math.hpp"

namespace telvor {

namespace {

// A missing header entry reads as 0.
double headerValue(const ProfileData& p, std::size_t i) { return i < p.header.size() ? p.header[i] : 0.0; }

// Absent rows or entries give a factor of 1, which leaves the field unscaled in receiverFields; a
// negative row becomes huge after the cast and also gives 1.
double receiverValue(const ProfileData& p, int row, std::size_t f) {
    if (static_cast<std::size_t>(row) >= p.freqParams.size()) return 1.0;
    const arofdouble& r = p.freqParams[row];
    return f < r.size() ? r[f] : 1.0;
}

// A supplied filter is reused only when it is of order 0 with exactly these two spacings and two
// weight sets.
bool sameSpacings(const HankelFilter& f, double r1, double r2) {
    return f.order == 0 && f.spacings.size() == 2 && f.spacings[0] == r1 && f.spacings[1] == r2 &&
           f.weights.size() == 2;
}

// One layer of the given resistivity with relative permittivity 1 and no thicknesses.
LayerList halfSpaceLayers(const ForwardModel& fm, int frequency, double resistivity) {
    static const arofdouble unitPermittivity{1.0};
    return fm.layers(frequency, arofdouble{resistivity}, unitPermittivity, arofdouble{});
}

LayerList freeSpaceLayers(const ForwardModel& fm, int frequency) {
    // With physical displacement the reference is the quasi-static air, otherwise a half-space at
    // FreeSpaceResistivity.
    if (fm.physicalDisplacement) return quasiStaticFreeSpace(fm.height);
    return halfSpaceLayers(fm, frequency, FreeSpaceResistivity);
}

// Atomic so a setting changed on one thread is read without a data race on another.
std::atomic<bool> physicalDisplacementSetting{false};

// Free space first: its fields become the references, so its own F is 0.
void computeReferences(ForwardModel& fm) {
    const int nf = fm.frequencyCount();
    std::vector<double> re(fm.abscissae.padded), im(fm.abscissae.padded);
    for (int s = 0; s < 2; ++s) fm.reference[s].assign(nf, complex{});
    for (int f = 0; f < nf; ++f) {
        const auto e = receiverFields(fm, freeSpaceLayers(fm, f), f, re.data(), im.data());
        fm.reference[0][f] = e[0];
        fm.reference[1][f] = e[1];
    }
}

// The sharp design takes a few tenths of a second: the last one is kept for
// the next model of the same spacings (a rebuild after a setting change).
std::shared_ptr<const HankelFilter> sharpFilterFor(double r1, double r2) {
    // The cache is shared by all callers, so the lock covers both the check and the replacement;
    // equal spacings return the same shared filter, and models holding an older one keep it alive
    // after it is replaced.
    static std::mutex mutex;
    static std::shared_ptr<const HankelFilter> last;
    const std::lock_guard lock(mutex);
    if (!last || last->spacings.size() != 2 || last->spacings[0] != r1 || last->spacings[1] != r2)
        last = std::make_shared<const HankelFilter>(DesignSharpHankelFilter({r1, r2}));
    return last;
}

std::shared_ptr<const ForwardModel> sharpModel(const ForwardModel& fm) {
    // Copies geometry and frequencies but takes its own sharp filter, abscissae and references; it
    // has no table and no sharp model, so transformPath never chains further.
    auto s = std::make_shared<ForwardModel>();
    s->physicalDisplacement = true;
    s->height = fm.height;
    s->spacing1 = fm.spacing1;
    s->spacing2 = fm.spacing2;
    s->componentStyle = fm.componentStyle;
    s->periods = fm.periods;
    s->omega = fm.omega;
    s->receiver = fm.receiver;
    s->filter = sharpFilterFor(fm.spacing1, fm.spacing2);
    s->abscissae = makeKernelAbscissae(s->filter->abscissae);
    s->isa = fm.isa;
    computeReferences(*s);
    return s;
}

}  // namespace

double displacementRatio(const LayerList& layers) {
    // Largest -re/im over ground-layer coefficients with negative real and positive imaginary
    // part, 0 when none: (-2, 4) gives 0.5. Layers before firstGround are not counted.
    double q = 0.0;
    for (std::size_t i = static_cast<std::size_t>(layers.firstGround); i < layers.coeff.size(); ++i) {
        const complex k = layers.coeff[i];
        if (k.re < 0.0 && k.im > 0.0) q = std::max(q, -k.re / k.im);
    }
    return q;
}

const ForwardModel& transformPath(const ForwardModel& fm, const LayerList& layers) {
    return fm.sharp && displacementRatio(layers) > SharpFilterQ ? *fm.sharp : fm;
}

bool ForwardModel::matches(const ProfileData& p) const {
    // Exact comparisons: any change in height, spacings, component style, periods or receiver
    // factors makes the model not match.
    if (headerValue(p, 0) != height || headerValue(p, 1) != spacing1 || headerValue(p, 2) != spacing2)
        return false;
    if (p.componentStyle() != componentStyle || p.periods != periods) return false;
    for (int row = 0; row < 2; ++row)
        for (std::size_t f = 0; f < periods.size(); ++f)
            if (receiverValue(p, row, f) != receiver[row][f]) return false;
    return true;
}

std::array<complex, 2> receiverFields(const ForwardModel& fm, const LayerList& layers, int frequency,
                                      double* scratchRe, double* scratchIm) {
    // The kernel is evaluated once into the caller's scratch buffers and both transforms, s = 0
    // and 1, reuse it; each result is scaled by its receiver factor and by -i omega Mu0, then
    // divided by ResponseDivisor.
    evaluateKernelBatch(fm.abscissae, layers, scratchRe, scratchIm, fm.isa);
    const complex factor{0.0, -fm.omega[frequency] * Mu0};
    std::array<complex, 2> e;
    for (int s = 0; s < 2; ++s) {
        const complex t = HankelTransform(*fm.filter, scratchRe, scratchIm, s);
        e[s] = fm.receiver[s][frequency] * t * factor / ResponseDivisor;
    }
    return e;
}

arofcomplex HalfSpaceResponse(const ForwardModel& fm, double resistivity) {
    const int nf = fm.frequencyCount();
    arofcomplex out(nf, complex{0.0, 0.0});
    // At or above the table's top the zero response is returned, matching the table's last column,
    // which is never computed and stays 0 with a logarithm of -HUGE_VAL.
    if (resistivity >= RhoTableHigh) return out;
    std::vector<double> re(fm.scratchSize()), im(fm.scratchSize());
    for (int f = 0; f < nf; ++f) {
        const LayerList layers = halfSpaceLayers(fm, f, resistivity);
        const ForwardModel& path = transformPath(fm, layers);
        const auto e = receiverFields(path, layers, f, re.data(), im.data());
        // Each receiver's reference from the path actually used is subtracted before the two
        // fields are differenced.
        out[f] = (e[0] - path.reference[0][f]) - (e[1] - path.reference[1][f]);
    }
    return out;
}

void setPhysicalDisplacementDefault(bool on) { physicalDisplacementSetting.store(on); }
bool physicalDisplacementDefault() { return physicalDisplacementSetting.load(); }

std::shared_ptr<const ForwardModel> BuildApparentResistivityTable(const ProfileData& profile,
                                                                  std::shared_ptr<const HankelFilter> filter,
                                                                  bool physicalDisplacement) {
    auto fm = std::make_shared<ForwardModel>();
    fm->physicalDisplacement = physicalDisplacement;
    fm->height = headerValue(profile, 0);
    fm->spacing1 = headerValue(profile, 1);
    fm->spacing2 = headerValue(profile, 2);
    fm->componentStyle = profile.componentStyle();
    fm->periods = profile.periods;
    const int nf = fm->frequencyCount();
    fm->omega.resize(nf);
    for (int f = 0; f < nf; ++f) fm->omega[f] = 2.0 * std::numbers::pi / (fm->periods[f] * fm->periods[f]);
    fm->receiver.assign(2, arofdouble(nf));
    for (int row = 0; row < 2; ++row)
        for (int f = 0; f < nf; ++f) fm->receiver[row][f] = receiverValue(profile, row, f);

    // Otherwise an order-0 filter is designed for the two spacings.
    if (!filter || !sameSpacings(*filter, fm->spacing1, fm->spacing2))
        filter = std::make_shared<const HankelFilter>(DesignHankelFilter(0, {fm->spacing1, fm->spacing2}));
    fm->filter = std::move(filter);
    fm->abscissae = makeKernelAbscissae(fm->filter->abscissae);
    fm->isa = bestKernelIsa();

    // References must exist before the table loop, which subtracts them; the sharp model builds
    // its own, used whenever transformPath picks it.
    computeReferences(*fm);
    if (physicalDisplacement) fm->sharp = sharpModel(*fm);

    // Resistivities are evenly spaced in logarithm: with three entries the middle one is the
    // geometric mean of the ends. The last is set exactly because exp of the log may round away
    // from it.
    const double lo = std::log(RhoTableLow), hi = std::log(RhoTableHigh);
    arofdouble rho(RhoTableSize);
    for (int k = 0; k < RhoTableSize; ++k) rho[k] = std::exp(lo + (hi - lo) * k / (RhoTableSize - 1));
    rho[RhoTableSize - 1] = RhoTableHigh;

    fm->table.assign(nf, arofcomplex(RhoTableSize, complex{}));
    fm->tableLnAbs.assign(nf, arofdouble(RhoTableSize, -HUGE_VAL));
    std::vector<double> re(fm->scratchSize()), im(fm->scratchSize());
    // k starts one below the top, so the top resistivity keeps the zero response and -HUGE_VAL
    // assigned above.
    for (int k = RhoTableSize - 2; k >= 0; --k) {
        for (int f = 0; f < nf; ++f) {
            const LayerList layers = halfSpaceLayers(*fm, f, rho[k]);
            const ForwardModel& path = transformPath(*fm, layers);
            const auto e = receiverFields(path, layers, f, re.data(), im.data());
            const complex v = (e[0] - path.reference[0][f]) - (e[1] - path.reference[1][f]);
            fm->table[f][k] = v;
            fm->tableLnAbs[f][k] = std::log(cabs(v));
        }
    }
    fm->lnRhoTable.resize(RhoTableSize);
    for (int k = 0; k < RhoTableSize; ++k) fm->lnRhoTable[k] = std::log(rho[k]);
    return fm;
}

}  // namespace telvor

namespace telvor {

namespace {
constexpr double SpeedOfLight = 299792458.0;  // m/s
// Measured against adaptive quadrature of the kernel (r 5-30 m, on the ground
// and lifted): with the sharp filter where Q = w eps0 eps rho passes 0.3 the
// complex F stays within 1e-5 up to Q = 5 (see TrustedQ); the frequencies
// beyond 1 MHz were not part of that check.
constexpr double FilterTrustedFrequency = 1e6;
// The quasi-static air leaves out the air's own wave number k0 = w/c. Against
// a full-wave quadrature (r 10/20 m, 100 Ohm m, eps 10) that is about 4e-3 of
// F at 100 kHz and 7e-2 at 1 MHz (k0 r = 0.42); from k0 r of 0.5 on the
// near-field set-up itself no longer holds.
constexpr double NearFieldLimit = 0.5;
}  // namespace

// The lower of the filter's checked frequency and the one where k0 r reaches 0.5 at the longer
// spacing: r = 20 m gives about 1.19e6 Hz, so 1e6 holds; r = 100 m gives about 2.39e5 Hz. A zero
// or NaN spacing gives the filter limit.
double physicalDisplacementTrustedFrequency(double spacing1, double spacing2) {
    const double r = std::max(std::fabs(spacing1), std::fabs(spacing2));
    if (!(r > 0.0)) return FilterTrustedFrequency;
    return std::min(FilterTrustedFrequency, NearFieldLimit * SpeedOfLight / (2.0 * std::numbers::pi * r));
}

std::string physicalDisplacementWarning(const ForwardModel& fm) {
    if (!fm.physicalDisplacement) return {};
    const double limit = physicalDisplacementTrustedFrequency(fm.spacing1, fm.spacing2);
    double highest = 0.0;
    for (const double w : fm.omega) highest = std::max(highest, w / (2.0 * std::numbers::pi));
    // The small tolerance keeps a frequency equal to the limit up to rounding from warning.
    if (!(highest > limit * (1.0 + 1e-9))) return {};
    const double k0r =
        2.0 * std::numbers::pi * highest / SpeedOfLight * std::max(std::fabs(fm.spacing1), std::fabs(fm.spacing2));
    char text[320];
    std::snprintf(text, sizeof text,
                  "Physical displacement currents: frequencies up to %.4g Hz pass %.4g Hz (k0 r = %.2g at the "
                  "longer spacing); the response is checked to 1e-5 up to 1 MHz only, and the quasi-static air "
                  "departs from a full-wave one by about 7e-2 at k0 r = 0.4",
                  highest, limit, k0r);
    return text;
}

// Q is taken at the highest angular frequency over every layer of every station; a layer without a
// permittivity counts as 1, and the strict comparison keeps the first of equal maxima.
DisplacementRatio largestDisplacementRatio(const ForwardModel& fm, const ProfileData& profile) {
    DisplacementRatio r;
    double omega = 0.0;
    for (const double w : fm.omega) omega = std::max(omega, w);
    for (std::size_t s = 0; s < profile.stations.size(); ++s) {
        const StationData& st = profile.stations[s];
        const arofdouble& rho = st.params[0];
        const arofdouble& eps = st.params[1];
        for (std::size_t l = 0; l < rho.size(); ++l) {
            const double q = omega * Eps0Physical * (l < eps.size() ? eps[l] : 1.0) * rho[l];
            if (q > r.q) r = {q, static_cast<int>(s), static_cast<int>(l)};
        }
    }
    return r;
}

double expectedFilterError(double q) {
    // Worst relative error of F over 7 frequencies 0.1-1 MHz, eps 4-81, four
    // spacings and two heights, per Q.
    static constexpr double measured[][2] = {{0.3, 1e-11}, {3, 4.3e-8}, {4, 1.0e-6}, {5, 7.4e-6},  {6, 2.8e-5},
                                             {7, 7.2e-5},  {8, 1.5e-4}, {10, 4.1e-4}, {15, 1.6e-3}, {20, 3.2e-3},
                                             {30, 6.4e-3}};
    constexpr int n = static_cast<int>(std::size(measured));
    // Log-log interpolation in the measured table; at or below 0.3 the floor holds and from 30 on
    // the error grows in proportion to Q, so 60 gives 1.28e-2. Q = 3.5: t = ln(3.5/3)/ln(4/3) =
    // 0.536, error = 4.3e-8 * (1e-6/4.3e-8)^0.536, about 2.3e-7.
    if (!(q > measured[0][0])) return measured[0][1];
    if (q >= measured[n - 1][0]) return measured[n - 1][1] * q / measured[n - 1][0];
    int i = 1;
    while (measured[i][0] < q) ++i;
    const double t = std::log(q / measured[i - 1][0]) / std::log(measured[i][0] / measured[i - 1][0]);
    return std::exp(std::log(measured[i - 1][1]) + t * std::log(measured[i][1] / measured[i - 1][1]));
}

std::string physicalDisplacementModelWarning(const ForwardModel& fm, const ProfileData& profile) {
    if (!fm.physicalDisplacement) return {};
    const DisplacementRatio r = largestDisplacementRatio(fm, profile);
    if (!(r.q > TrustedQ)) return {};
    double highest = 0.0;
    for (const double w : fm.omega) highest = std::max(highest, w / (2.0 * std::numbers::pi));
    const std::string& name = profile.stations[static_cast<std::size_t>(r.station)].name;
    char text[320];
    std::snprintf(text, sizeof text,
                  "Physical displacement currents: the models reach Q = w eps0 eps rho = %.3g at %.4g Hz "
                  "(station %s, layer %d); expect a relative error of about %.0e there (1e-5 up to Q = %g)",
                  r.q, highest, name.c_str(), r.layer + 1, expectedFilterError(r.q), TrustedQ);
    return text;
}

std::string physicalDisplacementStatus(const ProfileData& profile) {
    if (!profile.forward) return {};
    std::string text = physicalDisplacementWarning(*profile.forward);
    const std::string model = physicalDisplacementModelWarning(*profile.forward, profile);
    // With both messages the model text loses its prefix up to ': ', so 'Physical displacement
    // currents: the models reach ...' is appended as '; the models reach ...'.
    if (!model.empty()) text += text.empty() ? model : "; " + model.substr(model.find(':') + 2);
    return text;
}

}  // namespace telvor
