#include "app/editing/show_windows.hpp"

#include <QVBoxLayout>

#include "app/editing/refoc_form.hpp"
#include "app/editing/table_form.hpp"
#include "app/plots/model_editor_window.hpp"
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
    if (what == QLatin1String("summarization")) {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle(QObject::tr("Layers summarization"));
        auto* layout = new QVBoxLayout(w.get());
        auto* editor = new ModelEditorWindow(session);
        layout->addWidget(editor, 1);
        auto* form = new TRefocForm(session, [editor] { return editor->activeChart(); });
        // Laid into the picture instead of floating beside it.
        form->setWindowFlags(Qt::Widget);
        layout->addWidget(form, 0, Qt::AlignLeft);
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
    return nullptr;
}

}  // namespace telvor::app
