#pragma once
// The model section of one layer parameter as a view and an editor: the
// picture comes from render/ (kept in an image and redrawn only when the
// models or options change), the view adds the hover highlight, the cursor
// text, value entry, boundary drags through the session's change path, the
// popup menu and the well logs.

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "app/dialogs/picture_settings.hpp"
#include "app/dialogs/setup_objects_form.hpp"
#include "app/sections/pseudo_section_view.hpp"
#include "app/sections/section_prompts.hpp"
#include "core/graphics/model_section.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"
#include "render/model_section_canvas.hpp"
#include "render/section_pictures.hpp"

class QMenu;
class QAction;

namespace telvor::app {

class TModelSection : public QWidget, public SessionObserver {
    Q_OBJECT
public:
    TModelSection(Session& session, int parameter, int layout, QWidget* parent = nullptr);
    ~TModelSection() override;

    int Parameter() const { return request_.parameter; }
    int DrawMode() const { return request_.mode; }
    const render::ModelSectionRequest& request() const { return request_; }
    // The kept picture: after an edit it tells what was painted again.
    const render::ModelSectionCanvas& canvas() const { return canvas_; }
    render::ModelSectionRequest& request() { return request_; }
    const QString& CursorText() const { return cursorText_; }
    int MouseRegion() const { return mouseRegion_; }
    int HoverStation() const { return hoverStation_; }
    int HoverLayer() const { return hoverLayer_; }
    int HoverBoundary() const { return hoverBoundary_; }
    // The depth range shown: top and bottom.
    double MinDepth() const { return request_.shown.top; }
    double MaxDepth() const { return request_.shown.bottom; }
    bool LogScale() const { return logScale_; }
    // The plot box of the last paint.
    QRectF plotRect() const { return plot_; }

    // Blank room around the labelled plot box (left, top, right, bottom) and
    // the fonts of the value labels and of the colour bar.
    const std::array<int, 4>& margins() const { return margins_; }
    const QFont& marksFont() const { return marksFont_; }
    const QFont& axisFont() const { return axisFont_; }
    // Taken from the linked pseudo-section: its four margins ("Box margins")
    // and its level scale, levels and palette ("ColorBar"; only between
    // apparent resistivity and resistivity, other pairs keep their own scale).
    bool CommonMargins() const { return commonMargins_; }
    bool JoinedLevelScale() const { return joinedLevelScale_; }
    void setCommonMargins(bool on);
    void setJoinedLevelScale(bool on);
    // The pseudo-section of the same profile; the view follows its scale
    // changes while it lives.
    void setPseudoSection(TPseudoSection* ps);
    TPseudoSection* pseudoSection() const { return pseudo_; }
    // True when the last paint drew with the pseudo-section's scale.
    bool drawnWithPseudoScale() const { return drawnJoined_; }

    QMenu* menu() const { return menu_; }
    QAction* menuAction(const QString& caption) const;
    void setPrompts(SectionPrompts prompts) { prompts_ = std::move(prompts); }

    // Pixel of a (position, depth) point in the view; valid after a paint.
    QPointF pixelOf(double x, double depth) const;

    // Menu items as operations.
    bool setLogScale(bool on);
    // The depth-of-investigation line with the model below it faded.
    bool DepthOfInvestigation() const { return request_.depthOfInvestigation; }
    void setDepthOfInvestigation(bool on);
    void setDrawMode(int mode);
    void setParameter(int parameter);
    bool setBottom(const QString& answer);  // false when refused
    void scaleBottom(double factor);
    void refreshSection();
    IoResult savePictureAs(const QString& fileName);
    // A bitmap through the picture settings (scales and resolution).
    IoResult saveBitmap(const QString& fileName);
    PictureSettings& pictureSettings() { return pictureSettings_; }
    IoResult SaveSection(const QString& stem);
    IoResult loadCarotage(const QString& listFile);

    void paintSection(QPainter& p, const QRectF& area);
    // The plot setup on this section's values ("Setup" runs it modally).
    std::unique_ptr<TSetupObjectsForm> makeSetup();

