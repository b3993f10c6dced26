/*
 * Plans which plot windows each screen layout opens, tiles them over the client area, and stores
 * or restores their places in settings. layoutPlan turns a layout id and station count into
 * windows of pane types and parameters plus the selections the plots start with. tileWindows takes
 * the window classes and pane counts of such a plan and returns a rectangle and orientation per
 * window and a rectangle for the table. storeArrangement and restoreArrangement write and read
 * those places under keys built from the layout id, and a restore is refused unless the stored
 * window count matches.
 */
#include "app/shell/window_layouts.hpp"

#include <QCoreApplication>

#include <algorithm>

namespace telvor::app {

namespace {

// Translations use the context "WindowLayouts", since these free functions have no QObject tr.
QString tr(const char* text) { return QCoreApplication::translate("WindowLayouts", text); }

LayoutWindow panes(const QString& caption, int windowClass, std::vector<int> types, std::vector<int> parameters) {
    LayoutWindow w;
    w.caption = caption;
    w.windowClass = windowClass;
    // visible is sized from types before types is moved from, so every pane starts shown.
    w.visible.assign(types.size(), true);
    w.types = std::move(types);
    w.parameters = std::move(parameters);
    return w;
}

// Three panes of one kind of chart; the first `shown` visible.
LayoutWindow charts(const QString& caption, int windowClass, int type, int shown) {
    LayoutWindow w = panes(caption, windowClass, {type, type, type}, {-1, -1, -1});
    // Example: shown = 2 leaves panes 0 and 1 visible and hides pane 2.
    for (int i = 0; i < 3; ++i) w.visible[static_cast<std::size_t>(i)] = i < shown;
    return w;
}

}  // namespace

LayoutPlan layoutPlan(int layout, int stations, int multiCurveRight) {
    LayoutPlan plan;
    const bool one = stations == 1;
    // Chart windows hold three panes each; shown keeps at least one and at most three visible, so
    // 5 stations show 3 and 2 stations show 2.
    const int shown = std::clamp(stations, 1, 3);
    LayoutSelections& s = plan.selections;
    // A single station switches the first profile kind off with -1; otherwise it is 0.
    s.profileKinds = {one ? -1 : 0, -1};
    auto sectionWindow = [&](const QString& caption, const QString& oneCaption) {
        // A single station reduces the section window to one model-section pane with parameter 0.
        if (one) return panes(oneCaption, 0, {PlotModelSection}, {0});
        return panes(caption, 0, {PlotPseudoSection, PlotModelSection, PlotProfile}, {-1, 0, -1});
    };
    switch (layout) {
    case LayoutProfi:
        if (one) {
            plan.windows.push_back(panes(tr("Resistivity section"), 0, {PlotModelSection}, {0}));
            plan.windows.push_back(panes(tr("Permittivity section"), 0, {PlotModelSection}, {1}));
        } else {
            plan.windows.push_back(
                panes(tr("Resistivity pseudo&section"), 0, {PlotPseudoSection, PlotModelSection}, {-1, 0}));
            plan.windows.push_back(panes(tr("Profile&section"), 0, {PlotModelSection, PlotProfile}, {1, -1}));
        }
        plan.windows.push_back(charts(tr("Model Editor"), 1, PlotModelChart, shown));
        plan.windows.push_back(charts(tr("Graphics"), 2, PlotMultiCurve, shown));
        s.sectionParameters = {0, 1};
        s.pseudoKind = 0;
        s.multiCurveKinds = {1, 2};
        break;
    case LayoutVision:
        plan.windows.push_back(sectionWindow(tr("Pseudo&section&profile"), tr("Section")));
        plan.windows.push_back(charts(tr("Model editor"), 1, PlotModelChart, shown));
        s.sectionParameters = {0, -1};
        s.pseudoKind = one ? -1 : 0;
        break;
    case LayoutInterpretation:
        plan.windows.push_back(
            panes(tr("Resistivity&Permittivity sections"), 0, {PlotModelSection, PlotModelSection}, {0, 1}));
        plan.windows.push_back(charts(tr("Model editor"), 1, PlotModelChart, shown));
        s.profileKinds = {-1, -1};
        s.sectionParameters = {0, 1};
        break;
    case LayoutStandart:
    // Unknown layout ids get the Standart plan.
    default:
        plan.windows.push_back(sectionWindow(tr("Pseudo&section&profile"), tr("User section")));
        plan.windows.push_back(charts(tr("Model editor"), 1, PlotModelChart, shown));
        plan.windows.push_back(charts(tr("Graphics"), 2, PlotMultiCurve, shown));
        s.sectionParameters = {0, -1};
        s.pseudoKind = 0;
        // Only this layout takes the right multi-curve kind from the caller.
        s.multiCurveKinds = {1, multiCurveRight};
        break;
    }
    return plan;
}

Tiling tileWindows(int mode, const std::vector<int>& classes, const std::vector<int>& paneCounts, QSize client) {
    Tiling t;
    const int n = static_cast<int>(classes.size());
    if (n == 0) return t;
    // j counts section windows (class 0) and k the others; the usable size shrinks by 2 plus one
    // per window.
    const int j = static_cast<int>(std::count(classes.begin(), classes.end(), 0));
    const int k = n - j;
    const int H = client.height() - 2 - j - k;
    const int W = client.width() - 2 - j - k;
    t.windows.resize(static_cast<std::size_t>(n));
    t.orientations.assign(static_cast<std::size_t>(n), Stacked);
    int seen0 = 0, seenOther = 0;
    // Example: client 1000 by 700, classes {0, 1, 2}, mode 0: j = 1, k = 2, H = 695, W = 995. The
    // section gets (0, 0, 995, 231); window 1 goes below it at full width, (0, 231, 995, 231); the
    // last, (0, 462, 663, 231), leaves the right third for the table at (663, 462, 331, 231).
    for (int i = 0; i < n; ++i) {
        const bool sectionClass = classes[static_cast<std::size_t>(i)] == 0;
        const bool last = i == n - 1;
        // prev is the window placed just before, whatever its class; below and rightOf are its
        // bottom and right edges, so each window is placed against its predecessor.
        const QRect prev = i > 0 ? t.windows[static_cast<std::size_t>(i - 1)] : QRect();
        const int below = i > 0 ? prev.top() + prev.height() : 0;
        const int rightOf = i > 0 ? prev.left() + prev.width() : 0;
        QRect r;
        int o = Stacked;
        // Mode 0 fills rows: sections across the top, other windows in rows beneath, and the table
        // right of the last window. Any other mode fills columns, with the table under the last
        // window.
        if (mode == 0) {
            if (sectionClass) {
                if (j == 1 && k == 1) r = QRect(0, 0, W, 2 * H / 3);
                else if (j == 2 && k == 1) r = QRect(seen0 == 0 ? 0 : rightOf, 0, W / 2, 2 * H / 3);
                else if (j == 2) r = QRect(seen0 == 0 ? 0 : rightOf, 0, W / 2, H / 3);
                else r = QRect(0, 0, W, H / 3);
                o = Stacked;
                // With one section and two other windows, a section of three or more panes goes
                // side by side.
                if (j == 1 && k == 2) o = paneCounts[static_cast<std::size_t>(i)] >= 3 ? SideBySide : Stacked;
            } else {
                if (j == 0) {
                    r = seenOther == 0 ? QRect(0, 0, W, H / 2) : QRect(0, below, 2 * W / 3, H / 2);
                } else if (k == 1) {
                    r = QRect(0, below, 2 * W / 3, H / 3);
                } else {
                    r = QRect(0, below, last ? 2 * W / 3 : W, H / 3);
                }
                o = SideBySide;
            }
        } else {
            if (sectionClass) {
                if (j == 1 && k == 1) r = QRect(0, 0, 2 * W / 3, H);
                else if (j == 1) r = QRect(0, 0, W / 2, H);
                else r = QRect(0, seen0 == 0 ? 0 : below, k == 1 ? 2 * W / 3 : W / 2, H / 2);
            } else {
                // Right of the previous window: after the stacked sections
                // that is right of their column.
                const int left = rightOf;
                // With no section windows the first takes the left half at full height; later ones
                // sit right of the previous one, two thirds high.
                if (j == 0) r = seenOther == 0 ? QRect(0, 0, W / 2, H) : QRect(left, 0, W / 2, 2 * H / 3);
                else if (k == 1) r = QRect(left, 0, W / 3, 2 * H / 3);
                else r = QRect(left, 0, W / 4, last ? 2 * H / 3 : H);
            }
            o = Stacked;
        }
        // Sections stacked into panes shorter than a readable section (axes,
        // markers and title take ~110 px) go side by side instead.
        const int panes = paneCounts[static_cast<std::size_t>(i)];
        // paneCounts needs an entry for every window; a single-pane section is never switched.
        if (sectionClass && o == Stacked && panes > 1 && r.height() / panes < MinStackedPaneHeight) o = SideBySide;
        t.windows[static_cast<std::size_t>(i)] = r;
        t.orientations[static_cast<std::size_t>(i)] = o;
        (sectionClass ? seen0 : seenOther)++;
    }
    const QRect last = t.windows.back();
    if (mode == 0)
        t.table = QRect(last.width(), last.top(), W / 3, last.height());
    else
        t.table = QRect(last.left(), last.top() + last.height(), last.width(), H / 3);
    return t;
}

namespace {

// Keys read Style<layout><rest>, e.g. layout 2 and rest "Tableleft" give "Style2Tableleft".
QString key(int layout, const QString& rest) { return QStringLiteral("Style%1%2").arg(layout).arg(rest); }

// Window keys insert Window<index>, e.g. layout 2, window 0 and "left" give "Style2Window0left".
QString windowKey(int layout, int window, const char* rest) {
    return key(layout, QStringLiteral("Window%1%2").arg(window).arg(QLatin1String(rest)));
}

}  // namespace

void storeArrangement(QSettings& ini, int layout, const Arrangement& a) {
    ini.beginGroup(QStringLiteral("Telvor1d"));
    // The "Present" marker is what restoreArrangement checks before reading anything else.
    ini.setValue(key(layout, {}), QStringLiteral("Present"));
    ini.setValue(key(layout, QStringLiteral("WindowState")), a.tableState);
    // NumbWin holds the window count minus one.
    ini.setValue(key(layout, QStringLiteral("NumbWin")), static_cast<int>(a.windows.size()) - 1);
    ini.setValue(key(layout, QStringLiteral("Tableleft")), a.table.left());
    ini.setValue(key(layout, QStringLiteral("Tabletop")), a.table.top());
    ini.setValue(key(layout, QStringLiteral("Tablewidth")), a.table.width());
    ini.setValue(key(layout, QStringLiteral("Tableheight")), a.table.height());
    for (std::size_t i = 0; i < a.windows.size(); ++i) {
        const WindowArrangement& w = a.windows[i];
        const int k = static_cast<int>(i);
        ini.setValue(windowKey(layout, k, "WindowState"), w.state);
        ini.setValue(windowKey(layout, k, "left"), w.bounds.left());
        ini.setValue(windowKey(layout, k, "top"), w.bounds.top());
        ini.setValue(windowKey(layout, k, "width"), w.bounds.width());
        ini.setValue(windowKey(layout, k, "height"), w.bounds.height());
        // The orientation is written under a lower-case and a capitalised key; restoreArrangement
        // reads both.
        ini.setValue(windowKey(layout, k, "orientation"), w.orientation);
        ini.setValue(windowKey(layout, k, "Number"), w.number);
        ini.setValue(windowKey(layout, k, "Orientation"), w.orientation);
    }
    ini.endGroup();
}

std::optional<Arrangement> restoreArrangement(QSettings& ini, int layout, int windowCount, const Arrangement& current) {
    ini.beginGroup(QStringLiteral("Telvor1d"));
    struct Leave {
        QSettings& ini;
        ~Leave() { ini.endGroup(); }
    } leave{ini};
    if (ini.value(key(layout, {})).toString() != QLatin1String("Present")) return std::nullopt;
    bool ok = false;
    const int stored = ini.value(key(layout, QStringLiteral("NumbWin"))).toInt(&ok);
    // A missing or non-numeric count, or one other than windowCount - 1, rejects the whole stored
    // arrangement.
    if (!ok || stored != windowCount - 1) return std::nullopt;
    // Each stored value falls back to the given one when absent or not an integer, so a partly
    // written entry still restores what it holds.
    auto number = [&](const QString& k, int fallback) {
        bool good = false;
        const int v = ini.value(k, fallback).toInt(&good);
        return good ? v : fallback;
    };
    Arrangement a = current;
    // Windows beyond those in current start from a default WindowArrangement before the stored
    // values are read.
    a.windows.resize(static_cast<std::size_t>(windowCount));
    a.tableState = number(key(layout, QStringLiteral("WindowState")), current.tableState);
    a.table = QRect(number(key(layout, QStringLiteral("Tableleft")), current.table.left()),
                    number(key(layout, QStringLiteral("Tabletop")), current.table.top()),
                    number(key(layout, QStringLiteral("Tablewidth")), current.table.width()),
                    number(key(layout, QStringLiteral("Tableheight")), current.table.height()));
    for (int k = 0; k < windowCount; ++k) {
        WindowArrangement& w = a.windows[static_cast<std::size_t>(k)];
        w.state = number(windowKey(layout, k, "WindowState"), w.state);
        w.bounds = QRect(number(windowKey(layout, k, "left"), w.bounds.left()),
                         number(windowKey(layout, k, "top"), w.bounds.top()),
                         number(windowKey(layout, k, "width"), w.bounds.width()),
                         number(windowKey(layout, k, "height"), w.bounds.height()));
        w.orientation = number(windowKey(layout, k, "orientation"), w.orientation);
        w.number = number(windowKey(layout, k, "Number"), w.number);
        // Read after the lower-case key, so the capitalised value wins when both are present.
        w.orientation = number(windowKey(layout, k, "Orientation"), w.orientation);
        // Out-of-range values are clamped: orientation between SideBySide and Stacked, and window
        // and table states to 0..2.
        w.orientation = std::clamp(w.orientation, SideBySide, Stacked);
        w.state = std::clamp(w.state, 0, 2);
    }
    a.tableState = std::clamp(a.tableState, 0, 2);
    return a;
}

}  // namespace telvor::app
