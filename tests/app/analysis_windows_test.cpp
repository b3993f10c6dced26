// The analysis windows on an example station: opened from the model table's
// menu, driven with real keys and clicks, the station left bit for bit as it
// was, the correlation palette from -1 to +1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/analysis/analysis_common.hpp"
#include "app/analysis/cor_plot.hpp"
#include "app/analysis/corr_form.hpp"
#include "app/analysis/model_equivalence_form.hpp"
#include "app/editing/table_form.hpp"
#include "app/shell/layout_windows.hpp"
#include "app_test_support.hpp"
#include "core/inversion/equivalence.hpp"
#include "core/inversion/inversion_settings.hpp"
#include "core/session/open_profile.hpp"

namespace telvor::test {
namespace {

// Loads the example profile with the default start model settings into a session, selects station
// 13 and snapshots it, so each test can later prove that the windows changed nothing.
struct AnalysisFixture {
    AnalysisFixture() : session(EditSettings{}) {
        application();
        ProfileData p;
        // EXPECT rather than ASSERT, because a fatal googletest assertion cannot be used inside a
        // constructor.
        EXPECT_TRUE(openProfile(example("profile_reim.tvx").toStdString(), p, StartModelSettings{}));
        session.replaceProfile(p);
        session.SelectStation(13);
        // Taken after the selection, so the snapshot is the state the windows start from.
        before = station();
    }
    const StationData& station() const { return session.profile().stations[13]; }
    // Model, data, response and error exactly as they were.
    void expectUntouched() const {
        const StationData& s = station();
        EXPECT_EQ(s.params, before.params);
        EXPECT_EQ(s.thick, before.thick);
        EXPECT_EQ(s.depth, before.depth);
        EXPECT_EQ(s.fixed, before.fixed);
        EXPECT_EQ(s.observed, before.observed);
        EXPECT_EQ(s.calculated, before.calculated);
        EXPECT_EQ(s.weights, before.weights);
        // Compared byte by byte, so a NaN misfit still matches itself, which EXPECT_EQ would
        // report as a difference.
        EXPECT_EQ(std::memcmp(&s.misfit, &before.misfit, sizeof(double)), 0);
    }
    Session session;
    StationData before;
};

template <class W>
W* openWindow(const QString& title) {
    // Returns the first top-level widget of type W whose title begins with `title`, or null when
    // there is none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->windowTitle().startsWith(title)) return found;
    return nullptr;
}

TEST(AnalysisWindows, TheTableMenuOpensAllThreeAndTheStationStaysAsItWas) {
    AnalysisFixture f;
    app::TTableForm form(f.session);
    form.show();
    struct Item {
        const char* menu;
        const char* title;
    };
    // "Equalence" is spelled as the actions are found by this text; the spelling must match.
    for (const Item& item : {Item{"Correlation matrix", "Correlation matrix"},
                             Item{"Correlation plot", "Correlation contour plot"},
                             Item{"Equalence plot", "Model equalence plot"}}) {
        QAction* a = form.action(item.menu);
        ASSERT_NE(a, nullptr) << item.menu;
        EXPECT_TRUE(a->isEnabled()) << item.menu;
        a->trigger();
        QWidget* w = openWindow<QWidget>(item.title);
        ASSERT_NE(w, nullptr) << item.title;
        EXPECT_TRUE(w->isVisible());
        // With this attribute, closing a window at the end of the test also deletes it.
        EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    }
    // The contour grid and the equivalent models computed through their controls.
    auto* contour = openWindow<app::TCorPlot>("Correlation contour plot");
    ASSERT_NE(contour, nullptr);
    QTest::mouseClick(contour->calculateButton(), Qt::LeftButton);
    ASSERT_TRUE(contour->grid().ok) << contour->grid().reason;
    EXPECT_NEAR(contour->grid().error[4][4], 0.0, 1e-6);  // the model itself fits its own response
    // Drawn as the pseudo-section draws: the titles name the values in real symbols with units.
    const render::ValueGrid& drawn = contour->plot()->grid();
    EXPECT_EQ(drawn.xTitle, "\u03C1\u2081, \u03A9\u00B7m");
    EXPECT_EQ(drawn.yTitle, "h\u2081, m");
    EXPECT_EQ(drawn.barTitle, "Error, %");
    EXPECT_EQ(drawn.z, contour->grid().error);
    EXPECT_TRUE(drawn.logX && drawn.logY);
    auto* equivalence = openWindow<app::TForm1>("Model equalence plot");
    ASSERT_NE(equivalence, nullptr);
    // This default threshold is the bound that every model found is checked against below.
    EXPECT_EQ(equivalence->thresholdEdit()->text(), "3");
    QTest::mouseClick(equivalence->calculateButton(), Qt::LeftButton);
    EXPECT_FALSE(equivalence->result().models.empty());
    for (const EquivalentModel& m : equivalence->result().models) EXPECT_LE(m.error, 3.0);

    // A threshold below the station's own error finds nothing.
    equivalence->thresholdEdit()->selectAll();
    QTest::keyClicks(equivalence->thresholdEdit(), "0.5");
    QTest::mouseClick(equivalence->calculateButton(), Qt::LeftButton);
    EXPECT_TRUE(equivalence->result().models.empty());
    f.expectUntouched();
    // Closes only the three analysis window types. Being delete-on-close, they are freed, so later
    // lookups cannot find stale windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<app::TCorrForm*>(w) || qobject_cast<app::TCorPlot*>(w) || qobject_cast<app::TForm1*>(w))
            w->close();
}

TEST(AnalysisWindows, CorrelationCellsTakeThePaletteFromMinusOneToPlusOneAndTheExtraRowsNone) {
    // The points lie on one line of 124 steps per unit of correlation (-1 to 0, 0 to 124, 1 to
    // 248), and values above +1 clamp to 248.
    EXPECT_EQ(app::correlationColourIndex(-1.0), 0);
    EXPECT_EQ(app::correlationColourIndex(0.0), 124);
    EXPECT_EQ(app::correlationColourIndex(1.0), 248);
    EXPECT_EQ(app::correlationColourIndex(1.3), 248);
    EXPECT_NE(app::correlationColour(0), app::correlationColour(248));

    AnalysisFixture f;
    app::TCorrForm form(f.session);
    const CorrelationMatrixResult& r = form.result();
    const int n = static_cast<int>(r.columns.size());
    ASSERT_GT(r.freeCount, 1);
    QTableWidget* t = form.table();
    // n parameter rows plus three extra rows, headed from "par" at row n to "max" at row n + 2.
    ASSERT_EQ(t->rowCount(), n + 3);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), QStringLiteral("ρ1"));
    EXPECT_EQ(t->verticalHeaderItem(n)->text(), "par");
    EXPECT_EQ(t->verticalHeaderItem(n + 2)->text(), "max");
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double v = r.r[i][j];
            const QColor shown = t->item(i, j)->background().color();
            // A missing correlation shows as a white, empty cell instead of a palette colour.
            if (isMissing(v)) {
                EXPECT_EQ(shown, QColor(Qt::white)) << i << ' ' << j;
                EXPECT_TRUE(t->item(i, j)->text().isEmpty());
            } else {
                EXPECT_EQ(shown, app::correlationColour(app::correlationColourIndex(v))) << i << ' ' << j;
                // The text is the value rounded to one decimal: 0.46 shows as 0.5.
                EXPECT_EQ(t->item(i, j)->text().toDouble(), std::round(v * 10.0) / 10.0 + 0.0);
            }
        }
    for (int i = 0; i < n; ++i)
        if (r.columns[i].free) EXPECT_EQ(t->item(i, i)->background().color(), app::correlationColour(248));
    for (int k = n; k < n + 3; ++k)
        for (int j = 0; j < n; ++j) EXPECT_EQ(t->item(k, j)->background().style(), Qt::NoBrush) << k << ' ' << j;
    f.expectUntouched();
}

