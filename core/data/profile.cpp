/*
 * In-memory profile helpers: label sets chosen by component style, which is header[3] rounded;
 * access to a station's model values by quantity index; plotting ordinates from the periods; and
 * conversion between layer thicknesses and layer-top depths, which setModelValue keeps in step
 * after a thickness edit.
 */
#include "core/data/profile.hpp"

#include <cmath>

namespace telvor {

const ComponentLabels& labelsForStyle(int componentStyle) {
    // Fields in order: long names, symbols, symbol fonts, file labels.
    static const ComponentLabels reIm{{"Apparent resistivity", "re", "im"},
                                      {"ra", "re", "im"},
                                      {"symbol", "arial", "arial"},
                                      {"ra", "re", "im"}};
    static const ComponentLabels modPhase{{"Apparent resistivity", "module", "phase"},
                                          {"ra", "M", "f"},
                                          {"symbol", "arial", "symbol"},
                                          {"ra", "module", "phase"}};
    // Any style other than 1 gets the re/im set.
    return componentStyle == 1 ? modPhase : reIm;
}

const ComponentLabels& labelsBeforeLoad() {
    // Built once, on first use.
    static const ComponentLabels initial = [] {
        ComponentLabels l = labelsForStyle(0);
        l.fileLabels[0] = "ro_a";
        return l;
    }();
    return initial;
}

int ProfileData::componentStyle() const {
    if (header.size() < 4 || !std::isfinite(header[3])) return 0;
    // Rounded first: 0.9 gives style 1, while 2 gives style 0.
    return static_cast<int>(std::nearbyint(header[3])) == 1 ? 1 : 0;
}

double modelValue(const StationData& s, int quantity, int layer) {
    const arofdouble* list = quantity == 0   ? &s.params[0]
                             : quantity == 1 ? &s.params[1]
                             : quantity == 2 ? &s.thick
                                             : nullptr;
    if (!list || layer < 0 || static_cast<std::size_t>(layer) >= list->size()) return 0.0;
    return (*list)[layer];
}

void setModelValue(StationData& s, int quantity, int layer, double value) {
    arofdouble* list = quantity == 0   ? &s.params[0]
                       : quantity == 1 ? &s.params[1]
                       : quantity == 2 ? &s.thick
                                       : nullptr;
    if (!list || layer < 0 || static_cast<std::size_t>(layer) >= list->size()) return;
    (*list)[layer] = value;
    // A changed thickness moves the tops of all deeper layers.
    if (quantity == 2) DepthsFromThicknesses(s);
}

arofdouble pseudoDepthsOf(const arofdouble& periods) {
    arofdouble d(periods.size(), 0.2);
    if (periods.size() < 2) return d;
    const double span = periods.back() - periods.front();
    // Equal periods would divide by zero; they all plot at the top.
    if (!(span > 0.0)) return d;
    for (std::size_t i = 0; i < periods.size(); ++i)
        d[i] = 0.2 + 6.8 * (periods[i] - periods.front()) / span;
    return d;
}

void DepthsFromThicknesses(StationData& s) {
    const std::size_t n = s.params[0].size();
    s.depth.assign(n, s.z);
    for (std::size_t k = 1; k < n; ++k)
        s.depth[k] = s.depth[k - 1] + (k - 1 < s.thick.size() ? s.thick[k - 1] : 0.0);
}

void ThicknessesFromDepths(StationData& s) {
    const std::size_t n = s.depth.size();
    // One fewer thickness than depths; no depths give no thicknesses.
    s.thick.assign(n > 0 ? n - 1 : 0, 0.0);
    for (std::size_t k = 0; k + 1 < n; ++k) s.thick[k] = s.depth[k + 1] - s.depth[k];
}

}  // namespace telvor
