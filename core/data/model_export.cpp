/*
 * Turns the profile's layered models into either CSV rows (one per layer per station) or a legacy
 * ASCII VTK unstructured grid of quads in the profile plane, and writes the chosen text through
 * writeFileAtomically. Both forms derive each elevation as maxZ less the station's stored z and
 * each layer top by summing thicknesses. They take the station's depth values from `depths` by
 * index, falling back to a default-built ExportDepths when the vector is shorter. Missing or
 * non-finite numbers print as empty text.
 */
#include "core/data/model_export.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace telvor {

namespace {

// A value counts only when it is neither the missing marker nor infinite nor NaN.
bool present(double v) { return !isMissing(v) && std::isfinite(v); }

// Shortest text that reads back to the same double, C locale whatever the
// process locale; empty for a missing value.
std::string num(double v) {
    if (!present(v)) return {};
    char buf[32];
    // std::to_chars without a format gives the shortest text that parses back to v, and the
    // longest such double fits in 32 bytes.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Names may hold the separator or quotes: quoted as RFC 4180 asks.
std::string csvField(const std::string& text) {
    // Fields without a comma, quote, CR or LF go out as they are; others are wrapped in quotes
    // with each inner quote doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// setupProfile stored z as maxZ less the station's elevation, so this gives the elevation back.
double elevationOf(const ProfileData& p, const StationData& s) { return p.maxZ - s.z; }

// Layer tops below the station's model top; the half-space's is the last.
arofdouble layerTops(const StationData& s) {
    // One top per layer, starting at 0; an absent or missing thickness adds nothing. Thicknesses
    // {10, 20} with three layers give tops {0, 10, 30}.
    arofdouble tops(static_cast<std::size_t>(s.layerCount()), 0.0);
    for (std::size_t l = 1; l < tops.size(); ++l) {
        const double h = l - 1 < s.thick.size() && present(s.thick[l - 1]) ? s.thick[l - 1] : 0.0;
        tops[l] = tops[l - 1] + h;
    }
    return tops;
}

ExportDepths depthsOf(const std::vector<ExportDepths>& depths, std::size_t i) {
    return i < depths.size() ? depths[i] : ExportDepths{};
}

// Missing when the station has no values of that kind or the layer lies past its list.
double paramValue(const StationData& s, int kind, std::size_t layer) {
    if (!s.paramPresent[static_cast<std::size_t>(kind)]) return MissingValue;
    const arofdouble& v = s.params[static_cast<std::size_t>(kind)];
    return layer < v.size() ? v[layer] : MissingValue;
}

}  // namespace

std::string modelCsvText(const ProfileData& p, const std::vector<ExportDepths>& depths) {
    std::string out = std::string(ModelCsvHeader) + "\r\n";
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        const StationData& s = p.stations[i];
        const double elevation = elevationOf(p, s);
        const arofdouble tops = layerTops(s);
        const ExportDepths d = depthsOf(depths, i);
        // Misfit and the two depths belong to the station, so this tail is built once and repeated
        // on every layer row.
        const std::string tail = "," + num(s.misfit) + "," + num(d.standard) + "," + num(d.conservative) + "\r\n";
        for (std::size_t l = 0; l < tops.size(); ++l) {
            const bool last = l + 1 == tops.size();
            // Columns: name, position, elevation, layer number from 1, top depth, bottom depth
            // (empty for the half-space), top elevation, both parameters, and thickness (empty for
            // the half-space or past the thickness list).
            out += csvField(s.name) + "," + num(s.x) + "," + num(elevation) + "," + std::to_string(l + 1) + "," +
                   num(tops[l]) + "," + (last ? "" : num(tops[l + 1])) + "," + num(elevation - tops[l]) + "," +
                   num(paramValue(s, 0, l)) + "," + num(paramValue(s, 1, l)) + "," +
                   (last || l >= s.thick.size() ? "" : num(s.thick[l])) + tail;
        }
    }
    return out;
}

std::string modelVtkText(const ProfileData& p, const std::vector<ExportDepths>& depths) {
    const std::size_t n = p.stations.size();
    // Column edges: midpoints between neighbours, half a gap beyond the ends.
    arofdouble left(n), right(n);
    double bottomElevation = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const double x = p.stations[i].x;
        // Each column reaches half the gap to either neighbour, and an end column mirrors its only
        // gap. Stations at 0, 10 and 30 get columns [-5,5], [5,20] and [20,40]; a lone station
        // gets ±1.
        const double gapBefore = i > 0 ? x - p.stations[i - 1].x : (n > 1 ? p.stations[1].x - x : 2.0);
        const double gapAfter = i + 1 < n ? p.stations[i + 1].x - x : gapBefore;
        left[i] = x - 0.5 * gapBefore;
        right[i] = x + 0.5 * gapAfter;
        const arofdouble tops = layerTops(p.stations[i]);
        // The depth drawn below a station is 1.25 times its deepest top, raised to 1.1 times the
        // standard depth when that is finite, and never less than 1. Elevation 100, last top 40
        // and standard depth 60 give max(50, 66) = 66, so a bottom at 34.
        double deepest = tops.empty() ? 0.0 : 1.25 * tops.back();
        const ExportDepths d = depthsOf(depths, i);
        if (std::isfinite(d.standard)) deepest = std::max(deepest, 1.1 * d.standard);
        deepest = std::max(deepest, 1.0);
        bottomElevation = std::min(bottomElevation, elevationOf(p, p.stations[i]) - deepest);
    }

