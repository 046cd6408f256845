/*
 * Builds the frame's pop-ups in code, as trees of nodes with their images, texts and layout
 * settings. Small helpers make the nodes, panels, labels and buttons, and the message and loading
 * windows both start from one shared layer of background, optional rays and window node. While
 * building, the code fills in the fields of the window component, and the window later finds its
 * buttons, labels and click detector through them. The tooltip is built apart, since it has no
 * dimmed background and takes no input. Registration hands the builders to the template store
 * under their paths.
 */
#include "frame/ui/PopUpTemplates.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCache.h"
#include "engine/ui/Text.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/OwnStateTint.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/RaysImage.h"
#include "frame/ui/Tooltip.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "rules/LocalizationTable.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

const Color kDim = Color(0.05f, 0.07f, 0.12f, 0.62f);
const Color kPanel = Color::FromBytes(251, 248, 241);
const Color kShadow = Color(0, 0, 0, 0.25f);
const Color kInk = Color::FromBytes(38, 50, 76);
const Color kMuted = Color::FromBytes(82, 94, 116);
const Color kRule = Color::FromBytes(228, 222, 208);
const Color kConfirm = Color::FromBytes(46, 158, 110);
const Color kCancel = Color::FromBytes(226, 230, 236);
const Color kRays = Color(1.0f, 0.88f, 0.55f, 0.55f);
const Color kTooltip = Color::FromBytes(30, 38, 56, 240);

GameObject* Node(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

// Callers use the result without a check, so the object must already carry a RectTransform, as
// those from Node do.
RectTransform* Rt(GameObject* o) {
    return o->GetComponent<RectTransform>();
}

Image* Panel(const std::string& name, GameObject* parent, Color color, int radius) {
    GameObject* o = Node(name, parent);
    auto* image = o->AddComponent<Image>();
    image->SetSprite(FlatArt::RoundedPanel(radius));
    // Slicing keeps the rounded corners at their radius when one sprite is stretched to panels and
    // buttons of different sizes.
    image->type = Image::Type::Sliced;
    image->color = color;
    return image;
}

Text* Label(const std::string& name, GameObject* parent, int size, Color color, TextAnchor alignment) {
    GameObject* o = Node(name, parent);
    auto* label = o->AddComponent<Text>();
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    // Text lets the pointer through, so a click on a caption lands on the button face behind it.
    label->raycastTarget = false;
    return label;
}

engine::ui::Button* MakeButton(const std::string& name, GameObject* parent, Color fill, Color ink,
                               const std::string& caption) {
    Image* face = Panel(name, parent, fill, 14);
    auto* layout = face->gameObject()->AddComponent<engine::ui::LayoutElement>();
    layout->SetPreferredWidth(200);
    layout->SetPreferredHeight(56);
    auto* button = face->gameObject()->AddComponent<engine::ui::Button>();
    // The graphic must be set before Dress: Dress applies the tint at once, and Apply returns
    // without doing anything while the button has no target graphic.
    button->targetGraphic = face;
    OwnStateTint::Dress(button);
    Text* text = Label("Text", face->gameObject(), 21, ink, TextAnchor::MiddleCenter);
    Rt(text->gameObject())->Stretch();
    text->fontStyle = engine::ui::FontStyle::Bold;
    text->text = caption;
    return button;
}

// The full-screen layer every pop-up shares: a canvas group, the dimmed background that takes the
// clicks, and the window node that scales.
template <typename Window>
Window* Layer(const std::string& name, GameObject* parent, Vector2 windowSize, bool rays) {
    GameObject* root = Node(name, parent);
    Rt(root)->Stretch();
    // The group has to sit on the same object as the window, because PopUpWindow::StartUp looks it
    // up there with GetComponent.
    root->AddComponent<engine::ui::CanvasGroup>();
    auto* window = root->AddComponent<Window>();
    PopUpTemplates::BuildLayerParts(window, windowSize, rays);
    return window;
}

Text* Title(GameObject* main, float width) {
    Text* title = Label("Title", main, 30, kInk, TextAnchor::MiddleCenter);
    title->fontStyle = engine::ui::FontStyle::Bold;
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 16;
    title->resizeTextMaxSize = 30;
    // Hangs from the middle of the window's top edge: with 24 above and a height of 46, the title
    // ends 70 below the top.
    Rt(title->gameObject())->Place({0.5f, 1}, {0.5f, 1}, {0, -24}, {width, 46});
    return title;
}

}  // namespace

