#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

// A UI label on SDL_ttf. It is laid out and rasterised at the pixel size it finally shows at (font
// size times the canvas scale and the element's scale), so it stays sharp at any scale, and the
// bitmap (in the label's colour, so it blits without modulation) is kept until the text, a setting,
// the rectangle, the scale or the colour changes; alpha alone only fades it.
class Text : public Graphic, public ILayoutElement {
  public:
    std::string text;
    std::string font = "Default";  // a family of the font library
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // Layout sizes in canvas units: preferred width unwrapped, preferred height wrapped at the
    // current width.
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float preferredWidth() const override;
    float preferredHeight() const override;

    // The smallest size best fit shrinks to: resizeTextMinSize is drawn for the base languages and is
    // scaled to the minimum of the language in use (fonts.json), so every label keeps that language's
    // larger minimum.
    int effectiveMinSize() const;
    // The font size the last layout used (the best fit when that is on).
    int fontSizeUsed() const { return usedSize_; }
    // The last layout, in pixels.
    const TextBlock& block() const { return block_; }
    // Lays out for a rectangle at a pixel scale; returns whether it was redone.
    bool Prepare(const Rect& rect, float pixelScale);

    void Draw(UIDrawState& state) override;
    void Warm(const UIDrawState& state) override;

    // What the layout depends on apart from the rectangle (the UI system watches it).
    struct LayoutKey {
        std::string text, font;
        int fontSize = 0, minSize = 0, maxSize = 0;
        FontStyle style = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 0;
        bool rich = false, bestFit = false;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey layoutKey() const;
    // Compares without copying the text.
    bool HasLayoutKey(const LayoutKey& key) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    TextBlock Measure(int pixelSize, float maxWidth, float maxHeight) const;
    float CanvasScale() const;
    void Rasterise(std::uint32_t rgb);

    LayoutKey preparedKey_;
    float preparedWidth_ = -1, preparedHeight_ = -1, preparedScale_ = -1;
    std::uint32_t rasterRgb_ = 0;
    TextBlock block_;
    int usedSize_ = 0;
    int pixelSize_ = 0;
    std::shared_ptr<Texture> bitmap_;
    // Layouts already made for this text and settings: a label laid out at each step of a scale
    // animation, best fit several times over, meets the same pixel sizes again and again.
    struct Measured {
        std::string family;
        int pixelSize = 0;
        float maxWidth = 0, maxHeight = 0;
        TextBlock block;
    };
    mutable std::vector<Measured> measured_;
    mutable LayoutKey measuredKey_;
    // What the bitmap was rasterised from: the same layout again needs no new bitmap.
    struct Rastered {
        std::string family;
        int pixelSize = -1;
        TextBlock block;
    } rastered_;
    mutable LayoutKey preferredWidthKey_, preferredHeightKey_;
    mutable float preferredWidthScale_ = -1, preferredHeightScale_ = -1, preferredHeightWidth_ = -1;
    mutable float preferredWidth_ = 0, preferredHeight_ = 0;
};

// The alignment as fractions: x from the left, y from the top.
Vector2 AlignmentFractions(TextAnchor anchor);

}  // namespace engine::ui
