// The model table driven with real keys and mouse: typed values through the
// change path, the cell menu and its operations, the form's menu.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/editing/data_table.hpp"
#include "app/editing/limits_chart.hpp"
#include "app/editing/table_form.hpp"
#include "core/editing/table_cells.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/depth_of_investigation.hpp"
#include "core/session/open_profile.hpp"
#include "core/util/text.hpp"
#include "plots_fixture.hpp"

namespace telvor::test {
namespace {

using app::TDataTable;

struct TableFixture : PlotFixture {
    TableFixture() {
        // The settings variable must point at a file in the fixture's temporary directory before
        // the form is built, so the form reads and writes its user settings there; the destructor
        // unsets it again.
        qputenv(app::UserSettingsVariable, QByteArray::fromStdString(dir.file("user.ini")));
        form = std::make_unique<app::TTableForm>(session);
        form->resize(600, 400);
        form->show();
        // The table belongs to the form, so this pointer is valid only while the form lives.
        table = form->table();
    }
    ~TableFixture() { qunsetenv(app::UserSettingsVariable); }
    // Types text into a cell and commits it with Enter.
    void type(int row, int column, const QString& text) {
        // Making the cell current before editItem ties the opened editor, and the commit, to that
        // row and column.
        table->setCurrentCell(row, column);
        table->editItem(table->item(row, column));
        // The line editor is searched for as a child of the table; ASSERT_NE in a void helper only
        // returns from the helper, so a missing editor fails the test without typing anything.
        auto* editor = table->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting the editor's text first makes the typed keys replace the shown value rather
        // than append to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    // The item is dereferenced unchecked, so callers pass only cells that have an item.
    QString cell(int row, int column) const { return table->item(row, column)->text(); }
    // Returns null both when no menu opens for the cell and when no action has exactly this text;
    // callers that call trigger() on the result rely on the item being there.
    QAction* menuItem(int row, int column, const QString& text) {
        QMenu* m = table->openCellMenu(row, column, {});
        if (!m) return nullptr;
        for (QAction* a : m->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // The form is declared before the table pointer that points into it.
    std::unique_ptr<app::TTableForm> form;
    TDataTable* table = nullptr;
};

// The default model has four rows, the last being the half-space, whose thickness cell is blank
// and read-only; the depth of the first row is read-only while deeper depths can be edited.
TEST(ModelTable, ShowsTheModelWithItsColumns) {
    TableFixture f;
    ASSERT_EQ(f.table->rowCount(), 4);
    ASSERT_EQ(f.table->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c) headers << f.table->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"N", "ρ", "ε", "h", "z"}));
    EXPECT_EQ(f.cell(1, 0), "2");
    EXPECT_EQ(f.cell(3, TDataTable::ColumnThickness), "") << "the half-space has no thickness";
    EXPECT_FALSE(f.table->item(0, TDataTable::ColumnDepth)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(f.table->item(3, TDataTable::ColumnThickness)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(f.table->item(1, TDataTable::ColumnDepth)->flags() & Qt::ItemIsEditable);
}

TEST(ModelTable, TypedValues) {
    // The quantity field selects what is read back: 0 and 1 index the params arrays, 2 reads
    // thick; recomputes is how many recomputations the commit must cause.
    struct Case {
        int row, column;
        const char* text;
        int quantity;
        double stored;
        int recomputes;
    };
    // Each case gets a fresh fixture, so a stored value never carries into the next case; text
    // that does not parse leaves the stored 10.0 in place and causes no recomputation.
    const Case cases[] = {
        {0, 1, "1e9", 0, 1e8, 1},        // clamped to the absolute limit
        {1, 1, "25,5", 0, 25.5, 1},      // a comma is the point
        {1, 1, "abc", 0, 10.0, 0},       // text restores the cell
        {2, 2, "30", 1, 30.0, 1},
        {0, 3, "1.5", 2, 1.5, 1},
    };
    for (const Case& c : cases) {
        TableFixture f;
        const int before = f.recomputes;
        f.type(c.row, c.column, c.text);
        const StationData& s = f.station(0);
        // For example, the case with quantity 2 at row 0 reads thick[0], while the comma case
        // reads params[0][1].
        const double v = c.quantity < 2 ? s.params[static_cast<std::size_t>(c.quantity)][static_cast<std::size_t>(c.row)]
                                        : s.thick[static_cast<std::size_t>(c.row)];
        EXPECT_DOUBLE_EQ(v, c.stored) << c.text;
        EXPECT_EQ(f.recomputes - before, c.recomputes) << c.text;
        // In every case the cell text is rewritten from the model, so it never equals the raw
        // typed string, whether that string was clamped, written with a comma or rejected.
        EXPECT_NE(f.cell(c.row, c.column), QString(c.text)) << "the cell shows the stored value";
    }
}

// A single Undo after one typed value brings the stored resistivity back to 1000 and the cell text
// back to the formatting cellText gives for that entry.
TEST(ModelTable, ATypedValueIsOneUndoStep) {
    TableFixture f;
    f.type(2, 1, "555");
    ASSERT_DOUBLE_EQ(f.station(0).params[0][2], 555.0);
    ASSERT_TRUE(f.session.Undo());
    EXPECT_DOUBLE_EQ(f.station(0).params[0][2], 1000.0);
    EXPECT_EQ(f.cell(2, 1).toStdString(), cellText(f.station(0), 0, 2, 1));
}

// All cases share one fixture and one table; no menu opens on the model top, the half-space
// thickness or the header corner, and the depth column keeps the menu but hides the three
// user-limits items.
TEST(ModelTable, CellMenus) {
    TableFixture f;
    struct Case {
        int row, column;
        bool opens;
        QString first;
        bool userLimitsVisible;
    };
    const Case cases[] = {
        {0, TDataTable::ColumnDepth, false, {}, false},  // the model top
        {3, TDataTable::ColumnThickness, false, {}, false},
        {-1, 0, false, {}, false},                        // header corner
        {1, 0, true, "Lock row", true},
        {-1, 1, true, "Lock col", true},
        {2, 1, true, "Lock cell", true},
        {2, TDataTable::ColumnDepth, true, "Lock cell", false},
        {-1, TDataTable::ColumnDepth, true, "Lock col", false},
    };
    for (const Case& c : cases) {
        QMenu* m = f.table->openCellMenu(c.row, c.column, {});
        ASSERT_EQ(m != nullptr, c.opens) << c.row << "," << c.column;
        if (!m) continue;
        const QList<QAction*> a = m->actions();
        // Every menu that opens has eleven actions, with a separator at index 5 and the Lock >>>
        // action at index 6, so the indices checked below are fixed positions.
        ASSERT_EQ(a.size(), 11);
        EXPECT_EQ(a[0]->text(), c.first);
        EXPECT_TRUE(a[5]->isSeparator());
        EXPECT_EQ(a[6]->text(), "Lock >>>");
        EXPECT_EQ(a[2]->isVisible(), c.userLimitsVisible);
        EXPECT_EQ(a[4]->isVisible(), c.userLimitsVisible);
        EXPECT_EQ(a[8]->isVisible(), c.userLimitsVisible);
    }
    // Row -1 stands for the column header and column 0 for the row header, and each gets its own
    // hint text.
    EXPECT_EQ(f.table->hintAt(2, 0), "Click right button to select row options");
    EXPECT_EQ(f.table->hintAt(-1, 2), "Click right button to select column options");
    EXPECT_EQ(f.table->hintAt(2, 2), "Click right button to cell options");
}

TEST(ModelTable, RightClickOnTheModelTopOpensNoMenu) {
    TableFixture f;
    const QRect r = f.table->visualItemRect(f.table->item(0, TDataTable::ColumnDepth));
    // A real context-menu event sent to the viewport, with the local centre of the cell and its
    // global position, takes the same path as a right click.
    QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), f.table->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(f.table->viewport(), &e);
    EXPECT_FALSE(f.table->cellMenu()->isVisible());
    const QRect r2 = f.table->visualItemRect(f.table->item(1, 1));
    QContextMenuEvent e2(QContextMenuEvent::Mouse, r2.center(), f.table->viewport()->mapToGlobal(r2.center()));
    QApplication::sendEvent(f.table->viewport(), &e2);
    EXPECT_TRUE(f.table->cellMenu()->isVisible());
    // The menu is hidden so it does not stay open after the test.
    f.table->cellMenu()->hide();
}

TEST(ModelTable, LockThenFreeRestoresTheLimits) {
    TableFixture f;
    // The limits dialog is replaced by a lambda that always answers 1 to 10, so no window opens.
    f.table->askLimits = [](const QString&, complex) { return std::optional<complex>(complex{1.0, 10.0}); };
    // The value is written straight into the station; locking then takes 5 from the model and sets
    // both bounds to it.
    f.station(0).params[0][1] = 5.0;
    f.menuItem(1, 1, "User limits cell")->trigger();
    EXPECT_EQ(f.station(0).bounds[0][1], (complex{1.0, 10.0}));
    f.menuItem(1, 1, "Lock cell")->trigger();
    EXPECT_TRUE(f.station(0).fixed[0][1]);
    EXPECT_EQ(f.station(0).bounds[0][1], (complex{5.0, 5.0}));
    // Freeing brings back the 1 to 10 user limits that locking replaced.
    f.menuItem(1, 1, "Free cell")->trigger();
    EXPECT_FALSE(f.station(0).fixed[0][1]);
    EXPECT_EQ(f.station(0).bounds[0][1], (complex{1.0, 10.0}));
    // Each operation is one undo step.
    ASSERT_TRUE(f.session.Undo());
    EXPECT_TRUE(f.station(0).fixed[0][1]);
}

TEST(ModelTable, OperationsOnFollowingStations) {
    TableFixture f;
    // With station 3 current among the fixture's five stations, the column operation Lock >>>
    // fixes the first resistivity of stations 3 and 4 only.
    f.session.SelectStation(3);
    f.menuItem(-1, 1, "Lock >>>")->trigger();
    for (int st = 0; st < 5; ++st)
        EXPECT_EQ(f.station(st).fixed[0][0], st >= 3) << st;
}

TEST(ModelTable, KeysRunTheLayerCommands) {
    TableFixture f;
    // The table needs focus so the key clicks reach it; S then adds a layer at the current row,
    // growing the model from four to five rows, and D takes one away.
    f.table->setFocus();
    f.table->setCurrentCell(1, 1);
    QTest::keyClick(f.table, Qt::Key_S);
    EXPECT_EQ(f.station(0).layerCount(), 5);
    EXPECT_EQ(f.table->rowCount(), 5);
    QTest::keyClick(f.table, Qt::Key_D);
    EXPECT_EQ(f.station(0).layerCount(), 4);
}

TEST(ModelTable, SelectingACellMovesTheCurrentLayer) {
    TableFixture f;
    // Cell row 2 in column 2 becomes layer 2 and quantity row 1, the same column-to-quantity
    // pairing as in the typed-value cases.
    f.table->setCurrentCell(2, 2);
    EXPECT_EQ(f.session.currentLayer(), 2);
    EXPECT_EQ(f.session.currentRow(), 1);
    f.session.SelectStation(1);
    EXPECT_EQ(f.table->station(), 1);
}

TEST(ModelTable, PrecisionAndColoursAreKept) {
    PlotFixture p;
    // There is no table fixture here, so the settings variable is set and unset by hand.
    qputenv(app::UserSettingsVariable, QByteArray::fromStdString(p.dir.file("user.ini")));
    {
        app::TTableForm form(p.session);
        // The precision dialog is replaced by a lambda that answers 3.
        form.askPrecision = [](int) { return std::optional<int>(3); };
        form.action("Significant digits 1")->trigger();
        EXPECT_EQ(form.table()->item(0, 1)->text().toStdString(), cellText(p.station(0), 0, 0, 3));
        form.table()->colors().Range = QColor(1, 2, 3);
        form.table()->colors().cellHeight = 30;
    }
    app::TTableForm form(p.session);
    EXPECT_EQ(form.table()->precision(), 3);
    EXPECT_EQ(form.table()->colors().Range, QColor(1, 2, 3));
    EXPECT_EQ(form.table()->rowHeight(0), 30);
    // The action text carries the current precision, so after the change only the Significant
    // digits 3 label exists.
    ASSERT_NE(form.action("Significant digits 3"), nullptr);
    for (const char* t : {"Correlation matrix", "Correlation plot", "Equalence plot"})
        EXPECT_TRUE(form.action(t)->isEnabled()) << t;  // the analysis windows
    qunsetenv(app::UserSettingsVariable);
}

TEST(ModelTable, ColoursTextReadsBack) {
    app::Ttablecolors c;
    c.Lock = QColor(10, 20, 30);
    c.cellHeight = 31;
    c.font = QFont("DejaVu Sans", 11);
    app::Ttablecolors d;
    // Text written by toText reads back to the same text; three numbers are rejected, while six
    // are accepted and leave the cell height from the earlier read at 31.
    ASSERT_TRUE(d.fromText(c.toText()));
    EXPECT_EQ(d.toText(), c.toText());
    EXPECT_FALSE(d.fromText("1 2 3"));
    ASSERT_TRUE(d.fromText("1 2 3 4 5 6"));
    EXPECT_EQ(d.cellHeight, 31) << "six numbers keep the height";
}

TEST(ModelTable, SaveAndOpenTable) {
    TableFixture f;
    const QString file = QString::fromStdString(f.dir.file("model"));
    // The file dialog is replaced by a lambda that returns a fixed path.
    f.form->askTableFile = [&](bool) { return file; };
    f.form->action("Save table")->trigger();
    // The resistivities are overwritten between save and open, so the comparison shows the open
    // reloaded the saved 100, 10, 1000, 50.
    f.station(0).params[0] = {1, 2, 3, 4};
    // Opening works from the saved name with .mdl appended.
    f.form->askTableFile = [&](bool) { return file + ".mdl"; };
    f.form->action("Open table")->trigger();
    EXPECT_EQ(f.station(0).params[0], arofdouble({100, 10, 1000, 50}));
}

TEST(ModelTable, LimitsTabShowsAndSetsLimits) {
    TableFixture f;
    // Default limits are set only for the second resistivity, so the first row of the limits grid
    // shows an asterisk for its missing bounds.
    f.session.RunTableOperation({TableTargetKind::Element, 0, 1}, TableOperation::DefaultLimits, false);
    f.form->tabs()->setCurrentIndex(1);
    QTableWidget* g = f.form->limitsGrid();
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->item(0, 2)->text(), "*");
    // A Min is taken only when Min, value and Max all read and are in order.
    g->item(0, 2)->setText("5");
    EXPECT_EQ(f.station(0).bounds[0][0], (complex{}));
    g->item(1, 2)->setText("5");
    EXPECT_EQ(f.station(0).bounds[0][1], (complex{5.0, 1e6}));
    // A Max of 8 lies below the value of 10, so the bounds stay as they were.
    g->item(1, 3)->setText("8");
    EXPECT_EQ(f.station(0).bounds[0][1], (complex{5.0, 1e6})) << "max below the value";
    g->item(2, 4)->setCheckState(Qt::Checked);
    EXPECT_TRUE(f.station(0).fixed[0][2]);
    // Ten percent gives a factor of 1.1 on the thickness quantity, so bounds of 1.1 and 1/1.1 ≈
    // 0.909 follow from a first thickness of 1.
    f.form->autoPercent()->setText("10");
    f.form->limitsQuantity()->setCurrentIndex(2);
    for (QPushButton* b : f.form->findChildren<QPushButton*>())
        if (b->text() == "Auto") b->click();
    EXPECT_NEAR(f.station(0).thickBounds[0].im, 1.1, 1e-12);
    EXPECT_NEAR(f.station(0).thickBounds[0].re, 1.0 / 1.1, 1e-12);
}

TEST(ModelTable, LimitsAreDraggedOnTheLimitsChart) {
    // Default limits for the value 10 start at 0.01 and 1e6, which is why dragging one end leaves
    // the other at those numbers.
    struct Case {
        int which;          // 1 min, 2 max
        double to;          // value the mouse is released at
        complex expected;   // bounds afterwards (ratio tolerance)
    };
    const Case cases[] = {
        {1, 1.0, {1.0, 1e6}},
        {1, 500.0, {10.0, 1e6}},   // a min stays below the value
        {2, 1000.0, {0.01, 1000.0}},
        {2, 1e9, {0.01, 1e8}},     // not past the absolute upper bound
    };
    for (const Case& c : cases) {
        TableFixture f;
        f.session.RunTableOperation({TableTargetKind::Element, 0, 1}, TableOperation::DefaultLimits, false);
        f.form->tabs()->setCurrentIndex(1);
        app::LimitsChart* chart = f.form->limitsChart();
        chart->resize(400, 400);
        // A fixed axis range and a replot make coordToPixel match what is drawn before the mouse
        // acts.
        chart->xAxis->setRange(1e-3, 1e10);
        chart->replot();
        // The drag starts on the min or max handle of row 1 and keeps its height, so only the
        // horizontal value changes.
        const QPointF from = chart->segmentPixel(1, c.which);
        const QPoint to(static_cast<int>(chart->xAxis->coordToPixel(c.to)), static_cast<int>(from.y()));
        QTest::mousePress(chart, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        const complex b = f.station(0).bounds[0][1];
        // Comparing log10 values within 0.05 accepts about twelve percent either way, since the
        // release pixel rounds the target value.
        EXPECT_NEAR(std::log10(b.re), std::log10(c.expected.re), 0.05) << c.which << " " << c.to;
        EXPECT_NEAR(std::log10(b.im), std::log10(c.expected.im), 0.05) << c.which << " " << c.to;
    }
}

}  // namespace
}  // namespace telvor::test

namespace telvor::test {
namespace {

// The status line under the table: the current station's model error and its
// depth of investigation, computed again after a typed value and for another station.
TEST(ModelTable, TheStatusLineShowsTheModelErrorAndTheDepthOfInvestigation) {
    application();
    TempDir dir;
    // Both settings variables point into the temporary directory before the session and form read
    // them.
    qputenv(SettingsPathVariable, QByteArray::fromStdString(dir.file("telvor1d.in")));
    qputenv(app::UserSettingsVariable, QByteArray::fromStdString(dir.file("user.ini")));
    Session session;
    ProfileData p;
    ASSERT_TRUE(openProfile(example("profile_modphase.tvx").toStdString(), p, StartModelSettings{}));
    session.replaceProfile(std::move(p));
    app::TTableForm form(session);
    form.resize(600, 400);
    form.show();
    auto* status = form.findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_NE(status, nullptr);
    auto expected = [&](int s) {
        StationData& st = session.profile().stations[static_cast<std::size_t>(s)];
        // The expected text is built from the profile as it stands when called, so after the edit
        // it reflects the new model and its forward response.
        const DepthOfInvestigation d = depthOfInvestigation(ensureForwardModel(session.profile()), st);
        EXPECT_TRUE(d.ok);
        return QStringLiteral("Station %1: model error %2 %, DOI %3/%4 m")
            .arg(qs(st.name), qs(modelErrorText(st.misfit)), qs(formatNumber(0, true, d.standard)),
                 qs(formatNumber(0, true, d.conservative)));
    };
    EXPECT_EQ(status->text(), expected(0));
    session.SelectStation(8);
    EXPECT_EQ(status->text(), expected(8));
    const QString before = status->text();
    // A much more resistive top layer typed into the table: the data see deeper.
    form.table()->setCurrentCell(0, 1);
    form.table()->editItem(form.table()->item(0, 1));
    auto* editor = form.table()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "2000");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_DOUBLE_EQ(session.profile().stations[8].params[0][0], 2000.0);
    EXPECT_NE(status->text(), before);
    EXPECT_EQ(status->text(), expected(8));
    qunsetenv(SettingsPathVariable);
    qunsetenv(app::UserSettingsVariable);
}

}  // namespace
}  // namespace telvor::test
