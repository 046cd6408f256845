/*
 * Turns a hint type into localised text, breaks that text into a compact block, shows it in a
 * bubble and closes the bubble after a reading time. PresentHintWindow drives the path: it looks
 * up the text, reflows the label, then calls ShowWindow, which starts the fade-in and the closing
 * timer. The timer and a tap both end in CloseWindow, so opening and closing share visible,
 * selfClose_ and fade_, and a new hint replaces the running timer and fade. BuildHintPanel creates
 * the objects and wires the canvas group and label that these methods use.
 */
#include "match/hud/HintPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "frame/ui/TweenUI.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "match/hud/HudWidgets.h"
#include "rules/LocalizationTable.h"

namespace {

// Set in Awake and cleared in OnDestroy; Instance() gives null while no panel is registered.
engine::Ref<HintPanel> hintInstance;

struct HintKeys {
    HintMessageType type;
    // Looked up in this order and joined with single spaces, so a hint can be composed of several
    // sentences.
    std::vector<const char*> keys;
};

// Built once, on the first call. NoMessage has no row on purpose of the lookup below: it ends in
// the error branch like an unknown value.
const std::vector<HintKeys>& Table() {
    static const std::vector<HintKeys> table = {
        {HintMessageType::PlaceNewArmies, {"PlaceNewArmiesHint2"}},
        {HintMessageType::MoveArmies, {"MoveArmiesHint"}},
        {HintMessageType::MoveArmiesOverWater, {"MoveArmiesHint", "MoveArmiesOverWaterHint"}},
        {HintMessageType::BuildCity, {"BuildCityHint1", "BuildCityHint2"}},
        {HintMessageType::DestroyArmies, {"DestroyArmiesHint"}},
        {HintMessageType::ChooseCard, {"ChooseCardHint"}},
        {HintMessageType::ChooseAction, {"ChooseActionHint"}},
        {HintMessageType::MoveArmiesProceeding, {"MoveArmiesProceedingHint"}},
        {HintMessageType::DestroyArmiesProceeding, {"DestroyArmiesProceedingHint"}},
        {HintMessageType::SelectingPlayerForSettlersProceeding, {"SelectingPlayerForSettlersProceedingHint"}},
        {HintMessageType::EndTurn, {"EndTurnHint"}},
        {HintMessageType::MaxNumberOfTroops, {"MaxNumberOfTroopsHint"}},
        {HintMessageType::MaxNumberOfCities, {"MaxNumberOfCitiesHint"}},
        {HintMessageType::MoveArmiesOverMountains, {"MoveArmiesOverMountainsHint"}},
        {HintMessageType::SettlersCardLongDescription, {"SettlersCardLongDesc"}},
        {HintMessageType::BuildersCardLongDescription, {"BuildersCardLongDesc"}},
    };
    return table;
}

std::u32string Decode(const std::string& text) {
    return engine::ui::DecodeUtf8(text);
}

std::string Encode(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) engine::ui::AppendUtf8(out, cp);
    return out;
}

}  // namespace

HintPanel* HintPanel::Instance() {
    return hintInstance.get();
}

void HintPanel::Awake() {
    hintInstance = this;
}

void HintPanel::OnDestroy() {
    // If a newer panel has registered itself in the meantime, destroying the older one must not
    // wipe that registration.
    if (hintInstance.get() == this) hintInstance.reset();
}

std::string HintPanel::GetHintMessageStringForType(HintMessageType messageType) {
    for (const HintKeys& entry : Table()) {
        if (entry.type != messageType) continue;
        std::string text;
        for (const char* key : entry.keys) {
            // The separator goes in only once something is there, so the result has no leading
            // space even if the first part comes back empty.
            if (!text.empty()) text += ' ';
            text += LocalizationTable::Current().Get(key);
        }
        return text;
    }
    engine::Log::Error("Zażądano nieznanego typu podpowiedzi.");
    return {};
}

HintMessageType HintPanel::GetHintMessageTypeForActionType(ActionType actionType) {
    // Relies on both enums using the same numbers 1 to 5: action 3 becomes MoveArmiesOverWater.
    // Zero, negative numbers and anything from 6 up give NoMessage, so renumbering either enum
    // breaks this cast.
    const int n = static_cast<int>(actionType);
    return n > 0 && n < 6 ? static_cast<HintMessageType>(n) : HintMessageType::NoMessage;
}

HintMessageType HintPanel::GetHintMessageTypeForLongDescriptionOfExpansionCard(ExpansionCardType cardType) {
    switch (cardType) {
        case ExpansionCardType::Builders:
            return HintMessageType::BuildersCardLongDescription;
        case ExpansionCardType::Settlers:
            return HintMessageType::SettlersCardLongDescription;
        default:
            engine::Log::Error("Nieznany Typ karty rozszerzenia.");
            return HintMessageType::NoMessage;
    }
}

