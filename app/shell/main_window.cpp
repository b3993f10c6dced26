/*
 * The program's main window: it builds the menus, a toolbar of two-button tool buttons and a
 * six-panel status bar, observes the Session it holds, and keeps a LayoutWindows that holds the
 * plot windows of the chosen layout. Every way of opening a file ends in openFile(name, mode),
 * which may offer an autosaved state and then calls loadFile; loadFile reads into a copy of the
 * profile, hands it to the session and rebuilds the windows. Loading, inversion and model
 * reconstruction all set busy_, which disables commands and makes most entry points return early.
 * A one-second timer opens the start file on its first tick and is then re-armed at the autosave
 * interval. Headless mode prints messages to stderr and skips recovery, the recent list, stored
 * arrangements and saving the settings.
 */
#include "app/shell/main_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTime>
#include <QUrl>
#include <algorithm>
#include <iostream>

#include "app/editing/table_form.hpp"
#include "app/plots/model_editor_window.hpp"
#include "app/plots/plot_options_kept.hpp"
#include "app/sections/model_section_view.hpp"
#include "app/sections/pseudo_section_view.hpp"
#include "app/shell/about_splash.hpp"
#include "app/shell/autosave.hpp"
#include "app/shell/desktop_services.hpp"
#include "app/shell/inversion15d_dialog.hpp"
#include "app/shell/layout_windows.hpp"
#include "app/shell/three_window.hpp"
#include "app/shell/recent_files.hpp"
#include "app/shell/setup_window.hpp"
#include "app/shell/tool_glyphs.hpp"
#include "core/data/field_data.hpp"
#include "core/data/grid_export.hpp"
#include "core/data/model_file.hpp"
#include "core/forward/forward_setup.hpp"
#include "core/inversion/model_export_depths.hpp"
#include "core/session/open_profile.hpp"
#include "core/session/profile_inversion.hpp"
#include "core/util/text.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

namespace {

// Layout menu items in their order, with their layout numbers.
struct LayoutItem {
    const char* name;
    int layout;
};
// The menu order differs from the layout numbers. buildMenus adds the items in this order and
// keeps each layout number in its action's data, and fillWindowMenu checks the item whose data
// equals settings_.programStyle.
constexpr LayoutItem LayoutItems[] = {{"Standart", 3}, {"Interpretation", 2}, {"Profi", 0}, {"Vision", 1}};

// Copies the minimum, maximum and initial value of each of the ParamKindCount parameter kinds from
// the settings' defaults, and takes the thickness values from the separate defaults row
// ThicknessRow.
EditSettings editSettingsFrom(const Settings& s) {
    EditSettings e;
    for (int k = 0; k < ParamKindCount; ++k) {
        e.DefaultParameterLimits[k] = {s.defaults[k].min, s.defaults[k].max};
        e.DefaultValue[k] = s.defaults[k].initial;
    }
    e.DefaultThicknessLimits = {s.defaults[ThicknessRow].min, s.defaults[ThicknessRow].max};
    e.DefaultThickness = s.defaults[ThicknessRow].initial;
    return e;
}

// The hour-glass for as long as it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// While a long run goes on, Esc anywhere in the program asks it to stop, and
// no other key reaches the session (a station change in the middle of a run
// would move the run's station under it).
class StopOnEscape : public QObject {
public:
    // The filter is installed on the application object, so it sees key events sent to every
    // widget, the message boxes of a run included.
    explicit StopOnEscape(Session& s) : session_(s) { qApp->installEventFilter(this); }
    ~StopOnEscape() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Events other than key presses and shortcut overrides pass through untouched.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        // Only a real Esc press asks the session to stop. Because a ShortcutOverride is eaten as
        // well, menu shortcuts such as Open cannot fire during a run.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            session_.requestStop();
        // Every key press is consumed, Esc included, so no widget ever receives it.
        return true;
    }

private:
    Session& session_;
};

QString pathOf(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// --- Tool button ------------------------------------------------------------------

TwoButtonToolButton::TwoButtonToolButton(QWidget* parent) : QToolButton(parent) {
    // The left button and the keyboard click as usual.
    connect(this, &QToolButton::clicked, this, [this]() { emit clickedWith(Qt::LeftButton); });
}

// A left press goes to QToolButton, which emits clicked, and the constructor turns that into
// clickedWith(LeftButton). Any other button only marks itself pressed and shows the button down,
// so release can tell whether the press began here.
void TwoButtonToolButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QToolButton::mousePressEvent(e);
        return;
    }
    otherPressed_ = true;
    setDown(true);
    e->accept();
}

void TwoButtonToolButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QToolButton::mouseReleaseEvent(e);
        return;
    }
    // A release without a press seen by this button, such as a right press that began on another
    // widget, is ignored.
    if (!otherPressed_) return;
    otherPressed_ = false;
    setDown(false);
    // As with a normal click, the signal is emitted only if the button is enabled and the release
    // lies on the button. A right press that is dragged off the button and released there emits
    // nothing.
    if (isEnabled() && hitButton(e->position().toPoint())) emit clickedWith(e->button());
    e->accept();
}

