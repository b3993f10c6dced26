#pragma once
// The forward model of one loaded profile: the designed filter, the set-up it
// was built for, the free-space references and the apparent-resistivity table.
// Built once per load and immutable afterwards, so any number of threads may
// compute stations with it at the same time.

#include <algorithm>
#include <memory>
#include <string>

#include "core/data/profile.hpp"
#include "core/forward/hankel_filter.hpp"
#include "core/forward/kernel_batch.hpp"

namespace telvor {

inline constexpr int RhoTableSize = 150;
inline constexpr double RhoTableLow = 0.1;
inline constexpr double RhoTableHigh = 200000.0;
// Resistivity computed for the top table entry: free space for every purpose.
inline constexpr double FreeSpaceResistivity = 1e50;

struct ForwardModel {
    std::shared_ptr<const HankelFilter> filter;
    KernelAbscissae abscissae;  // the filter's abscissae, padded for the batch kernel
    KernelIsa isa = KernelIsa::Sse2;

    // Earth layers with physical displacement currents, air and the free-space
    // reference quasi-static (see buildLayerList).
    bool physicalDisplacement = false;
    // With them, the same set-up transformed with the sharp filter (its own
    // abscissae and references, no table): taken at every frequency where some
    // earth layer's Q = w eps0 eps rho passes SharpFilterQ.
    std::shared_ptr<const ForwardModel> sharp;

    double height = 0.0;
    double spacing1 = 0.0, spacing2 = 0.0;
    int componentStyle = 0;
    arofdouble periods;      // sqrt(T) per frequency
    arofdouble omega;        // 2 pi / p^2
    ararofdouble receiver;   // receiver coefficients: rows 0 and 1, one per frequency

    // Secondary fields of free space at both receivers; every response is
    // measured against them.
    std::array<arofcomplex, 2> reference;

    arofdouble lnRhoTable;        // ln of the table resistivities, ascending
    ararofcomplex table;          // [frequency][entry]: half-space F
    ararofdouble tableLnAbs;      // [frequency][entry]: ln |F| (-inf at the top entry)

    int frequencyCount() const { return static_cast<int>(periods.size()); }
    // Length of the kernel scratch that fits every transform of this model.
    int scratchSize() const { return sharp ? std::max(abscissae.padded, sharp->abscissae.padded) : abscissae.padded; }
    // True while the profile's set-up (height, spacings, periods, receiver
    // coefficients, component style) is the one this model was built for.
    bool matches(const ProfileData& profile) const;

    LayerList layers(int frequency, const arofdouble& resistivities, const arofdouble& permittivities,
                     const arofdouble& thicknesses) const {
        return buildLayerList(omega[frequency], resistivities, permittivities, thicknesses, height,
                              physicalDisplacement);
    }
};

// Above this displacement-to-conduction ratio in some earth layer the default
// filter leaves 1e-6 of F (measured: 1.1e-6 at Q 0.3, 1.4e-4 at Q 1, 2e-2 at
// Q 3 for r 5-30 m), so the sharp filter takes over.
inline constexpr double SharpFilterQ = 0.3;
// Up to this Q the sharp filter keeps F within 1e-5 of quadrature (7.5e-6 at
// Q 5, 4e-4 at Q 10): beyond it the program warns.
inline constexpr double TrustedQ = 5.0;

// The largest w eps0 eps rho of the earth layers of a layer list (0 without
// physical displacement currents, where K has the other sign).
double displacementRatio(const LayerList& layers);

// The model whose filter transforms these layers: fm itself, or fm.sharp.
const ForwardModel& transformPath(const ForwardModel& fm, const LayerList& layers);

// The program's setting "PhysicalDisplacement", process-wide: forward models
// built without an explicit choice follow it. Off by default, which keeps the
// response every stored model was interpreted with.
void setPhysicalDisplacementDefault(bool on);
bool physicalDisplacementDefault();

// With physical displacement currents the response can be trusted up to this
// frequency (Hz): 1 MHz, the range checked against quadrature, or less where
// k0 r of the longer spacing reaches 0.5 and the quasi-static air fails.
double physicalDisplacementTrustedFrequency(double spacing1, double spacing2);
// Text of the warning when the profile's frequencies go beyond that limit
// with the option on; empty when there is nothing to warn about.
std::string physicalDisplacementWarning(const ForwardModel& fm);

// The largest Q = w eps0 eps rho of the stations' models at the profile's
// highest frequency, with the station and layer (0-based) where it is found.
struct DisplacementRatio {
    double q = 0.0;
    int station = -1, layer = -1;
};
DisplacementRatio largestDisplacementRatio(const ForwardModel& fm, const ProfileData& profile);
// Relative error of F to expect from the sharp filter at this Q (measured
// against quadrature, half-spaces, r 5-30 m, on the ground and lifted).
double expectedFilterError(double q);
// Text of the warning when some model passes TrustedQ with the option on,
// naming the largest Q and the accuracy to expect; empty otherwise.
std::string physicalDisplacementModelWarning(const ForwardModel& fm, const ProfileData& profile);
// Both warnings of the profile's forward model in one line (the status bar).
std::string physicalDisplacementStatus(const ProfileData& profile);

// Designs the filter for the profile's spacings (unless a filter for exactly
// these spacings is handed in), takes the set-up, computes the free-space
// references and fills the table of 150 half-space responses.
std::shared_ptr<const ForwardModel> BuildApparentResistivityTable(
    const ProfileData& profile, std::shared_ptr<const HankelFilter> filter = nullptr,
    bool physicalDisplacement = physicalDisplacementDefault());

// Both receivers' scaled secondary fields E_s = c_s T_s (-i w mu0) / divisor,
// before the free-space references are taken off, for one frequency.
std::array<complex, 2> receiverFields(const ForwardModel& fm, const LayerList& layers, int frequency,
                                      double* scratchRe, double* scratchIm);

// F(f) of a homogeneous half-space (permittivity 1) under the profile's
// set-up. Resistivities from 200000 Ohm m up are free space: F = 0 exactly.
arofcomplex HalfSpaceResponse(const ForwardModel& fm, double resistivity);

}  // namespace telvor