    void SaveOptions() const;
    void LoadOptions();
    // Off for views that only make a picture: they leave the settings file alone.
    void setSavesOptions(bool on) { savesOptions_ = on; }

    // An edited model repaints only what it changed (see ensurePicture).
    void stationModelChanged(const StationRefresh&) override { modelsEdited(); }
    void layerChanged(const LayerChange&) override { modelsEdited(); }
    // Only the marker moves: the kept picture stays.
    void currentStationChanged(int, int) override { update(); }
    // A new model error may move the station's depth of investigation.
    void stationRecomputed(int) override { modelsEdited(); }
    void profileReplaced() override;

signals:
    void cursorTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    // The picture is painted again when its size no longer fits (ensurePicture);
    // a resize that keeps the size (as grab() sends) keeps it.
    void resizeEvent(QResizeEvent*) override { update(); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Cell {
        int station = -1;
        int layer = -1;
        int boundary = -1;  // hovered boundary, the top of its layer's index
    };
    void buildMenu();
    void updateMenuMarks();
    void openMenu(QPoint at);
    void invalidate();
    void modelsEdited();
    // Runs `draw` on the area inside the margins with the request as drawn
    // (current station, the pseudo-section's scale when joined).
    // `current`: the station drawn as current (-1 for the kept picture, over
    // which the view marks it).
    void drawWithRequest(const QRectF& area, int current, const std::function<void(const QRectF&)>& draw);
    void paintCurrentStation(QPainter& p) const;
    void ensurePicture();
    // The stations' depths into the request when the line is shown.
    void takeDepthsOfInvestigation();
    Cell cellAt(QPointF at) const;
    QRectF cellRect(int station, int layer) const;
    double depthAt(double pixelY) const;
    void dragTo(QPointF at, ChangeSource source);
    void editValue(int station, int layer);
    QString optionsGroup() const;
    void askSavePicture();
    void askCarotage();
    void printPreview();
    // The margins in use: the pseudo-section's when taken from it.
    std::array<int, 4> marginsInUse() const;
    // Puts the pseudo-section's scale into the request when joined and
    // returns the view's own values to put back after the paint.
    struct OwnScale {
        int levels = 10;
        TGradPalette pal;
        render::ScaleChoice scale;
    };
    OwnScale followPseudoScale();
    void restoreOwnScale(const OwnScale& own);

    Session& session_;
    int layoutNumber_;
    render::ModelSectionRequest request_;
    ModelSection columns_;  // columns and scale of the last paint, for the mouse
    bool logScale_ = false;
    QRectF plot_;
    QImage picture_;
    bool pictureValid_ = false;
    bool modelsEdited_ = false;  // since the picture was painted
    render::ModelSectionCanvas canvas_;
    SectionPrompts prompts_;
    bool savesOptions_ = true;
    PictureSettings pictureSettings_;
    std::array<int, 4> margins_{0, 0, 0, 0};
    static QFont defaultAxisFont() { return QFont(QStringLiteral("Arial"), 8); }
    static QFont defaultMarksFont() { return QFont(QStringLiteral("Small Fonts"), 7); }
    QFont axisFont_ = defaultAxisFont();
    QFont marksFont_ = defaultMarksFont();
    int fontPoints_ = 0;  // added to the fonts while a picture is saved
    bool commonMargins_ = false;
    bool joinedLevelScale_ = false;
    bool drawnJoined_ = false;
    QPointer<TPseudoSection> pseudo_;
    QMetaObject::Connection pseudoLink_;
    QMenu* menu_ = nullptr;
    QString cursorText_;
    int mouseRegion_ = 0;
    int hoverStation_ = -1, hoverLayer_ = -1, hoverBoundary_ = -1;
    int dragMode_ = 0;  // 0 none, 2 thickness, 3 depth
    int dragStation_ = -1, dragBoundary_ = -1;
    bool dragMoved_ = false;
};

}  // namespace telvor::app