// --- Window -----------------------------------------------------------------------

TMainForm::TMainForm(bool headless, QWidget* parent) : QMainWindow(parent), headless_(headless) {
    // Headless runs turn off keeping plot options for the whole program, and the destructor turns
    // it back on.
    if (headless_) keepPlotOptions(false);
    setObjectName("TMainForm");
    setWindowIcon(toolGlyph(Glyph::Invert));
    session_.addObserver(this);
    // Settings are loaded before anything below reads settings_; the setup and lateral windows get
    // them at construction.
    settings_ = loadSettings();

    if (headless_) {
        auto toErr = [](const QString& text, const QString& detail) {
            std::cerr << text.toStdString() << (detail.isEmpty() ? "" : ": " + detail.toStdString()) << '\n';
        };
        // In headless mode inform and warn both print "text: detail" to stderr, and ask always
        // answers no. A profile run that meets a very big model error therefore stops instead of
        // continuing.
        messages_ = {toErr, toErr, [](const QString&) { return false; }};
    } else {
        messages_.inform = [this](const QString& text, const QString& detail) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Telvor1d"), text, QMessageBox::Ok, this);
            box.setInformativeText(detail);
            box.exec();
        };
        messages_.warn = [this](const QString& text, const QString& detail) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Telvor1d"), text, QMessageBox::Ok, this);
            box.setInformativeText(detail);
            box.exec();
        };
        messages_.ask = [this](const QString& text) {
            return QMessageBox::question(this, QStringLiteral("Telvor1d"), text, QMessageBox::Ok | QMessageBox::Cancel,
                                         QMessageBox::Ok) == QMessageBox::Ok;
        };
    }

    area_ = new QMdiArea(this);
    area_->setBackground(QColor(120, 128, 140));
    setCentralWidget(area_);
    layout_ = std::make_unique<LayoutWindows>(session_, area_);
    setup_ = new ProgramSetupWindow(settings_, this);
    setup_->hide();
    // The lateral options dialog is a child of the setup window and is opened from its
    // lateralOptionsRequested signal.
    lateral_ = new Tsupinvfrm(settings_, setup_);
    updates_ = new UpdateCheck(this);
    connect(setup_, &ProgramSetupWindow::stored, this, &TMainForm::applySettings);
    connect(setup_, &ProgramSetupWindow::reconstructRequested, this, &TMainForm::reconstructModels);
    connect(setup_, &ProgramSetupWindow::lateralOptionsRequested, this, &TMainForm::showLateralOptions);

    buildMenus();
    buildToolBar();
    buildStatusBar();
    // panels_ exists only after buildStatusBar, so this has to come after it; the plots' cursor
    // texts go to the free-text panel 1.
    layout_->showCursorText = [this](const QString& text) { panels_[1]->setText(text); };
    // Runs before timer_ is created, so restartAutosave returns at its !timer_ check here.
    applySettings();
    // The session calls this back when it wants the current station inverted, and it takes the
    // same path as the fast-inversion button, busy_ guard included.
    session_.setStationInverter([this](Session&) { runInversion(false); });

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &TMainForm::timerTick);
    // The first tick, one second after construction, opens startFile_. timerTick then calls
    // restartAutosave, which changes the interval to the autosave period.
    timer_->start(1000);

    updateCaption();
    updateCommands();
    resize(1280, 860);
}

TMainForm::~TMainForm() {
    // Stops session callbacks into a window that is being destroyed.
    session_.removeObserver(this);
    // The plots are gone before the next window may keep its options.
    layout_->clear();
    // Undoes the constructor's keepPlotOptions(false) only after the plots are closed, so they do
    // not store the options of a headless picture.
    if (headless_) keepPlotOptions(true);
}

