/*
 * Saves and loads the model table as text. Writing formats each layer row with cellText, so the
 * file holds the cells as shown at the chosen precision, and stores it atomically under the .mdl
 * name. Reading validates line by line into a local ModelTable and warning list and hands both
 * over only on success; applyModelTable then resizes the station to the table's layer count,
 * copies the values and rebuilds depths from the station's own top.
 */
#include "core/editing/model_table_file.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/editing/model_elements.hpp"
#include "core/editing/table_cells.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace {

constexpr std::size_t Columns = ParamKindCount + 2;

std::string failure(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::string modelTableFileName(const std::string& fileName) {
    std::filesystem::path p(fileName);
    p.replace_extension(".mdl");
    return p.string();
}

std::string modelTableText(const StationData& s, int precision) {
    std::string out;
    for (int layer = 0; layer < s.layerCount(); ++layer) {
        for (int q = 0; q < static_cast<int>(Columns); ++q) {
            const std::string cell = cellText(s, q, layer, precision);
            // The empty half-space thickness still takes its two spaces, so the last row holds one
            // number fewer, which the reader takes as the half-space.
            out += cell.empty() ? "  " : " " + cell;
        }
        out += '\n';
    }
    return out;
}

IoResult writeModelTable(const std::string& fileName, const StationData& s, int precision) {
    return writeFileAtomically(modelTableFileName(fileName), modelTableText(s, precision));
}

IoResult readModelTable(const std::string& fileName, ModelTable& table, ReadWarnings* warnings) {
    std::vector<std::string> lines;
    if (IoResult r = readLines(fileName, lines); !r) return r;
    ModelTable t;
    ReadWarnings found;
    bool halfSpace = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const arofstr items = lineItems(lines[i]);
        if (items.empty()) continue;
        const auto skip = [&](const std::string& why) { addWarning(&found, fileName, i + 1, why + "; skipped"); };
        // After the half-space row every further non-blank line is warned about and skipped.
        if (halfSpace) {
            skip("a row after the last layer");
            continue;
        }
        // A damaged item would shift the columns and end the model early.
        const auto bad = std::find_if(items.begin(), items.end(),
                                      [](const std::string& item) { return isMissing(parseNumber(item)); });
        if (bad != items.end()) {
            skip("'" + *bad + "' is not a number");
            continue;
        }
        const arofdouble v = lineNumbers(lines[i]);
        // A full row's depth is ignored; !(h > 0) also rejects NaN, and this failure ends the
        // whole read with `table` unchanged.
        if (v.size() == Columns) {
            if (!(v[ParamKindCount] > 0.0)) return IoResult::failure(failure(i + 1, "a thickness must be positive"));
        } else if (v.size() == Columns - 1 && !t.thick.empty()) {
            // Reached only after at least one full row; a three-number first row falls through to
            // the skip below.
            halfSpace = true;  // the last row has no thickness; nothing follows it
        } else {
            skip(std::to_string(v.size()) + " numbers where a row holds " + std::to_string(Columns) +
                 (t.thick.empty() ? "" : " (or " + std::to_string(Columns - 1) + " for the last layer)"));
            continue;
        }
        // The negated comparisons also reject NaN.
        if (!(v[0] > 0.0) || !(v[1] >= 0.0))
            return IoResult::failure(failure(i + 1, "a resistivity must be positive, a permittivity not negative"));
        t.params[0].push_back(v[0]);
        t.params[1].push_back(v[1]);
        if (!halfSpace) t.thick.push_back(v[ParamKindCount]);
    }
    const std::size_t n = t.params[0].size();
    if (n < 2) return IoResult::failure("the file holds fewer than two layers");
    // A file ending in a full row carries one thickness too many, which is dropped: three
    // four-number rows give three thicknesses, cut to two.
    t.thick.resize(n - 1);
    // Only here is the caller's table replaced; warnings are appended to the caller's list.
    table = std::move(t);
    if (warnings) warnings->insert(warnings->end(), found.begin(), found.end());
    return {};
}

void applyModelTable(StationData& s, const ModelTable& table) {
    const int n = table.layerCount();
    // Attributes are made consistent first so SetLayerCount can resize them in step; resizing
    // keeps the fixed flags of existing layers, while bounds and limits are cleared below.
    normalizeAttributes(s);
    SetLayerCount(s, n);
    for (int k = 0; k < ParamKindCount; ++k) {
        s.params[k] = table.params[k];
        // A parameter the station lacks is zero-filled to n instead of taking the table's values.
        if (!s.paramPresent[k]) s.params[k].assign(static_cast<std::size_t>(n), 0.0);
    }
    s.thick = table.thick;
    DepthsFromThicknesses(s);
    for (int q = 0; q < QuantityCount; ++q) {
        boundsOf(s, q).assign(valuesOf(s, q).size(), complex{});
        limitsOf(s, q).assign(valuesOf(s, q).size(), complex{});
    }
}

}  // namespace telvor
