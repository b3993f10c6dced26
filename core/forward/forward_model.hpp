#pragma once
// The forward model of one loaded profile: the designed filter, the set-up it
// was built for, the free-space references and the apparent-resistivity table.
// Built once per load and immutable afterwards, so any number of threads may
// compute stations with it at the same time.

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
    // True while the profile's set-up (height, spacings, periods, receiver
    // coefficients, component style) is the one this model was built for.
    bool matches(const ProfileData& profile) const;

    LayerList layers(int frequency, const arofdouble& resistivities, const arofdouble& permittivities,
                     const arofdouble& thicknesses) const {
        return buildLayerList(omega[frequency], resistivities, permittivities, thicknesses, height,
                              physicalDisplacement);
    }
};

// The program's setting "PhysicalDisplacement", process-wide: forward models
// built without an explicit choice follow it. Off by default, which keeps the
// response every stored model was interpreted with.
void setPhysicalDisplacementDefault(bool on);
bool physicalDisplacementDefault();

// With physical displacement currents the response can be trusted up to this
// frequency (Hz): the run-time filter keeps 1e-5 against quadrature and the
// quasi-static air stays a fair approximation for the set-up's spacings.
double physicalDisplacementTrustedFrequency(double spacing1, double spacing2);
// Text of the warning when the profile's frequencies go beyond that limit
// with the option on; empty when there is nothing to warn about.
std::string physicalDisplacementWarning(const ForwardModel& fm);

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