void TMainForm::buildMenus() {
    // Creates the action and registers it under its Command, so updateCommands, action() and the
    // toolbar can find it again.
    auto add = [this](QMenu* menu, Command c, const QString& text, auto slot) {
        QAction* a = menu->addAction(text, this, slot);
        actions_[c] = a;
        return a;
    };
    fileMenu_ = menuBar()->addMenu(tr("&File"));
    add(fileMenu_, Command::OpenData, tr("Open data"), &TMainForm::chooseFile)->setShortcut(QKeySequence::Open);
    add(fileMenu_, Command::SaveData, tr("Save data"), &TMainForm::chooseSaveFile)->setShortcut(QKeySequence::Save);
    add(fileMenu_, Command::EditData, tr("Edit data"), &TMainForm::editData);
    add(fileMenu_, Command::ProgramSetup, tr("Program setup"), &TMainForm::showSetup);
    recent_ = fileMenu_->addMenu(tr("Recent"));
    fileMenu_->addSeparator();
    add(fileMenu_, Command::Exit, tr("Exit"), &QWidget::close)->setShortcut(QKeySequence::Quit);
    // Commands are re-enabled or disabled just before the File menu opens, so the menu reflects
    // the current busy_ and loaded state.
    connect(fileMenu_, &QMenu::aboutToShow, this, &TMainForm::updateCommands);
    // The recent list is read again each time the submenu opens, so files added by other windows
    // also show.
    connect(recent_, &QMenu::aboutToShow, this, &TMainForm::fillRecentMenu);
    fillRecentMenu();

    windowMenu_ = menuBar()->addMenu(tr("&Window"));
    add(windowMenu_, Command::TileVertical, tr("Tile vertical"), [this]() {
        settings_.windowTileMode = 1;
        tileWindows();
    });
    add(windowMenu_, Command::TileHorizontal, tr("Tile horizontal"), [this]() {
        settings_.windowTileMode = 0;
        tileWindows();
    });
    windowMenu_->addSeparator();
    // The layout actions are kept apart from actions_ in layoutActions_, and each passes its own
    // layout number to layoutChosen.
    for (const LayoutItem& item : LayoutItems) {
        QAction* a = windowMenu_->addAction(QStringLiteral("Telvor \"%1\"").arg(tr(item.name)));
        a->setCheckable(true);
        a->setData(item.layout);
        const int layout = item.layout;
        connect(a, &QAction::triggered, this, [this, layout]() { layoutChosen(layout); });
        layoutActions_.append(a);
    }
    windowMenu_->addSeparator();
    add(windowMenu_, Command::LayoutDefault, tr("Default"), &TMainForm::restoreDefaults);
    // Before the Window menu shows, fillWindowMenu checks the active layout again, since a click
    // on a checkable action toggles its check.
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::fillWindowMenu);
    fillWindowMenu();

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    add(help, Command::About, tr("About"), [this]() { showAbout(this); });
    add(help, Command::Context, tr("Context"), &TMainForm::openContext)->setShortcut(QKeySequence::HelpContents);
    add(help, Command::CheckUpdates, tr("Check for updates"), &TMainForm::checkForUpdates);
}

void TMainForm::buildToolBar() {
    QToolBar* bar = addToolBar(tr("Commands"));
    bar->setObjectName("Commands");
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    // Registers each button in buttons_ by Command. onClick takes the mouse button, so one button
    // can carry two commands.
    auto button = [&](Command c, Glyph g, const QString& hint, auto onClick) {
        auto* b = new TwoButtonToolButton(bar);
        b->setIcon(toolGlyph(g));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        connect(b, &TwoButtonToolButton::clickedWith, this, onClick);
        bar->addWidget(b);
        buttons_[c] = b;
        return b;
    };
    button(Command::OpenData, Glyph::Open, tr("Open data file"), [this](Qt::MouseButton) { chooseFile(); });
    button(Command::SaveData, Glyph::Save, tr("Save data to file"), [this](Qt::MouseButton) { chooseSaveFile(); });
    button(Command::ProgramSetup, Glyph::Setup, tr("Program setup"), [this](Qt::MouseButton) { showSetup(); });
    bar->addSeparator();
    button(Command::Split, Glyph::Split, tr("Split layer"),
           [this](Qt::MouseButton) { session_.ModelCommand(ModelCommandKind::Split); });
    button(Command::Merge, Glyph::Merge, tr("Merge layers"),
           [this](Qt::MouseButton) { session_.ModelCommand(ModelCommandKind::Merge); });
    button(Command::Delete, Glyph::Delete, tr("Delete layer"),
           [this](Qt::MouseButton) { session_.ModelCommand(ModelCommandKind::Delete); });
    bar->addSeparator();
    button(Command::Invert, Glyph::Invert, tr("Fast inversion [Left]\nProfile inversion [Right]"),
           [this](Qt::MouseButton b) { b == Qt::LeftButton ? fastInversion() : profileInversion(); });
    bar->addSeparator();
    button(Command::Copy, Glyph::Copy, tr("Copy model"),
           [this](Qt::MouseButton) { session_.ModelCommand(ModelCommandKind::Copy); });
    button(Command::Paste, Glyph::Paste, tr("Paste model [Left]\nPaste model >> [Right]"),
           [this](Qt::MouseButton b) { pasteModel(b != Qt::LeftButton); });
    button(Command::Undo, Glyph::Undo, tr("UnDo"), [this](Qt::MouseButton) { session_.Undo(); });
}

void TMainForm::buildStatusBar() {
    // Picture, free text, "Model error, %", model error, picture, progress.
    const int widths[6] = {20, 200, 90, 90, 18, 0};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(this);
        if (widths[i] > 0) l->setFixedWidth(widths[i]);
        panels_[static_cast<std::size_t>(i)] = l;
        statusBar()->addWidget(l, i == 5 ? 1 : 0);
    }
    panels_[0]->setPixmap(glyphPixmap(Glyph::Station, 14));
    panels_[2]->setText(tr("Model error, %"));
    panels_[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panels_[3]->setObjectName("ModelError");
    panels_[4]->setPixmap(glyphPixmap(Glyph::Progress, 14));
    panels_[5]->setObjectName("Progress");
}

