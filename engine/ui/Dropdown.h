#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Image;
class Text;

// A caption showing the chosen option; a click opens the list of options (text and an optional
// image) below it, or above when it does not fit, on top of everything. A choice, a click outside
// or "Cancel" closes the list. Without options it opens nothing.
class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    bool interactable = true;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    Event<int> onValueChanged;

    // How the list looks.
    float itemHeight = 32;
    std::string font = "Default";
    int fontSize = 18;
    Color listColor{0.15f, 0.15f, 0.18f, 1};
    Color itemColor{0.22f, 0.22f, 0.26f, 1};
    Color chosenColor{0.35f, 0.45f, 0.7f, 1};
    Color textColor = Color::White();
    int listSortingOrder = 30000;

    int value() const { return value_; }
    // Clamped to the options; the caption follows.
    void SetValue(int value, bool notify = true);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isShown() const { return static_cast<bool>(list_); }
    // The open list's root (a canvas of its own), for tests and styling.
    GameObject* list() const { return list_.get(); }

    bool IsInteractable() const override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;
    void OnCancel() override;

  protected:
    void OnDisable() override;
    void OnDestroy() override;
    // "Cancel" closes the list also when the focus is elsewhere (on a row, say).
    void Update() override;

  private:
    void Choose(int index);

    int value_ = 0;
    Ref<GameObject> list_;
};

}  // namespace engine::ui
