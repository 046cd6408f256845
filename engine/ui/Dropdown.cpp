/*
 * Runs a caption that opens a temporary list built from scratch on each Show and destroyed on each
 * Hide. list_ is the only record of whether the list is open, and the opening and closing paths
 * test it first. A row click goes through Choose, which closes the list, stores the value and
 * takes the focus back. SetValue keeps value_ within the options and refreshes the caption before
 * it tells listeners.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
// A full-screen catcher under the list: a click on it closes the list.
class Blocker : public Component, public IPointerClickHandler {
  public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData&) override {
        if (owner) owner->Hide();
    }
};
}  // namespace

bool Dropdown::IsInteractable() const {
    return interactable && Selectable::IsInteractable();
}

void Dropdown::SetValue(int value, bool notify) {
    // With 3 options, 7 becomes 2 and -1 becomes 0. The empty case is split off because clamp
    // needs a high bound not below the low one, and size - 1 would be -1.
    const int v = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    const bool changed = v != value_;
    value_ = v;
    RefreshShownValue();
    // Raised last, so listeners already see the new value and caption. Choosing the current option
    // again raises nothing.
    if (changed && notify) onValueChanged.Raise(v);
}

void Dropdown::RefreshShownValue() {
    const OptionData* o = options.empty() ? nullptr : &options[static_cast<std::size_t>(value_)];
    if (captionText) captionText->text = o != nullptr ? o->text : "";
    if (captionImage) {
        captionImage->SetSprite(o != nullptr ? o->image : nullptr);
        // An option without a picture switches the image off instead of drawing an empty one.
        captionImage->SetEnabled(o != nullptr && o->image != nullptr);
    }
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (isShown()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::OnSubmit() {
    if (!isShown()) Show();
}

void Dropdown::OnCancel() {
    Hide();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

void Dropdown::Update() {
    Engine* engine = Engine::Current();
    // OnCancel may close the list on the same press; whichever comes second finds list_ empty and
    // does nothing.
    if (isShown() && engine != nullptr && engine->input().GetButtonDown("Cancel")) Hide();
}

void Dropdown::Show() {
    if (isShown() || options.empty() || !IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    Canvas* root = rt != nullptr ? rt->rootCanvas() : nullptr;
    if (root == nullptr) return;
    const float scale = root->scaleFactor();
    const Vector2 screen = root->screenSize();

    GameObject* list = GameObject::Create("Dropdown List", root->gameObject());
    list_ = list;
    auto* listRt = list->AddComponent<RectTransform>();
    listRt->Stretch();
    auto* canvas = list->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = listSortingOrder;

    GameObject* blocker = GameObject::Create("Blocker", list);
    blocker->AddComponent<RectTransform>()->Stretch();
    // Fully transparent, but still a graphic for the pointer to hit.
    blocker->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    blocker->AddComponent<Blocker>()->owner = this;

    // Below the caption in screen pixels, or above when the screen ends first.
    Vector2 corners[4];
    rt->GetWorldCorners(corners);
    const float width = (corners[2].x - corners[0].x) / scale;
    // The extra 8 is a margin of 4 above and below the rows: 5 rows of 32 give 168, and the last
    // row ends at 164.
    const float height = itemHeight * static_cast<float>(options.size()) + 8;
    const float below = corners[0].y / scale;
    // Opens upwards only if the list does not fit below and there is more room above. With a
    // height of 168, 100 below and 460 above it goes up; with 100 below and 60 above it stays
    // down.
    const bool up = below < height && screen.y / scale - corners[1].y / scale > below;
    GameObject* panel = GameObject::Create("Panel", list);
    auto* panelRt = panel->AddComponent<RectTransform>();
    panelRt->Place({0, 0}, {0, up ? 0.0f : 1.0f}, {corners[0].x / scale, up ? corners[1].y / scale : below},
                   {width, height});
    panel->AddComponent<Image>()->color = listColor;

    std::vector<Button*> rows;
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject* item = GameObject::Create("Item " + std::to_string(i), panel);
        auto* itemRt = item->AddComponent<RectTransform>();
        itemRt->Place({0, 1}, {0, 1}, {4, -4 - itemHeight * static_cast<float>(i)}, {width - 8, itemHeight});
        auto* back = item->AddComponent<Image>();
        back->color = static_cast<int>(i) == value_ ? chosenColor : itemColor;
        auto* button = item->AddComponent<Button>();
        rows.push_back(button);
        const int index = static_cast<int>(i);
        // Captures the index by value, since the loop variable is gone when the click comes.
        button->onClick.Subscribe([this, index](Button*) { Choose(index); }, this);
        float textLeft = 8;
        if (options[i].image) {
            GameObject* icon = GameObject::Create("Image", item);
            icon->AddComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {6, 0},
                                                       {itemHeight - 8, itemHeight - 8});
            auto* img = icon->AddComponent<Image>();
            img->SetSprite(options[i].image);
            img->preserveAspect = true;
            img->raycastTarget = false;
            // At a row height of 32 the icon spans 6 to 30, so the text starts at 36.
            textLeft = itemHeight + 4;
        }
        GameObject* label = GameObject::Create("Label", item);
        label->AddComponent<RectTransform>()->Stretch(textLeft, 0, 6, 0);
        auto* text = label->AddComponent<Text>();
        text->text = options[i].text;
        text->font = font;
        text->fontSize = fontSize;
        text->color = textColor;
        text->alignment = TextAnchor::MiddleLeft;
        text->raycastTarget = false;
    }
    // Arrows and the pad walk the rows and stay inside the list; the focus starts on the chosen row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->navigation.mode = Navigation::Mode::Explicit;
        if (i > 0) rows[i]->navigation.up = rows[i - 1];
        if (i + 1 < rows.size()) rows[i]->navigation.down = rows[i + 1];
    }
    // The focus moves into the list only if the dropdown itself had it; opening from code leaves
    // another object's focus alone.
    if (EventSystem* events = EventSystem::current(); events != nullptr && isSelected())
        events->SetSelectedGameObject(rows[static_cast<std::size_t>(value_)]->gameObject());
}

void Dropdown::Hide() {
    if (GameObject* list = list_.get()) {
        // A list closed while one of its rows has the focus gives the focus back to its caption.
        bool focusInList = false;
        if (EventSystem* events = EventSystem::current())
            for (GameObject* o = events->currentSelectedGameObject(); o != nullptr; o = o->parent())
                if (o == list) focusInList = true;
        // Emptied before the list is shut down, so isShown() is already false for anything that
        // runs during it, and a nested Hide() does nothing.
        list_.reset();
        list->SetActive(false);
        Destroy(list);
        if (focusInList && IsSelectable()) Select();
    }
}

void Dropdown::Choose(int index) {
    // The list closes before the value changes, so onValueChanged listeners find it shut. Select
    // comes last and puts the focus on the caption even if it was not in the list.
    Hide();
    SetValue(index);
    Select();
}

}  // namespace engine::ui