void TMainForm::applySettings() {
    session_.setSettings(editSettingsFrom(settings_));
    // The builder reads settings_ each time it runs, so later setup changes apply without
    // registering it again. It reports success only when the built model has at least one layer.
    session_.setStartModelBuilder([this](const ProfileData&, StationData& s) {
        BuildStartModel(s, startModelSettingsFrom(settings_));
        return s.layerCount() > 0;
    });
    restartAutosave();
    // The forward model is built with it: a change rebuilds it and recomputes the profile.
    if (physicalDisplacementDefault() != settings_.physicalDisplacement) {
        setPhysicalDisplacementDefault(settings_.physicalDisplacement);
        if (session_.stationCount() > 0 && !busy_) {
            prepareForwardModel(session_.profile());
            computeStationsWithProgress(session_.profile(), {});
            for (int i = 0; i < session_.stationCount(); ++i) session_.RefreshStation(i, true, true, true, false);
            session_.SelectStation(session_.currentStation(), true);
            panels_[5]->setText(QString::fromStdString(physicalDisplacementStatus(session_.profile())));
        }
    }
}

// --- Opening ------------------------------------------------------------------------

bool TMainForm::openFile(const QString& fileName) {
    // Picks the open mode from the file name alone.
    return openFile(fileName, openModeFor(fileName.toStdString()));
}

bool TMainForm::openChosen(const QString& fileName, int filterIndex) {
    // The mode comes from the file and the index of the filter chosen in the dialog. If they do
    // not match, only lastOpenError_ records it; no message box is shown.
    const std::optional<OpenMode> mode = openModeForChoice(fileName, filterIndex);
    if (!mode) {
        lastOpenError_ = tr("%1 is not a file of the chosen kind").arg(QFileInfo(fileName).fileName());
        return false;
    }
    return openFile(fileName, *mode);
}

bool TMainForm::openStartFile(const QString& fileName) {
    const std::optional<OpenMode> mode = openModeForStart(fileName);
    if (!mode) {
        lastOpenError_ = tr("only field data (.tvd) and project files (.tvx) open at start");
        return false;
    }
    return openFile(fileName, *mode);
}

bool TMainForm::openRecent(const QString& fileName) {
    const std::optional<OpenMode> mode = openModeForRecent(fileName);
    // Recent entries whose kind cannot be determined fail silently.
    return mode && openFile(fileName, *mode);
}

bool TMainForm::openFile(const QString& fileName, OpenMode mode) {
    // During a load or a run nothing opens, and lastOpenError_ is left as it was.
    if (busy_) return false;
    // After a crash the autosaved state may be newer than the file: offer it.
    if (!headless_ && mode != OpenMode::ModelOnly) {
        const QString recovered = recoveryCandidate(fileName);
        if (!recovered.isEmpty() &&
            messages_.ask(tr("An autosaved state of this profile (%1, %2) is newer than %3.\n"
                             "Open the autosaved state instead?")
                              .arg(QFileInfo(recovered).fileName(),
                                   QLocale().toString(QFileInfo(recovered).lastModified(), QLocale::ShortFormat),
                                   QFileInfo(fileName).fileName()))) {
            // Computed before the load replaces the session's profile, from the field data file
            // that belongs to the user's file.
            const QString original = QFileInfo(fieldDataFileOf(fileName)).absoluteFilePath();
            // The recovered file is loaded as a project, but under the user's file name, which
            // becomes the caption, the recent entry and the last path. If that load fails, the
            // user's own file is not tried.
            if (loadFile(recovered, OpenMode::ProjectModel, fileName)) {
                // The recovered profile belongs to the user's file: an explicit
                // save writes there, the next autosave beside it again.
                session_.profile().fileName = original.toStdString();
                // Marked changed because the recovered state has not been written to the user's
                // file yet.
                session_.profile().changed = true;
                return true;
            }
            return false;
        }
    }
    return loadFile(fileName, mode, fileName);
}

