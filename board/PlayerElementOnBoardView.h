#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "rules/Enums.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
}  // namespace engine

// Base of the board pieces that belong to a player (armies, cities): a count label on a background in
// the owner's colour, an optional colour-blind marker, and an animated change of the count.
class PlayerElementOnBoardView : public engine::Component {
  public:
    static constexpr float labelFadeDuration = 0.25f;

    engine::TextRenderer* amountText = nullptr;
    engine::SpriteRenderer* elementMainSprite = nullptr;
    engine::SpriteRenderer* amountTextBackgroundSprite = nullptr;
    engine::SpriteRenderer* colorblindMarker = nullptr;

    // Nothing when the count is unchanged; otherwise the label swaps with a fade or at once.
    void SetAmount(int newAmount, bool animated);
    int Amount() const { return amount; }
    virtual void SetOwnerPlayerColor(::PlayerColor playerColor);
    ::PlayerColor PlayerColor() const { return playerColor; }
    // Gives the text its alpha, keeping its colour.
    static void setAlpha(engine::TextRenderer* text, float alpha);

  protected:
    void Start() override;
    void SetAmountText();

    int amount = 0;
    ::PlayerColor playerColor = ::PlayerColor::NoColor;

  private:
    engine::Routine swapLabel();
    engine::RoutineHandle swapRoutine;
};