namespace PopUpTemplates {

// Adds the children from back to front (background, rays, window node) and stores the parts in the
// window's fields as it goes. The window must already be on its object. Without rays,
// raysInBackgroundImage is not set here, and PopUpWindow checks it before each use.
GameObject* BuildLayerParts(PopUpWindow* window, Vector2 windowSize, bool rays) {
    GameObject* root = window->gameObject();
    GameObject* background = Node("Background", root);
    Rt(background)->Stretch();
    background->AddComponent<Image>()->color = kDim;
    window->bakcgroundClickDetector = background->AddComponent<UIOnClickEventDetector>();
    // What stands still under the dimming is kept as one picture while the pop-up shows.
    background->AddComponent<engine::ui::ScreenCache>();

    if (rays) {
        GameObject* o = Node("Rays", root);
        Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
        auto* image = o->AddComponent<RaysImage>();
        image->SetSprite(FlatArt::Rays());
        image->color = kRays;
        // The rays cover a 1000 by 1000 square in front of the background, so they must let clicks
        // through to its detector.
        image->raycastTarget = false;
        window->raysInBackgroundImage = image;
    }

    GameObject* main = Node("Window", root);
    Rt(main)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, windowSize);
    window->mainWindowTransform = main;
    // It scales and fades in and out as one picture; at rest its pieces are drawn as they are.
    main->AddComponent<engine::ui::LayerCache>()->onlyInMotion = true;
    // A flat drop under the panel: only its lower lip shows.
    Image* shadow = Panel("Shadow", main, kShadow, 20);
    // The opposite 8s move the shadow down without changing its height.
    Rt(shadow->gameObject())->Stretch(0, -8, 0, 8);
    shadow->raycastTarget = false;
    // Unlike the shadow, the panel keeps its raycast target, so that a click on the window's body
    // does not count as one on the background, which would cancel the pop-up.
    Rt(Panel("Panel", main, kPanel, 20)->gameObject())->Stretch();
    return main;
}

engine::ui::Button* BuildButton(const std::string& name, GameObject* parent, bool confirm,
                                const std::string& caption) {
    return confirm ? MakeButton(name, parent, kConfirm, Color::White(), caption)
                   : MakeButton(name, parent, kCancel, kInk, caption);
}

Text* BuildTitle(GameObject* main, float width) {
    return Title(main, width);
}

PopUpWindowWithMessage* BuildMessagePopUp(GameObject* parent) {
    const Vector2 size{600, 340};
    auto* box = Layer<PopUpWindowWithMessage>("Message Pop Up", parent, size, true);
    GameObject* main = box->mainWindowTransform.get();
    // Leaves a margin of 32 on either side: 600 - 64 = 536.
    const float inner = size.x - 64;
    box->TitleLabel = Title(main, inner);

    // The line under the title goes with it: an untitled message shows no empty header.
    GameObject* rule = Node("Rule", box->TitleLabel->gameObject());
    Rt(rule)->Place({0.5f, 0}, {0.5f, 1}, {0, -10}, {inner, 2});
    auto* line = rule->AddComponent<Image>();
    line->color = kRule;
    line->raycastTarget = false;

    // A long message wraps and, past the panel's height, shrinks to fit inside it.
    Text* message = Label("Message", main, 22, kMuted, TextAnchor::MiddleCenter);
    message->resizeTextForBestFit = true;
    message->resizeTextMinSize = 12;
    message->resizeTextMaxSize = 22;
    // Measured down from the top of the 340 high window, the rule ends at 82, the message runs
    // from 91 to 241 and the buttons from 258 to 314. A change to one of these heights has to keep
    // the others clear.
    Rt(message->gameObject())->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {inner, 150});
    box->MessageLabel = message;

    GameObject* row = Node("Buttons", main);
    Rt(row)->Place({0.5f, 0}, {0.5f, 0}, {0, 26}, {inner, 56});
    auto* h = row->AddComponent<engine::ui::HorizontalLayoutGroup>();
    h->spacing = 24;
    h->childAlignment = TextAnchor::MiddleCenter;
    // The buttons ask for 200 each, so the pair with its gap of 24 needs 424 of the row's 536.
    // Without forced expansion the spare width stays around them, and a lone Confirm stands in the
    // middle.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    const LocalizationTable& texts = LocalizationTable::Current();
    // These captions hold until the first Show, which sets both again through the Text under each
    // button.
    box->CancelButton = MakeButton("Cancel", row, kCancel, kInk, texts.Get("Cancel"));
    box->ConfirmButton = MakeButton("Confirm", row, kConfirm, Color::White(), texts.Get("Confirm"));
    return box;
}

