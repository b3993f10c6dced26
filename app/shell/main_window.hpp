#pragma once
// TMainForm: the multi-document frame. It owns the menus, the tool bar, the
// status bar, the "Program setup" tool window, the file dialogs, the recent
// files and the autosave timer, and hands every command to the session and
// core; the views redraw on the session's notifications.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QPointer>
#include <QToolButton>

#include "app/shell/file_choices.hpp"
#include "core/data/read_warnings.hpp"
#include "core/inversion/local_minimum_escape.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"
#include "settings/settings_record.hpp"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

namespace telvor::app {

class LayoutWindows;
class ProgramSetupWindow;
class Tsupinvfrm;
class UpdateCheck;

// A tool bar button that tells which mouse button clicked it.
class TwoButtonToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit TwoButtonToolButton(QWidget* parent = nullptr);
signals:
    void clickedWith(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool otherPressed_ = false;
};

// How the window talks to the user; replaced in headless runs and in tests.
struct UserMessages {
    // A message with an optional detail line.
    std::function<void(const QString& text, const QString& detail)> inform;
    std::function<void(const QString& text, const QString& detail)> warn;
    // A question; true for yes / OK.
    std::function<bool(const QString& text)> ask;
};

class TMainForm : public QMainWindow, public SessionObserver {
    Q_OBJECT
public:
    // Commands of the menus and the tool bar.
    enum class Command {
        OpenData, SaveData, EditData, ProgramSetup, Exit, TileVertical, TileHorizontal, LayoutDefault,
        About, Context, CheckUpdates, Split, Merge, Delete, Invert, Copy, Paste, Undo
    };

    // A headless window never asks (no recovery offer), writes messages to
    // the error stream and leaves the user's settings and recent files alone.
    explicit TMainForm(bool headless = false, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- Opening -------------------------------------------------------------
    // The open operation with all that follows a success: windows, caption,
    // recent files, commands. On failure says "Error in data file" and keeps
    // the open profile, its windows and the caption.
    bool openFile(const QString& fileName, OpenMode mode);
    // By the file's extension, as the reader would.
    bool openFile(const QString& fileName);
    // A file picked in the open dialog under filter `filterIndex`.
    bool openChosen(const QString& fileName, int filterIndex);
    // A file named on the command line or in the recent files.
    bool openStartFile(const QString& fileName);
    bool openRecent(const QString& fileName);
    // The file opened at the first tick, one second after start.
    void setStartFile(const QString& fileName) { startFile_ = fileName; }
    // Why the last open failed; empty after a success.
    const QString& lastOpenError() const { return lastOpenError_; }

    // --- Saving --------------------------------------------------------------
    bool saveAs(const QString& fileName, SaveKind kind);
    // The autosave of the open profile; false when nothing was written.
    bool autosaveNow();

    // --- Inversion and editing ------------------------------------------------
    // Left button: the current station alone, from its own model.
    void fastInversion();
    // Other buttons: the profile from the current station to the last.
    void profileInversion();
    void pasteModel(bool toFollowingStations);
    bool inversionRunning() const { return busy_; }

    // --- Parts ---------------------------------------------------------------
    Session& session() { return session_; }
    const Session& session() const { return session_; }
    Settings& settings() { return settings_; }
    QAction* action(Command c) const;
    QToolButton* toolButton(Command c) const;
    QMenu* recentMenu() const { return recent_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QList<QAction*> layoutActions() const { return layoutActions_; }
    ProgramSetupWindow* setupWindow() const { return setup_; }
    Tsupinvfrm* lateralDialog() const { return lateral_; }
    QLabel* statusPanel(int index) const { return panels_[static_cast<std::size_t>(index)]; }
    int sectionWindowCount() const;
    // The windows and plots of the current layout.
    LayoutWindows& layoutWindows() { return *layout_; }
    // Builds layout 0..3 ("Profi", "Vision", "Interpretation", "Standart");
    // the layout that is current is left as it is.
    void chooseLayout(int layout);
    // Tiles the windows in the tiling mode of the settings.
    void tileWindows();
    // Keeps the window arrangement of the current layout in the settings file.
    void storeArrangement();
    void setMessages(UserMessages m) { messages_ = std::move(m); }

    // Fills and shows the setup window centred on the screen.
    void showSetup();
    // Fills the 1.5D dialog, shows it modally and stores it back.
    void showLateralOptions();

    // SessionObserver
    void misfitToShow(int station, double misfit) override;
    void statusText(int panel, const std::string& text) override;

signals:
    // The first tick has tried the start file (true also when there was none).
    void startFileDone(bool opened);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void applySettings();
    void chooseFile();
    void chooseSaveFile();
    void rebuildWindows();
    void buildLayout(int layout);
    void updateCaption();
    void updateCommands();
    void fillRecentMenu();
    void fillWindowMenu();
    void timerTick();
    void restartAutosave();
    void editData();
    void openContext();
    void checkForUpdates();
    void reconstructModels();
    void layoutChosen(int layout);
    void restoreDefaults();
    // Status bar and message naming the stations a profile run rescued.
    void showRescued(const EscapeResult& escape);
    void runInversion(bool profile);
    bool loadFile(const QString& fileName, OpenMode mode, const QString& shownName);
    // What the readers read past, after a successful open.
    void showReadWarnings(const ReadWarnings& warnings);
    void showModelError(const std::string& text);
    bool saveSections(const QString& fileName);

    bool headless_;
    Session session_;
    Settings settings_;
    QMdiArea* area_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* recent_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> layoutActions_;
    std::map<Command, QAction*> actions_;
    std::map<Command, QToolButton*> buttons_;
    std::array<QLabel*, 6> panels_{};
    QTimer* timer_ = nullptr;
    bool firstTick_ = true;
    bool busy_ = false;
    QString startFile_;
    QString openedFile_;  // the file the caption names
    QString lastOpenError_;
    ProgramSetupWindow* setup_ = nullptr;
    Tsupinvfrm* lateral_ = nullptr;
    UpdateCheck* updates_ = nullptr;
    UserMessages messages_;
    std::unique_ptr<LayoutWindows> layout_;
};

}  // namespace telvor::app