bool TMainForm::loadFile(const QString& fileName, OpenMode mode, const QString& shownName) {
    busy_ = true;
    updateCommands();
    // Reads into a copy, so a failed read leaves the session's profile and windows as they were.
    ProfileData profile = session_.profile();
    const OpenResult r = openProfile(mode, fileName.toStdString(), profile, startModelSettingsFrom(settings_),
                                     [this](int percent) {
                                         panels_[5]->setText(tr("%1 % processed").arg(percent));
                                         // Repaint only: no command may start in the middle of a load.
                                         QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                         // Always returning true lets the read run to the end.
                                         return true;
                                     });
    panels_[5]->clear();
    if (r.ok && profile.forward)
        panels_[5]->setText(QString::fromStdString(physicalDisplacementStatus(profile)));
    // busy_ is cleared before the warning box opens, so commands are free again once the load is
    // finished.
    busy_ = false;
    if (!r.ok) {
        lastOpenError_ = QString::fromStdString(r.reason);
        messages_.warn(tr("Error in data file"), lastOpenError_);
        updateCommands();
        return false;
    }
    lastOpenError_.clear();
    // The profile is replaced before the windows are rebuilt, because buildLayout builds nothing
    // while the session has no stations.
    session_.replaceProfile(std::move(profile));
    rebuildWindows();
    openedFile_ = QFileInfo(shownName).absoluteFilePath();
    if (!headless_) {
        RecentFiles().add(shownName);
        fillRecentMenu();
    }
    settings_.lastPath = openedFile_.toStdString();
    updateCaption();
    updateCommands();
    // Warnings are shown last, after the windows and caption already show the opened profile.
    showReadWarnings(r.warnings);
    return true;
}

void TMainForm::showReadWarnings(const ReadWarnings& warnings) {
    if (warnings.empty()) return;
    constexpr std::size_t Shown = 12;
    QStringList lines;
    // At most 12 warnings are listed. With 15, the box shows the first 12 and "... and 3 more".
    for (std::size_t i = 0; i < std::min(warnings.size(), Shown); ++i) lines << QString::fromStdString(warnings[i]);
    if (warnings.size() > Shown) lines << tr("... and %1 more").arg(warnings.size() - Shown);
    messages_.warn(tr("The file was opened; some of it was passed over"), lines.join('\n'));
}

void TMainForm::chooseFile() {
    if (busy_) return;
    // The dialog starts in the folder of the last opened file.
    QFileDialog dialog(this, tr("Open data file"), QFileInfo(pathOf(settings_.lastPath)).path());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(openFilters());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // indexOf gives -1 when no filter matches, and openModeForChoice receives it unchanged.
    const int filter = static_cast<int>(openFilters().indexOf(dialog.selectedNameFilter()));
    openChosen(dialog.selectedFiles().first(), filter);
}

void TMainForm::fillRecentMenu() {
    recent_->clear();
    const QStringList files = RecentFiles().files();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // Each entry is numbered for a keyboard accelerator (&1, &2, ...) and captures its own
        // path by value.
        recent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(file), this, [this, file]() { openRecent(file); });
    }
    recent_->setEnabled(!files.isEmpty());
}

// --- Saving -------------------------------------------------------------------------

