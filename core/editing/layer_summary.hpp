#pragma once
// Layer summarization: turns a model of many smoothly drifting layers into a
// blocky one by edge-preserving smoothing of one parameter, cutting where the
// smoothed values jump and averaging each group.

#include <array>

#include "core/data/profile.hpp"
#include "core/editing/edit_settings.hpp"

namespace telvor {

struct LayerSummary {
    std::array<arofdouble, ParamKindCount> params;  // one value per group
    arofdouble thick;                               // one fewer than groups
    arofint groupOf;                                // group of every layer of the model
    bool success = false;                           // at least two groups
    int groupCount() const { return static_cast<int>(params[0].size()); }
};

inline constexpr int SummarySweeps = 201;
inline constexpr double SummaryMaxLevel = 100.0;

// The steps, exposed so each can be checked on its own.
// ln of the parameter for a logarithmic one, the parameter itself otherwise.
arofdouble summaryWorkingValues(const StationData& s, int row, const EditSettings& settings);
// How far apart values may be to still pull each other: from the jumps
// between neighbours and the level (0..100). Needs at least two jumps.
double summaryJumpScale(const arofdouble& v, double level);
// Edge-preserving smoothing: `sweeps` Jacobi sweeps in which a neighbour's
// pull falls with the square of its distance. Scale 0 leaves v as it is.
arofdouble smoothWorkingValues(arofdouble v, double scale, int sweeps = SummarySweeps);
// The jump that separates groups: level % of half the largest decrease (of
// the largest increase when no value decreases).
double summaryThreshold(const arofdouble& v, double level);
// The group of every layer, groups numbered from 0 down the model.
arofint groupLayers(const StationData& s, const arofdouble& v, double threshold);

// Summarizes the model of `s` by parameter `row` at `level` (0..100). A
// model of 12 layers or more (a smooth many-layer model) has its neighbouring
// groups merged further, the closest pair first, while their mean working
// values differ by less than half the largest such difference, and a single
// layer between two groups with its value between theirs joins one of them
// (the one nearer in conductivity for resistivity on a log scale). Fails
// (success false) for models of fewer than three layers, where the jump
// scale is undefined, and for working values that are not finite.
LayerSummary Summarize(const StationData& s, int row, double level, const EditSettings& settings);

// Replaces the station's model by the summary's groups; every lock, bound
// and limit goes. Nothing happens for a summary that did not succeed.
bool ApplySummary(StationData& s, const LayerSummary& summary);

}  // namespace telvor
