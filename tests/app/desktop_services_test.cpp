/*
 * Tests the services that find or start things outside the program: choosing a text editor from
 * VISUAL and then EDITOR, starting it on the open field data file, locating the user guide and
 * converting it to an HTML file, and drawing the about splash. Environment changes variables for
 * one scope only and puts back each earlier value, or the unset state, when it is destroyed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "app/shell/about_splash.hpp"
#include "app/shell/desktop_services.hpp"
#include "app_test_support.hpp"

namespace telvor::test {
namespace {

// Sets environment variables for the life of the object.
class Environment {
public:
    void set(const char* name, const QByteArray& value) {
        // The earlier value and whether the variable existed are both kept. This way a variable
        // that was unset is removed again rather than left set to an empty value.
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~Environment() {
        // Restoring newest first means that a name set twice ends with the value saved by its
        // first set, which is the value from before this object.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

class DesktopServicesTest : public ::testing::Test, public ShellFixture {
protected:
    // A stand-in editor that writes its arguments into a file.
    QString fakeEditor() {
        // The script prints each argument on its own line into editor-args, so the test can read
        // back exactly what the program was started with.
        const QString script = qs(dir.write("editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" +
                                                             dir.file("editor-args") + "\"\n"));
        // Without the owner execute bit the script could not be started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
};

TEST_F(DesktopServicesTest, EditorComesFromVisualThenEditorWithItsArguments) {
    const QString editor = fakeEditor();
    struct Case {
        QByteArray visual, editorVariable;
        QStringList arguments;
    } cases[] = {
        {editor.toUtf8(), "", {"/d/line 1.tvd"}},
        {"", (editor + " --wait").toUtf8(), {"--wait", "/d/line 1.tvd"}},
        {"no-such-editor-here", editor.toUtf8(), {"/d/line 1.tvd"}},
    };
    // In the cases, VISUAL works alone. An empty VISUAL falls through to EDITOR, whose text is
    // split so that "--wait" comes before the file. A VISUAL naming no program also falls through
    // to EDITOR. The file name keeps its space as one argument.
    for (const Case& c : cases) {
        Environment env;
        env.set("VISUAL", c.visual);
        env.set("EDITOR", c.editorVariable);
        const std::optional<app::ExternalProgram> found = app::findTextEditor("/d/line 1.tvd");
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->program, editor);
        EXPECT_EQ(found->arguments, c.arguments);
    }
}

TEST_F(DesktopServicesTest, EditDataStartsTheEditorWithTheFieldDataFileOrSaysNoneWasFound) {
    const QString data = copyExample("profile_reim.tvd", "line 1.tvd");
    auto w = window();
    ASSERT_TRUE(w->openFile(data));
    {
        Environment env;
        env.set("VISUAL", fakeEditor().toUtf8());
        w->action(app::TMainForm::Command::EditData)->trigger();
        const QString args = qs(dir.file("editor-args"));
        // The editor is started without waiting for it, so the test polls for up to 5000 ms until
        // the argument file is written.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(args) && QFile(args).size() > 0, 5000);
        EXPECT_EQ(qs(TempDir::read(args.toStdString())).trimmed(), data);
        EXPECT_TRUE(said.warned.isEmpty());
    }
    Environment env;
    env.set("VISUAL", "no-such-editor-here");
    env.set("EDITOR", "");
    // PATH is replaced by a single directory under the test folder, so the usual program
    // directories cannot supply an editor either.
    env.set("PATH", QByteArray::fromStdString(dir.file("no-programs-here")));
    w->action(app::TMainForm::Command::EditData)->trigger();
    EXPECT_EQ(said.warned, QStringList{"No text editor found"});
}

TEST_F(DesktopServicesTest, UserGuideIsFoundAndRenderedAsHtml) {
    const QString guide = app::userGuideFile();
    ASSERT_FALSE(guide.isEmpty());
    // The HTML comes back as a file name, which is read back to look for two section titles.
    const QString html = app::userGuideAsHtml(guide);
    ASSERT_FALSE(html.isEmpty());
    const QString text = qs(TempDir::read(html.toStdString()));
    EXPECT_TRUE(text.contains("Opening data"));
    EXPECT_TRUE(text.contains("Inversion"));
}

TEST(AboutSplash, IsDrawnByTheProgram) {
    application();
    const QImage splash = app::drawSplash(QSize(560, 340)).toImage();
    // The requested size is kept exactly; the colour check below rules out an empty fill.
    ASSERT_EQ(splash.size(), QSize(560, 340));
    // Sky above, earth below: not a blank picture.
    EXPECT_NE(splash.pixelColor(280, 20), splash.pixelColor(280, 320));
}

}  // namespace
}  // namespace telvor::test
