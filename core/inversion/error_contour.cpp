/*
 * Maps the model error over two values of one station's model. The station's own forward response
 * replaces its observed data, so the model fits exactly at the grid's centre. Each value gets an
 * axis of ContourSamples points around its current value. Every grid node sets both values on one
 * copy, recomputes the depths and the response, and records the misfit.
 */
#include "core/inversion/error_contour.hpp"

#include <algorithm>
#include <cmath>

#include "core/forward/station_forward.hpp"

namespace telvor {

namespace {

constexpr int Centre = ContourSamples / 2;
constexpr double LogSpan = 5.0;       // v/5 .. 5v
constexpr double LinearSpan = 0.1;    // of the absolute range, either side

bool hasElement(const StationData& s, int kind, int layer) {
    if (layer < 0) return false;
    // Kinds 0 and 1 need the kind present and the layer in range; kind 2 is a thickness. Any other
    // kind has no element.
    if (kind == 0 || kind == 1)
        return s.paramPresent[static_cast<std::size_t>(kind)] &&
               static_cast<std::size_t>(layer) < s.params[static_cast<std::size_t>(kind)].size();
    return kind == 2 && static_cast<std::size_t>(layer) < s.thick.size();
}

ContourAxis sampleAxis(int kind, int layer, double v, const EditSettings& scales) {
    ContourAxis a;
    a.kind = kind;
    a.layer = layer;
    // A zero, negative or non-finite value cannot be placed on a log axis, so it falls back to the
    // linear one even for a thickness.
    a.logarithmic = (kind == 2 || scales.isLogScale(kind)) && v > 0.0 && std::isfinite(v);
    a.samples.resize(ContourSamples);
    if (a.logarithmic) {
        // v 5^((j - 4) / 4): uniform in ln, exactly v in the middle.
        for (int j = 0; j < ContourSamples; ++j)
            a.samples[j] = v * std::pow(LogSpan, static_cast<double>(j - Centre) / Centre);
        for (int j = 0; j < ContourSamples; ++j) a.axis.push_back(std::log(a.samples[j]));
    } else {
        const complex range = scales.absoluteBounds(kind);
        const double d = LinearSpan * (range.im - range.re);
        // Spans a tenth of the absolute range on each side, cut at the range: range 1..81 with v
        // 10 gives 2..18, with 10 exactly in the middle. With v 3 the span is cut to 1..11, the
        // samples are spread evenly, and the middle is 6, not v.
        const double low = std::max(v - d, range.re), high = std::min(v + d, range.im);
        for (int j = 0; j < ContourSamples; ++j)
            a.samples[j] = j == Centre && low == v - d && high == v + d
                               ? v
                               : low + (high - low) * static_cast<double>(j) / (ContourSamples - 1);
        a.axis = a.samples;
    }
    return a;
}

}  // namespace

ErrorContour ErrorContourGrid(const ForwardModel& fm, const StationData& station, int kind1, int layer1, int kind2,
                              int layer2, const EditSettings& scales) {
    ErrorContour out;
    if (!hasElement(station, kind1, layer1) || !hasElement(station, kind2, layer2)) {
        out.reason = "The station has no such layer value";
        return out;
    }
    if (kind1 == kind2 && layer1 == layer2) {
        out.reason = "The two values are the same";
        return out;
    }
    StationData s = station;
    // The model's own response becomes the data, so the model fits exactly.
    ComputeStation(fm, s, false);
    for (int k = 0; k < DataKindCount; ++k)
        for (std::size_t row = 0; row < s.observed[k].size() && row < s.calculated[k].size(); ++row) {
            arofdouble& obs = s.observed[k][row];
            const arofdouble& calc = s.calculated[k][row];
            for (std::size_t f = 0; f < obs.size(); ++f)
                if (!isMissing(obs[f])) obs[f] = f < calc.size() ? calc[f] : MissingValue;
        }

    out.first = sampleAxis(kind1, layer1, modelValue(s, kind1, layer1), scales);
    out.second = sampleAxis(kind2, layer2, modelValue(s, kind2, layer2), scales);
    out.error.assign(ContourSamples, arofdouble(ContourSamples, 0.0));
    // error[j][k] pairs sample j of the first axis with sample k of the second. Both values are
    // set at every node, so reusing s does not carry one node's values into the next.
    for (int j = 0; j < ContourSamples; ++j)
        for (int k = 0; k < ContourSamples; ++k) {
            setModelValue(s, kind1, layer1, out.first.samples[j]);
            setModelValue(s, kind2, layer2, out.second.samples[k]);
            DepthsFromThicknesses(s);
            ComputeStation(fm, s, true);
            out.error[j][k] = s.misfit;
        }
    out.ok = true;
    return out;
}

ErrorContour ErrorContourGrid(ProfileData& profile, int station, int kind1, int layer1, int kind2, int layer2,
                              const EditSettings& scales) {
    if (station < 0 || static_cast<std::size_t>(station) >= profile.stations.size()) {
        ErrorContour out;
        out.reason = "No such station";
        return out;
    }
    return ErrorContourGrid(ensureForwardModel(profile), profile.stations[static_cast<std::size_t>(station)], kind1,
                            layer1, kind2, layer2, scales);
}

}  // namespace telvor