// The windows take the program's inversion settings as they are when opened:
// the equivalent models are those the core finds with the program's settings
// (here permittivity left out of the inversion and taken in), not with built-in ones.
TEST(AnalysisWindows, TheProgramsInversionSettingsReachTheComputation) {
    // A headless window whose settings file lives in the test's own folder.
    ShellFixture shell;
    auto w = shell.window(true);
    ASSERT_TRUE(w->openFile(example("profile_reim.tvx")));
    app::TTableForm* table = w->layoutWindows().table();
    ASSERT_NE(table, nullptr);
    Session& session = w->session();
    session.SelectStation(13);
    auto modelsFound = [&] {
        table->action("Equalence plot")->trigger();
        auto* form = openWindow<app::TForm1>("Model equalence plot");
        EXPECT_NE(form, nullptr);
        if (!form) return std::vector<double>{};
        QTest::mouseClick(form->calculateButton(), Qt::LeftButton);
        std::vector<double> errors;
        for (const EquivalentModel& m : form->result().models) errors.push_back(m.error);
        // Deleting the form makes the next call open a fresh one that reads the settings as they
        // are then.
        delete form;
        return errors;
    };
    auto direct = [&] {
        std::vector<double> errors;
        // The same station and the same threshold as the form's default, with the window's current
        // settings converted for the core.
        for (const EquivalentModel& m :
             EquivalentModels(session.profile(), 13, 0, 3.0, inversionSettingsFrom(w->settings())).models)
            errors.push_back(m.error);
        return errors;
    };
    // Row 1 is PermittivityRow.
    w->settings().defaults[1].invert = false;
    const std::vector<double> plain = modelsFound();
    EXPECT_EQ(plain, direct());
    w->settings().defaults[1].invert = true;
    const std::vector<double> withPermittivity = modelsFound();
    EXPECT_EQ(withPermittivity, direct());
    // Proves the setting matters, so that equality with the direct computation above is not
    // trivially met.
    EXPECT_NE(plain, withPermittivity) << "the setting changes what is found";
}

}  // namespace
}  // namespace telvor::test
