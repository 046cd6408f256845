/*
 * Turns bare game objects into the menus' styled controls. A maker adds its components to the
 * object it is given and hangs child nodes below it for the parts; those children ignore the
 * pointer, so clicks reach the control's own image. Buttons, toggles and fields also get a gold
 * focus ring, which shows only while keys or a controller lead. That state lives in two variables
 * of this file and is brought up to date at most once a frame, by whoever asks first.
 */
#include "menus/MenuWidgets.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/FrameArt.h"
#include "frame/SoundEffects.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/OwnStateTint.h"
#include "frame/ui/TarqInputField.h"
#include "menus/MenuLayout.h"

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

namespace {

GameObject* Child(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<ui::RectTransform>();
    return o;
}

ui::RectTransform* Rt(GameObject* o) {
    return o->GetComponent<ui::RectTransform>();
}

}  // namespace

namespace {
bool keysLead = false;
// All bits set, which is no real frame number, so the first call reads the input even in frame 0.
std::uint64_t keysLeadFrame = ~std::uint64_t{0};

void UpdateKeysLead() {
    engine::Engine* engine = engine::Engine::Current();
    // Every selected control's ring may ask in the same frame; after the first one the stored
    // answer stands.
    if (engine == nullptr || engine->frame() == keysLeadFrame) return;
    keysLeadFrame = engine->frame();
    const engine::Input& input = engine->input();
    using K = engine::KeyCode;
    for (K key : {K::UpArrow, K::DownArrow, K::LeftArrow, K::RightArrow, K::Tab, K::Return})
        if (input.GetKeyDown(key)) keysLead = true;
    for (int pad = 0; pad < input.controllerCount(); ++pad)
        for (int b = 0; b < static_cast<int>(engine::ControllerButton::Count); ++b)
            if (input.GetControllerButtonDown(pad, static_cast<engine::ControllerButton>(b))) keysLead = true;
    // Comes last, so a click or touch wins over a key pressed in the same frame.
    if (input.GetMouseButtonDown(0) || input.touchCount() > 0) keysLead = false;
}
}  // namespace

bool MenuWidgets::KeysLead() {
    UpdateKeysLead();
    return keysLead;
}

void FocusRing::Update() {
    if (!ring) return;
    // The target is tested first, so the input is read only for a ring whose control is selected.
    const bool selected = target && target->isSelected() && MenuWidgets::KeysLead();
    if (ring->activeSelf() != selected) ring->SetActive(selected);
}

namespace MenuWidgets {

void AddFocusRing(GameObject* o, ui::Selectable* target, int radius) {
    GameObject* ring = Child("Focus Ring", o);
    // The ring reaches 7 units beyond the control on each side, and its corner radius grows by the
    // same 7 to keep the curves parallel: a control of radius 12 gets a ring of 19.
    Rt(ring)->Stretch(-7, -7, -7, -7);
    auto* image = ring->AddComponent<ui::Image>();
    image->SetSprite(FlatArt::RoundedRing(radius + 7, 5));
    image->type = ui::Image::Type::Sliced;
    image->fillCenter = false;
    image->color = MenuLayout::ColorByName("gold");
    image->raycastTarget = false;
    ring->SetActive(false);
    // Sits on the control and not on the ring, because an inactive object gets no updates and a
    // hidden ring could not switch itself on again.
    auto* focus = o->AddComponent<FocusRing>();
    focus->target = target;
    focus->ring = ring;
}

// An unknown name falls back to Secondary, so a misspelt style in a layout shows as a
// paper-coloured button.
ButtonStyle StyleByName(const std::string& name) {
    if (name == "primary") return ButtonStyle::Primary;
    if (name == "danger") return ButtonStyle::Danger;
    if (name == "wood") return ButtonStyle::Wood;
    if (name == "ghost") return ButtonStyle::Ghost;
    return ButtonStyle::Secondary;
}

Color FillFor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary:
            return MenuLayout::ColorByName("green");
        case ButtonStyle::Danger:
            return MenuLayout::ColorByName("red");
        case ButtonStyle::Wood:
            return MenuLayout::ColorByName("wood");
        case ButtonStyle::Ghost:
            return Color(1, 1, 1, 0.0f);
        default:
            return MenuLayout::ColorByName("paper");
    }
}

// Goes with FillFor: a changed fill needs its ink checked here. Secondary and Ghost share the
// default ink.
Color InkFor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary:
        case ButtonStyle::Danger:
            return Color::White();
        case ButtonStyle::Wood:
            return MenuLayout::ColorByName("parchment");
        default:
            return MenuLayout::ColorByName("ink");
    }
}

std::shared_ptr<engine::Sprite> Rounded(int radius) {
    return FlatArt::RoundedPanel(radius);
}

std::shared_ptr<engine::Sprite> RoundedRing(int radius) {
    return FlatArt::RoundedRing(radius, 4);
}

// Returns the image on o itself. With a shadow that is the dark lip and not the face, so
// recolouring the result leaves the face as it was. A white panel gets a lip of (0.62, 0.58,
// 0.52), a warm grey because blue is cut the most.
ui::Image* Panel(GameObject* o, Color color, int radius, bool shadow) {
    auto* image = o->AddComponent<ui::Image>();
    image->SetSprite(Rounded(radius));
    image->type = ui::Image::Type::Sliced;
    if (!shadow) {
        image->color = color;
        return image;
    }
    // A flat drop: the panel's own image is the dark lip, its face a child lifted off the bottom edge.
    image->color = Color(color.r * 0.62f, color.g * 0.58f, color.b * 0.52f, color.a);
    GameObject* faceNode = Child("Face", o);
    Rt(faceNode)->Stretch(0, 8, 0, 0);
    auto* face = faceNode->AddComponent<ui::Image>();
    face->SetSprite(Rounded(radius));
    face->type = ui::Image::Type::Sliced;
    face->color = color;
    face->raycastTarget = false;
    return image;
}

