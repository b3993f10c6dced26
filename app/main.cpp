// Desktop program entry:
//   telvor1d [FILE] [--layout NAME] [--station N] [--show WINDOW] [--screenshot OUT.png]
// NAME: profi, vision, interpretation, standart (the window layout).
// WINDOW: setup, 1.5d, chart (the model editor), table, summarization,
// profile-plot, multi-curve, pseudo-section, model-section (with
// --mode layered|relief|contour|smooth).
// With --screenshot the program runs headless: it opens FILE at once, selects
// station N, opens the named window, saves a picture of it (of the main window
// when none is named) and exits; 0 on success, otherwise non-zero with the
// reason on the error stream. It never asks and leaves the user's settings
// alone.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <iostream>
#include <string_view>

#include "app/editing/show_windows.hpp"
#include "app/sections/section_windows.hpp"
#include "app/shell/inversion15d_dialog.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/setup_window.hpp"

namespace {

int fail(const std::string& why) {
    std::cerr << "telvor1d: " << why << '\n';
    return 2;
}

// Station N (1 = the first) and the named window, after FILE was opened.
bool applyRequests(telvor::app::TMainForm& window, int station, const QString& show, std::string& why) {
    if (station > 0) {
        if (!window.session().hasStation(station - 1)) {
            why = "there is no station " + std::to_string(station) + " (the profile has " +
                  std::to_string(window.session().stationCount()) + ")";
            return false;
        }
        window.session().SelectStation(station - 1);
    }
    if (show == "setup") window.showSetup();
    if (show == "1.5d") {
        window.showSetup();
        window.lateralDialog()->fill();
        window.lateralDialog()->show();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Scripts read the error stream of a headless run for the reason of a
    // failure: Qt's own notes about the platform stay off it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--screenshot" || a.starts_with("--screenshot=")) {
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
            });
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Telvor1d");
    QApplication::setOrganizationName("Telvor1d");
    QApplication::setApplicationVersion(TELVOR_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Interpretation of near-field frequency-domain EM soundings");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("file", "Field data (.tvd) or project (.tvx) file to open");
    const QCommandLineOption station("station", "Make station N current (1 = the first)", "N");
    const QCommandLineOption show(
        "show", "Open a window: setup, 1.5d, chart, table, summarization, profile-plot, multi-curve, pseudo-section, model-section, correlation, contour or equivalence",
        "window");
    const QCommandLineOption mode("mode", "Draw mode of the model section: layered, relief, contour or smooth",
                                  "mode", "layered");
    const QCommandLineOption layout("layout", "Window layout: profi, vision, interpretation or standart", "name");
    const QCommandLineOption screenshot("screenshot",
                                        "Save a picture of the window as PNG and exit, without asking anything",
                                        "OUT.png");
    parser.addOption(station);
    parser.addOption(show);
    parser.addOption(mode);
    parser.addOption(layout);
    parser.addOption(screenshot);
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    const QString file = files.isEmpty() ? QString() : files.first();
    const QString shown = parser.value(show).toLower();
    const bool sectionWindow = telvor::app::isSectionWindowName(shown);
    const bool plotWindow = shown == "chart" || shown == "table" || shown == "summarization" || shown == "profile-plot" ||
                            shown == "multi-curve" || shown == "correlation" || shown == "contour" ||
                            shown == "equivalence" || sectionWindow;
    if (!shown.isEmpty() && shown != "setup" && shown != "1.5d" && !plotWindow)
        return fail("unknown window \"" + shown.toStdString() +
                    "\" (setup, 1.5d, chart, table, summarization, profile-plot, multi-curve, pseudo-section, model-section, correlation, contour or equivalence)");
    const std::optional<int> drawMode = telvor::app::sectionModeByName(parser.value(mode).toLower());
    if (!drawMode) return fail("unknown mode \"" + parser.value(mode).toStdString() + "\" (layered, relief, contour or smooth)");
    int layoutNumber = -1;
    if (parser.isSet(layout)) {
        const QString name = parser.value(layout).toLower();
        const QStringList names{"profi", "vision", "interpretation", "standart"};
        layoutNumber = static_cast<int>(names.indexOf(name == "standard" ? QStringLiteral("standart") : name));
        if (layoutNumber < 0) return fail("unknown layout \"" + name.toStdString() + "\" (profi, vision, interpretation or standart)");
    }
    int stationNumber = 0;
    if (parser.isSet(station)) {
        bool ok = false;
        stationNumber = parser.value(station).toInt(&ok);
        if (!ok || stationNumber < 1) return fail("--station needs a station number from 1");
    }

    const QString picture = parser.value(screenshot);
    if (!picture.isEmpty()) {
        telvor::app::TMainForm window(true);
        // A layout is pictured on a full HD screen, tiled as a first start would.
        if (layoutNumber >= 0) window.resize(1920, 1080);
        window.show();
        QApplication::processEvents();
        if (!file.isEmpty() && !window.openStartFile(file)) {
            // A file that was read and refused has said so ("Error in data file").
            if (telvor::app::openModeForStart(file)) return 2;
            return fail("cannot open " + file.toStdString() + ": " + window.lastOpenError().toStdString());
        }
        if (layoutNumber >= 0) window.chooseLayout(layoutNumber);
        std::string why;
        if (!applyRequests(window, stationNumber, shown, why)) return fail(why);
        QApplication::processEvents();
        QWidget* target = &window;
        if (shown == "setup") target = window.setupWindow();
        if (shown == "1.5d") target = window.lateralDialog();
        std::unique_ptr<QWidget> plot;
        if (plotWindow) {
            if (window.session().stationCount() == 0) return fail("the " + shown.toStdString() + " needs a profile");
            plot = sectionWindow ? telvor::app::makeSectionWindow(window.session(), shown, *drawMode,
                                                                  window.settings().programStyle)
                                 : telvor::app::makeShowWindow(window.session(), shown);
            plot->show();
            QApplication::processEvents();
            target = plot.get();
        }
        if (!target->grab().save(picture)) return fail("cannot write the picture " + picture.toStdString());
        return 0;
    }

    telvor::app::TMainForm window;
    window.showMaximized();
    if (!file.isEmpty()) window.setStartFile(file);
    if (stationNumber > 0 || !shown.isEmpty() || layoutNumber >= 0) {
        QObject::connect(&window, &telvor::app::TMainForm::startFileDone, &window, [&](bool) {
            if (layoutNumber >= 0) window.chooseLayout(layoutNumber);
            std::string why;
            if (!applyRequests(window, stationNumber, shown, why)) std::cerr << "telvor1d: " << why << '\n';
        });
    }
    return app.exec();
}
