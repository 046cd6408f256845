#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"
#include "frame/FullLocalizationDefinition.h"

namespace engine::ui {
class HorizontalLayoutGroup;
class Image;
class LayoutElement;
class Text;
}  // namespace engine::ui

// One tutorial paragraph in a row: its picture beside its composed text. The picture's size in canvas
// units goes into the row's layout element unless the scene fixed it.
class ImageWithLabel : public engine::Component {
  public:
    engine::ui::HorizontalLayoutGroup* layoutGroup = nullptr;
    engine::ui::Image* image = nullptr;
    engine::ui::LayoutElement* imageLayoutElement = nullptr;
    bool customImageDimensions = false;
    engine::Vector2 imageSize{0, 0};
    engine::ui::Text* label = nullptr;
    SpriteLocalizationDefinitionsPair spriteLocalizationDefinitionsPair;

    std::shared_ptr<engine::Sprite> ImageSprite() const { return spriteLocalizationDefinitionsPair.Sprite; }
    void SetImageSprite(std::shared_ptr<engine::Sprite> sprite);
    const std::optional<std::vector<FullLocalizationDefinition>>& FullLocalizationDefinitions() const {
        return spriteLocalizationDefinitionsPair.LocalizationDefinitions;
    }
    void SetFullLocalizationDefinitions(std::optional<std::vector<FullLocalizationDefinition>> definitions);

    void Setup(SpriteLocalizationDefinitionsPair pair);
    void Refresh();

  protected:
    void OnEnable() override { Refresh(); }
};
