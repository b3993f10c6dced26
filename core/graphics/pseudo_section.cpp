/*
 * Loads one data kind of a profile into the contour engine as a pseudo-section: each station
 * becomes a column of samples at its x, placed along an abscissa axis. FillFromProfile sorts the
 * axis and walks each station in that order, taking only strictly increasing axis values. It
 * records a mark at every station that has a value, and on large grids may thin the points with
 * thinningSteps. Once at least two stations have values it triangulates and builds levels.
 * xyzExportText and writeXyzFile then write the engine's vertices as text.
 */
#include "core/graphics/pseudo_section.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/graphics/section_file.hpp"

namespace telvor {

ThinningSteps thinningSteps(int stations, int abscissas) {
    ThinningSteps t;
    // Grids of at most 1000 points keep the default steps. Larger grids are thinned toward about
    // 67 stations and 15 abscissas: 134 stations by 30 abscissas gives steps of 2 and 2, while 200
    // stations by 10 abscissas thins only the stations, by 2.
    if (static_cast<long long>(stations) * abscissas <= 1000) return t;
    if (stations > 67 && abscissas > 15) {
        t.abscissa = std::max(1, abscissas / 15);
        t.station = std::max(1, stations / 67);
    } else if (stations > 67) {
        t.station = std::max(1, stations / 67);
    } else {
        t.abscissa = std::max(1, abscissas / 15);
    }
    return t;
}

std::string stationMarkLabel(const std::string& name, std::size_t characters) {
    std::size_t end = 0, count = 0;
    // Counts UTF-8 characters rather than bytes, so a label never ends inside a multi-byte
    // character; asking for 2 characters of "añb" returns 3 bytes.
    while (end < name.size() && count < characters) {
        ++end;
        // Continuation bytes (10xxxxxx) belong to the character before them.
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
        ++count;
    }
    return name.substr(0, end);
}

namespace {

// Ascending order of a copy, with the index of each entry in the original.
arofint sortedOrder(const arofdouble& values) {
    arofint order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so equal axis values keep their original order, and the walk below takes
    // only the first of them.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)]; });
    return order;
}

double valueAt(const StationData& s, int kind, int row, int column) {
    const ararofdouble& rows = s.observed[static_cast<std::size_t>(kind)];
    // Rows or columns outside the stored data read as MissingValue, so ragged rows are simply
    // skipped.
    if (row < 0 || row >= static_cast<int>(rows.size())) return MissingValue;
    const arofdouble& r = rows[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(r.size())) return MissingValue;
    return r[static_cast<std::size_t>(column)];
}

int rowMarker(const StationData& s, int i) {
    return i >= 0 && i < static_cast<int>(s.rowMarkers.size()) ? s.rowMarkers[static_cast<std::size_t>(i)] : -1;
}

}  // namespace

PseudoSectionFill FillFromProfile(ContourEngine& engine, const ProfileData& profile, int kind, int index, int choice,
                                  const std::array<int, 3>& abscissaKind) {
    PseudoSectionFill out;
    if (kind < 0 || kind >= DataKindCount) return out;
    const int m = abscissaKind[static_cast<std::size_t>(kind)];
    // Only abscissa kind 2 uses the given index and choice. Other kinds force index 0 and use the
    // kind itself as the choice, so a nonzero kind other than 2 matches neither branch below and
    // adds no points.
    if (m != 2) {
        index = 0;
        choice = m;
    }
    engine.clear();
    out.DataKind = kind;
    out.AbscissaIndex = index;
    out.AbscissaChoice = choice;
    // The scale is chosen from the data kind only when the user has set no maximum.
    if (engine.UserMax == MissingValue) engine.LogScale = DataScaleKind(kind) == 0;
    engine.admissibleRanges = {DataRange[kind]};

    int stationsWithValues = 0;
    const int stationCount = static_cast<int>(profile.stations.size());
    if (choice == 0) {
        const arofdouble& axis = profile.periods;
        const arofint order = sortedOrder(axis);
        const ThinningSteps steps = thinningSteps(stationCount, static_cast<int>(axis.size()));
        for (int g = 0; g < stationCount; ++g) {
            const StationData& s = profile.stations[static_cast<std::size_t>(g)];
            if (!s.dataPresent[static_cast<std::size_t>(kind)]) continue;
            int row = 0;
            if (m == 2) {
                // With kind 2, the index picks a row through the station's row markers, and
                // stations without that marker are skipped.
                row = rowMarker(s, index);
                if (row == -1) continue;
            }
            bool first = true;
            double lastTaken = 0.0;
            for (int i = 0; i < static_cast<int>(order.size()); ++i) {
                const double a = axis[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
                // Only strictly increasing axis values are taken, so a repeated period adds one
                // point per station.
                if (!first && a <= lastTaken) continue;
                const double v = valueAt(s, kind, row, order[static_cast<std::size_t>(i)]);
                if (v == MissingValue) continue;
                lastTaken = a;
                if (first) {
                    // The mark sits at the smallest value of the whole axis, even when that entry
                    // had no value at this station.
                    out.StationMarks.push_back({s.x, axis[static_cast<std::size_t>(order[0])]});
                    out.markStations.push_back(g);
                    // Marks are kept for every station with values, but points only for stations
                    // whose index is a multiple of the station step. Later points also need their
                    // sorted position to be a multiple of the abscissa step.
                    if (g % steps.station == 0) engine.AddPoint(true, v, a, s.x);
                    ++stationsWithValues;
                    first = false;
                } else if (g % steps.station == 0 && i % steps.abscissa == 0) {
                    engine.AddPoint(false, v, a, s.x);
                }
            }
        }
    } else if (m == 2) {
        const arofdouble& axis = profile.altAxis;
        const arofint order = sortedOrder(axis);
        for (int g = 0; g < stationCount; ++g) {
            const StationData& s = profile.stations[static_cast<std::size_t>(g)];
            if (!s.dataPresent[static_cast<std::size_t>(kind)] || rowMarker(s, index) == -1) continue;
            bool first = true;
            double lastTaken = 0.0;
            for (int i = 0; i < static_cast<int>(order.size()); ++i) {
                const double a = axis[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
                if (!first && a <= lastTaken) continue;
                // In this branch each axis entry names a row through the row markers and index is
                // the column; no thinning is applied.
                const int row = rowMarker(s, order[static_cast<std::size_t>(i)]);
                if (row == -1) continue;
                const double v = valueAt(s, kind, row, index);
                if (v == MissingValue) continue;
                lastTaken = a;
                if (first) {
                    out.StationMarks.push_back({s.x, axis[static_cast<std::size_t>(order[0])]});
                    out.markStations.push_back(g);
                    ++stationsWithValues;
                }
                engine.AddPoint(first, v, a, s.x);
                first = false;
            }
        }
    }

    // Fewer than two stations cannot form triangles, so the engine is not triangulated then.
    if (stationsWithValues >= 2) {
        engine.Triangulate();
        engine.BuildLevels();
        out.filled = engine.TriangleCount > 0;
    }
    // Whenever the fill did not come out filled, the engine is left cleared.
    if (!out.filled) engine.clear();
    return out;
}

std::string xyzExportText(const ContourEngine& engine, int kind) {
    const bool withLog = DataScaleKind(kind) == 0;
    std::string s = withLog ? "X -Z -lg(Z) P lg(P)\n" : "X -Z -lg(Z) P\n";
    // Vertex 0 is not written. Each line gives x, minus ten to the power of the stored y, minus y,
    // and the value, so y = 2 gives -100 and -2; log10 of the value is added only for logarithmic
    // kinds.
    for (int i = 1; i < engine.PointCount; ++i) {
        const dVertex3d& v = engine.Vertices[static_cast<std::size_t>(i)];
        s += formatScientific23(v.x) + ' ' + formatScientific23(-std::pow(10.0, v.y)) + ' ' +
             formatScientific23(-v.y) + ' ' + formatScientific23(v.z);
        if (withLog) s += ' ' + formatScientific23(std::log10(v.z));
        s += '\n';
    }
    return s;
}

IoResult writeXyzFile(const std::string& fileName, const ContourEngine& engine, int kind) {
    // Returns whatever writeFileAtomically reports.
    return writeFileAtomically(fileName, xyzExportText(engine, kind));
}

}  // namespace telvor
