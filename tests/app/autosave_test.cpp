/*
 * Tests the shell's autosave: the temporary names derived from a field data file, that an autosave
 * writes a model and data pair beside that file while the opened file keeps its bytes, and when
 * reopening offers to recover the pair. Each test splits a layer before calling autosaveNow, so a
 * recovered model can be told apart by having one more layer in its first station.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "app/shell/autosave.hpp"
#include "app_test_support.hpp"

namespace telvor::test {
namespace {

class AutosaveTest : public ::testing::Test, public ShellFixture {
protected:
    // The file is opened for writing because setFileTime works on an open file. A failed ASSERT
    // returns only from this helper, so the calling test goes on but is marked failed.
    static void setModified(const QString& file, const QDateTime& when) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

TEST_F(AutosaveTest, NamesSitBesideTheFieldDataFile) {
    EXPECT_EQ(app::autosaveModelName("/data/line1.tvd"), "/data/line1Temp.tvx");
    EXPECT_EQ(app::autosaveDataName("/data/line1.tvd"), "/data/line1Temp.tvd");
    // Temp goes after the file name cut at its first point, so "line1.raw.tvd" gives "line1Temp",
    // while the point in the directory name "data.v2" is kept.
    EXPECT_EQ(app::autosaveModelName("/data.v2/line1.raw.tvd"), "/data.v2/line1Temp.tvx");
}

TEST_F(AutosaveTest, WritesTheTempPairAndLeavesTheOpenedFileByteForByte) {
    const QString data = copyExample("profile_reim.tvd", "line1.tvd");
    const std::string original = TempDir::read(data.toStdString());
    auto w = window();
    ASSERT_TRUE(w->openFile(data));
    // A model edit must not reach the raw data.
    ASSERT_TRUE(w->session().ModelCommand(ModelCommandKind::Split));
    ASSERT_TRUE(w->autosaveNow());

    // The original bytes were read before opening, so any write-back caused by the split or the
    // autosave would show up here.
    EXPECT_EQ(TempDir::read(data.toStdString()), original);
    const QString model = qs(dir.file("line1Temp.tvx"));
    const QString temp = qs(dir.file("line1Temp.tvd"));
    ASSERT_TRUE(QFileInfo::exists(model));
    ASSERT_TRUE(QFileInfo::exists(temp));
    EXPECT_EQ(w->session().profile().fileName, data.toStdString());
    // The autosaved model names the temporary data copy, by absolute path, as its field data file
    // rather than the opened file.
    EXPECT_EQ(app::fieldDataFileOf(model), QFileInfo(temp).absoluteFilePath());

    // The autosaved state opens with the edited model.
    auto again = window();
    ASSERT_TRUE(again->openFile(model, OpenMode::ProjectModel));
    EXPECT_EQ(again->session().profile().stations[0].layerCount(), w->session().profile().stations[0].layerCount());
}

// Recovery is offered when the autosave is newer than the opened file.
struct RecoveryCase {
    int autosaveAgeSeconds;  // relative to the field data file
    bool headless;
    bool answer;
    bool asked;
    bool recovered;
};

TEST_F(AutosaveTest, NewerAutosaveIsOfferedOnOpenButNeverInHeadlessRuns) {
    // Only a newer autosave in a window that is not headless asks the question, and then the
    // answer alone decides recovery. An older autosave, or a headless run, is never asked.
    const RecoveryCase cases[] = {
        {+60, false, true, true, true},
        {+60, false, false, true, false},
        {-60, false, true, false, false},
        {+60, true, true, false, false},
    };
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.autosaveAgeSeconds) + (c.headless ? " headless" : ""));
        // A small profile keeps the many opens quick.
        const QString data = qs(dir.write("line1.tvd", TempDir::read(testData("small.tvd").toStdString())));
        {
            auto w = window();
            ASSERT_TRUE(w->openFile(data));
            ASSERT_TRUE(w->session().ModelCommand(ModelCommandKind::Split));
            ASSERT_TRUE(w->autosaveNow());
        }
        const QDateTime now = QDateTime::currentDateTime();
        setModified(data, now);
        // Both times come from one now, so the autosave differs from the data file by exactly
        // autosaveAgeSeconds, either +60 or -60.
        setModified(qs(dir.file("line1Temp.tvx")), now.addSecs(c.autosaveAgeSeconds));
        said = Said{};
        said.answer = c.answer;
        auto w = window(c.headless);
        ASSERT_TRUE(w->openFile(data));
        EXPECT_EQ(said.asked.size(), c.asked ? 1 : 0);
        const int layers = w->session().profile().stations[0].layerCount();
        EXPECT_EQ(w->session().profile().fileName, QFileInfo(data).absoluteFilePath().toStdString());
        EXPECT_EQ(w->windowTitle(), "Telvor1d [" + QFileInfo(data).absoluteFilePath() + "]");
        // The recovered model has the layer split before the autosave.
        auto fresh = window(true);
        ASSERT_TRUE(fresh->openFile(data));
        // The headless fresh window is never asked, so it shows the data file's own layers. A
        // recovered window has exactly one layer more, from the split.
        EXPECT_EQ(layers == fresh->session().profile().stations[0].layerCount() + 1, c.recovered);
    }
}

}  // namespace
}  // namespace telvor::test
