// Desktop program entry: telvor1d [FILE] [--screenshot PICTURE.png]
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "app/shell/main_window.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Telvor1d");
    QApplication::setOrganizationName("Telvor1d");

    QCommandLineParser parser;
    parser.setApplicationDescription("Interpretation of near-field frequency-domain EM soundings");
    parser.addHelpOption();
    parser.addPositionalArgument("file", "Field data (.tvd), model (.tvx) or project (.telpr) file to open");
    const QCommandLineOption screenshot("screenshot", "Save a picture of the main window after opening FILE and exit",
                                        "picture");
    parser.addOption(screenshot);
    parser.process(app);

    telvor::app::MainWindow window;
    window.show();
    const QStringList files = parser.positionalArguments();
    const QString picture = parser.value(screenshot);
    // The file is opened once the window is up, so progress shows in it.
    QTimer::singleShot(0, &window, [&]() {
        const bool opened = files.isEmpty() || window.openFile(files.first());
        if (!picture.isEmpty()) {
            QApplication::processEvents();
            const bool saved = window.grab().save(picture);
            QApplication::exit(opened && saved ? 0 : 1);
        }
    });
    return app.exec();
}
