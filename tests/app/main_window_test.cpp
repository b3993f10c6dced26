#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/shell/main_window.hpp"

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

std::string example(const char* name) { return std::string(TELVOR_EXAMPLES) + "/" + name; }

}  // namespace

TEST(MainWindow, OpensAProfileAndKeepsItWhenTheNextFileIsBad) {
    application();
    telvor::app::MainWindow w;
    ASSERT_TRUE(w.openFile(QString::fromStdString(example("profile_reim.tvd"))));
    EXPECT_EQ(w.session().stationCount(), 40);
    EXPECT_EQ(w.sectionWindowCount(), 2);
    EXPECT_EQ(w.session().currentStation(), 0);
    EXPECT_TRUE(w.windowTitle().contains("profile_reim.tvd"));

    // The failure message is closed as soon as it shows.
    QString shown;
    QTimer::singleShot(0, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(w.openFile(QString::fromStdString(example("wells_reim.crt"))));
    EXPECT_EQ(shown, "Error in data file");
    EXPECT_EQ(w.session().stationCount(), 40);
    EXPECT_EQ(w.sectionWindowCount(), 2);
    EXPECT_TRUE(w.windowTitle().contains("profile_reim.tvd"));
}