bool HintPanel::PresentHintWindow(HintMessageType messageType) {
    const std::string text = GetHintMessageStringForType(messageType);
    // A type without text changes nothing: the bubble on screen, its timer and the remembered hint
    // stay as they were. This is also the way out when the last hint is replayed after
    // clearHistory().
    if (text.empty()) return false;
    lastDisplayedMessage = messageType;
    if (hintTextLabel) {
        hintTextLabel->text = text;
        // Has to follow the assignment above, because the reflow reads the label's current text
        // and writes it back with breaks.
        MakeTextSquareSize(hintTextLabel.get());
    }
    // Counts characters, not bytes, so accented letters do not lengthen the display. 70 characters
    // give 70 / 14 = 5 seconds; 28 would give 2 and are raised to the minimum of 2.5.
    const auto length = static_cast<float>(engine::ui::DecodeUtf8(text).size());
    ShowWindow(std::max(length / charactersReadPerSecond, minTimeToRead));
    return true;
}

bool HintPanel::PresentHintWindowWithLastDisplayedHint() {
    return PresentHintWindow(lastDisplayedMessage);
}

void HintPanel::clearHistory() {
    lastDisplayedMessage = HintMessageType::NoMessage;
}

// With a time of zero or less no closing timer is started here.
void HintPanel::ShowWindow(float timeToRead) {
    if (hintCanvasGroup) hintCanvasGroup->blocksRaycasts = true;
    visible = true;
    fadeTo(1);
    if (timeToRead > 0) {
        // Without this the timer of the previous hint would close the new one too early.
        StopRoutine(selfClose_);
        // The fade-in is added on top, so the reading time counts from full opacity: 5 seconds of
        // reading close after 5.4.
        selfClose_ = StartRoutine(closeAfter(timeToRead + fadeDuration));
    }
}

// May be called at any time. The timer is stopped even when the bubble is already hidden, while
// the visible check keeps a second call from starting another fade-out.
void HintPanel::CloseWindow() {
    StopRoutine(selfClose_);
    selfClose_ = {};
    if (!visible) return;
    // Clicks pass through from the start of the fade-out, not from its end.
    if (hintCanvasGroup) hintCanvasGroup->blocksRaycasts = false;
    visible = false;
    fadeTo(0);
}

void HintPanel::OnHintBodyClicked() {
    CloseWindow();
}

engine::Routine HintPanel::closeAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Cleared first because CloseWindow stops whatever selfClose_ refers to, which would be this
    // very routine.
    selfClose_ = {};
    CloseWindow();
}

void HintPanel::fadeTo(float alpha) {
    // Without a canvas group nothing fades, yet the callers still keep visible up to date.
    if (!hintCanvasGroup) return;
    // One fade at a time: a close during the fade-in takes over from where it stands.
    StopRoutine(fade_);
    fade_ = StartRoutine(
        TweenUI::FadeCanvasGroupToAlpha(hintCanvasGroup, alpha, fadeDuration, this, engine::Ease::Linear));
}

// ---- the reflow ----

int HintPanel::findTheClosestCharIndexToIndex(const std::u32string& text, int index, char32_t ch) {
    // An index outside the text gives -1 even if ch occurs in it; callers must keep the index in
    // range.
    if (index < 0 || index >= static_cast<int>(text.size())) return -1;
    const auto at = static_cast<std::size_t>(index);
    const std::size_t before = text.rfind(ch, at);
    const std::size_t after = text.find(ch, at);
    if (before != std::u32string::npos && after != std::u32string::npos) {
        // Both searches include the index itself, so a match there wins with distance 0. With
        // spaces at 2 and 5, index 3 gives 2 and index 4 gives 5.
        return static_cast<int>(at - before <= after - at ? before : after);
    }
    if (before != std::u32string::npos) return static_cast<int>(before);
    if (after != std::u32string::npos) return static_cast<int>(after);
    return -1;
}

