#include "app/shell/main_window.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "app/sections/section_view.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/open_profile.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    session_.addObserver(this);
    area_ = new QMdiArea(this);
    setCentralWidget(area_);

    QMenu* file = menuBar()->addMenu(tr("File"));
    file->addAction(tr("Open data"), QKeySequence::Open, this, &MainWindow::chooseFile);
    file->addSeparator();
    file->addAction(tr("Exit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* window = menuBar()->addMenu(tr("Window"));
    window->addAction(tr("Tile vertical"), area_, &QMdiArea::tileSubWindows);
    window->addAction(tr("Cascade"), area_, &QMdiArea::cascadeSubWindows);

    misfitPanel_ = new QLabel(this);
    stationPanel_ = new QLabel(this);
    progressPanel_ = new QLabel(this);
    statusBar()->addWidget(new QLabel(tr("Model error, %"), this));
    statusBar()->addWidget(misfitPanel_);
    statusBar()->addWidget(stationPanel_, 1);
    statusBar()->addPermanentWidget(progressPanel_);
    updateCaption();
    resize(1280, 900);
}

MainWindow::~MainWindow() { session_.removeObserver(this); }

void MainWindow::chooseFile() {
    const QString name = QFileDialog::getOpenFileName(
        this, tr("Open data"), QString(),
        tr("Field data files (*.tvd);;Project data files (*.tvx);;Project import (*.telpr);;All files (*)"));
    if (!name.isEmpty()) openFile(name);
}

bool MainWindow::openFile(const QString& fileName) {
    const Settings settings = loadSettings();
    ProfileData profile = session_.profile();
    const OpenResult r = openProfile(fileName.toStdString(), profile, startModelSettingsFrom(settings),
                                     [this](int percent) {
                                         progressPanel_->setText(tr("%1 % processed").arg(percent));
                                         QApplication::processEvents();
                                         return true;
                                     });
    progressPanel_->clear();
    if (!r.ok) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), tr("Error in data file"), QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(r.reason));
        box.exec();
        return false;
    }
    session_.replaceProfile(std::move(profile));
    rebuildWindows();
    updateCaption();
    return true;
}

void MainWindow::rebuildWindows() {
    area_->closeAllSubWindows();
    auto add = [this](SectionView* view, const QString& title) {
        QMdiSubWindow* w = area_->addSubWindow(view);
        w->setWindowTitle(title);
        w->show();
    };
    add(new SectionView(session_, SectionView::Kind::Pseudo), tr("Pseudo-section"));
    add(new SectionView(session_, SectionView::Kind::Model), tr("Model section"));
    area_->tileSubWindows();
    session_.SelectStation(0, true);
}

int MainWindow::sectionWindowCount() const { return static_cast<int>(area_->subWindowList().size()); }

void MainWindow::updateCaption() {
    const std::string& name = session_.profile().fileName;
    setWindowTitle(name.empty() ? QStringLiteral("Telvor1D")
                                : QStringLiteral("Telvor1D - %1").arg(QFileInfo(QString::fromStdString(name)).fileName()));
}

void MainWindow::misfitToShow(int, double misfit) {
    misfitPanel_->setText(QString::fromStdString(modelErrorText(misfit)));
}

void MainWindow::statusText(int panel, const std::string& text) {
    if (panel == 5) stationPanel_->setText(QString::fromStdString(text));
    if (panel == 3) misfitPanel_->setText(QString::fromStdString(text));
}

}  // namespace telvor::app
