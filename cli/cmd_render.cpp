// `render FILE -o OUT`: pseudo-section and model-section pictures without a screen.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>

#include <QGuiApplication>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/profile_file.hpp"
#include "core/graphics/model_section.hpp"
#include "core/graphics/pseudo_section.hpp"
#include "core/graphics/section_file.hpp"
#include "core/graphics/well_logs.hpp"
#include "render/picture_file.hpp"
#include "render/section_pictures.hpp"

namespace telvor::cli {

namespace {

// Filled by CLI11 in addRenderCommand; an empty string means the option was not given. pseudoOnly
// and modelOnly are filled in the command's callback, and checkOptions reads them.
struct RenderOptions {
    std::string file;
    std::string output;
    std::string pseudo;
    std::string model;
    // runRender maps any mode other than relief, contour or smooth to drawing mode 0, so the
    // default "layered" gives 0.
    std::string mode = "layered";
    std::string wells;
    std::string size;
    std::string xyz;
    std::string sec;
    // --levels is checked to lie from 2 to 50; the same count goes to both sections.
    int levels = 10;
    // Either empty or exactly two values, because --range is declared with expected(2);
    // checkOptions then requires the first value to be below the second.
    std::vector<double> range;  // MIN MAX
    bool log = false;
    bool linear = false;
    bool dataRange = false;
    bool smooth = false;
    bool noIsolines = false;
    bool noLabels = false;
    bool noBorder = false;
    // Options given that only one of the two sections uses.
    std::vector<std::string> pseudoOnly;
    // Holds only the options that were actually counted on the command line, so a default value
    // never trips checkOptions.
    std::vector<std::string> modelOnly;
};

// Comma-separated list for error messages, e.g. {"--mode", "--wells"} gives "--mode, --wells"; an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Options that would change nothing are refused, so a typing slip is not
// mistaken for a picture that ignored it.
bool checkOptions(const RenderOptions& o, bool pseudo, bool model) {
    // Only the two spellings .tvd and .TVD are matched here.
    const std::string ext = std::filesystem::path(o.file).extension().string();
    // Uses the explicit --model-section only, not the default choice, so a field-data file with no
    // section named still gets its default pseudo-section.
    if (!o.model.empty() && (ext == ".tvd" || ext == ".TVD")) {
        std::cerr << "Error: --model-section: " << o.file
                  << " holds field data, whose models are only start models. Invert it first (telvor1d-cli invert "
                  << o.file << " -o MODEL.tvx) and render the model file, or pass a model file (.tvx) you have.\n";
        return false;
    }
    // The verb follows the count: one name gives "applies", two or more give "apply".
    if (!o.modelOnly.empty() && !model) {
        std::cerr << "Error: " << joined(o.modelOnly) << (o.modelOnly.size() == 1 ? " applies" : " apply")
                  << " to the model section, which this picture does not show: add --model-section "
                     "resistivity|permittivity (of a model file, .tvx)\n";
        return false;
    }
    if (!o.pseudoOnly.empty() && !pseudo) {
        std::cerr << "Error: " << joined(o.pseudoOnly) << (o.pseudoOnly.size() == 1 ? " applies" : " apply")
                  << " to the pseudo-section, which this picture does not show: add --pseudo-section KIND\n";
        return false;
    }
    if (o.log && o.linear) {
        std::cerr << "Error: --log and --linear exclude each other\n";
        return false;
    }
    // Written as !(MIN < MAX) so equal limits such as --range 5 5 are refused as well.
    if (!o.range.empty() && !(o.range[0] < o.range[1])) {
        std::cerr << "Error: --range MIN MAX needs MIN below MAX\n";
        return false;
    }
    if (!o.range.empty() && o.dataRange) {
        std::cerr << "Error: --range and --data-range exclude each other\n";
        return false;
    }
    return true;
}

// Both requests get the same scale from this one function, so the two sections of a combined
// picture follow the same scale options. range is set only when --range was given; otherwise the
// default of ScaleChoice stays.
render::ScaleChoice scaleChoice(const RenderOptions& o) {
    render::ScaleChoice c;
    c.forceLog = o.log;
    c.forceLinear = o.linear;
    c.dataRange = o.dataRange;
    if (!o.range.empty()) c.range = render::UserRange{o.range[0], o.range[1]};
    return c;
}

// Data kind of a pseudo-section name; the component names must fit the profile.
int kindOf(const std::string& name, const ProfileData& p, std::string& error) {
    if (name == "apparent") return 0;
    const int style = p.componentStyle();
    const bool reIm = name == "re" || name == "im";
    const bool modPhase = name == "module" || name == "phase";
    if ((reIm && style == 0) || (modPhase && style == 1)) return name == "re" || name == "module" ? 1 : 2;
    error = style == 1 ? "this profile holds module and phase components: use module or phase"
                       : "this profile holds real and imaginary components: use re or im";
    return -1;
}

// The pattern takes two to five digits on each side of an x or X, so stoi cannot overflow. The
// bounds are then checked: "640x480" passes, "100x100" matches the pattern but fails the 200x150
// minimum, and "640*480" fails the pattern. w and h are written before the bounds check, but the
// caller stops on a false return.
bool parseSize(const std::string& text, int& w, int& h) {
    std::smatch m;
    static const std::regex form(R"((\d{2,5})[xX](\d{2,5}))");
    if (!std::regex_match(text, m, form)) return false;
    w = std::stoi(m[1]);
    h = std::stoi(m[2]);
    return w >= 200 && h >= 150 && w <= 20000 && h <= 20000;
}

// Returns 0 on success, 2 for a bad combination of options, and 1 for input or output failures or
// for a section left empty. Options are checked before the profile is loaded, and every output is
// written only after the picture has been saved.
int runRender(const RenderOptions& o) {
    const bool modelFile = openModeFor(o.file) == OpenMode::ProjectModel;
    std::string pseudo = o.pseudo, model = o.model;
    // When neither section is named, a model file gets the resistivity model section and any other
    // file gets the apparent pseudo-section. The conditional picks which of the two strings
    // receives the default.
    if (pseudo.empty() && model.empty()) (modelFile ? model : pseudo) = modelFile ? "resistivity" : "apparent";
    // Runs with the effective choice, so --wells alone on a model file passes, because the default
    // has just turned the model section on.
    if (!checkOptions(o, !pseudo.empty(), !model.empty())) return 2;
    // Empty --xyz and --sec paths are skipped by checkOutputs, so only the outputs that were asked
    // for must be writable, and this is checked before any reading starts.
    if (!checkOutputs({{o.output, "the picture"}, {o.xyz, "--xyz"}, {o.sec, "--sec"}})) return 1;

    ProfileData p;
    if (!loadProfile(o.file, p)) return 1;

    // Stays default-built when no pseudo-section is drawn; the --xyz step checks pseudo before it
    // uses ps.kind.
    render::PseudoSectionRequest ps;
    if (!pseudo.empty()) {
        std::string error;
        ps.kind = kindOf(pseudo, p, error);
        if (ps.kind < 0) {
            std::cerr << "Error: --pseudo-section " << pseudo << ": " << error << '\n';
            return 2;
        }
        ps.levels = o.levels;
        ps.scale = scaleChoice(o);
        ps.smooth = o.smooth;
        ps.isolines = !o.noIsolines;
    }
    render::ModelSectionRequest ms;
    if (!model.empty()) {
        // Any model name other than permittivity, i.e. resistivity, gives parameter 0.
        ms.parameter = model == "permittivity" ? 1 : 0;
        // The mapping is layered 0, relief 1, contour 2 and smooth 3.
        ms.mode = o.mode == "relief" ? 1 : o.mode == "contour" ? 2 : o.mode == "smooth" ? 3 : 0;
        ms.levels = o.levels;
        ms.scale = scaleChoice(o);
        ms.labels = !o.noLabels;
        ms.border = !o.noBorder;
        // Well logs load only for a model section; checkOptions has already refused --wells
        // without one.
        if (!o.wells.empty()) {
            if (const IoResult r = LoadCarotage(o.wells, ms.wells); !r) {
                std::cerr << "Error in well-log list: " << r.reason << '\n';
                return 1;
            }
        }
    }

    // This is 1 or 2, never 0, because of the default chosen above.
    const int sections = (!pseudo.empty()) + (!model.empty());
    // With no --size, one section gets 1200x520 and two sections get 1200x1000; --size replaces
    // both numbers.
    int w = 1200, h = sections == 2 ? 1000 : 520;
    if (!o.size.empty() && !parseSize(o.size, w, h)) {
        std::cerr << "Error: --size " << o.size << ": expected WIDTHxHEIGHT, at least 200x150\n";
        return 2;
    }

    std::string pseudoWhy, modelWhy;
    // The painters return a reason string instead of failing, so a section with nothing to show
    // still gives a saved picture. Their reasons are reported only at the end.
    const IoResult saved = render::savePicture(o.output, QSize(w, h), [&](QPainter& painter, const QRectF& area) {
        // With two sections, the pseudo-section takes the upper half and the model section the
        // lower half, e.g. 0 to 500 and 500 to 1000 of a 1000-high area. With one section, it gets
        // the whole area.
        QRectF top = area, bottom = area;
        if (sections == 2) {
            top.setHeight(area.height() / 2);
            bottom.setTop(area.top() + area.height() / 2);
        }
        if (!pseudo.empty()) pseudoWhy = render::paintPseudoSection(painter, top, p, ps);
        if (!model.empty()) modelWhy = render::paintModelSection(painter, sections == 2 ? bottom : area, p, ms);
    });
    // No extra outputs are attempted when the picture itself could not be written.
    if (!saved) {
        std::cerr << "Error: " << saved.reason << '\n';
        return 1;
    }
    std::cout << "Wrote " << o.output << " (" << w << "x" << h << ")\n";
    if (!o.xyz.empty()) {
        ContourEngine e;
        // The points are refilled from the profile with the pseudo-section's kind instead of being
        // taken from the picture. The picture is already on disk, so this error leaves it in
        // place.
        if (pseudo.empty() || !FillFromProfile(e, p, ps.kind, 0, 0).filled) {
            std::cerr << "Error: --xyz needs a pseudo-section with values\n";
            return 1;
        }
        e.PlaceCoordinates(false, true);
        if (const IoResult r = writeXyzFile(o.xyz, e, ps.kind); !r) {
            std::cerr << "Error: " << r.reason << '\n';
            return 1;
        }
        std::cout << "Wrote " << o.xyz << " (" << e.pointCount() << " points)\n";
    }
    if (!o.sec.empty()) {
        // checkOptions already refuses --sec without a model section; this also refuses it when a
        // pseudo-section shares the picture or the model section came out empty.
        if (sections != 1 || model.empty() || !modelWhy.empty()) {
            std::cerr << "Error: --sec needs a picture of the model section alone\n";
            return 1;
        }
        // Only the picture's file name goes into the section file, without its folder.
        const std::string picture = std::filesystem::path(o.output).filename().string();
        const RectF& x = ms.shown;  // the extent drawn, wells included
        if (const IoResult r = writeSectionFile(o.sec, picture, x.left, x.top, x.right, x.bottom); !r) {
            std::cerr << "Error: " << r.reason << '\n';
            return 1;
        }
        std::cout << "Wrote " << o.sec << '\n';
    }
    if (!pseudoWhy.empty()) std::cerr << "Pseudo-section left empty: " << pseudoWhy << '\n';
    if (!modelWhy.empty()) std::cerr << "Model section left empty: " << modelWhy << '\n';
    // Files may already be written when this returns 1; a section left empty still counts as a
    // failure.
    return pseudoWhy.empty() && modelWhy.empty() ? 0 : 1;
}

}  // namespace

// The options live in a shared_ptr because the callback runs after parsing, when this function has
// returned, and it must see the parsed values.
void addRenderCommand(CLI::App& app) {
    auto o = std::make_shared<RenderOptions>();
    CLI::App* cmd = app.add_subcommand("render", "Pseudo-section and model-section pictures (.png or .svg)");
    cmd->add_option("file", o->file, "Field data (.tvd), model (.tvx) or project (.telpr) file")->required();
    cmd->add_option("-o,--output", o->output, "Picture to write: .png, .svg, .bmp or .jpg")->required();
    cmd->add_option("--pseudo-section", o->pseudo, "Data kind of the pseudo-section")
        ->check(CLI::IsMember({"apparent", "re", "im", "module", "phase"}));
    cmd->add_option("--model-section", o->model, "Layer parameter of the model section")
        ->check(CLI::IsMember({"resistivity", "permittivity"}));
    // The pointers are kept so the callback can ask each option's count and sort it into
    // pseudoOnly or modelOnly.
    CLI::Option* mode = cmd->add_option("--mode", o->mode, "Drawing mode of the model section")
                            ->check(CLI::IsMember({"layered", "relief", "contour", "smooth"}));
    CLI::Option* wells = cmd->add_option("--wells", o->wells, "Well-log list (.crt) drawn over the model section");
    cmd->add_option("--levels", o->levels, "Number of contour levels")->check(CLI::Range(2, 50));
    cmd->add_option("--range", o->range, "Limits of the colour scale, MIN MAX (to compare pictures on one scale)")
        ->expected(2);
    cmd->add_flag("--log", o->log, "Logarithmic level scale (when all values are positive)");
    cmd->add_flag("--linear", o->linear, "Linear level scale");
    cmd->add_flag("--data-range", o->dataRange,
                  "Scale from the smallest to the largest value, on the kind's own scale "
                  "(by default the extreme 2 % at either end keep the end colours)");
    CLI::Option* smooth = cmd->add_flag("--smooth", o->smooth, "Smooth image instead of bands in the pseudo-section");
    CLI::Option* noIsolines = cmd->add_flag("--no-isolines", o->noIsolines, "Leave out the isolines of the pseudo-section");
    CLI::Option* noLabels = cmd->add_flag("--no-labels", o->noLabels, "Leave out the layer values of the model section");
    CLI::Option* noBorder =
        cmd->add_flag("--no-border", o->noBorder, "Leave out the borders between layers of different colour");
    cmd->add_option("--size", o->size, "Picture size in pixels, WIDTHxHEIGHT");
    CLI::Option* xyz = cmd->add_option("--xyz", o->xyz, "Also write the pseudo-section's points as an XYZ file (.dat)");
    CLI::Option* sec = cmd->add_option("--sec", o->sec, "Also write the section file (.sec) of a model-section picture");
    cmd->callback([o, mode, wells, smooth, noIsolines, noLabels, noBorder, xyz, sec]() {
        // --sec counts as model-only and --xyz as pseudo-only, so asking for either file without
        // its section fails in checkOptions.
        for (CLI::Option* opt : {mode, wells, noLabels, noBorder, sec})
            if (opt->count() > 0) o->modelOnly.push_back(opt->get_name());
        for (CLI::Option* opt : {smooth, noIsolines, xyz})
            if (opt->count() > 0) o->pseudoOnly.push_back(opt->get_name());
        // Pictures need fonts, not a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv, so both are locals that outlive it to
        // the end of this callback. name is a writable array because argv holds char pointers.
        int argc = 1;
        char name[] = "telvor1d-cli";
        char* argv[] = {name, nullptr};
        // Must exist for the whole of runRender, since painting the sections needs it.
        QGuiApplication qt(argc, argv);
        std::cout.flush();
        // A non-zero result is carried out as a CLI::RuntimeError with that exit code.
        if (const int rc = runRender(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
