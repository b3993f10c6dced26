// The model table's commands on the session: element operations, typed
// values, model table files, the start model and applying a summarization.
#include "core/editing/model_elements.hpp"
#include "core/editing/model_table_file.hpp"
#include "core/editing/table_cells.hpp"
#include "core/session/session.hpp"

namespace telvor {

// Applies op to the current station, or also to each later station when toFollowingStations is
// set, and returns the summed counts; with current 2 of 5 stations that covers 2, 3 and 4. Each
// station is refreshed right after its change, and a single undo push covers the whole run.
int Session::RunTableOperation(const TableTarget& target, TableOperation op, bool toFollowingStations,
                               complex userPair) {
    if (!hasStation(current_)) return 0;
    recordPending();
    const int last = toFollowingStations ? stationCount() - 1 : current_;
    int done = 0;
    for (int t = current_; t <= last; ++t) {
        done += applyTableOperation(station(t), target, op, userPair, settings_);
        RefreshStation(t, true, true, true, true);
    }
    PushUndo();
    return done;
}

int Session::RunAutoLimits(int quantity, double percent) {
    if (!hasStation(current_)) return 0;
    recordPending();
    const int done = applyAutoLimits(station(current_), quantity, percent, settings_);
    RefreshStation(current_, true, true, true, true);
    PushUndo();
    return done;
}

TypedValueResult Session::TypeTableValue(int quantity, int layer, std::string_view text, int precision) {
    if (!hasStation(current_)) return TypedValueResult::Ignored;
    const StationData& s = station(current_);
    // The model top and the half-space's thickness are no editable cells.
    if (!hasElement(s, quantity, layer) || (quantity == QuantityDepth && layer == 0))
        return TypedValueResult::Ignored;
    // typedCellValue also gets the cell's shown text at the same precision; when it gives no value
    // the station is untouched and the result is Ignored.
    const std::optional<double> v = typedCellValue(text, cellText(s, quantity, layer, precision), precision);
    if (!v) return TypedValueResult::Ignored;
    // The whole column is copied and only one entry replaced, because ApplyLayerChange receives
    // the full value array for the quantity.
    arofdouble values = valuesOf(s, quantity);
    values[static_cast<std::size_t>(layer)] = *v;
    const bool param = quantity < ParamKindCount;
    // Quantities below ParamKindCount are parameters and use their own index as the row; thickness
    // and depth changes are sent with the current parameter row instead.
    const EditMode mode = param                         ? EditMode::WChangeParam
                          : quantity == QuantityThickness ? EditMode::WChangeThickness
                                                          : EditMode::WChangeDepth;
    const bool ok = ApplyLayerChange(current_, param ? quantity : currentRow_, mode, values, layer,
                                     ChangeSource::Typed);
    return ok ? TypedValueResult::Changed : TypedValueResult::Refused;
}

IoResult Session::SaveModelTable(const std::string& fileName, int precision) const {
    if (!hasStation(current_)) return IoResult::failure("no station is open");
    return writeModelTable(fileName, profile_.stations[static_cast<std::size_t>(current_)], precision);
}

IoResult Session::OpenModelTable(const std::string& fileName, ReadWarnings* warnings) {
    if (!hasStation(current_)) return IoResult::failure("no station is open");
    ModelTable table;
    if (IoResult r = readModelTable(fileName, table, warnings); !r) return r;
    // recordPending runs only after the file was read, so a failed read leaves the station and
    // pending state as they were; no undo push follows, and the just-pushed flag is cleared
    // instead.
    recordPending();
    applyModelTable(station(current_), table);
    clampCurrentLayer();
    undo_.setJustPushed(false);
    RefreshStation(current_, true, true, true, true);
    return {};
}

bool Session::RebuildStartModel() {
    if (!startModel_ || !hasStation(current_)) return false;
    // The builder works on a copy, so when it returns false the current station is not touched and
    // nothing is recorded.
    StationData built = station(current_);
    if (!startModel_(profile_, built)) return false;
    recordPending();
    station(current_) = std::move(built);
    normalizeAttributes(station(current_));
    clampCurrentLayer();
    RefreshStation(current_, true, true, true, true);
    PushUndo();
    return true;
}

bool Session::ApplySummary(const LayerSummary& summary) {
    if (!hasStation(current_) || !summary.success) return false;
    recordPending();
    // The qualified name calls the free function of the same name, not this member.
    telvor::ApplySummary(station(current_), summary);
    clampCurrentLayer();
    RefreshStation(current_, true, true, true, true);
    PushUndo();
    return true;
}

}  // namespace telvor
