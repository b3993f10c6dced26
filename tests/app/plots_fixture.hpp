#pragma once
// A small profile for the chart, table and summarization tests: stations of
// four layers with one resistivity curve and one field-component curve, a
// session that counts recomputes instead of running the forward model, and
// a settings file of the test's own.

#include <QApplication>

#include <memory>

#include "app_test_support.hpp"
#include "core/editing/model_elements.hpp"
#include "core/session/session.hpp"
#include "settings/settings_file.hpp"
#include "support/temp_dir.hpp"

namespace telvor::test {

inline StationData plotStation(const std::string& name, double x, int curves = 1) {
    StationData s;
    s.name = name;
    s.x = x;
    SetLayerCount(s, 4);
    s.params[0] = {100.0, 10.0, 1000.0, 50.0};
    s.params[1] = {5.0, 10.0, 15.0, 20.0};
    s.thick = {1.0, 2.0, 4.0};
    DepthsFromThicknesses(s);
    s.paramPresent = {true, true};
    const int n = 8;
    for (int kind = 0; kind < 2; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        const int rows = kind == 0 ? curves : 1;
        s.observed[k].assign(static_cast<std::size_t>(rows), arofdouble(n));
        s.calculated[k].assign(static_cast<std::size_t>(rows), arofdouble(n));
        s.weights[k].assign(static_cast<std::size_t>(rows), arofdouble(n, 1.0));
        for (int c = 0; c < rows; ++c)
            for (int j = 0; j < n; ++j) {
                const double v = kind == 0 ? 50.0 + 10.0 * j + c : 0.1 * (j + 1);
                s.observed[k][static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = v;
                s.calculated[k][static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = v * 1.1;
            }
        s.dataPresent[k] = true;
    }
    s.pseudoDepth = arofdouble(n);
    for (int j = 0; j < n; ++j) s.pseudoDepth[static_cast<std::size_t>(j)] = 0.5 * (j + 1);
    s.lastParams = s.params;
    s.lastThick = s.thick;
    return s;
}

inline ProfileData plotProfile(int stations = 5, int curves = 1) {
    ProfileData p;
    for (int j = 0; j < 8; ++j) p.periods.push_back(0.01 * std::pow(1.6, j));
    p.dataPresent = {true, true, false};
    p.paramPresent = {true, true};
    for (int i = 0; i < stations; ++i) p.stations.push_back(plotStation("S" + std::to_string(i + 1), 10.0 * i, curves));
    return p;
}

// A session over the small profile; `recomputes` counts forward runs.
struct PlotFixture {
    PlotFixture(int stations = 5, int curves = 1) {
        application();
        qputenv(SettingsPathVariable, QByteArray::fromStdString(dir.file("telvor1d.in")));
        session.setStationComputer([this](ProfileData&, int) { ++recomputes; });
        session.replaceProfile(plotProfile(stations, curves));
    }
    ~PlotFixture() { qunsetenv(SettingsPathVariable); }
    StationData& station(int i) { return session.profile().stations[static_cast<std::size_t>(i)]; }

    TempDir dir;
    Session session;
    int recomputes = 0;
};

}  // namespace telvor::test
