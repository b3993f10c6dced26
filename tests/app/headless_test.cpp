/*
 * Starts the desktop program as a child process on Qt's offscreen platform, once for each set of
 * command-line options, and checks its exit code, screenshot file and error text. Both settings
 * paths point into the test folder, so the final checks can tell whether any headless run wrote
 * settings.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include "app_test_support.hpp"

namespace telvor::test {
namespace {

struct DesktopRun {
    // Stays -1 when the program did not finish within 30 s or did not exit normally.
    int exitCode = -1;
    QString errors;
};

DesktopRun runDesktop(const QStringList& arguments, const TempDir& dir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the windows be created and drawn without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(SettingsPathVariable, qs(dir.file("telvor1d.in")));
    env.insert(app::UserSettingsVariable, qs(dir.file("user.ini")));
    p.setProcessEnvironment(env);
    p.start(TELVOR_DESKTOP, arguments);
    // On a timeout the default run is returned: exit code -1 and no error text, which fails every
    // case.
    if (!p.waitForFinished(30000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

struct HeadlessCase {
    const char* name;
    QStringList arguments;
    bool succeeds;
    const char* reason;  // on the error stream when it fails
};

TEST(HeadlessContract, ScreenshotsAndExitStatus) {
    application();
    TempDir dir;
    const QString out = qs(dir.file("shot.png"));
    const QString data = example("profile_reim.tvd");
    const HeadlessCase cases[] = {
        {"main window", {data, "--screenshot", out}, true, ""},
        {"station and setup", {data, "--station", "7", "--show", "setup", "--screenshot", out}, true, ""},
        {"1.5D options", {"--show", "1.5d", "--screenshot", out}, true, ""},
        {"no file", {"--screenshot", out}, true, ""},
        {"missing file", {qs(dir.file("none.tvd")), "--screenshot", out}, false, "none.tvd"},
        {"not a profile", {example("wells_reim.crt"), "--screenshot", out}, false, "wells_reim.crt"},
        {"station beyond the profile", {data, "--station", "41", "--screenshot", out}, false, "no station 41"},
        {"unknown window", {"--show", "plots", "--screenshot", out}, false, "unknown window"},
        {"model editor", {data, "--station", "5", "--show", "chart", "--screenshot", out}, true, ""},
        {"model table", {data, "--show", "table", "--screenshot", out}, true, ""},
        {"summarization", {data, "--show", "summarization", "--screenshot", out}, true, ""},
        {"a plot window without a profile", {"--show", "table", "--screenshot", out}, false, "needs a profile"},
    };
    for (const HeadlessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The screenshot is removed before each run, so one left by the previous case cannot pass
        // for this one.
        QFile::remove(out);
        const DesktopRun r = runDesktop(c.arguments, dir);
        EXPECT_EQ(r.exitCode == 0, c.succeeds) << r.errors.toStdString();
        EXPECT_EQ(QFileInfo::exists(out), c.succeeds);
        if (c.succeeds) {
            EXPECT_FALSE(QImage(out).isNull());
        } else {
            // Each failure names its cause on the error stream, such as the missing file's name or
            // the station number asked for.
            EXPECT_TRUE(r.errors.contains(c.reason)) << r.errors.toStdString();
        }
    }
    // A headless run leaves the user's settings alone.
    EXPECT_FALSE(QFileInfo::exists(qs(dir.file("telvor1d.in"))));
    EXPECT_FALSE(QFileInfo::exists(qs(dir.file("user.ini"))));
}

}  // namespace
}  // namespace telvor::test
