/*
 * Keeps a piece's count label, owner colours and colour-blind marker in step with its state. The
 * new count is stored at once, while the label may follow later through the fade routine. Each
 * renderer is optional and skipped when null.
 */
#include "board/PlayerElementOnBoardView.h"

#include <string>

#include "board/BoardArt.h"
#include "board/BoardTween.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Tweener.h"
#include "frame/GlobalPrefs.h"
#include "rules/GlobalConsts.h"

// The text goes one step above its background in the same layer, or it could be hidden behind it.
// The colour-blind preference is read only here.
void PlayerElementOnBoardView::Start() {
    if (amountText != nullptr && amountTextBackgroundSprite != nullptr) {
        amountText->sortingLayerName = amountTextBackgroundSprite->sortingLayerName;
        amountText->sortingOrder = amountTextBackgroundSprite->sortingOrder + 1;
    }
    if (colorblindMarker != nullptr)
        colorblindMarker->gameObject()->SetActive(GlobalPrefs::ColorblindModeOn());
}

void PlayerElementOnBoardView::SetAmount(int newAmount, bool animated) {
    if (newAmount == amount) return;
    amount = newAmount;
    if (animated && isActiveAndEnabled()) {
        // A swap still under way is dropped, so two routines never fade the same label against
        // each other.
        if (swapRoutine.IsRunning()) StopRoutine(swapRoutine);
        swapRoutine = StartRoutine(swapLabel());
    } else {
        SetAmountText();
    }
}

void PlayerElementOnBoardView::SetAmountText() {
    if (amountText != nullptr) amountText->text = std::to_string(amount);
}

// The text changes while it is invisible, a quarter of a second in, and reads the count at that
// moment, so it shows the latest value.
engine::Routine PlayerElementOnBoardView::swapLabel() {
    if (engine::Tweener* tweens = engine::Tweens()) tweens->StopAll(gameObject());
    if (amountText != nullptr) BoardTween::FadeAlpha(amountText, 0, labelFadeDuration);
    co_await engine::WaitSeconds(labelFadeDuration);
    SetAmountText();
    if (engine::Tweener* tweens = engine::Tweens()) tweens->StopAll(gameObject());
    if (amountText != nullptr) BoardTween::FadeAlpha(amountText, 1, labelFadeDuration);
}

// Alphas are carried over, so a change of owner in the middle of a fade does not make the label
// jump back to full strength. The main sprite is not touched here.
void PlayerElementOnBoardView::SetOwnerPlayerColor(::PlayerColor color) {
    playerColor = color;
    if (amountTextBackgroundSprite != nullptr) {
        const float a = amountTextBackgroundSprite->color.a;
        amountTextBackgroundSprite->color = GlobalConsts::GetColorFromPlayerColor(color).WithAlpha(a);
    }
    if (amountText != nullptr) {
        const float a = amountText->color.a;
        amountText->color = GlobalConsts::GetContentColorForPlayerColorAsBackground(color).WithAlpha(a);
    }
    if (colorblindMarker != nullptr) {
        colorblindMarker->sprite =
            BoardArt::OnMap("ic_colorblind_marker_player" +
                            std::to_string(GlobalConsts::GetSptiteSetNumberFromPlayerColor(color)));
    }
}

void PlayerElementOnBoardView::setAlpha(engine::TextRenderer* text, float alpha) {
    if (text != nullptr) text->color = text->color.WithAlpha(alpha);
}
