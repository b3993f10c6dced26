#pragma once
// The profile in memory: stations with their observations and 1D models.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/util/types.hpp"

namespace telvor {

struct ForwardModel;

// Data kinds: 0 apparent resistivity, 1 and 2 the two field components.
inline constexpr int DataKindCount = 3;
// Layer parameters: 0 resistivity, 1 relative permittivity.
inline constexpr int ParamKindCount = 2;

// How a model value was changed.
enum class EditMode { WNone, WChangeParam, WChangeThickness, WChangeDepth, WUser1, WUser2, WUser3 };

using TChangeLayerParameterEvent = std::function<void(int StationIndex, int FieldIndex,
                                                      EditMode editedMode, int LayerIndex,
                                                      arofdouble& NewValues)>;
using TChangeStationEvent = std::function<void(int Station)>;

struct StationData {
    arofdouble extra;  // numbers after x and elevation on the coordinate line
    std::string name;
    double x = 0.0;
    double z = 0.0;  // model top: depth below the highest station after set-up

    std::array<arofdouble, ParamKindCount> params;  // one value per layer
    arofdouble thick;                               // one fewer than layers
    arofdouble depth;                               // top of each layer, depth[0] = z

    // Model at the last response computation; a difference means a stale response.
    std::array<arofdouble, ParamKindCount> lastParams;
    arofdouble lastThick;

    std::array<arofcomplex, ParamKindCount> bounds;
    arofcomplex thickBounds, depthBounds;
    std::array<arofbool, ParamKindCount> fixed;
    arofbool thickFixed, depthFixed;
    std::array<arofcomplex, ParamKindCount> limits;
    arofcomplex thickLimits, depthLimits;

    double misfit = 0.0;  // model error, percent

    // Row markers for two-axis data; empty for data from files.
    arofint rowMarkers, rowMarkers2;

    arofdouble pseudoDepth;  // plotting ordinate per frequency
    std::array<ararofdouble, DataKindCount> observed;
    std::array<ararofdouble, DataKindCount> calculated;
    std::array<ararofdouble, DataKindCount> weights;
    std::array<bool, DataKindCount> dataPresent{};
    std::array<bool, ParamKindCount> paramPresent{};

    int layerCount() const { return static_cast<int>(params[0].size()); }
};

// Captions and file labels that follow the component style.
struct ComponentLabels {
    std::array<std::string, DataKindCount> longNames;
    std::array<std::string, DataKindCount> symbols;
    std::array<std::string, DataKindCount> symbolFonts;
    std::array<std::string, DataKindCount> fileLabels;
};

// Label set of a component style (0 re/im, 1 module/phase).
const ComponentLabels& labelsForStyle(int componentStyle);
// The set in use before any file is loaded.
const ComponentLabels& labelsBeforeLoad();

struct ProfileData {
    arofdouble header{0.0, 0.0, 0.0, 0.0};  // height, spacing 1, spacing 2, component style
    ararofdouble freqParams{arofdouble{}, arofdouble{}};  // receiver factors per frequency
    std::string fileName;
    std::string comment;  // kept with the profile, unused
    arofdouble periods;   // sqrt(1/f), ascending after set-up
    arofdouble altAxis;
    arofdouble freqZeros;
    bool changed = false;
    double reliefTop = 0.0;
    double reliefRange = 0.0;
    double minZ = 0.0, maxZ = 0.0;
    std::array<bool, DataKindCount> dataPresent{};
    std::array<bool, ParamKindCount> paramPresent{};
    std::vector<StationData> stations;

    // Set by the readers: the forward model must be set up again before use.
    bool forwardSetupNeeded = true;
    // The forward model built for this profile's set-up; immutable, shared by copies.
    std::shared_ptr<const ForwardModel> forward;

    int componentStyle() const;
    int frequencyCount() const { return static_cast<int>(periods.size()); }
    const ComponentLabels& labels() const { return labelsForStyle(componentStyle()); }
};

// Model accessor by (quantity, layer): 0 and 1 the parameters, 2 thickness.
// Other quantities and layers out of range read as 0 and are ignored when set.
double modelValue(const StationData& s, int quantity, int layer);
void setModelValue(StationData& s, int quantity, int layer, double value);

// Plotting ordinate of every frequency from the periods.
arofdouble pseudoDepthsOf(const arofdouble& periods);

// Model geometry shared by readers and editing.
void DepthsFromThicknesses(StationData& s);
void ThicknessesFromDepths(StationData& s);

}  // namespace telvor
