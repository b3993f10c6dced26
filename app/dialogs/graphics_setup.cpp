/*
 * TsetMG edits a multigraph's style. Each control copies mg_.style(), changes one field and writes
 * the copy back with setStyle. Where other controls depend on that field, it then calls showValues
 * to refresh them. showValues sets showing_ while it fills the controls, so the signals it fires
 * do not write back. SeriesOptionsDialog applies an appearance text to a throwaway QCustomPlot
 * graph and fills its controls from the graph's pen and scatter style. It then builds a new text
 * from those controls, which editSeries hands to mg_.takeFromCurve through a probe graph.
 */
#include "app/dialogs/graphics_setup.hpp"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "app/plots/chart_options.hpp"

namespace telvor::app {

namespace {

QIcon swatch(const QColor& c) {
    QPixmap pm(16, 12);
    pm.fill(c);
    return QIcon(pm);
}

// The colour is kept in the button's "colour" property, where colourOf reads it back. A button
// that was never given a colour yields an invalid QColor.
void showColour(QPushButton* b, const QColor& c) {
    b->setIcon(swatch(c));
    b->setProperty("colour", c);
}

QColor colourOf(const QPushButton* b) { return b->property("colour").value<QColor>(); }

}  // namespace

TsetMG::TsetMG(multigraph& mg, QWidget* parent) : QDialog(parent), mg_(mg) {
    setWindowTitle(tr("Graphics setup"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    style_ = new QComboBox(this);
    style_->addItems({tr("Interpolate"), tr("Constant"), tr("Random")});
    form->addRow(tr("Style"), style_);
    layout->addLayout(form);

    palette_ = new QGroupBox(tr(" Palette"), this);
    auto* pl = new QVBoxLayout(palette_);
    // QT_TR_NOOP marks the names so tr translates them at run time. The untranslated name,
    // trimmed, becomes the object name, such as "Min color".
    static const char* keyNames[] = {QT_TR_NOOP("  Min color"), QT_TR_NOOP("  1/3 color"), QT_TR_NOOP("  2/3 color"),
                                     QT_TR_NOOP("  Max color")};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(tr(keyNames[i]), palette_);
        b->setObjectName(QString::fromLatin1(keyNames[i]).trimmed());
        connect(b, &QPushButton::clicked, this, [this, i] { pickKey(i); });
        pl->addWidget(b);
        keys_[static_cast<std::size_t>(i)] = b;
    }
    layout->addWidget(palette_);

    auto* ov = new QGridLayout;
    static const char* overrideNames[] = {QT_TR_NOOP("Line"), QT_TR_NOOP("Pointer"), QT_TR_NOOP("Border")};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(tr(overrideNames[i]), this);
        auto* b = new QPushButton(this);
        b->setToolTip(tr(overrideNames[i]) + tr(" color"));
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            // The colour button follows the check box even while showing_ is set; showing_ only
            // blocks the write-back.
            overrideColours_[static_cast<std::size_t>(i)]->setEnabled(on);
            if (showing_) return;
            MultigraphStyle s = mg_.style();
            (i == 0 ? s.lineOverride : i == 1 ? s.pointerOverride : s.borderOverride) = on;
            mg_.setStyle(s);
        });
        connect(b, &QPushButton::clicked, this, [this, i] { pickOverride(i); });
        ov->addWidget(box, i, 0);
        ov->addWidget(b, i, 1);
        overrides_[static_cast<std::size_t>(i)] = box;
        overrideColours_[static_cast<std::size_t>(i)] = b;
    }
    layout->addLayout(ov);

    auto* buttons = new QHBoxLayout;
    options_ = new QPushButton(tr("Options"), this);
    default_ = new QPushButton(tr("Default"), this);
    auto* close = new QPushButton(tr("Close"), this);
    buttons->addWidget(options_);
    buttons->addWidget(default_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(options_, &QPushButton::clicked, this, [this] { editSeries(); });
    connect(default_, &QPushButton::clicked, this, [this] {
        // restoreDefaults does not go through the controls, so they are refreshed from the style
        // afterwards.
        mg_.restoreDefaults();
        showValues();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(style_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_) return;
        MultigraphStyle s = mg_.style();
        s.colourStyle = index;
        mg_.setStyle(s);
        // The controls are refreshed because the palette group and the key visibility depend on
        // the style.
        showValues();
    });
    showValues();
}

