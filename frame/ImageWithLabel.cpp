/*
 * Shows a stored pair of sprite and text in the scene and reserves layout space for the picture.
 * The setters replace one half of the pair or all of it, then call Refresh, which rebuilds the
 * display from the pair and can be repeated at will.
 */
#include "frame/ImageWithLabel.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void ImageWithLabel::SetImageSprite(std::shared_ptr<engine::Sprite> sprite) {
    spriteLocalizationDefinitionsPair.Sprite = std::move(sprite);
    Refresh();
}

void ImageWithLabel::SetFullLocalizationDefinitions(
    std::optional<std::vector<FullLocalizationDefinition>> definitions) {
    spriteLocalizationDefinitionsPair.LocalizationDefinitions = std::move(definitions);
    Refresh();
}

void ImageWithLabel::Setup(SpriteLocalizationDefinitionsPair pair) {
    spriteLocalizationDefinitionsPair = std::move(pair);
    Refresh();
}

namespace {

// The scaler of the canvas the image lies on, if any.
engine::ui::CanvasScaler* ScalerOf(engine::ui::Image* image) {
    // Any missing link gives null, and Refresh then keeps the size in sprite pixels.
    auto* rect = image->GetComponent<engine::ui::RectTransform>();
    engine::ui::Canvas* canvas = rect != nullptr ? rect->rootCanvas() : nullptr;
    return canvas != nullptr ? canvas->GetComponent<engine::ui::CanvasScaler>() : nullptr;
}

}  // namespace

void ImageWithLabel::Refresh() {
    if (image != nullptr) image->SetSprite(spriteLocalizationDefinitionsPair.Sprite);
    if (label != nullptr) label->text = spriteLocalizationDefinitionsPair.GetReadyString();
    if (imageLayoutElement == nullptr) return;
    if (!customImageDimensions) {
        const engine::Sprite* sprite = image != nullptr ? image->sprite().get() : nullptr;
        if (sprite != nullptr) {
            imageSize = {sprite->rect.width, sprite->rect.height};
            if (auto* scaler = ScalerOf(image); scaler != nullptr && sprite->pixelsPerUnit > 0) {
                // A sprite 200 by 100 at 200 pixels per unit, under a reference of 100, gets
                // factor 0.5 and takes 100 by 50. The check above prevents division by zero.
                const float factor = scaler->referencePixelsPerUnit / sprite->pixelsPerUnit;
                imageSize = {imageSize.x * factor, imageSize.y * factor};
            }
        } else {
            // Without a sprite the picture asks for no space.
            imageSize = {0, 0};
        }
    }
    // Equal minimum and preferred sizes keep the layout from squeezing the picture.
    imageLayoutElement->SetMinWidth(imageSize.x);
    imageLayoutElement->SetPreferredWidth(imageSize.x);
    imageLayoutElement->SetMinHeight(imageSize.y);
    imageLayoutElement->SetPreferredHeight(imageSize.y);
}
