#include "core/editing/layer_summary.hpp"

#include <algorithm>
#include <cmath>

#include "core/editing/model_elements.hpp"

namespace telvor {

namespace {

constexpr double Epsilon = 1e-8;

// Depth of a layer's top below the model top.
double topOf(const StationData& s, int layer) { return s.depth[layer] - s.z; }

// |ln| of each layer's share of depth: how much of the log-depth axis the
// layer spans. The half-space has none.
arofdouble layerWeights(const StationData& s) {
    const int n = s.layerCount();
    arofdouble w(static_cast<std::size_t>(std::max(n - 1, 0)));
    if (n < 2) return w;
    w[0] = std::fabs(std::log(topOf(s, 1)));
    for (int i = 1; i + 1 < n; ++i) w[i] = std::fabs(std::log(topOf(s, i + 1) / topOf(s, i)));
    return w;
}

enum class Decision { Join, Open, Undecided };

// The split index of an undecided run l..B: layers before it stay with the
// group above the run, the others start the next group. The cut goes where
// the values jump most, counting the jumps into and out of the run; a run on
// a flat stretch is not cut.
int runSplit(const StationData& s, const arofdouble& v, int l, int b) {
    double largest = 0.0;
    int at = -1;
    for (int m = l - 1; m <= b; ++m) {
        const double jump = std::fabs(v[m] - v[m + 1]);
        if (jump > largest) largest = jump, at = m;
    }
    if (at < 0) return b + 1;
    if (2.0 * largest >= std::fabs(v[l] - v[b])) return at + 1;
    // A gradual change: cut where the run's log-depth middle lies.
    const double middle = std::sqrt(topOf(s, l) * topOf(s, b + 1));
    int closest = l;
    for (int m = l + 1; m <= b; ++m)
        if (std::fabs(topOf(s, m) - middle) < std::fabs(topOf(s, closest) - middle)) closest = m;
    return closest + 1;
}

// Models of this many layers or more are taken as smooth many-layer models
// (the "Occam" style's grid): their groups are merged further.
constexpr int SmoothModelLayers = 12;
// Neighbouring groups whose mean working values differ by less than this
// fraction of the largest such difference are merged, closest pair first.
constexpr double MergeFraction = 0.5;

// Merges neighbouring groups of a smooth model: a gradient the grouping cut
// into steps, and the transition layers between two blocks, join a
// neighbouring block, until every remaining contrast is a sizeable share of
// the largest and no single layer between two groups, its value between
// theirs, stands alone. The group closest to a neighbour goes first; with a neighbour
// on either side it joins the one nearer in conductivity (resistivity on the
// log scale), which keeps a thin conductor's conductance where it is.
void mergeGroups(arofint& group, const arofdouble& v, bool conductivity) {
    const int n = static_cast<int>(v.size());
    for (;;) {
        const int groups = group.back() + 1;
        if (groups < 3) return;
        arofdouble mean(static_cast<std::size_t>(groups), 0.0);
        arofint count(static_cast<std::size_t>(groups), 0);
        for (int i = 0; i < n; ++i) {
            mean[group[i]] += v[i];
            ++count[group[i]];
        }
        for (int g = 0; g < groups; ++g) mean[g] /= count[g];
        double largest = 0.0, smallest = 0.0;
        int at = -1;
        for (int g = 0; g + 1 < groups; ++g) {
            const double d = std::fabs(mean[g] - mean[g + 1]);
            largest = std::max(largest, d);
            if (at < 0 || d < smallest) smallest = d, at = g;
        }
        auto between = [&](int g) { return (mean[g] - mean[g - 1]) * (mean[g + 1] - mean[g]) > 0.0; };
        // A single layer between two groups, its value between theirs, is a
        // step of a gradient: it always joins one of them.
        int single = -1;
        for (int g = 1; g + 1 < groups && single < 0; ++g)
            if (count[g] == 1 && between(g)) single = g;
        if (single < 0 && !(smallest < MergeFraction * largest)) return;
        // The pair (at, at + 1): the group of the two that lies between two
        // others moves; of a pair at the top or the bottom the outer one.
        auto distance = [&](int a, int b) {
            return conductivity ? std::fabs(std::exp(-mean[a]) - std::exp(-mean[b])) : std::fabs(mean[a] - mean[b]);
        };
        int from = at, into = at + 1;  // merge group `from` into `into`
        if (at > 0 && at + 2 < groups) {
            // Both have a further neighbour: the one whose mean lies between
            // its neighbours' is the transition and moves; else the thinner.
            const bool a = between(at), b = between(at + 1);
            if (a != b ? b : count[at + 1] < count[at]) from = at + 1, into = at;
        } else if (at > 0) {
            from = at + 1, into = at;  // the pair at the bottom: the lower one joins
        }
        if (single >= 0) from = single;
        // A group between two others joins the neighbour nearer in
        // conductivity.
        if (from > 0 && from + 1 < groups) into = distance(from, from - 1) <= distance(from, from + 1) ? from - 1 : from + 1;
        for (int& g : group) {
            if (g == from) g = into;
        }
        // Renumber 0.. down the model.
        int next = -1, last = -1;
        for (int& g : group) {
            if (g != last) ++next, last = g;
            g = next;
        }
    }
}

}  // namespace

arofdouble summaryWorkingValues(const StationData& s, int row, const EditSettings& settings) {
    arofdouble v = s.params[row];
    if (settings.isLogScale(row))
        for (double& x : v) x = std::log(x);
    return v;
}

double summaryJumpScale(const arofdouble& v, double level) {
    if (v.size() < 3) return 0.0;
    arofdouble jumps(v.size() - 1);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) jumps[i] = std::fabs(v[i] - v[i + 1]);
    std::sort(jumps.begin(), jumps.end());
    const double c = jumps[jumps.size() - 2] / 500.0;
    const auto above = std::upper_bound(jumps.begin(), jumps.end(), c);
    const double d = above == jumps.end() ? 1e19 : *above;
    return d * level / 100.0;
}

