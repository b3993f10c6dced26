/*
 * Runs a layers summarization tool from a tool window: choose a parameter, set a level by typing
 * or stepping, and apply. Every control sends its change to tool_, and showSummary copies the
 * tool's parameter, level and apply state back into the controls. It also hands the tool's summary
 * to the model chart returned by previewChart_ as a preview. The window observes the session only
 * while it is shown, and closing or destroying it clears the preview from the chart.
 */
#include "app/editing/refoc_form.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/plots/model_chart.hpp"

namespace telvor::app {

// previewChart_ is asked again at each refresh, so the preview follows whichever chart it returns
// then.
TRefocForm::TRefocForm(Session& session, std::function<TModelChart*()> previewChart, QWidget* parent)
    : QDialog(parent, Qt::Tool), session_(session), tool_(session), previewChart_(std::move(previewChart)) {
    setWindowTitle(tr("Layers summarization"));
    auto* grid = new QGridLayout(this);
    parameter_ = new QComboBox;
    parameter_->addItems({tr("Resistivity"), tr("Permebility")});
    level_ = new QLineEdit;
    level_->setToolTip(tr("Level 0..100"));
    up_ = new QToolButton;
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton;
    down_->setArrowType(Qt::DownArrow);
    apply_ = new QPushButton(tr("Apply"));
    auto* cancel = new QPushButton(tr("Cancel"));
    grid->addWidget(new QLabel(tr("Parameter")), 0, 0);
    grid->addWidget(parameter_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Level")), 1, 0);
    grid->addWidget(level_, 1, 1);
    grid->addWidget(up_, 1, 2);
    grid->addWidget(down_, 1, 3);
    grid->addWidget(apply_, 2, 0, 1, 2);
    grid->addWidget(cancel, 2, 2, 1, 2);
    // Enter applies; no button takes it as the default.
    apply_->setAutoDefault(false);
    cancel->setAutoDefault(false);

    connect(parameter_, &QComboBox::activated, this, [this](int row) {
        tool_.setParameter(row);
        showSummary();
    });
    connect(level_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The text being typed stays as it is.
        if (tool_.setLevelText(t.toStdString())) showSummary(false);
    });
    connect(up_, &QToolButton::clicked, this, [this] {
        tool_.stepLevel(1.0);
        showSummary();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        tool_.stepLevel(-1.0);
        showSummary();
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        tool_.apply();
        showSummary();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The window sees its keys before the controls do.
    for (QWidget* w : {static_cast<QWidget*>(parameter_), static_cast<QWidget*>(level_), static_cast<QWidget*>(up_),
                       static_cast<QWidget*>(down_), static_cast<QWidget*>(apply_), static_cast<QWidget*>(cancel)})
        w->installEventFilter(this);
}

// Arrows, Space and Enter from any control go to keyPressEvent and are consumed; all other keys
// reach the control.
bool TRefocForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
            case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
            case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter:
                keyPressEvent(k);
                return true;
            default: break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

TRefocForm::~TRefocForm() {
    clearPreview();
    session_.removeObserver(this);
}

void TRefocForm::showEvent(QShowEvent* e) {
    if (!tool_.isOpen()) {
        tool_.open();
        // After the tool, so it has summarized again when this hears the news.
        session_.removeObserver(this);
        session_.addObserver(this);
    }
    showSummary();
    QDialog::showEvent(e);
}

// Every way of closing, including accept, reject and Esc through QDialog, ends here: observation
// stops and the tool closes before the preview is cleared.
void TRefocForm::done(int result) {
    session_.removeObserver(this);
    if (tool_.isOpen()) tool_.close();
    clearPreview();
    QDialog::done(result);
}

void TRefocForm::clearPreview() {
    if (previewOn_) previewOn_->setSummaryPreview(nullptr);
    previewOn_ = nullptr;
}

void TRefocForm::showSummary(bool showLevel) {
    // Guards against re-entry while the controls are being set.
    if (updating_) return;
    updating_ = true;
    // A negative tool parameter shows as the first entry.
    parameter_->setCurrentIndex(std::max(tool_.parameter(), 0));
    if (showLevel) level_->setText(QString::number(tool_.level(), 'f', 2));
    apply_->setEnabled(tool_.canApply());
    TModelChart* chart = previewChart_ ? previewChart_() : nullptr;
    // A different chart loses the old preview before the new one gets the tool's summary.
    if (chart != previewOn_) clearPreview();
    previewOn_ = chart;
    if (chart) chart->setSummaryPreview(&tool_.summary());
    updating_ = false;
}

void TRefocForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        // Arrow keys step the level by 10, ten times the buttons' step; Left and Right move the
        // tool to another station.
        case Qt::Key_Up: tool_.stepLevel(10.0); break;
        case Qt::Key_Down: tool_.stepLevel(-10.0); break;
        case Qt::Key_Left: tool_.stepStation(-1); break;
        case Qt::Key_Right: tool_.stepStation(1); break;
        case Qt::Key_Space: session_.HandleKey(SessionKey::Space); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (tool_.canApply()) tool_.apply();
            break;
        // Esc and unhandled keys go to QDialog without a refresh, so Esc closes the window through
        // done.
        case Qt::Key_Escape: QDialog::keyPressEvent(e); return;
        default: QDialog::keyPressEvent(e); return;
    }
    showSummary();
    e->accept();
}

void TRefocForm::currentStationChanged(int, int) { showSummary(); }
void TRefocForm::stationModelChanged(const StationRefresh&) { showSummary(); }
void TRefocForm::profileReplaced() { showSummary(); }

}  // namespace telvor::app