void TMainForm::chooseSaveFile() {
    // Nothing is saved during a run or while no profile is loaded.
    if (busy_ || session_.stationCount() == 0) return;
    const QString offered = offeredSaveName(pathOf(session_.profile().fileName));
    // The folder is that of the last opened file when there is one, otherwise the offered name's
    // own folder; the file name itself always comes from the offered name.
    const QString folder = settings_.lastPath.empty() ? QFileInfo(offered).path()
                                                      : QFileInfo(pathOf(settings_.lastPath)).path();
    QFileDialog dialog(this, tr("Save data to file"), QDir(folder).filePath(QFileInfo(offered).fileName()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(saveFilters());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const int filter = static_cast<int>(saveFilters().indexOf(dialog.selectedNameFilter()));
    // The filter index is clamped into 0..5 before the cast, so an unmatched filter (-1) becomes
    // 0.
    saveAs(dialog.selectedFiles().first(), static_cast<SaveKind>(std::clamp(filter, 0, 5)));
}

bool TMainForm::saveAs(const QString& fileName, SaveKind kind) {
    const ProfileData& p = session_.profile();
    IoResult r;
    switch (kind) {
        case SaveKind::Project:
            // Each kind forces its own extension onto the chosen name through withExtension.
            r = writeModelFile(withExtension(fileName, ".tvx").toStdString(), p);
            break;
        case SaveKind::FieldData:
            r = writeModelResponse(withExtension(fileName, ".tvd").toStdString(), p);
            break;
        case SaveKind::Grid: {
            const EditSettings& e = session_.settings();
            // The grid export takes the log-scale flags of parameters 0 and 1 from the session's
            // edit settings.
            r = exportModelGrid(withExtension(fileName, ".dat").toStdString(), p, {e.isLogScale(0), e.isLogScale(1)});
            break;
        }
        case SaveKind::Section:
            // Sections report their own errors and return directly, skipping the common warning
            // below.
            return saveSections(fileName);
        case SaveKind::ModelsCsv:
        case SaveKind::ModelsVtk: {
            WaitCursor wait;
            const bool csv = kind == SaveKind::ModelsCsv;
            r = exportModelsWithDepths(withExtension(fileName, csv ? ".csv" : ".vtk").toStdString(),
                                       csv ? ModelExportFormat::Csv : ModelExportFormat::Vtk, p);
            break;
        }
    }
    // IoResult tests as false on failure, and its reason goes into the warning's detail.
    if (!r) messages_.warn(tr("The file was not saved"), QString::fromStdString(r.reason));
    return r.ok;
}

bool TMainForm::saveSections(const QString& fileName) {
    bool any = false;
    // Tries both model section views that the layout may hold; a layout without a view at an index
    // skips it.
    for (int i = 0; i < 2; ++i) {
        TModelSection* view = layout_->modelSection(i);
        if (!view) continue;
        // The stem is the chosen name run through withExtension with an empty extension, followed
        // by a word chosen by the view's Parameter(): 0 gives "Resistivity", any other value the
        // second word.
        const QString stem = withExtension(fileName, QString()) + (view->Parameter() == 0 ? "Resistivity" : "Permebility");
        const IoResult r = view->SaveSection(stem);
        if (!r) {
            messages_.warn(tr("The section was not saved"), QString::fromStdString(r.reason));
            // The first failure stops the loop and returns false, even when an earlier section was
            // already written.
            return false;
        }
        any = true;
    }
    // Returns false when the layout has no model section view.
    return any;
}

bool TMainForm::autosaveNow() {
    // An autosave needs stations and a file name to belong to.
    if (session_.stationCount() == 0 || session_.profile().fileName.empty()) return false;
    const IoResult r = writeAutosave(session_.profile());
    // The outcome goes to the free-text panel, either with the time as HH:mm or with the failure
    // reason.
    panels_[1]->setText(r ? tr("Autosaved %1").arg(QTime::currentTime().toString("HH:mm"))
                          : tr("Autosave failed: %1").arg(QString::fromStdString(r.reason)));
    return r.ok;
}

void TMainForm::timerTick() {
    if (firstTick_) {
        firstTick_ = false;
        // With no start file the start counts as successful. openStartFile is called only here,
        // once.
        const bool opened = startFile_.isEmpty() || openStartFile(startFile_);
        // firstTick_ is already false, so from now on the timer runs at the autosave interval
        // instead of every second.
        restartAutosave();
        emit startFileDone(opened);
        return;
    }
    // Autosaves only while it is turned on, while any window is open and while no run or load is
    // going on.
    if (settings_.autosave && sectionWindowCount() > 0 && !busy_) autosaveNow();
}

void TMainForm::restartAutosave() {
    if (!timer_ || firstTick_) return;
    // At least one minute: an autosaveMinutes of 0 gives 60000 ms, and 5 gives 300000 ms.
    timer_->start(std::max(settings_.autosaveMinutes, 1) * 60 * 1000);
}

// --- Inversion and editing -----------------------------------------------------------

void TMainForm::fastInversion() { runInversion(false); }

void TMainForm::profileInversion() { runInversion(true); }

void TMainForm::runInversion(bool profile) {
    // Needs an existing current station, so an empty profile does nothing.
    if (busy_ || !session_.hasStation(session_.currentStation())) return;
    busy_ = true;
    updateCommands();
    {
        WaitCursor wait;
        StopOnEscape escape(session_);
        InversionSettings set = inversionSettingsFrom(settings_);
        InversionCallbacks callbacks;
        // The views repaint and Esc gets through between iterations.
        callbacks.progress = [](const InversionProgress&) {
            // Unlike the load callbacks, all events are processed, user input included, so the Esc
            // filter sees key presses between iterations.
            QApplication::processEvents();
            return true;
        };
        if (profile) {
            ProfileRunCallbacks run;
            run.inversion = callbacks;
            // When a station's model error is very big, the user decides whether the profile run
            // goes on.
            run.confirmBigError = [this](int, double) { return messages_.ask(tr("Very big model error. Continue?")); };
            run.stationDone = [](int, const InversionResult&) { QApplication::processEvents(); };
            // The run covers the stations from the current one through the last index,
            // stationCount() - 1, with alarmError as its error threshold.
            const ProfileRunResult result = InvertProfile(session_, session_.currentStation(),
                                                          session_.stationCount() - 1, set, settings_.alarmError, run);
            showRescued(result.escape);
        } else {
            // A fast inversion always inverts only the current station's model, whatever the
            // profile style in the settings.
            set.profileStyle = ProfileStyle::CurrentStationModel;
            InvertCurrentStation(session_, set, callbacks);
        }
    }
    busy_ = false;
    updateCommands();
}

void TMainForm::showRescued(const EscapeResult& escape) {
    QStringList names;
    for (const EscapeStation& e : escape.stations)
        if (e.rescued)
            names << QString::fromStdString(session_.profile().stations[static_cast<std::size_t>(e.station)].name);
    if (names.isEmpty()) return;
    const QString text = tr("Rescued from a local minimum: %1 %2")
                             .arg(names.size() == 1 ? tr("station") : tr("stations"), names.join(QStringLiteral(", ")));
    panels_[5]->setText(text);
    messages_.inform(text, tr("These stations ended far above their neighbours' model errors and were inverted "
                              "again from the neighbours' models and from a half-space; the better fit was kept."));
}

void TMainForm::pasteModel(bool toFollowingStations) {
    session_.ModelCommand(ModelCommandKind::Paste, toFollowingStations);
}

void TMainForm::reconstructModels() {
    if (busy_ || session_.stationCount() == 0) return;
    busy_ = true;
    // The wait cursor lasts to the end of the method, past the final updateCommands.
    WaitCursor wait;
    // The state before is kept for Undo like that of any other operation.
    if (!session_.undoHistory().justPushed()) session_.PushUndo();
    ProfileData& p = session_.profile();
    buildStartModels(p, startModelSettingsFrom(settings_));
    computeStationsWithProgress(p, [this](int percent) {
        panels_[5]->setText(tr("%1 % processed").arg(percent));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    panels_[5]->clear();
    // Every station is refreshed after the new start models have been computed.
    for (int i = 0; i < session_.stationCount(); ++i) session_.RefreshStation(i, true, true, true, false);
    // Pushes the reconstructed state as well.
    session_.PushUndo();
    session_.SelectStation(session_.currentStation(), true);
    busy_ = false;
    updateCommands();
}

// --- Windows and commands ------------------------------------------------------------

void TMainForm::rebuildWindows() { buildLayout(settings_.programStyle); }

void TMainForm::buildLayout(int layout) {
    // The arrangement of the layout being left is stored under its own number before its windows
    // close.
    storeArrangement();
    layout_->clear();
    // Lets pending events run, user input excluded, between closing the old windows and building
    // the new ones.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Out-of-range numbers are clamped: 7 builds layout 3 and -1 builds layout 0.
    settings_.programStyle = std::clamp(layout, 0, 3);
    fillWindowMenu();
    // With no profile loaded only the layout number and the menu change; the windows come with the
    // next open.
    if (session_.stationCount() == 0) return;
    layout_->build(settings_.programStyle, settings_, !headless_);
    // A headless picture shows the layout as a first start would.
    std::optional<Arrangement> stored;
    if (!headless_) {
        QSettings ini(settingsFilePath(), QSettings::IniFormat);
        // A stored arrangement is looked up for this layout and the number of windows it now has.
        // When there is none, the windows are tiled.
        stored = restoreArrangement(ini, settings_.programStyle, static_cast<int>(layout_->windows().size()),
                                    layout_->arrangement());
    }
    if (stored)
        layout_->applyArrangement(*stored);
    else
        tileWindows();
    // Falls back to station 0 when the current station no longer exists, and selecting it fills
    // the new windows.
    session_.SelectStation(session_.hasStation(session_.currentStation()) ? session_.currentStation() : 0, true);
}

void TMainForm::storeArrangement() {
    // In headless mode, or with no windows open, nothing is written.
    if (headless_ || layout_->empty()) return;
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    app::storeArrangement(ini, settings_.programStyle, layout_->arrangement());
}

void TMainForm::tileWindows() { layout_->tile(settings_.windowTileMode); }

// Counts every subwindow in the area, the table window included.
int TMainForm::sectionWindowCount() const { return static_cast<int>(area_->subWindowList().size()); }

void TMainForm::updateCaption() {
    setWindowTitle(openedFile_.isEmpty() ? QStringLiteral("Telvor1d") : QStringLiteral("Telvor1d [%1]").arg(openedFile_));
}

void TMainForm::updateCommands() {
    const bool loaded = session_.stationCount() > 0;
    const bool free = !busy_;
    for (Command c : {Command::Split, Command::Merge, Command::Delete, Command::Invert, Command::Copy, Command::Paste,
                      Command::Undo, Command::SaveData}) {
        // Toolbar commands that act on a profile need one to be loaded and no run going on.
        if (auto it = buttons_.find(c); it != buttons_.end()) it->second->setEnabled(loaded && free);
    }
    // Opening needs only that nothing is running.
    buttons_[Command::OpenData]->setEnabled(free);
    actions_[Command::OpenData]->setEnabled(free);
    actions_[Command::SaveData]->setEnabled(loaded && free);
    // Editing data needs at least one open window.
    actions_[Command::EditData]->setEnabled(sectionWindowCount() > 0 && free);
    recent_->setEnabled(free && !RecentFiles().files().isEmpty());
}

void TMainForm::fillWindowMenu() {
    // Checks only the action whose stored layout number equals the active one, and unchecks the
    // rest.
    for (QAction* a : layoutActions_) a->setChecked(a->data().toInt() == settings_.programStyle);
}

void TMainForm::layoutChosen(int layout) { chooseLayout(layout); }

void TMainForm::chooseLayout(int layout) {
    // Choosing the active layout again rebuilds nothing; refreshing the menu checks the item again
    // after the click unchecked it.
    if (layout == settings_.programStyle) {
        fillWindowMenu();
        return;
    }
    buildLayout(layout);
    updateCommands();
}

void TMainForm::restoreDefaults() {
    // Headless runs keep the user's stored settings.
    if (!headless_) clearUserSettings();
    fillRecentMenu();
    // What the closing windows and plots keep goes under no layout, so the
    // layout's stored entries stay as they were.
    const int current = settings_.programStyle;
    // With -1 as the layout, storeArrangement below writes under no layout.
    settings_.programStyle = -1;
    storeArrangement();
    const bool kept = plotOptionsKept();
    // The plots that close now must not store their options; the earlier keep setting comes back
    // right after.
    keepPlotOptions(false);
    layout_->clear();
    keepPlotOptions(kept);
    // The new layout is built while the restoring-defaults flag is set, then the flag is cleared.
    setRestoringDefaults(true);
    buildLayout(current);
    setRestoringDefaults(false);
    updateCommands();
}

QAction* TMainForm::action(Command c) const {
    const auto it = actions_.find(c);
    return it == actions_.end() ? nullptr : it->second;
}

QToolButton* TMainForm::toolButton(Command c) const {
    const auto it = buttons_.find(c);
    return it == buttons_.end() ? nullptr : it->second;
}

void TMainForm::showSetup() {
    setup_->fill();
    setup_->adjustSize();
    // Centres the setup window on the screen holding the main window, or on the primary screen
    // when there is none.
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    setup_->move(screen.center() - setup_->rect().center());
    setup_->show();
    setup_->raise();
}

void TMainForm::showLateralOptions() {
    lateral_->fill();
    lateral_->exec();
}

// --- Help and outside programs -------------------------------------------------------

void TMainForm::editData() {
    const QString file = pathOf(session_.profile().fileName);
    // Only an existing data file on disk is opened in the editor.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    const std::optional<ExternalProgram> editor = findTextEditor(file);
    // The warning covers both no editor found and an editor that failed to start.
    if (!editor || !QProcess::startDetached(editor->program, editor->arguments))
        messages_.warn(tr("No text editor found"), tr("Set VISUAL or EDITOR to the editor to use."));
}

void TMainForm::openContext() {
    const QString guide = userGuideFile();
    if (guide.isEmpty()) {
        messages_.warn(tr("File not found - user-guide.md"), {});
        return;
    }
    const QString html = userGuideAsHtml(guide);
    // Opens the HTML form of the guide when userGuideAsHtml gives one, otherwise the guide file
    // itself.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(html.isEmpty() ? guide : html)))
        messages_.warn(tr("File not found - %1").arg(guide), {});
}

void TMainForm::checkForUpdates() {
    const QString address = QString::fromStdString(trimmed(settings_.updateAddress));
    if (address.isEmpty()) {
        messages_.inform(tr("No update address is set"), tr("Set UpdateAddress in the settings file %1.").arg(settingsFilePath()));
        return;
    }
    const QUrl url(address);
    // Only https addresses are queried.
    if (url.scheme() != QLatin1String("https")) {
        messages_.warn(tr("The update address must start with https://"), address);
        return;
    }
    // The program's date is the modification date of its executable, and the archive's date is
    // compared against it.
    const QDate program = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    updates_->ask(url, [this, url, program](QDate archive) {
        if (!archive.isValid()) return;  // no answer or no date: nothing to say
        // A newer release opens the update address in the browser; otherwise the latest date found
        // is shown.
        if (isNewerRelease(archive, program))
            QDesktopServices::openUrl(url);
        else
            messages_.inform(tr("Last version : %1 %2 %3").arg(archive.year()).arg(archive.month()).arg(archive.day()), {});
    });
}

// --- Session ---------------------------------------------------------------------------

void TMainForm::misfitToShow(int, double misfit) { showModelError(misfitText(misfit)); }

void TMainForm::showModelError(const std::string& text) {
    panels_[3]->setText(QString::fromStdString(text));
    // Above "Alarm if error >" the model error shows as an alarm.
    const double misfit = parseNumber(text);
    const bool alarm = !isMissing(misfit) && misfit > settings_.alarmError;
    panels_[3]->setStyleSheet(alarm ? QStringLiteral("color: #c0392b; font-weight: bold;") : QString());
}

void TMainForm::statusText(int panel, const std::string& text) {
    // Panels 0, 2 and 4 hold pictures and a fixed caption.
    if (panel == StatusPanelModelError)
        showModelError(text);
    else if (panel == 1 || panel == StatusPanelStation)
        panels_[static_cast<std::size_t>(panel)]->setText(QString::fromStdString(text));
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A run in progress is stopped first; the window closes at the next try.
    if (busy_) {
        session_.requestStop();
        // Ignoring the event keeps the window open while the stopping run finishes.
        event->ignore();
        return;
    }
    if (setup_->isVisible()) setup_->close();
    // Stores the arrangement of the windows before the program ends.
    storeArrangement();
    if (!headless_) {
        // A failure to save the settings is only reported on stderr and does not keep the window
        // open.
        if (const IoResult r = saveSettings(settings_); !r)
            std::cerr << "Settings not saved: " << r.reason << '\n';
    }
    QMainWindow::closeEvent(event);
}

}  // namespace telvor::app
