#pragma once
// The 1.5D window of a station's inversion: the neighbouring stations whose
// data join the system, the copies of the current station's top-layer values
// that each neighbour fits freely, the lateral weights of their data, and the
// shift parameters of component 1. Below the lateral layer count the
// neighbours share the current station's values, so their data constrain the
// deeper part of its model.

#include <vector>

#include "core/inversion/inversion_system.hpp"

namespace telvor {

// The window of `current` among `stationCount` stations: the neighbours within
// the window size on either side in ascending order, then `current` itself.
// With the option off (or a size of 0) only `current`.
std::vector<int> lateralWindow(int current, int stationCount, const Inversion15dOptions& options);

// (|station - current| + 1)^power; a station's point weights are divided by it.
double lateralFactor(int station, int current, double power);

// True when the parameter belongs to the top layers a neighbour fits freely:
// layer index below the layer count, thicknesses only when they are inverted
// laterally.
bool isLateralTopLayer(const InversionParameter& p, const Inversion15dOptions& options);

// Appends, for every window station other than `current` in window order, a
// copy of each of the current station's own parameters in its top layers
// (same kind, layer, value and limits, isolated on both sides).
void addLateralCopies(std::vector<InversionParameter>& params, const std::vector<int>& window, int current,
                      const Inversion15dOptions& options);

// Appends one shift parameter (value 0, limits -5 .. 5, isolated) for every
// window station and data row that has component-1 records, and points each
// such record at it.
void addShiftParameters(std::vector<InversionParameter>& params, std::vector<InversionDatum>& data,
                        const std::vector<int>& window);

// Whether the data of `dataStation` depend on parameter `p` through the
// model: its own values, and for a neighbour also the current station's
// values of layers at or below the lateral layer count (whose derivative the
// neighbour's own layer of the same kind and index stands in for). Shifts are
// not model values.
bool dependsOnModelValue(const InversionParameter& p, int dataStation, int current,
                         const Inversion15dOptions& options);

// Writes into the model of window station `station` the parameters it is
// computed from: its own copies (for the current station all its own
// values) and, for a neighbour, the current station's values it depends on
// where the neighbour has that layer. Depths follow.
void writeWindowModel(const std::vector<InversionParameter>& params, int station, int current,
                      const Inversion15dOptions& options, StationData& model);

}  // namespace telvor
