/*
 * Makes the UI objects that the program's screens are put together from. The builders go through
 * Node, directly or by way of each other, because the components they add rely on its
 * RectTransform for their place and size. They return the new component or object, which most
 * callers then position. A picture that cannot be found is replaced by a plain colour or a rounded
 * panel, so the layout still shows.
 */
#include "app/Ui.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/FrameArt.h"
#include "frame/MainCanvasManager.h"
#include "frame/ScaleToFill.h"
#include "rules/LocalizationTable.h"

namespace app::ui {

using namespace engine::ui;

// A null parent gives a root object, which is how MainCanvas uses it.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

engine::GameObject* MainCanvas(const std::string& name, int sortingOrder, bool withManager) {
    engine::GameObject* root = Node(name, nullptr);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 1;
    if (withManager) root->AddComponent<MainCanvasManager>();
    return root;
}

Image* Backdrop(engine::GameObject* canvas) {
    engine::GameObject* o = Node("Backdrop", canvas);
    o->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    auto* image = o->AddComponent<Image>();
    image->SetSprite(FrameArt::Get("Menu", "menu_background"));
    // With no sprite, the image's own colour is what fills the screen.
    if (!image->sprite()) image->color = kSea;
    // It covers the whole canvas, so it is kept out of the pointer tests.
    image->raycastTarget = false;
    o->AddComponent<ScaleToFillParentCanvas>();
    return image;
}

Image* Sprite(const std::string& name, engine::GameObject* parent, const std::string& atlas,
              const std::string& sprite, bool sliced) {
    engine::GameObject* o = Node(name, parent);
    auto* image = o->AddComponent<Image>();
    if (!atlas.empty()) image->SetSprite(FrameArt::Get(atlas, sprite));
    // Reached both for an empty atlas name and for a sprite that was not found. The panel is
    // always sliced, whatever the caller asked for, so its round corners keep their shape when it
    // is stretched.
    if (!image->sprite()) {
        image->SetSprite(FrameArt::RoundedPanel(20));
        image->color = kParchment;
        sliced = true;
    }
    image->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    return image;
}

Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text, int size,
            engine::Color color, bool bold) {
    engine::GameObject* o = Node(name, parent);
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    // A label often lies on a button, and a click there must reach the button beneath it.
    label->raycastTarget = false;
    if (bold) label->fontStyle = FontStyle::Bold;
    return label;
}

Button* KitButton(const std::string& name, engine::GameObject* parent, const std::string& caption,
                  const std::string& style, engine::Vector2 size) {
    Image* face = Sprite(name, parent, "UIAtlas", style, true);
    // Only the size is set here; the caller still has to place the button.
    face->GetComponent<RectTransform>()->SetSizeDelta(size);
    auto* button = face->gameObject()->AddComponent<Button>();
    Text* t = Label("Caption", face->gameObject(), caption, 40, kWhite, true);
    // Tied to the edges of the face, so the caption keeps its margins when the button is resized.
    t->GetComponent<RectTransform>()->Stretch(16, 18, 16, 12);
    // The font size is picked between 24 and 40, so a long translation shrinks before it runs out
    // of room.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 24;
    t->resizeTextMaxSize = 40;
    return button;
}

// Looked up at the moment of the call: a text already given to a label does not follow a later
// change of language.
std::string Tr(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

}  // namespace app::ui