// The block is made as wide as a 4:3 rectangle of the text's area, then broken at the spaces nearest
// to every c characters (or, without spaces, every c characters).
std::string HintPanel::MakeTextSquareSize(const std::string& text, const TextMetric& metric) {
    if (text.empty() || !metric) return text;
    const engine::Vector2 size = metric(text);
    const float w = size.x, h = size.y;
    // Zero sizes are turned away before the division, and a text already at least three quarters
    // as tall as wide needs no breaks.
    if (w <= 0 || h <= 0 || h / w >= 0.75f) return text;
    const std::u32string original = Decode(text);
    const int length = static_cast<int>(original.size());
    // Solves side * 0.75 * side = w * h for the width. A line of 600 by 20 gives sqrt(12000 /
    // 0.75), about 126.
    const float side = std::sqrt(h * w / 0.75f);
    // Block height over line height, rounded: 126 * 0.75 / 20 is about 4.7, so 5 lines, and 60
    // characters make 12 a line. With one line, neither branch below inserts a break.
    const int lines = std::max(1, static_cast<int>(std::lround(side * 0.75f / h)));
    const int perLine = length / lines;
    // Below one character a line the walk would not move on.
    if (perLine < 1) return text;
    // Spaces are swapped for breaks one for one, so positions found in original stay valid in
    // result.
    std::u32string result = original;
    if (original.find(U' ') != std::u32string::npos) {
        int p = 0;
        while (p + perLine < length - 1) {
            int space = findTheClosestCharIndexToIndex(original, p + perLine, U' ');
            // A long word can make the last break the nearest space again. Then the first space at
            // or after the target is taken, so p always grows. In "aa bbbbbbbbbb cc" with 4 a
            // line, the second target 6 is nearest to the used space 2, so the break goes to 13.
            if (space <= p) {
                const std::size_t next = original.find(U' ', static_cast<std::size_t>(p + perLine));
                space = next == std::u32string::npos ? -1 : static_cast<int>(next);
            }
            if (space < 0) break;
            result[static_cast<std::size_t>(space)] = U'\n';
            // The next line is counted from the real break, not from the target, so deviations do
            // not add up.
            p = space;
        }
    } else if (lines > 1) {
        std::u32string cut;
        std::size_t at = 0;
        const auto step = static_cast<std::size_t>(perLine);
        // The last piece may run up to two characters over, which avoids a tiny final line: 14
        // characters in steps of 4 become 4, 4 and 6, not 4, 4, 4 and 2.
        while (original.size() - at > step + 2) {
            cut += original.substr(at, step);
            cut += U'\n';
            at += step;
        }
        cut += original.substr(at);
        result = cut;
    }
    return Encode(result);
}

void HintPanel::MakeTextSquareSize(engine::ui::Text* label) {
    if (label == nullptr || label->text.empty()) return;
    // One line: measured without wrapping.
    const engine::ui::HorizontalWrapMode wrap = label->horizontalOverflow;
    const bool bestFit = label->resizeTextForBestFit;
    engine::ui::Text* measured = label;
    // Measures by lending the text to the label itself, so its own font and size apply, and puts
    // the old text back afterwards. The captured pointer is used only during this call.
    const TextMetric metric = [measured](const std::string& text) {
        const std::string kept = measured->text;
        measured->text = text;
        const engine::Vector2 size{measured->preferredWidth(), measured->preferredHeight()};
        measured->text = kept;
        return size;
    };
    // Wrapping or best-fit shrinking would falsify the one-line size, so both are off while
    // measuring and restored before the new text goes in.
    label->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    label->resizeTextForBestFit = false;
    const std::string reflowed = MakeTextSquareSize(label->text, metric);
    label->horizontalOverflow = wrap;
    label->resizeTextForBestFit = bestFit;
    label->text = reflowed;
}

// ---- layout ----

HintPanel* BuildHintPanel(engine::GameObject* canvas) {
    using namespace HudWidgets;
    // The size is only a start value; the fitter below resizes the bubble to its content, growing
    // down from the top pivot.
    engine::GameObject* root = Node("HintPanel", canvas, {0.5f, 1}, {0.5f, 1}, {0, -118}, {300, 80});
    auto* group = root->AddComponent<engine::ui::CanvasGroup>();
    // Matches the panel's initial visible = false; ShowWindow turns on both opacity and clicks.
    group->alpha = 0;
    group->blocksRaycasts = false;
    auto* bubble = root->AddComponent<engine::ui::Image>();
    bubble->SetSprite(HudArt::Share(SpriteAtlases::Find(SpriteAtlases::Atlas::UIAtlas, "tooltip")));
    bubble->type = engine::ui::Image::Type::Sliced;
    auto* layout = root->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->padding = {26, 26, 18, 22};
    layout->childAlignment = engine::ui::TextAnchor::MiddleCenter;
    auto* fitter = root->AddComponent<engine::ui::ContentSizeFitter>();
    fitter->horizontalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    engine::ui::Image* tail = Picture("Tail", root, {0.5f, 1}, {0, 12}, {36, 24}, "hint_tail");
    Rt(tail->gameObject())->SetPivot({0.5f, 0});
    // With the pivot on its lower edge, the tail's foot sits 10 units inside the bubble and its
    // remaining 14 units stick out above.
    Rt(tail->gameObject())->SetAnchoredPosition({0, -10});
    tail->preserveAspect = false;
    // The tail points up at the banner, outside the bubble's layout.
    tail->gameObject()->AddComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true);
    engine::ui::Text* label = Label("Text", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40}, 20,
                                    engine::ui::TextAnchor::MiddleCenter, HudArt::kWoodDark);
    // Label() switches best fit on; here the font size must stay fixed and the inserted breaks
    // alone decide the lines.
    label->resizeTextForBestFit = false;
    label->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    label->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
    auto* panel = root->AddComponent<HintPanel>();
    panel->hintCanvasGroup = group;
    panel->hintTextLabel = label;
    // The handler keeps a plain pointer to the panel, which lives on the same object as the
    // detector.
    root->AddComponent<UIOnClickEventDetector>()->OnClick.Subscribe(
        [panel](engine::GameObject*) { panel->OnHintBodyClicked(); }, panel);
    return panel;
}