    // x0 and x1 are the column edges; below marks a cell beneath the standard depth; station and
    // layer count from 1.
    struct Cell {
        double x0, x1, top, bottom;  // elevations
        double rho, eps;
        int below, station, layer;
    };
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < n; ++i) {
        const StationData& s = p.stations[i];
        const double elevation = elevationOf(p, s);
        const arofdouble tops = layerTops(s);
        const double doi = depthsOf(depths, i).standard;
        for (std::size_t l = 0; l < tops.size(); ++l) {
            const double top = elevation - tops[l];
            // Every half-space runs down to the one bottom shared by the whole profile.
            const double bottom = l + 1 < tops.size() ? elevation - tops[l + 1] : bottomElevation;
            // A layer of no thickness has no cell, nor one without a resistivity.
            if (!(top > bottom) || !present(paramValue(s, 0, l))) continue;
            Cell c{left[i], right[i], top, bottom, paramValue(s, 0, l), paramValue(s, 1, l), 0,
                   static_cast<int>(i + 1), static_cast<int>(l + 1)};
            // With no finite standard depth the cut sits at minus infinity, so no cell is flagged
            // or split.
            const double cut = std::isfinite(doi) ? elevation - doi : -std::numeric_limits<double>::infinity();
            if (cut >= top) {
                c.below = 1;
                cells.push_back(c);
            } else if (cut > bottom) {
                Cell lower = c;
                c.bottom = cut;
                lower.top = cut;
                lower.below = 1;
                cells.push_back(c);
                cells.push_back(lower);
            } else {
                cells.push_back(c);
            }
        }
    }

    // The permittivity block is written only when some station has the second parameter kind.
    const bool withPermittivity = p.paramPresent[1];
    std::string out = "# vtk DataFile Version 3.0\n";
    out += "Layered models along the profile: position, 0, elevation (m)\nASCII\nDATASET UNSTRUCTURED_GRID\n";
    // Each cell has its own four points, top-left, top-right, bottom-right, bottom-left, all with
    // y 0; cells share no points.
    out += "POINTS " + std::to_string(4 * cells.size()) + " double\n";
    for (const Cell& c : cells) {
        out += num(c.x0) + " 0 " + num(c.top) + "\n";
        out += num(c.x1) + " 0 " + num(c.top) + "\n";
        out += num(c.x1) + " 0 " + num(c.bottom) + "\n";
        out += num(c.x0) + " 0 " + num(c.bottom) + "\n";
    }
    // The size counts five numbers per cell: the point count 4 and its four indices.
    out += "CELLS " + std::to_string(cells.size()) + " " + std::to_string(5 * cells.size()) + "\n";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const std::size_t b = 4 * k;
        out += "4 " + std::to_string(b) + " " + std::to_string(b + 1) + " " + std::to_string(b + 2) + " " +
               std::to_string(b + 3) + "\n";
    }
    out += "CELL_TYPES " + std::to_string(cells.size()) + "\n";
    for (std::size_t k = 0; k < cells.size(); ++k) out += "9\n";  // VTK_QUAD
    out += "CELL_DATA " + std::to_string(cells.size()) + "\n";
    // Each scalar block lists one value per cell in the order the cells were stored.
    auto scalars = [&](const char* name, const char* type, auto value) {
        out += std::string("SCALARS ") + name + " " + type + " 1\nLOOKUP_TABLE default\n";
        for (const Cell& c : cells) out += value(c) + "\n";
    };
    scalars("resistivity", "double", [&](const Cell& c) { return num(c.rho); });
    // A missing permittivity is free space's, as the response takes it.
    if (withPermittivity)
        scalars("permittivity", "double", [&](const Cell& c) { return present(c.eps) ? num(c.eps) : "1"; });
    scalars("below_doi", "int", [](const Cell& c) { return std::to_string(c.below); });
    scalars("station", "int", [](const Cell& c) { return std::to_string(c.station); });
    scalars("layer", "int", [](const Cell& c) { return std::to_string(c.layer); });
    return out;
}

// Csv selects the CSV text; any other format value selects the VTK text.
IoResult exportModels(const std::string& fileName, ModelExportFormat format, const ProfileData& profile,
                      const std::vector<ExportDepths>& depths) {
    return writeFileAtomically(fileName, format == ModelExportFormat::Csv ? modelCsvText(profile, depths)
                                                                          : modelVtkText(profile, depths));
}

}  // namespace telvor
