/*
 * Drives a session through 4000 random operations from a fixed seed: value edits, model commands,
 * table operations, typed values, station selection, summaries and undos. After each step, every
 * station must pass modelHangsTogether, and the current layer must lie inside the current
 * station's layers. The fixed seed makes a failing step repeatable, and the step number is printed
 * with any failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/editing/model_elements.hpp"
#include "core/session/session.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredProfile;

namespace {

// Whatever the user does, every station's model stays one that hangs together.
::testing::AssertionResult modelHangsTogether(const StationData& s) {
    // n comes from the resistivity list. The rules are: at least two layers; n permittivities, n −
    // 1 thicknesses and n depths; per-quantity attribute lists as long as the values; depth[0]
    // equal to z; positive thicknesses; depths that add up; and finite parameters.
    const std::size_t n = s.params[0].size();
    if (n < 2) return ::testing::AssertionFailure() << "fewer than two layers";
    if (s.params[1].size() != n || s.thick.size() != n - 1 || s.depth.size() != n)
        return ::testing::AssertionFailure() << "value lists of different lengths";
    for (int q = 0; q < QuantityCount; ++q) {
        const std::size_t len = valuesOf(s, q).size();
        if (boundsOf(s, q).size() != len || limitsOf(s, q).size() != len || fixedOf(s, q).size() != len)
            return ::testing::AssertionFailure() << "attributes of quantity " << q << " out of step";
    }
    if (s.depth[0] != s.z) return ::testing::AssertionFailure() << "depth[0] is not z";
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Written as !(> 0) so that a NaN thickness also fails.
        if (!(s.thick[k] > 0.0)) return ::testing::AssertionFailure() << "thickness " << k << " not positive";
        // The tolerance grows with depth: at a depth of 1000, about 1e-6 is allowed.
        if (std::fabs(s.depth[k + 1] - s.depth[k] - s.thick[k]) > 1e-9 * (1.0 + s.depth[k + 1]))
            return ::testing::AssertionFailure() << "depth " << k + 1 << " does not follow the thicknesses";
    }
    for (int k = 0; k < ParamKindCount; ++k)
        for (double v : s.params[k])
            if (!std::isfinite(v)) return ::testing::AssertionFailure() << "parameter not finite";
    return ::testing::AssertionSuccess();
}

TEST(SessionInvariants, RandomOperationsKeepEveryModelWhole) {
    Session session;
    // No station computer is set, so only the shape of each model is at stake.
    session.setStationComputer({});
    session.replaceProfile(layeredProfile(4, 5));
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 4000; ++step) {
        const int cur = session.currentStation();
        const StationData& s = session.profile().stations[cur];
        const int n = s.layerCount();
        // pick includes n, so the layer index is sometimes out of range and the edit paths must
        // cope with it.
        const int layer = pick(0, n);  // sometimes one past the end
        // The factor lies between e^-3 and e^3, about 0.05 to 20.
        const double factor = std::exp(std::uniform_real_distribution<double>(-3, 3)(rng));
        // Cases 0 to 6 are operations, and the other five of the twelve picks fall to Undo, so
        // about five steps in twelve undo.
        switch (pick(0, 11)) {
            case 0:
            case 1: {
                const int q = pick(0, QuantityCount - 1);
                arofdouble v = valuesOf(s, q);
                if (static_cast<std::size_t>(layer) < v.size()) v[layer] *= factor;
                // Quantities 0 and 1 are parameters, 2 is thickness and any higher quantity is
                // depth. Geometry edits pass parameter index 0.
                const EditMode mode = q < 2 ? EditMode::WChangeParam
                                      : q == 2 ? EditMode::WChangeThickness
                                               : EditMode::WChangeDepth;
                const auto source = static_cast<ChangeSource>(pick(0, 2));
                // When the layer is out of range, the unchanged list is passed along with the
                // out-of-range index.
                session.ApplyLayerChange(cur, q < 2 ? q : 0, mode, v, layer, source);
                break;
            }
            case 2:
                session.setCurrentLayer(pick(0, 1), layer);
                session.ModelCommand(static_cast<ModelCommandKind>(pick(0, 4)), pick(0, 3) == 0);
                break;
            case 3: {
                const TableTarget t{static_cast<TableTargetKind>(pick(0, 2)), pick(0, 3), layer};
                session.RunTableOperation(t, static_cast<TableOperation>(pick(0, 4)), pick(0, 3) == 0,
                                          {factor, factor * 10});
                break;
            }
            case 4:
                session.TypeTableValue(pick(0, 3), layer, std::to_string(factor * 5), pick(0, 5));
                break;
            // -1 and 4 lie outside the four stations 0..3.
            case 5: session.SelectStation(pick(-1, 4)); break;
            case 6: {
                // s is the station that was current before this step.
                const LayerSummary r = Summarize(s, pick(0, 1), pick(0, 100), session.settings());
                session.ApplySummary(r);
                break;
            }
            default: session.Undo(); break;
        }
        // Every station is checked, not only the current one, since commands and undo can change
        // others.
        for (const StationData& st : session.profile().stations) ASSERT_TRUE(modelHangsTogether(st)) << step;
        ASSERT_GE(session.currentLayer(), 0);
        ASSERT_LT(session.currentLayer(), session.profile().stations[session.currentStation()].layerCount());
    }
}

}  // namespace
