#pragma once
// TThreeWindow: a plot window of a layout. It holds one to three (or three
// of one kind) plots in panes divided by movable splitters, side by side or
// one above the other, keeps each splitter's place as a percentage of the
// window, and hands every key to the session. What a pane holds comes from
// a factory, so the window knows arrangement and menus, not plot kinds.

#include <QSplitter>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/session/session.hpp"

class QMenu;
class QToolBar;

namespace telvor::app {

// One pane's plot and what the window's menu offers for it.
struct PlotPane {
    QWidget* widget = nullptr;
    // The menu item that opens the plot's setup; empty for none.
    QString setupCaption;
    std::function<void()> setup;
};

// Makes the plot of pane `index` of type `type` (window orientation given).
using PlotFactory = std::function<PlotPane(int type, int index, int orientation, QWidget* parent)>;

// Type captions as the window's menus use them.
QString plotTypeCaption(int type);

// Pane extents along the splitter from the percentages: the first gets
// percents[0] % of the usable extent, the last (100 - last entry) %, those
// between what their entries leave; usable = extent - 3 per splitter.
std::vector<int> paneExtents(int extent, const std::vector<double>& percents, int visibleCount);

class ThreeSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

class TThreeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int SplitterWidth = 3;

    TThreeWindow(Session& session, PlotFactory factory, QWidget* parent = nullptr);
    ~TThreeWindow() override;

    // Builds the panes once: their types and which are shown.
    void SetupPlots(int orientation, int layoutId, const std::vector<bool>& visible, const std::vector<int>& types);
    // 0 side by side, 1 one above the other; -1 and an empty window are ignored.
    void SetOrientation(int o);
    // Lays the visible panes out from the percentages (the resize handler).
    void ApplySplit();
    // A splitter was dragged to `pos` (its left or top edge).
    void SplitterMoved(int pos, int index);

    int Orientation() const { return orientation_; }
    int LayoutId() const { return layoutId_; }
    int VisibleCount() const;
    int plotCount() const { return static_cast<int>(panes_.size()); }
    const std::vector<int>& PlotTypes() const { return types_; }
    const std::vector<bool>& Visible() const { return visible_; }
    const std::vector<double>& SplitPercents() const { return percents_; }
    QWidget* plot(int index) const;
    QSplitter* splitter() const { return splitter_; }
    QMenu* optionsMenu() const { return menu_; }
    QToolBar* toolStrip() const { return strip_; }

    // Shows the first `n` plots of `type` and hides its others, lays the
    // window out again and tells the owner.
    void setPlotNumber(int type, int n);
    // The number of visible plots of a type.
    int plotNumber(int type) const;
    // Told after the number of shown plots of a type changed.
    std::function<void(int type, int number)> onPlotNumberChanged;
    // Answers the number input box; replaced by tests.
    std::function<std::optional<int>(const QString& caption, const QString& prompt, int value, int maximum)> askNumber;

    // Fills the "Options" menu for the window's plots.
    void fillOptionsMenu();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutPanes();
    void resetPercents();
    void askPlotNumber(int type);

    Session& session_;
    PlotFactory factory_;
    ThreeSplitter* splitter_ = nullptr;
    QToolBar* strip_ = nullptr;
    QMenu* menu_ = nullptr;
    std::vector<PlotPane> panes_;
    std::vector<int> types_;
    std::vector<bool> visible_;
    std::vector<double> percents_;
    int orientation_ = -1;
    int layoutId_ = -1;
    bool laying_ = false;
};

}  // namespace telvor::app
