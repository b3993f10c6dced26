#pragma once
// TRefocForm, "Layers summarization": picks the parameter and the level,
// previews the blocky model over the active curve-and-model chart and
// applies it to the current station. The summary itself is the session's
// layer summary tool; the window shows it and forwards its controls.

#include <QDialog>
#include <QPointer>

#include <functional>

#include "core/session/layer_summary_tool.hpp"
#include "core/session/session_observer.hpp"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace telvor::app {

class TModelChart;

class TRefocForm : public QDialog, public SessionObserver {
    Q_OBJECT
public:
    // `previewChart` names the chart to draw the preview on (may be empty).
    explicit TRefocForm(Session& session, std::function<TModelChart*()> previewChart = {}, QWidget* parent = nullptr);
    ~TRefocForm() override;

    const LayerSummaryTool& tool() const { return tool_; }
    QComboBox* parameterBox() const { return parameter_; }
    QLineEdit* levelEdit() const { return level_; }
    QPushButton* applyButton() const { return apply_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    void currentStationChanged(int previous, int current) override;
    void stationModelChanged(const StationRefresh& refresh) override;
    void profileReplaced() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int result) override;

private:
    void showSummary(bool showLevel = true);
    void clearPreview();

    Session& session_;
    LayerSummaryTool tool_;
    std::function<TModelChart*()> previewChart_;
    // The chart may go before the window does.
    QPointer<TModelChart> previewOn_;
    QComboBox* parameter_ = nullptr;
    QLineEdit* level_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QPushButton* apply_ = nullptr;
    bool updating_ = false;
};

}  // namespace telvor::app
