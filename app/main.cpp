// Desktop program entry. The main window grows with the interpretation views.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Telvor1d");
    QMainWindow window;
    window.setWindowTitle("Telvor1D");
    window.setCentralWidget(new QLabel(QObject::tr("No profile open")));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
