#pragma once
// The main window: one open profile, its section windows, the status bar.

#include <QMainWindow>

#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

class QLabel;
class QMdiArea;

namespace telvor::app {

class MainWindow : public QMainWindow, public SessionObserver {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens a field data, model or project file as the program does; on
    // failure says "Error in data file" and keeps the open profile.
    bool openFile(const QString& fileName);

    const Session& session() const { return session_; }
    // Section windows of the open profile.
    int sectionWindowCount() const;

    void misfitToShow(int station, double misfit) override;
    void statusText(int panel, const std::string& text) override;

private:
    void chooseFile();
    void rebuildWindows();
    void updateCaption();

    Session session_;
    QMdiArea* area_ = nullptr;
    QLabel* misfitPanel_ = nullptr;
    QLabel* stationPanel_ = nullptr;
    QLabel* progressPanel_ = nullptr;
};

}  // namespace telvor::app
