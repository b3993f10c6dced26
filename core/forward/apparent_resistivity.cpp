#include "core/forward/apparent_resistivity.hpp"

#include <cmath>

namespace telvor {

namespace {

// Comparison curve c_k over the table and the value x to find on it.
struct Curve {
    arofdouble ownValues;
    const double* c = nullptr;
    double x = 0.0;
};

bool makeCurve(const ForwardModel& fm, double a, double b, int f, Curve& out) {
    const bool hasA = !isMissing(a), hasB = !isMissing(b);
    if (!hasA && !hasB) return false;
    const int n = RhoTableSize;
    if (fm.componentStyle == 1) {
        if (!hasA) return false;  // a phase alone says nothing about the resistivity
        out.c = fm.tableLnAbs[f].data();
        out.x = std::log(a);
        return true;
    }
    if (hasA && hasB) {
        out.c = fm.tableLnAbs[f].data();
        out.x = std::log(std::sqrt(a * a + b * b));
        return true;
    }
    out.ownValues.resize(n);
    for (int k = 0; k < n; ++k) out.ownValues[k] = hasB ? fm.table[f][k].im : fm.table[f][k].re;
    out.c = out.ownValues.data();
    out.x = hasB ? b : a;
    return true;
}

}  // namespace

double ApparentResistivity(const ForwardModel& fm, double a, double b, int frequency) {
    if (frequency < 0 || frequency >= fm.frequencyCount() || fm.lnRhoTable.size() != RhoTableSize)
        return MissingValue;
    Curve curve;
    if (!makeCurve(fm, a, b, frequency, curve)) return MissingValue;
    const double x = curve.x;
    if (std::isnan(x)) return MissingValue;
    const double* c = curve.c;
    const arofdouble& lnRho = fm.lnRhoTable;

    // The narrowest bracketing segment; a segment with an infinite end (the
    // zero response of free space on a log curve) has no width to interpolate in.
    int best = -1;
    double bestWidth = HUGE_VAL;
    for (int k = 1; k < RhoTableSize; ++k) {
        const double lo = std::min(c[k - 1], c[k]), hi = std::max(c[k - 1], c[k]);
        if (!(lo <= x && x <= hi)) continue;
        const double width = std::fabs(x - c[k]) + std::fabs(x - c[k - 1]);
        if (width < bestWidth) {
            bestWidth = width;
            best = k;
        }
    }
    if (best < 0) {
        // Exactly at an infinite curve point (a zero pair at free space).
        for (int k = 0; k < RhoTableSize; ++k)
            if (c[k] == x) return std::exp(lnRho[k]);
        // The end on x's side: beyond the conductive end (away from the rest
        // of the curve) gives the lowest resistivity, anything else the highest.
        const double c0 = c[0], cLast = c[RhoTableSize - 1];
        const double side = (x - c0) * (cLast - c0);
        if (side < 0.0) return std::exp(lnRho.front());
        if (side > 0.0 || std::fabs(x - cLast) < std::fabs(x - c0)) return std::exp(lnRho.back());
        return std::exp(lnRho.front());
    }
    const int k = best;
    double lnRa;
    if (lnRho[k - 1] == lnRho[k])
        lnRa = lnRho[k];
    else if (x - c[k] == c[k - 1] - c[k])
        lnRa = lnRho[k - 1];
    else
        lnRa = lnRho[k] + (lnRho[k - 1] - lnRho[k]) * (x - c[k]) / (c[k - 1] - c[k]);
    return std::exp(lnRa);
}

}  // namespace telvor
