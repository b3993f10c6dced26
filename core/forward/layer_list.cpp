/*
 * Turns one frequency's model into per-medium coefficients, builds the all-zero free-space list,
 * and evaluates the kernel from a list by recursing from the half-space up to entry 1.
 */
#include "core/forward/layer_list.hpp"

#include "core/util/complex_math.hpp"

namespace telvor {

LayerList buildLayerList(double omega, const arofdouble& resistivities, const arofdouble& permittivities,
                         const arofdouble& thicknesses, double height, bool physicalDisplacement) {
    LayerList list;
    // Quasi-static: air and earth share the real part w^2 mu0 Eps0, scaled by eps in the earth;
    // physical: air 0 and the earth's real part negative.
    const double kAir = physicalDisplacement ? 0.0 : omega * omega * Mu0 * Eps0;
    // Physical: -w^2 mu0 eps0 eps per earth layer.
    const double kEps = physicalDisplacement ? -omega * omega * Mu0 * Eps0Physical : kAir;
    const std::size_t n = resistivities.size();
    list.coeff.reserve(n + 2);
    list.thickness.reserve(n + 2);
    list.coeff.push_back({kAir, 0.0});
    list.thickness.push_back(0.0);
    // Only a positive height adds the gap entry, moving firstGround from 1 to 2.
    if (height > 0.0) {
        list.coeff.push_back({kAir, 0.0});
        list.thickness.push_back(height);
    }
    list.firstGround = static_cast<int>(list.coeff.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double eps = i < permittivities.size() ? permittivities[i] : 1.0;
        list.coeff.push_back({kEps * eps, omega * Mu0 / resistivities[i]});
        // The half-space, the last entry, always gets thickness 0.
        list.thickness.push_back(i + 1 < n && i < thicknesses.size() ? thicknesses[i] : 0.0);
    }
    return list;
}

LayerList quasiStaticFreeSpace(double height) {
    LayerList list;
    list.coeff.push_back({0.0, 0.0});
    list.thickness.push_back(0.0);
    if (height > 0.0) {
        list.coeff.push_back({0.0, 0.0});
        list.thickness.push_back(height);
    }
    list.firstGround = static_cast<int>(list.coeff.size());
    list.coeff.push_back({0.0, 0.0});
    list.thickness.push_back(0.0);
    return list;
}

complex referenceKernel(const LayerList& layers, double lambda) {
    const std::size_t n = layers.coeff.size();
    const complex l2{lambda * lambda, 0.0};
    complex N = csqrt(l2 + layers.coeff[n - 1]);
    // i runs from n-2 down to 1, so entry 0 never enters; a thickness of 0 gives t = 0 and leaves
    // N unchanged.
    for (std::size_t i = n - 1; i-- > 1;) {
        const complex u = csqrt(l2 + layers.coeff[i]);
        const complex t = ctanh(u * layers.thickness[i]);
        N = (N + u * t) / (1.0 + N * t / u);
    }
    return lambda * lambda * lambda / (lambda + N);
}

}  // namespace telvor
