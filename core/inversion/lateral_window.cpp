/*
 * Builds the 1.5D window around the current station and the extra parameters it needs: free
 * top-layer copies for each neighbour and one shift per component-1 data row. Writing a parameter
 * vector back into a window station's model then takes its own copies plus the current station's
 * shared deeper values.
 */
#include "core/inversion/lateral_window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace telvor {

namespace {

// Bounds of every shift parameter, on both sides.
constexpr double ShiftLimit = 5.0;

bool enabled(const Inversion15dOptions& o) { return o.enable; }

}  // namespace

std::vector<int> lateralWindow(int current, int stationCount, const Inversion15dOptions& o) {
    const int w = enabled(o) ? std::max(o.windowSize, 0) : 0;
    std::vector<int> window;
    // Bounds are clamped to the station range; with current 3, size 2 and 5 stations the window is
    // 1, 2, 4, then 3.
    for (int s = std::max(0, current - w); s <= std::min(stationCount - 1, current + w); ++s)
        if (s != current) window.push_back(s);
    window.push_back(current);
    return window;
}

double lateralFactor(int station, int current, double power) {
    // Example: station 5, current 3, power 1 gives 3; the current station always gets 1.
    const double f = std::pow(static_cast<double>(std::abs(station - current)) + 1.0, power);
    // A NaN (for example from a NaN power) falls back to no lateral weighting.
    return std::isnan(f) ? 1.0 : f;
}

bool isLateralTopLayer(const InversionParameter& p, const Inversion15dOptions& o) {
    if (p.kind == KindShift || p.layer >= o.layersNumber) return false;
    return p.kind != KindThickness || o.invertThicknesses;
}

void addLateralCopies(std::vector<InversionParameter>& params, const std::vector<int>& window, int current,
                      const Inversion15dOptions& o) {
    // Counted before appending, so the copies made here are never copied again.
    const std::size_t own = params.size();
    for (int s : window) {
        if (s == current) continue;
        for (std::size_t p = 0; p < own; ++p) {
            // Only the current station's own top-layer values are copied; deeper ones stay shared.
            if (params[p].station != current || !isLateralTopLayer(params[p], o)) continue;
            InversionParameter copy = params[p];
            copy.station = s;
            copy.isolatedBefore = copy.isolatedAfter = true;
            params.push_back(copy);
        }
    }
}

void addShiftParameters(std::vector<InversionParameter>& params, std::vector<InversionDatum>& data,
                        const std::vector<int>& window) {
    for (int s : window) {
        // One shift per data row of the station, made at the row's first
        // component-1 record.
        std::vector<std::pair<int, int>> rows;  // (row, parameter)
        // The row list starts empty for each station, so rows of different stations never share a
        // shift.
        for (InversionDatum& d : data) {
            if (d.station != s || d.kind != 1) continue;
            auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == d.row; });
            if (it == rows.end()) {
                InversionParameter shift;
                shift.kind = KindShift;
                shift.layer = -1;
                shift.station = s;
                shift.value = 0.0;
                shift.low = -ShiftLimit;
                shift.high = ShiftLimit;
                shift.isolatedBefore = shift.isolatedAfter = true;
                params.push_back(shift);
                // The index of the parameter just appended, stored for the datum and any later
                // record of the same row.
                rows.emplace_back(d.row, static_cast<int>(params.size()) - 1);
                it = rows.end() - 1;
            }
            d.shiftParam = it->second;
        }
    }
}

bool dependsOnModelValue(const InversionParameter& p, int dataStation, int current, const Inversion15dOptions& o) {
    if (p.kind == KindShift) return false;
    if (p.station == dataStation) return true;
    return p.station == current && p.layer >= o.layersNumber;
}

void writeWindowModel(const std::vector<InversionParameter>& params, int station, int current,
                      const Inversion15dOptions& o, StationData& model) {
    for (const InversionParameter& p : params) {
        // Skips shifts (layer -1) and any kind that is not a model value or thickness.
        if (p.kind < 0 || p.kind > KindThickness || p.layer < 0) continue;
        if (!dependsOnModelValue(p, station, current, o)) continue;
        arofdouble& list = p.kind == KindThickness ? model.thick : model.params[static_cast<std::size_t>(p.kind)];
        // Layers the station's model lacks are left out.
        if (static_cast<std::size_t>(p.layer) < list.size()) list[static_cast<std::size_t>(p.layer)] = p.value;
    }
    // Depths are recomputed after thicknesses change so they stay consistent.
    DepthsFromThicknesses(model);
}

}  // namespace telvor
