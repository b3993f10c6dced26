// The model editor, the model table and the summarization window built on
// each example profile and grabbed as pictures. With TELVOR_PLOT_SHOTS set
// the pictures are kept in that folder for a look.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "app/editing/refoc_form.hpp"
#include "app/editing/show_windows.hpp"
#include "app/editing/table_form.hpp"
#include "app/plots/model_chart.hpp"
#include "app/plots/model_editor_window.hpp"
#include "core/session/open_profile.hpp"
#include "plots_fixture.hpp"

namespace telvor::test {
namespace {

// Non-white pixels: a picture that holds a drawing.
int inkOf(const QImage& image) {
    // Counts dark samples on a grid of every fourth pixel in each direction, so a 1500 by 420 grab
    // offers 375 times 105 samples. A lightness under 200 counts as ink, and the thresholds below
    // are counted in these samples.
    int ink = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixelColor(x, y).lightness() < 200) ++ink;
    return ink;
}

class PlotScreenshots : public ::testing::TestWithParam<const char*> {};

TEST_P(PlotScreenshots, WindowsDrawTheStation) {
    application();
    TempDir dir;
    // Both settings files point into the temporary folder, so the run never reads or writes the
    // user's own; both variables are cleared at the end of the test.
    qputenv(SettingsPathVariable, QByteArray::fromStdString(dir.file("telvor1d.in")));
    qputenv(app::UserSettingsVariable, QByteArray::fromStdString(dir.file("user.ini")));
    const QString keep = qEnvironmentVariable("TELVOR_PLOT_SHOTS");
    // Without TELVOR_PLOT_SHOTS the pictures go into the temporary folder and are dropped with it.
    const QString out = keep.isEmpty() ? QString::fromStdString(dir.file("")) : keep;
    QDir().mkpath(out);

    Session session;
    ProfileData p;
    ASSERT_TRUE(openProfile(example(GetParam()).toStdString(), p, StartModelSettings{}));
    session.replaceProfile(std::move(p));
    session.SelectStation(4);
    // The stem takes the profile name up to its first dot, so profile_reim.tvd gives files such as
    // profile_reim_chart.png.
    const QString stem = out + "/" + QString(GetParam()).section('.', 0, 0);

    app::ModelEditorWindow editor(session);
    editor.resize(1500, 420);
    editor.show();
    // The table reaches the chart through this callback, so it works on whichever chart the editor
    // has active.
    app::TTableForm table(session, [&] { return editor.activeChart(); });
    table.resize(420, 300);
    table.show();
    // Every chart is replotted before the grab so the pictures hold drawn curves.
    for (int i = 0; i < editor.chartCount(); ++i) editor.chart(i)->replot();
    const QImage chart = editor.grab().toImage();
    const QImage grid = table.grab().toImage();
    EXPECT_GT(inkOf(chart), 200);
    EXPECT_GT(inkOf(grid), 50);
    chart.save(stem + "_chart.png");
    grid.save(stem + "_table.png");

    app::TRefocForm* refoc = table.summarization();
    refoc->show();
    editor.activeChart()->replot();
    editor.grab().save(stem + "_summarization_chart.png");
    refoc->grab().save(stem + "_summarization.png");
    // The summarization dialog is closed with reject before the windows below are built.
    refoc->reject();

    // The windows the command line shows by name.
    for (const char* what : {"chart", "table", "summarization"}) {
        // Each name gives a new window owned here; an unknown name gives null, as the check after
        // the loop expects.
        std::unique_ptr<QWidget> w = app::makeShowWindow(session, what);
        ASSERT_NE(w, nullptr) << what;
        w->show();
        for (auto* c : w->findChildren<app::TModelChart*>()) c->replot();
        const QImage image = w->grab().toImage();
        EXPECT_GT(inkOf(image), 50) << what;
        image.save(stem + "_show_" + what + ".png");
    }
    EXPECT_EQ(app::makeShowWindow(session, "nothing"), nullptr);

    // Each chart shows its station's model.
    for (int i = 0; i < editor.chartCount(); ++i)
        EXPECT_FALSE(editor.chart(i)->modelGraph(0)->data()->isEmpty());
    qunsetenv(SettingsPathVariable);
    qunsetenv(app::UserSettingsVariable);
}

INSTANTIATE_TEST_SUITE_P(Examples, PlotScreenshots, ::testing::Values("profile_reim.tvd", "profile_modphase.tvd"));

}  // namespace
}  // namespace telvor::test
