#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"
#include "match/hud/ExpansionCardType.h"
#include "match/hud/HintMessageType.h"
#include "rules/Enums.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

// The hint bubble: one short sentence of what the local player is to do next, reflowed into a block
// of about 4:3, faded in and closed by itself after a reading time that grows with its length.
//
// Usage (the driver): HintPanel::Instance()->PresentHintWindow(HintMessageType::ChooseCard);
// a tap on the bubble closes it; clearHistory() forgets the last hint.
class HintPanel : public engine::Component {
  public:
    static constexpr float minTimeToRead = 2.5f;
    static constexpr float charactersReadPerSecond = 14.0f;
    static constexpr float fadeDuration = 0.4f;

    engine::Ref<engine::ui::CanvasGroup> hintCanvasGroup;
    engine::Ref<engine::ui::Text> hintTextLabel;

    // The panel of the scene, registered at its creation.
    static HintPanel* Instance();

    bool PresentHintWindow(HintMessageType messageType);
    bool PresentHintWindowWithLastDisplayedHint();
    void clearHistory();
    void ShowWindow(float timeToRead);
    void CloseWindow();
    void OnHintBodyClicked();

    bool Visible() const { return visible; }
    HintMessageType LastDisplayedMessage() const { return lastDisplayedMessage; }

    static HintMessageType GetHintMessageTypeForActionType(ActionType actionType);
    static HintMessageType GetHintMessageTypeForLongDescriptionOfExpansionCard(ExpansionCardType cardType);
    // The localised text; an unknown type logs an error and gives nothing.
    static std::string GetHintMessageStringForType(HintMessageType messageType);

    // Size of a text laid out on one line, in the label's units.
    using TextMetric = std::function<engine::Vector2(const std::string& text)>;
    // The text with line breaks that make it about 4:3 (see the .cpp); unchanged when no break helps.
    static std::string MakeTextSquareSize(const std::string& text, const TextMetric& metric);
    // Reflows the label's own text with its font.
    static void MakeTextSquareSize(engine::ui::Text* label);
    // Index of the occurrence of ch nearest to index (the earlier on a tie), -1 without one; counted in
    // characters.
    static int findTheClosestCharIndexToIndex(const std::u32string& text, int index, char32_t ch);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine closeAfter(float seconds);
    void fadeTo(float alpha);

    HintMessageType lastDisplayedMessage = HintMessageType::NoMessage;
    bool visible = false;
    engine::RoutineHandle selfClose_;
    engine::RoutineHandle fade_;
};

namespace engine {
class GameObject;
}
// Under the current player's banner at the top, hidden.
HintPanel* BuildHintPanel(engine::GameObject* canvas);