arofdouble smoothWorkingValues(arofdouble v, double scale, int sweeps) {
    // With no scale a value holds on to itself infinitely hard.
    if (!(scale > 0.0) || v.size() < 2) return v;
    const double a = 1.0 / ((scale + Epsilon) * (scale + Epsilon));
    arofdouble next(v.size());
    const std::size_t n = v.size();
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        for (std::size_t i = 0; i < n; ++i) {
            double num = a * v[i];
            double den = a;
            auto pull = [&](std::size_t j) {
                const double dist = std::fabs(v[i] - v[j]) + Epsilon;
                const double b = 1.0 / (dist * dist);
                num += b * v[j];
                den += b;
            };
            if (i > 0) pull(i - 1);
            if (i + 1 < n) pull(i + 1);
            next[i] = num / den;
        }
        v.swap(next);
    }
    return v;
}

double summaryThreshold(const arofdouble& v, double level) {
    double p = 0.0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) p = std::max(p, v[i] - v[i + 1]);
    // A model that never decreases (a smooth model rising with depth) would
    // get no threshold and so no summary: its largest rise stands in.
    if (!(p > 0.0))
        for (std::size_t i = 0; i + 1 < v.size(); ++i) p = std::max(p, v[i + 1] - v[i]);
    return level * (p / 2.0) / 100.0;
}

