#pragma once
// The four window layouts: which plot windows a layout opens, what their
// panes hold, how they are tiled and how the user's arrangement is kept
// between runs. Pure rules; the main window builds the widgets from them.

#include <QRect>
#include <QSettings>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace telvor::app {

// Pane kinds of a plot window.
enum PlotType { PlotPseudoSection = 0, PlotModelSection = 1, PlotMultiCurve = 2, PlotModelChart = 3, PlotProfile = 4 };

// Pane orientation of a plot window: side by side or one above the other.
inline constexpr int SideBySide = 0;
inline constexpr int Stacked = 1;

inline constexpr int LayoutProfi = 0;
inline constexpr int LayoutVision = 1;
inline constexpr int LayoutInterpretation = 2;
inline constexpr int LayoutStandart = 3;

struct LayoutWindow {
    QString caption;
    // 0 sections and profile plot, 1 model charts, 2 multi-curve plots.
    int windowClass = 0;
    std::vector<int> types;
    std::vector<bool> visible;
    // Model section parameter of each pane (-1 for other panes).
    std::vector<int> parameters;
};

// What the plots of a layout start with (-1: none).
struct LayoutSelections {
    std::array<int, 2> profileKinds{-1, -1};
    std::array<int, 2> sectionParameters{-1, -1};
    int pseudoKind = -1;
    std::array<int, 2> multiCurveKinds{-1, -1};
};

struct LayoutPlan {
    std::vector<LayoutWindow> windows;
    LayoutSelections selections;
};

// The windows of layout 0..3 for a profile of `stations` stations (one
// station gets the single-pane variants). `multiCurveRight` is the right
// multi-curve kind in use, which "Standart" keeps.
LayoutPlan layoutPlan(int layout, int stations, int multiCurveRight = 2);

// The shortest pane a section window stacks its plots into when tiled.
inline constexpr int MinStackedPaneHeight = 160;

// Where tiling puts each plot window and the model table.
struct Tiling {
    std::vector<QRect> windows;
    std::vector<int> orientations;
    QRect table;
};
// `classes` and `paneCounts` per plot window in order; `client` the free
// area of the frame. Mode 0 horizontal, 1 vertical.
Tiling tileWindows(int mode, const std::vector<int>& classes, const std::vector<int>& paneCounts, QSize client);

// One plot window's stored arrangement.
struct WindowArrangement {
    QRect bounds;
    int state = 0;  // 0 normal, 1 minimised, 2 maximised
    int orientation = SideBySide;
    int number = 1;  // visible panes
};
struct Arrangement {
    QRect table;
    int tableState = 0;
    std::vector<WindowArrangement> windows;
};

// Writes the arrangement of layout `layout` into section "Telvor1d".
void storeArrangement(QSettings& ini, int layout, const Arrangement& a);
// The stored arrangement of `layout` when there is one for `windowCount`
// plot windows; `current` gives the values of keys that are missing.
std::optional<Arrangement> restoreArrangement(QSettings& ini, int layout, int windowCount, const Arrangement& current);

}  // namespace telvor::app
