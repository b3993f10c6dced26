/*
 * Builds a section window on its own from the names the command line uses, for drawing a single
 * picture. Both sections start on kind 0, use the given layout, are sized 1000×500 and leave the
 * settings file untouched. The draw-mode number is the position of its name in a fixed list.
 */
#include "app/sections/section_windows.hpp"

#include "app/sections/model_section_view.hpp"
#include "app/sections/pseudo_section_view.hpp"

namespace telvor::app {

bool isSectionWindowName(const QString& what) { return what == "pseudo-section" || what == "model-section"; }

std::optional<int> sectionModeByName(const QString& mode) {
    const QString names[] = {"layered", "relief", "contour", "smooth"};
    // The names map to 0 through 3 in the order listed. Matching is exact, so case counts.
    for (int i = 0; i < 4; ++i)
        if (mode == names[i]) return i;
    return std::nullopt;
}

std::unique_ptr<QWidget> makeSectionWindow(Session& session, const QString& what, int mode, int layout) {
    if (what == "pseudo-section") {
        auto v = std::make_unique<TPseudoSection>(session, 0, layout);
        // A picture-only view must not overwrite the options the interactive views saved.
        v->setSavesOptions(false);
        v->resize(1000, 500);
        return v;
    }
    if (what == "model-section") {
        auto v = std::make_unique<TModelSection>(session, 0, layout);
        v->setSavesOptions(false);
        // Only the model section takes a draw mode; the pseudo-section ignores `mode`.
        v->setDrawMode(mode);
        v->resize(1000, 500);
        return v;
    }
    return nullptr;
}

}  // namespace telvor::app
