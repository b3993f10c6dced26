#pragma once
// The pseudo-section of one data kind as a view of the open profile: the
// picture comes from render/, the view adds the mouse (cursor text, station
// selection by marker or data point), the popup menu and its options.

#include <QFont>
#include <QPointer>
#include <QImage>
#include <QWidget>

#include <array>
#include <memory>

#include "app/dialogs/setup_objects_form.hpp"
#include "app/sections/section_prompts.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"
#include "render/section_pictures.hpp"

class QMenu;
class QAction;

namespace telvor::app {

class TPseudoSection : public QWidget, public SessionObserver {
    Q_OBJECT
public:
    // `layout` names the window layout whose options the view keeps.
    TPseudoSection(Session& session, int kind, int layout, QWidget* parent = nullptr);
    ~TPseudoSection() override;

    int DataKind() const { return request_.kind; }
    const render::PseudoSectionRequest& request() const { return request_; }
    // Where the last paint put the plot, the markers and the points.
    const render::PseudoSectionLayout& placed() const { return layout_; }
    const QString& CursorText() const { return cursorText_; }
    // 0 over the image, 1..4 beside it: left, right, above, below.
    int MouseRegion() const { return mouseRegion_; }
    bool LogScale() const { return layout_.filled && layout_.logScale; }
    // Blank room around the labelled plot box, pixels: left, top, right, bottom.
    const std::array<int, 4>& margins() const { return margins_; }
    void setMargins(const std::array<int, 4>& m);
    const QFont& axisFont() const { return axisFont_; }
    // The abscissa shown downward (0 "VT", 1 "Frequency") and the fixed index
    // of the other one, for kinds that hold a table over both.
    int AbscissaChoice() const { return abscissaChoice_; }
    int AbscissaIndex() const { return abscissaIndex_; }
    // Which kinds hold a table over both abscissas (2) or use one (0, 1).
    void setAbscissaKind(const std::array<int, 3>& kinds) {
        abscissaKind_ = kinds;
        invalidate();
    }

    QMenu* menu() const { return menu_; }
    // The menu item with this caption, or null.
    QAction* menuAction(const QString& caption) const;
    void setPrompts(SectionPrompts prompts) { prompts_ = std::move(prompts); }

    // Menu items as operations (the tests and the menu share them).
    bool setLogScale(bool on);  // false when refused
    void setSmoothImage(bool on);
    void setDataPoints(bool on);
    void setColourBarVisible(bool on);
    void setKind(int kind);
    IoResult saveXyz(const QString& fileName);
    IoResult savePictureAs(const QString& fileName);

    // The whole view as painted, for pictures and previews.
    void paintSection(QPainter& p, const QRectF& area);
    // The plot setup on this section's values ("Setup" runs it modally).
    std::unique_ptr<TSetupObjectsForm> makeSetup();

    void SaveOptions() const;
    void LoadOptions();
    // Off for views that only make a picture: they leave the settings file alone.
    void setSavesOptions(bool on) { savesOptions_ = on; }

    void stationModelChanged(const StationRefresh&) override { invalidate(); }
    // Only the marker moves: the kept picture stays.
    void currentStationChanged(int, int) override { update(); }
    void profileReplaced() override { invalidate(); }

signals:
    void cursorTextChanged(const QString& text);
    // The level scale, palette or margins drawn changed (a joined model section follows).
    void scaleChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenu();
    void updateMenuMarks();
    void openMenu(QPoint at);
    int stationAt(QPointF at) const;
    QString optionsGroup() const;
    void askSaveXyz();
    void askSavePicture();
    void printPreview();
    void setAbscissa(int choice, int index);
    void askAbscissaIndex(int abscissa);
    QString tipAt(QPointF at) const;
    void noteScale();
    // The fonts and the abscissa into the request before a paint.
    void prepareRequest();
    // The picture is drawn again at the next paint.
    void invalidate();

    Session& session_;
    int layoutNumber_;
    render::PseudoSectionRequest request_;
    render::PseudoSectionLayout layout_;
    SectionPrompts prompts_;
    bool savesOptions_ = true;
    std::array<int, 4> margins_{0, 0, 0, 0};
    static QFont defaultAxisFont() { return QFont(QStringLiteral("Arial"), 8); }
    QFont axisFont_ = defaultAxisFont();
    bool joinedLevelScale_ = false;  // kept for the settings file; the model section decides
    std::array<int, 3> abscissaKind_{0, 0, 0};
    int abscissaChoice_ = 0;
    int abscissaIndex_ = 0;
    QString drawnScale_;  // what scaleChanged last reported
    // The section without the current station, kept between station steps.
    QImage picture_;
    bool pictureValid_ = false;
    QMenu* menu_ = nullptr;
    QString cursorText_;
    int mouseRegion_ = 0;
    QPoint rightPress_;
    bool rightDown_ = false;
};

}  // namespace telvor::app
