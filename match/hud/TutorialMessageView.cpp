/*
 * Shows one tutorial message at a time on a panel pinned to a screen edge. Show only starts a
 * routine; the routine waits until the panel is hidden and still, picks the edge, refits the row
 * objects to the new content, subscribes the dismissal handler and slides the panel in. Hide
 * slides it out and runs the handlers gathered since. The build function at the end assembles the
 * widget tree and supplies the factory from which the routine makes its rows.
 */
#include "match/hud/TutorialMessageView.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ImageWithLabel.h"
#include "match/hud/HudWidgets.h"
#include "rules/LocalizationTable.h"

void TutorialMessageView::Start() {
    EdgePinedPanel::Start();
    if (confirmButton) confirmButton->onClick.Subscribe([this](engine::ui::Button*) { Hide(); }, this);
    setPanelPosition(false);
}

void TutorialMessageView::OnDestroy() {
    if (confirmButton) confirmButton->onClick.UnsubscribeAll(this);
    // Handlers still waiting are dropped without a call: destroying the panel does not count as a
    // dismissal.
    onDismisTutorialMessage_.clear();
}

void TutorialMessageView::Show(std::vector<SpriteLocalizationDefinitionsPair> content, std::string title,
                               OnDismisTutorialMessageHandler onDismisTutorialMessageHandler) {
    // The routine takes its arguments by value, so texts and handler live in its own frame while
    // it waits; references to the caller's objects could be gone by then.
    StartRoutine(
        showWhenAble(std::move(content), std::move(title), std::move(onDismisTutorialMessageHandler)));
}

void TutorialMessageView::Hide() {
    if (!IsVisbile()) return;
    startPanelVisibleAnimation(false);
    // The handlers may ask for the next message at once; it subscribes after this round.
    std::vector<OnDismisTutorialMessageHandler> handlers;
    // The swap leaves the member empty, so each handler runs once, and a handler that leads to a
    // new subscription cannot grow the vector being walked here.
    handlers.swap(onDismisTutorialMessage_);
    for (auto& handler : handlers) handler();
}

void TutorialMessageView::pinTo(PinedEdge edge) {
    if (edge == pinedEdge || !panelRectTransform) return;
    pinedEdge = edge;
    // Anchor and pivot share this x, so for the right edge, at offset 0, the panel's right side
    // lies on its parent's right side.
    const float x = edge == PinedEdge::Right ? 1.0f : 0.0f;
    engine::ui::RectTransform& rt = *panelRectTransform;
    const float y = rt.anchoredPosition().y;
    rt.SetAnchors({x, 0.5f}, {x, 0.5f});
    rt.SetPivot({x, 0.5f});
    rt.SetAnchoredPosition({0, y});
    // The rim runs on past the screen's edge, the parchment stops short of the inner side.
    const bool right = edge == PinedEdge::Right;
    if (rim) rim->Stretch(right ? 0 : -16, 0, right ? -16 : 0, 0);
    if (body) body->Stretch(right ? 6 : -16, 6, right ? -16 : 6, 6);
    recalculatePinedPositions();
    setPanelPosition(false);
}

engine::Routine TutorialMessageView::showWhenAble(std::vector<SpriteLocalizationDefinitionsPair> content,
                                                  std::string title, OnDismisTutorialMessageHandler handler) {
    while (IsVisbile() || IsAnimating()) co_await engine::NextFrame();
    // Decided after the wait, when the panel is hidden and can jump to the other edge unseen.
    pinTo(keepClearOf && keepClearOf->IsVisbile() ? PinedEdge::Right : PinedEdge::Left);
    engine::GameObject* parent = titleLabel ? titleLabel->gameObject()->parent() : gameObject();
    // Rows go right behind the title. In the built tree rim, body and title are children 0 to 2,
    // so the first row gets index 3 and the confirm button ends up last; with no title, -1 puts
    // the first row at 0.
    int titleIndex = -1;
    if (titleLabel && parent != nullptr) {
        for (std::size_t k = 0; k < parent->childCount(); ++k) {
            if (parent->GetChild(k) == titleLabel->gameObject()) titleIndex = static_cast<int>(k);
        }
    }
    for (std::size_t i = 0; i < content.size(); ++i) {
        // Rows are reused from message to message. After one with four rows, one with two keeps
        // the first two and the loop below destroys the rest; a factory that yields no row ends
        // the filling early.
        if (paragrafs.size() < i + 1) {
            ImageWithLabel* row = paragrafTemplate ? paragrafTemplate(parent) : nullptr;
            if (row == nullptr) break;
            paragrafs.emplace_back(row);
        }
        if (!paragrafs[i]) continue;
        paragrafs[i]->Setup(content[i]);
        // A row without a picture gives its text the whole width.
        if (paragrafs[i]->image != nullptr)
            paragrafs[i]->image->gameObject()->SetActive(content[i].Sprite != nullptr);
        paragrafs[i]->gameObject()->SetSiblingIndex(
            static_cast<std::size_t>(titleIndex + static_cast<int>(i) + 1));
    }
    while (paragrafs.size() > content.size()) {
        if (paragrafs.back()) engine::Destroy(paragrafs.back()->gameObject());
        paragrafs.pop_back();
    }
    if (titleLabel) {
        titleLabel->gameObject()->SetActive(!title.empty());
        titleLabel->text = title;
    }
    // Subscribed only now: had Show done it, hiding the previous message would also have called
    // this one's handler.
    if (handler) onDismisTutorialMessage_.push_back(std::move(handler));
    startPanelVisibleAnimation(true);
}

