#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "frame/FullLocalizationDefinition.h"
#include "frame/ui/EdgePinedPanel.h"

class ImageWithLabel;
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

// The tutorial's message panel: a title and rows of picture and text, sliding in from the left edge, or from
// the right while the panel it keeps clear of is shown at the left (the bid). A message asked for while
// another is on screen or sliding out waits for it.
class TutorialMessageView : public EdgePinedPanel {
  public:
    using OnDismisTutorialMessageHandler = std::function<void()>;
    using RowTemplate = std::function<ImageWithLabel*(engine::GameObject* parent)>;

    RowTemplate paragrafTemplate;
    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<engine::ui::Button> confirmButton;
    std::vector<engine::Ref<ImageWithLabel>> paragrafs;
    // Set in the scene: a left-edge panel a message must not cover, and the backs drawn past the pinned edge.
    engine::Ref<EdgePinedPanel> keepClearOf;
    engine::Ref<engine::ui::RectTransform> rim, body;

    void Show(std::vector<SpriteLocalizationDefinitionsPair> content, std::string title,
              OnDismisTutorialMessageHandler onDismisTutorialMessageHandler);
    // Slides out and tells the dismissal once, to the handlers subscribed until then.
    void Hide();
    void OnConfirmButtonClicked() { Hide(); }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // Moves the hidden panel to the edge, its backs' overhang with it.
    void pinTo(PinedEdge edge);
    engine::Routine showWhenAble(std::vector<SpriteLocalizationDefinitionsPair> content, std::string title,
                                 OnDismisTutorialMessageHandler handler);

    // OnDismisTutorialMessage: subscribed only through Show.
    std::vector<OnDismisTutorialMessageHandler> onDismisTutorialMessage_;
};

TutorialMessageView* BuildTutorialMessageView(engine::GameObject* canvas);
