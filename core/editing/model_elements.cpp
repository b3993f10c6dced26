/*
 * Gives uniform access to a station's four element quantities, each stored as four parallel lists
 * (values, bounds, limits, fixed), and keeps those lists the same length. pick chooses the
 * thickness or depth member for those quantity numbers and otherwise indexes the parameter array,
 * and every accessor pair goes through it for const and non-const stations alike. The resizing,
 * inserting and erasing functions change a quantity's attribute lists together with its values, so
 * an index valid in the values is valid in its attributes.
 */
#include "core/editing/model_elements.hpp"

#include <algorithm>

namespace telvor {

namespace {

// S is deduced as StationData or const StationData, so one body serves both accessor flavours. Any
// other quantity is clamped into the parameter range: -1 reads parameter 0 and a too-large number
// the last parameter.
template <class S>
auto& pick(S& s, int quantity, auto member, auto thickMember, auto depthMember) {
    if (quantity == QuantityThickness) return s.*thickMember;
    if (quantity == QuantityDepth) return s.*depthMember;
    return (s.*member)[static_cast<std::size_t>(std::clamp(quantity, 0, ParamKindCount - 1))];
}

}  // namespace

arofdouble& valuesOf(StationData& s, int q) {
    return pick(s, q, &StationData::params, &StationData::thick, &StationData::depth);
}
const arofdouble& valuesOf(const StationData& s, int q) {
    return pick(s, q, &StationData::params, &StationData::thick, &StationData::depth);
}
arofcomplex& boundsOf(StationData& s, int q) {
    return pick(s, q, &StationData::bounds, &StationData::thickBounds, &StationData::depthBounds);
}
const arofcomplex& boundsOf(const StationData& s, int q) {
    return pick(s, q, &StationData::bounds, &StationData::thickBounds, &StationData::depthBounds);
}
arofcomplex& limitsOf(StationData& s, int q) {
    return pick(s, q, &StationData::limits, &StationData::thickLimits, &StationData::depthLimits);
}
const arofcomplex& limitsOf(const StationData& s, int q) {
    return pick(s, q, &StationData::limits, &StationData::thickLimits, &StationData::depthLimits);
}
arofbool& fixedOf(StationData& s, int q) {
    return pick(s, q, &StationData::fixed, &StationData::thickFixed, &StationData::depthFixed);
}
const arofbool& fixedOf(const StationData& s, int q) {
    return pick(s, q, &StationData::fixed, &StationData::thickFixed, &StationData::depthFixed);
}

// The validity check comes first because valuesOf would quietly map an invalid quantity onto a
// parameter list.
bool hasElement(const StationData& s, int quantity, int index) {
    return isValidQuantity(quantity) && index >= 0 &&
           static_cast<std::size_t>(index) < valuesOf(s, quantity).size();
}

void SetLayerCount(StationData& s, int n) {
    // A negative count acts as 0; n = 3 gives three entries per layer list and two per thickness
    // list, and n = 0 leaves the thickness lists empty instead of underflowing.
    const std::size_t layers = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t thicks = layers > 0 ? layers - 1 : 0;
    for (int q = 0; q < QuantityCount; ++q) {
        const std::size_t len = q == QuantityThickness ? thicks : layers;
        valuesOf(s, q).resize(len, 0.0);
        boundsOf(s, q).resize(len);
        limitsOf(s, q).resize(len);
        fixedOf(s, q).resize(len, false);
    }
    // The first depth is the model top, so it follows z.
    if (!s.depth.empty()) s.depth[0] = s.z;
}

void normalizeAttributes(StationData& s) {
    // The layer count comes from the first parameter; the second parameter and the thicknesses are
    // padded or cut to it, and depths are rebuilt only when their count disagrees.
    const std::size_t layers = s.params[0].size();
    s.params[1].resize(layers, 0.0);
    s.thick.resize(layers > 0 ? layers - 1 : 0, 0.0);
    if (s.depth.size() != layers) DepthsFromThicknesses(s);
    for (int q = 0; q < QuantityCount; ++q) {
        const std::size_t len = valuesOf(s, q).size();
        boundsOf(s, q).resize(len);
        limitsOf(s, q).resize(len);
        fixedOf(s, q).resize(len, false);
    }
}

void insertElement(StationData& s, int q, int index, double value) {
    auto at = [index](auto& list) {
        // Each list gets its own position clamped to [0, size]: index -5 inserts at the front, an
        // index past the end appends.
        return list.begin() + std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(list.size()));
    };
    arofdouble& v = valuesOf(s, q);
    v.insert(at(v), value);
    arofcomplex& b = boundsOf(s, q);
    b.insert(at(b), complex{});
    arofcomplex& l = limitsOf(s, q);
    l.insert(at(l), complex{});
    arofbool& f = fixedOf(s, q);
    f.insert(at(f), false);
}

void eraseElement(StationData& s, int q, int index) {
    auto erase = [index](auto& list) {
        if (index >= 0 && static_cast<std::size_t>(index) < list.size()) list.erase(list.begin() + index);
    };
    erase(valuesOf(s, q));
    erase(boundsOf(s, q));
    erase(limitsOf(s, q));
    erase(fixedOf(s, q));
}

void clearAttributes(StationData& s, int q, int index) {
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (i < boundsOf(s, q).size()) boundsOf(s, q)[i] = {};
    if (i < limitsOf(s, q).size()) limitsOf(s, q)[i] = {};
    if (i < fixedOf(s, q).size()) fixedOf(s, q)[i] = false;
}

bool responseIsStale(const StationData& s) {
    // Only parameters and thicknesses are compared, so a change limited to depths or attributes
    // does not count.
    return s.params != s.lastParams || s.thick != s.lastThick;
}

}  // namespace telvor