ui::Button* MakeButton(GameObject* o, ButtonStyle style, int radius) {
    auto* face = o->AddComponent<ui::Image>();
    face->SetSprite(Rounded(radius));
    face->type = ui::Image::Type::Sliced;
    face->color = FillFor(style);
    // Raises Ghost from the alpha of 0 in FillFor to one that still cannot be seen but is not
    // fully clear, as this image is also the button's click area.
    if (style == ButtonStyle::Ghost) face->color = Color(1, 1, 1, 0.001f);
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = face;
    engine::ColorBlock colors;
    colors.highlightedColor = Color::FromBytes(232, 236, 240);
    colors.pressedColor = Color::FromBytes(196, 200, 206);
    colors.disabledColor = Color::FromBytes(170, 170, 170).WithAlpha(0.55f);
    button->colors = colors;
    OwnStateTint::Dress(button);
    button->onClick.Subscribe([](ui::Button*) { SoundEffects::PlayFx(SoundType::Click); });
    AddFocusRing(o, button, radius);
    return button;
}

ui::Image* AddIcon(GameObject* button, const std::string& sprite, engine::Vector2 size, ButtonStyle style) {
    GameObject* o = Child("Icon", button);
    // The label has to exist before the icon is added, since its presence decides the place.
    // Alone, the icon is centred; beside a label, a 40 wide icon has its centre at 16 + 20 = 36
    // from the left edge, which leaves a margin of 16.
    const bool alone = button->GetComponentInChildren<ui::Text>(true) == nullptr;
    Rt(o)->Place({alone ? 0.5f : 0.0f, 0.5f}, {0.5f, 0.5f}, {alone ? 0.0f : 16 + size.x / 2, 0}, size);
    auto* icon = o->AddComponent<ui::Image>();
    icon->SetSprite(FrameArt::Get("UIAtlas", sprite));
    icon->preserveAspect = true;
    icon->color = InkFor(style);
    icon->raycastTarget = false;
    return icon;
}

ui::Toggle* MakeToggle(GameObject* o, const std::string& label, int fontSize) {
    // The whole row clicks; the box sits at the left, the label beside it.
    auto* hit = o->AddComponent<ui::Image>();
    // Practically invisible, but it gives the pointer a surface across the whole row.
    hit->color = Color(1, 1, 1, 0.001f);
    GameObject* box = Child("Box", o);
    Rt(box)->Place({0, 0.5f}, {0, 0.5f}, {4, 0}, {52, 52});
    auto* boxImage = box->AddComponent<ui::Image>();
    boxImage->SetSprite(Rounded(12));
    boxImage->type = ui::Image::Type::Sliced;
    boxImage->color = MenuLayout::ColorByName("paper");
    boxImage->raycastTarget = false;
    GameObject* mark = Child("Check", box);
    Rt(mark)->Stretch(9, 9, 9, 9);
    auto* markImage = mark->AddComponent<ui::Image>();
    markImage->SetSprite(FrameArt::Get("UIAtlas", "ic_menu_check"));
    markImage->preserveAspect = true;
    markImage->color = MenuLayout::ColorByName("green");
    markImage->raycastTarget = false;
    // The box spans 4 to 56 from the left, so a label starting at 72 keeps a gap of 16.
    GameObject* text = Child("Label", o);
    // One line high, so a long label shrinks instead of wrapping.
    Rt(text)->Stretch(72, 18, 0, 18);
    auto* t = text->AddComponent<ui::Text>();
    t->text = label;
    t->fontSize = fontSize;
    t->color = MenuLayout::ColorByName("ink");
    t->alignment = ui::TextAnchor::MiddleLeft;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = fontSize;
    t->resizeTextMinSize = 16;
    t->raycastTarget = false;
    auto* toggle = o->AddComponent<ui::Toggle>();
    toggle->graphic = markImage;
    toggle->onValueChanged.Subscribe([](bool) { SoundEffects::PlayFx(SoundType::Click); });
    AddFocusRing(o, toggle, 14);
    return toggle;
}

TarqInputField* MakeField(GameObject* o, int fontSize) {
    auto* back = o->AddComponent<ui::Image>();
    back->SetSprite(Rounded(12));
    back->type = ui::Image::Type::Sliced;
    back->color = MenuLayout::ColorByName("paper");
    GameObject* placeholderNode = Child("Placeholder", o);
    Rt(placeholderNode)->Stretch(18, 4, 18, 4);
    auto* placeholder = placeholderNode->AddComponent<ui::Text>();
    placeholder->fontSize = fontSize;
    placeholder->color = MenuLayout::ColorByName("muted").WithAlpha(0.7f);
    placeholder->alignment = ui::TextAnchor::MiddleLeft;
    placeholder->raycastTarget = false;
    GameObject* textNode = Child("Text", o);
    // The same insets as the placeholder, so the text does not jump when typing replaces the hint.
    Rt(textNode)->Stretch(18, 4, 18, 4);
    auto* text = textNode->AddComponent<ui::Text>();
    text->fontSize = fontSize;
    text->color = MenuLayout::ColorByName("ink");
    text->alignment = ui::TextAnchor::MiddleLeft;
    // Keeps a long entry on one line instead of wrapping it out of the field.
    text->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
    text->raycastTarget = false;
    auto* field = o->AddComponent<TarqInputField>();
    field->textComponent = text;
    field->placeholder = placeholder;
    AddFocusRing(o, field, 12);
    return field;
}

}  // namespace MenuWidgets
