/*
 * Builds one standalone window for the name given to `--show`, already sized, so that the caller
 * can show it and take a picture of it. A plain chain of exact, case-sensitive comparisons picks
 * the branch, and any name it does not match returns nullptr. Six branches return a single form.
 * "summarization" and "multi-curve" build a bare container whose children are owned through its
 * layout or splitter. "contour" and "equivalence" run their calculation before they return, so
 * their plots are filled without any user action.
 */
#include "app/editing/show_windows.hpp"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/analysis/cor_plot.hpp"
#include "app/analysis/corr_form.hpp"
#include "app/analysis/model_equivalence_form.hpp"
#include "app/editing/refoc_form.hpp"
#include "app/editing/table_form.hpp"
#include "app/plots/model_editor_window.hpp"
#include "app/plots/multi_curve_plot.hpp"
#include "app/plots/multi_curve_row.hpp"
#include "app/plots/profile_chart.hpp"

namespace telvor::app {

std::unique_ptr<QWidget> makeShowWindow(Session& session, const QString& what) {
    if (what == QLatin1String("chart")) {
        auto w = std::make_unique<ModelEditorWindow>(session);
        w->resize(1500, 420);
        return w;
    }
    if (what == QLatin1String("table")) {
        auto w = std::make_unique<TTableForm>(session);
        w->resize(420, 320);
        return w;
    }
    if (what == QLatin1String("correlation")) {
        auto w = std::make_unique<TCorrForm>(session);
        w->resize(720, 460);
        return w;
    }
    if (what == QLatin1String("contour")) {
        auto w = std::make_unique<TCorPlot>(session);
        // Calculated at build time so that the first grab already shows the plot.
        w->calculate();
        w->resize(720, 560);
        return w;
    }
    if (what == QLatin1String("equivalence")) {
        auto w = std::make_unique<TForm1>(session);
        w->calculate();
        w->resize(720, 560);
        return w;
    }
    if (what == QLatin1String("summarization")) {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle(QObject::tr("Layers summarization"));
        auto* layout = new QVBoxLayout(w.get());
        // Built without a parent; addWidget reparents it to `w`, so the returned window owns it.
        auto* editor = new ModelEditorWindow(session);
        layout->addWidget(editor, 1);
        // The lambda keeps the raw `editor` pointer, which stays valid as long as `w`, the owner
        // of both the editor and the form.
        auto* form = new TRefocForm(session, [editor] { return editor->activeChart(); });
        // Laid into the picture instead of floating beside it.
        form->setWindowFlags(Qt::Widget);
        layout->addWidget(form, 0, Qt::AlignLeft);
        // setWindowFlags reparents the form and hides it, so it must be shown again or the picture
        // would leave it out.
        form->show();
        w->resize(1500, 520);
        return w;
    }
    if (what == QLatin1String("profile-plot")) {
        auto w = std::make_unique<TProfileChart>(session, 0);
        w->setSavesOptions(false);
        w->setKind(0);
        w->resize(1200, 450);
        return w;
    }
    if (what == QLatin1String("multi-curve")) {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle(QObject::tr("MultiCurves plot"));
        auto* layout = new QHBoxLayout(w.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* splitter = new QSplitter(Qt::Horizontal, w.get());
        splitter->setHandleWidth(3);
        layout->addWidget(splitter);
        // One options object is shared by the three plots, so a change to it applies to all of
        // them.
        auto options = std::make_shared<MultiCurveOptions>();
        std::vector<TMultiCurvePlot*> plots;
        for (int i = 0; i < 3; ++i) {
            auto* p = new TMultiCurvePlot(session, options, i, 0, splitter);
            p->setSavesOptions(false);
            p->setKinds(1, 2);
            splitter->addWidget(p);
            plots.push_back(p);
        }
        // Parented to `w` and owned by it, so no pointer to it is kept here.
        new MultiCurveRow(session, plots, w.get());
        w->resize(1500, 450);
        return w;
    }
    return nullptr;
}

}  // namespace telvor::app