void TsetMG::showValues() {
    showing_ = true;
    const MultigraphStyle& s = mg_.style();
    // A stored style outside 0 to 2 is shown as the nearest one.
    style_->setCurrentIndex(std::clamp(s.colourStyle, 0, 2));
    // Style 1 shows a single key, labelled Color, that holds constantColour. Style 2 disables the
    // whole palette group.
    const bool constant = s.colourStyle == 1;
    palette_->setEnabled(s.colourStyle != 2);
    keys_[0]->setText(constant ? tr("  Color") : tr("  Min color"));
    for (int i = 0; i < 4; ++i) {
        keys_[static_cast<std::size_t>(i)]->setVisible(i == 0 || !constant);
        showColour(keys_[static_cast<std::size_t>(i)],
                   qColour(constant && i == 0 ? s.constantColour : s.keys[static_cast<std::size_t>(i)]));
    }
    const std::array<bool, 3> on{s.lineOverride, s.pointerOverride, s.borderOverride};
    const std::array<int, 3> colours{s.lineColour, s.pointerColour, s.borderColour};
    for (std::size_t i = 0; i < 3; ++i) {
        overrides_[i]->setChecked(on[i]);
        overrideColours_[i]->setEnabled(on[i]);
        showColour(overrideColours_[i], qColour(colours[i]));
    }
    showing_ = false;
}

void TsetMG::pickKey(int i) {
    const QColor c = QColorDialog::getColor(colourOf(keys_[static_cast<std::size_t>(i)]), this);
    if (!c.isValid()) return;
    MultigraphStyle s = mg_.style();
    // In constant style the first button edits constantColour instead of the first key.
    if (s.colourStyle == 1 && i == 0) s.constantColour = storedColour(c);
    else s.keys[static_cast<std::size_t>(i)] = storedColour(c);
    mg_.setStyle(s);
    showValues();
}

void TsetMG::pickOverride(int i) {
    const QColor c = QColorDialog::getColor(colourOf(overrideColours_[static_cast<std::size_t>(i)]), this);
    if (!c.isValid()) return;
    MultigraphStyle s = mg_.style();
    (i == 0 ? s.lineColour : i == 1 ? s.pointerColour : s.borderColour) = storedColour(c);
    mg_.setStyle(s);
    showValues();
}

void TsetMG::editSeries() {
    // The first curve as it is drawn, or the appearance alone without curves.
    QCustomPlot probe;
    QCPGraph* g = probe.addGraph();
    // The probe graph takes the first curve's appearance, or seriesText when there is no first
    // curve. Its text then becomes the dialog's starting text.
    if (!mg_.curves().empty() && mg_.curves().front()) applySeriesAppearanceText(*g, seriesAppearanceText(*mg_.curves().front()));
    else applySeriesAppearanceText(*g, mg_.seriesText());
    SeriesOptionsDialog dialog(seriesAppearanceText(*g), this);
    // Cancelling leaves the style unchanged.
    if (dialog.exec() != QDialog::Accepted) return;
    // If the probe graph does not accept the edited text, nothing changes.
    if (!applySeriesAppearanceText(*g, dialog.text())) return;
    mg_.takeFromCurve(*g);
    showValues();
}

// --- Series options ----------------------------------------------------------------------

class SeriesOptionsDialog::Impl {
public:
    QPushButton* line = nullptr;
    QPushButton* fill = nullptr;
    QPushButton* frame = nullptr;
    QDoubleSpinBox* width = nullptr;
    QComboBox* style = nullptr;
    QComboBox* shape = nullptr;
    QDoubleSpinBox* size = nullptr;
};

