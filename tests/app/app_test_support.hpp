#pragma once
// Widget tests: one application for the test program, a window whose
// settings and user settings live in a folder of the test, and a recorder
// of what the window tells the user.

#include <QApplication>
#include <QStringList>

#include <memory>
#include <string>

#include "app/shell/main_window.hpp"
#include "app/shell/recent_files.hpp"
#include "settings/settings_file.hpp"
#include "support/temp_dir.hpp"

namespace telvor::test {

// Never destroyed: tearing Qt down among the other statics at exit crashes
// once windows have been shown. The pointer keeps it reachable for leak checks.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qApp ? nullptr : new QApplication(argc, argv);
    (void)app;
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

inline QString example(const char* name) { return QString(TELVOR_EXAMPLES "/") + name; }
inline QString testData(const char* name) { return QString(TELVOR_TEST_DATA "/") + name; }
inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// What the window said and asked; questions get `answer`.
struct Said {
    QStringList informed, warned, asked;
    bool answer = false;
};

// A test's own settings file and user settings, set before a window reads them.
class ShellFixture {
public:
    ShellFixture() {
        application();
        qputenv(SettingsPathVariable, QByteArray::fromStdString(dir.file("telvor1d.in")));
        qputenv(app::UserSettingsVariable, QByteArray::fromStdString(dir.file("user.ini")));
    }
    ~ShellFixture() {
        qunsetenv(SettingsPathVariable);
        qunsetenv(app::UserSettingsVariable);
    }

    // A window that records its messages instead of showing them.
    std::unique_ptr<app::TMainForm> window(bool headless = false) {
        auto w = std::make_unique<app::TMainForm>(headless);
        w->setMessages({[this](const QString& t, const QString&) { said.informed << t; },
                        [this](const QString& t, const QString&) { said.warned << t; },
                        [this](const QString& t) {
                            said.asked << t;
                            return said.answer;
                        }});
        return w;
    }

    // A copy of an example in the test's folder.
    QString copyExample(const char* name, const std::string& as) const {
        return qs(dir.write(as, TempDir::read(example(name).toStdString())));
    }

    TempDir dir;
    Said said;
};

}  // namespace telvor::test
