#pragma once
// "Gradational palette": four colour buttons that edit a palette in place,
// each change shown at once in the preview strip.

#include <array>
#include <functional>
#include <optional>

#include <QColor>
#include <QDialog>
#include <QWidget>

#include "core/graphics/grad_palette.hpp"

class QPushButton;

namespace telvor::app {

// The palette's 251 colours across the strip's width.
class PaletteStrip : public QWidget {
public:
    explicit PaletteStrip(const TGradPalette& palette, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TGradPalette& palette_;
};

class Tgradfrmsetup : public QDialog {
public:
    // Asks for a colour; none when cancelled.
    using ColourChooser = std::function<std::optional<QColor>(QColor current)>;

    explicit Tgradfrmsetup(TGradPalette& palette, QWidget* parent = nullptr);
    void setColourChooser(ColourChooser chooser) { chooser_ = std::move(chooser); }
    QPushButton* keyButton(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    PaletteStrip* strip() const { return strip_; }

private:
    void showKeys();

    TGradPalette& palette_;
    std::array<QPushButton*, 4> buttons_{};
    PaletteStrip* strip_;
    ColourChooser chooser_;
};

}  // namespace telvor::app