namespace {

// A translatable label together with the Qt or QCustomPlot enum value that is stored as the item's
// data.
struct Named {
    const char* name;
    int value;
};
constexpr Named PenStyles[] = {{QT_TRANSLATE_NOOP("SeriesOptions", "None"), Qt::NoPen},
                               {QT_TRANSLATE_NOOP("SeriesOptions", "Solid"), Qt::SolidLine},
                               {QT_TRANSLATE_NOOP("SeriesOptions", "Dash"), Qt::DashLine},
                               {QT_TRANSLATE_NOOP("SeriesOptions", "Dot"), Qt::DotLine},
                               {QT_TRANSLATE_NOOP("SeriesOptions", "Dash dot"), Qt::DashDotLine}};
constexpr Named Shapes[] = {{QT_TRANSLATE_NOOP("SeriesOptions", "None"), QCPScatterStyle::ssNone},
                            {QT_TRANSLATE_NOOP("SeriesOptions", "Circle"), QCPScatterStyle::ssCircle},
                            {QT_TRANSLATE_NOOP("SeriesOptions", "Square"), QCPScatterStyle::ssSquare},
                            {QT_TRANSLATE_NOOP("SeriesOptions", "Diamond"), QCPScatterStyle::ssDiamond},
                            {QT_TRANSLATE_NOOP("SeriesOptions", "Triangle"), QCPScatterStyle::ssTriangle},
                            {QT_TRANSLATE_NOOP("SeriesOptions", "Down triangle"), QCPScatterStyle::ssTriangleInverted},
                            {QT_TRANSLATE_NOOP("SeriesOptions", "Cross"), QCPScatterStyle::ssCross},
                            {QT_TRANSLATE_NOOP("SeriesOptions", "Plus"), QCPScatterStyle::ssPlus}};

template <std::size_t N>
void fillCombo(QComboBox* box, const Named (&items)[N], int current) {
    // Labels are translated in the "SeriesOptions" context they were marked with.
    for (const Named& n : items) box->addItem(QCoreApplication::translate("SeriesOptions", n.name), n.value);
    const int i = box->findData(current);
    // A value that is not in the list selects index 1, which is "Solid" for pen styles and
    // "Circle" for shapes.
    box->setCurrentIndex(i >= 0 ? i : 1);
}

}  // namespace

SeriesOptionsDialog::SeriesOptionsDialog(const QString& appearance, QWidget* parent)
    : QDialog(parent), d_(std::make_unique<Impl>()) {
    setWindowTitle(tr("Series options"));
    QCustomPlot probe;
    QCPGraph* g = probe.addGraph();
    // The controls below start from the probe graph's pen and scatter style after the text has
    // been applied to it.
    applySeriesAppearanceText(*g, appearance);
    auto* form = new QFormLayout(this);
    // Each colour button opens a colour dialog on click and keeps its previous colour when the
    // dialog is cancelled.
    const auto colourButton = [this](const QColor& c) {
        auto* b = new QPushButton(this);
        showColour(b, c);
        connect(b, &QPushButton::clicked, this, [this, b] {
            const QColor picked = QColorDialog::getColor(colourOf(b), this);
            if (picked.isValid()) showColour(b, picked);
        });
        return b;
    };
    d_->line = colourButton(g->pen().color());
    d_->width = new QDoubleSpinBox(this);
    d_->width->setRange(0, 10);
    d_->width->setSingleStep(0.5);
    d_->width->setValue(g->pen().widthF());
    d_->style = new QComboBox(this);
    fillCombo(d_->style, PenStyles, static_cast<int>(g->pen().style()));
    d_->shape = new QComboBox(this);
    fillCombo(d_->shape, Shapes, static_cast<int>(g->scatterStyle().shape()));
    d_->size = new QDoubleSpinBox(this);
    d_->size->setRange(1, 30);
    d_->size->setValue(g->scatterStyle().size());
    d_->fill = colourButton(g->scatterStyle().brush().color());
    d_->frame = colourButton(g->scatterStyle().pen().color());
    form->addRow(tr("Line color"), d_->line);
    form->addRow(tr("Line width"), d_->width);
    form->addRow(tr("Line style"), d_->style);
    form->addRow(tr("Pointer"), d_->shape);
    form->addRow(tr("Pointer size"), d_->size);
    form->addRow(tr("Pointer color"), d_->fill);
    form->addRow(tr("Border color"), d_->frame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

SeriesOptionsDialog::~SeriesOptionsDialog() = default;

QString SeriesOptionsDialog::text() const {
    // There is one key=value pair per control, with frame before fill. Colours are written as
    // #AARRGGBB, so alpha is kept. editSeries hands this text to applySeriesAppearanceText.
    return QStringLiteral("line=%1 width=%2 style=%3 shape=%4 size=%5 frame=%6 fill=%7")
        .arg(colourOf(d_->line).name(QColor::HexArgb))
        .arg(d_->width->value())
        .arg(d_->style->currentData().toInt())
        .arg(d_->shape->currentData().toInt())
        .arg(d_->size->value())
        .arg(colourOf(d_->frame).name(QColor::HexArgb))
        .arg(colourOf(d_->fill).name(QColor::HexArgb));
}

}  // namespace telvor::app