// This window gets no buttons, and LoadingPopUpWindow ignores clicks on the background, so it
// stays up until code closes it.
LoadingPopUpWindow* BuildLoadingPopUp(GameObject* parent) {
    const Vector2 size{380, 230};
    auto* box = Layer<LoadingPopUpWindow>("Loading Pop Up", parent, size, false);
    GameObject* main = box->mainWindowTransform.get();
    box->TitleLabel = Title(main, size.x - 48);
    box->TitleLabel->text = LocalizationTable::Current().Get("Loading");

    GameObject* spinner = Node("Spinner", main);
    // Centred 82 above the lower edge, the 76 high ring spans 44 to 120, which leaves 40 free
    // below the title.
    Rt(spinner)->Place({0.5f, 0}, {0.5f, 0.5f}, {0, 82}, {76, 76});
    auto* track = spinner->AddComponent<Image>();
    track->SetSprite(FlatArt::Ring(76, 9));
    track->color = kRule;
    track->raycastTarget = false;
    GameObject* arcNode = Node("Arc", spinner);
    Rt(arcNode)->Stretch();
    auto* arc = arcNode->AddComponent<Image>();
    arc->SetSprite(FlatArt::Ring(76, 9));
    arc->type = Image::Type::Filled;
    // Shows 0.3 of the ring, an arc of 108 degrees, over the full ring of the track.
    arc->SetFillAmount(0.3f);
    arc->color = kConfirm;
    arc->raycastTarget = false;
    // With no current engine the window is still built, only with an arc that stands still.
    if (engine::Engine* engine = engine::Engine::Current()) {
        engine::TweenOptions turn;
        turn.ease = engine::Ease::Linear;
        // Linear easing keeps the speed even where one turn meets the next. The turn starts at
        // building rather than at showing, and closing stops just the rays' rotation, so a later
        // Show has nothing to restart here.
        engine->tweens().RotateForever(arcNode, -1, 1.2f, turn);
    }
    return box;
}

Tooltip* BuildTooltip(GameObject* parent) {
    GameObject* root = Node("Tooltip", parent);
    // The pivot is the middle of the lower edge, so the tooltip grows upwards and to both sides of
    // its position. The size is a starting value, which the fitter below replaces with the size
    // its content prefers.
    Rt(root)->Place({0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {220, 48});
    auto* group = root->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    // A tooltip that caught the pointer would cover the very thing it describes.
    group->blocksRaycasts = false;
    auto* panel = root->AddComponent<Image>();
    panel->SetSprite(FlatArt::RoundedPanel(10));
    panel->type = Image::Type::Sliced;
    panel->color = kTooltip;
    panel->raycastTarget = false;
    auto* layout = root->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->padding = {16, 16, 10, 12};
    layout->childAlignment = TextAnchor::MiddleCenter;
    auto* fitter = root->AddComponent<engine::ui::ContentSizeFitter>();
    fitter->horizontalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    Text* label = Label("Label", root, 18, Color::White(), TextAnchor::MiddleCenter);
    // Without wrapping, the caption's preferred width is that of its whole line, and the fitter
    // widens the panel to match.
    label->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    auto* tooltip = root->AddComponent<Tooltip>();
    tooltip->tooltipCanvasGroup = group;
    tooltip->label = label;
    return tooltip;
}

void Register(engine::Templates& templates) {
    // The builders return the window component, while a template has to give the object it sits
    // on, hence the small wrappers. They pass no parent, so each makes a root of its own.
    templates.Register(messagePath, [] { return BuildMessagePopUp(nullptr)->gameObject(); });
    templates.Register(loadingPath, [] { return BuildLoadingPopUp(nullptr)->gameObject(); });
    templates.Register(tooltipPath, [] { return BuildTooltip(nullptr)->gameObject(); });
}

}  // namespace PopUpTemplates