// ---- layout ----

namespace {

ImageWithLabel* BuildParagraf(engine::GameObject* parent) {
    using namespace HudWidgets;
    engine::GameObject* o = engine::GameObject::Create("Paragraf", parent);
    o->AddComponent<engine::ui::RectTransform>();
    auto* row = o->AddComponent<ImageWithLabel>();
    auto* layout = o->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->spacing = 12;
    layout->childAlignment = engine::ui::TextAnchor::MiddleLeft;
    // With no forced expansion, the label's flexible width of 1 takes the space that the 44-unit
    // picture leaves.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    row->layoutGroup = layout;
    engine::GameObject* picture = engine::GameObject::Create("Image", o);
    picture->AddComponent<engine::ui::RectTransform>();
    row->image = picture->AddComponent<engine::ui::Image>();
    row->image->preserveAspect = true;
    row->image->raycastTarget = false;
    row->imageLayoutElement = picture->AddComponent<engine::ui::LayoutElement>();
    row->customImageDimensions = true;
    row->imageSize = {44, 44};
    engine::GameObject* text = engine::GameObject::Create("Label", o);
    text->AddComponent<engine::ui::RectTransform>();
    row->label = text->AddComponent<engine::ui::Text>();
    row->label->fontSize = 19;
    row->label->color = HudArt::kWoodDark;
    row->label->alignment = engine::ui::TextAnchor::MiddleLeft;
    row->label->raycastTarget = false;
    auto* textLayout = text->AddComponent<engine::ui::LayoutElement>();
    textLayout->SetFlexibleWidth(1);
    return row;
}

}  // namespace

TutorialMessageView* BuildTutorialMessageView(engine::GameObject* canvas) {
    using namespace HudWidgets;
    engine::GameObject* root = Node("TutorialMessageView", canvas, {0, 0.5f}, {0, 0.5f}, {0, 20}, {430, 300});
    // The panel's left rim stays off screen: it reads as pinned to the edge.
    engine::ui::Image* rim =
        Panel("Rim", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, HudArt::kWood, 16);
    Rt(rim->gameObject())->Stretch(-16, 0, 0, 0);
    engine::ui::Image* body =
        Panel("Body", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, HudArt::kParchment, 12);
    Rt(body->gameObject())->Stretch(-16, 6, 6, 6);
    for (engine::ui::Image* back : {rim, body}) {
        // Without this the vertical layout would line the two backs up as rows instead of leaving
        // them stretched behind the content.
        back->gameObject()->AddComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true);
    }
    auto* layout = root->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->padding = {24, 24, 20, 20};
    layout->spacing = 12;
    layout->childAlignment = engine::ui::TextAnchor::UpperLeft;
    layout->childForceExpandHeight = false;
    auto* fitter = root->AddComponent<engine::ui::ContentSizeFitter>();
    // The height follows the rows, so the 300 above is only a start; the centred pivot spreads the
    // growth evenly up and down.
    fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    auto* view = root->AddComponent<TutorialMessageView>();
    // Has to match the left anchors given to root: pinTo compares against it and skips the move
    // when the edge is the same.
    view->pinedEdge = EdgePinedPanel::PinedEdge::Left;
    view->rim = Rt(rim->gameObject());
    view->body = Rt(body->gameObject());
    engine::ui::Text* title = Label("Title", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {380, 40}, 26,
                                    engine::ui::TextAnchor::MiddleLeft, HudArt::kWoodDark, true);
    title->gameObject()->AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(40);
    view->titleLabel = title;
    view->paragrafTemplate = [](engine::GameObject* parent) { return BuildParagraf(parent); };
    engine::ui::Button* ok = CaptionButton("Confirm", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 52},
                                           engine::Color::FromBytes(25, 145, 70), engine::Color::White(),
                                           LocalizationTable::Current().Get("Confirm"));
    auto* okLayout = ok->gameObject()->AddComponent<engine::ui::LayoutElement>();
    okLayout->SetPreferredHeight(52);
    view->confirmButton = ok;
    return view;
}