arofint groupLayers(const StationData& s, const arofdouble& v, double w) {
    const int n = static_cast<int>(v.size());
    arofint group(static_cast<std::size_t>(n), 0);
    if (n < 2) return group;
    const arofdouble weight = layerWeights(s);
    double meanWeight = 0.0;
    for (double x : weight) meanWeight += x;
    meanWeight /= n;

    std::vector<Decision> decision(static_cast<std::size_t>(n), Decision::Open);
    double reference = v[0];
    for (int i = 1; i + 1 < n; ++i) {
        const double above = std::fabs(v[i] - v[i - 1]);
        const double below = std::fabs(v[i + 1] - v[i]);
        if (above < w) {
            decision[i] = Decision::Join;
        } else if (above > w && below < w) {
            decision[i] = Decision::Open;
        } else if (std::fabs(v[i] - reference) > 3.0 * w && weight[i] > meanWeight) {
            decision[i] = Decision::Open;
        } else {
            decision[i] = Decision::Undecided;
            continue;
        }
        reference = v[i];
    }
    decision[n - 1] = std::fabs(v[n - 1] - v[n - 2]) > w ? Decision::Open : Decision::Join;

    // Numbers follow the layer above, so groups stay contiguous whatever an
    // undecided run resolves to.
    for (int i = 1; i < n;) {
        if (decision[i] != Decision::Undecided) {
            group[i] = group[i - 1] + (decision[i] == Decision::Open ? 1 : 0);
            ++i;
            continue;
        }
        const int l = i;
        int b = l;
        while (b + 1 < n && decision[b + 1] == Decision::Undecided) ++b;
        const int split = runSplit(s, v, l, b);
        for (int m = l; m <= b; ++m) group[m] = group[l - 1] + (m < split ? 0 : 1);
        i = b + 1;
    }
    return group;
}

LayerSummary Summarize(const StationData& s, int row, double level, const EditSettings& settings) {
    LayerSummary out;
    const int n = s.layerCount();
    if (n < 3 || row < 0 || row >= ParamKindCount || s.params[1].size() != static_cast<std::size_t>(n) ||
        s.thick.size() + 1 != static_cast<std::size_t>(n) || s.depth.size() != static_cast<std::size_t>(n))
        return out;
    arofdouble v = summaryWorkingValues(s, row, settings);
    if (!std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); })) return out;
    const arofdouble working = v;
    const double scale = summaryJumpScale(v, level);
    v = smoothWorkingValues(std::move(v), scale);
    out.groupOf = groupLayers(s, v, summaryThreshold(v, level));
    if (n >= SmoothModelLayers && level > 0.0) mergeGroups(out.groupOf, working, row == 0 && settings.isLogScale(row));

    const int groups = out.groupOf.back() + 1;
    for (int k = 0; k < ParamKindCount; ++k) {
        const bool logScale = settings.isLogScale(k);
        arofdouble sum(static_cast<std::size_t>(groups), 0.0);
        arofint count(static_cast<std::size_t>(groups), 0);
        for (int i = 0; i < n; ++i) {
            const double x = s.params[k][i];
            sum[out.groupOf[i]] += logScale ? std::log(x) : x;
            ++count[out.groupOf[i]];
        }
        out.params[k].resize(static_cast<std::size_t>(groups));
        for (int g = 0; g < groups; ++g) {
            const double mean = sum[g] / count[g];
            out.params[k][g] = logScale ? std::exp(mean) : mean;
        }
    }
    out.thick.assign(static_cast<std::size_t>(groups), 0.0);
    for (int i = 0; i + 1 < n; ++i) out.thick[out.groupOf[i]] += s.thick[i];
    out.thick.pop_back();  // the last group is the half-space
    out.success = !out.thick.empty();
    return out;
}

bool ApplySummary(StationData& s, const LayerSummary& summary) {
    if (!summary.success) return false;
    const int groups = summary.groupCount();
    SetLayerCount(s, groups);
    s.params = summary.params;
    s.thick = summary.thick;
    for (int q = 0; q < QuantityCount; ++q) {
        const std::size_t len = valuesOf(s, q).size();
        boundsOf(s, q).assign(len, complex{});
        limitsOf(s, q).assign(len, complex{});
        fixedOf(s, q).assign(len, false);
    }
    DepthsFromThicknesses(s);
    return true;
}

}  // namespace telvor
