/*
 * Shows cities, their flags, the coin chest and the additional region points on the board. Owner
 * colours and amounts are turned into sprites, tints and active flags. Longer effects run as
 * routines that set animationRunning while they last, and SetAsVsible and SetVisible read it to
 * decide whether to hold back or to fade. Colour changes of the chest and the points go through
 * BoardTween, where a new request replaces the running one.
 */
#include "board/CityView.h"

#include <string>

#include "board/BoardArt.h"
#include "board/BoardTween.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweener.h"
#include "rules/GlobalConsts.h"
#include "rules/PlayerInfo.h"

// ---- CityFlag -----------------------------------------------------------------------------------------

void CityFlag::Awake() {
    // References assigned beforehand are kept; the lookup fills in just those that are null.
    if (spriteRenderer == nullptr) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (animator == nullptr) animator = GetComponent<engine::Animator>();
    // Out of step with the other flags: the wave restarts at a random point of its cycle.
    if (animator != nullptr) {
        const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
        // The cast comes before the division, as whole numbers would give 0: a draw of 250 starts
        // the wave at 0.25 of its cycle.
        if (!state.name.empty())
            animator->Play(state.name, 0, static_cast<float>(engine::Random::Range(0, 1000)) / 1000);
    }
    // A random player colour holds until PlayerColor is called again, as SetOwnerPlayerColor of
    // the city does.
    PlayerColor(PlayerInfo::GetPlayerColorFromIndex(engine::Random::Range(0, 5)));
}

// The type is written with leading colons because inside the class the method's name hides it. The
// colour is remembered even without a renderer.
void CityFlag::PlayerColor(::PlayerColor color) {
    playerColor = color;
    if (spriteRenderer != nullptr) spriteRenderer->color = GlobalConsts::GetColorFromPlayerColor(color);
}

void CityFlags::Setup(engine::Color color, int amount) {
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] == nullptr) continue;
        // With amount 2 the slots 0 and 1 are shown. An empty slot still uses up its number. The
        // cast to int makes a negative amount hide all flags, where an unsigned comparison would
        // show them.
        const bool shown = static_cast<int>(i) < amount;
        flags[i]->gameObject()->SetActive(shown);
        if (shown) flags[i]->color = color;
    }
}

// ---- CityView -----------------------------------------------------------------------------------------

void CityView::Start() {
    PlayerElementOnBoardView::Start();
    gameObject()->SetName("City ");
}

void CityView::SetOwnerPlayerColor(::PlayerColor color) {
    PlayerElementOnBoardView::SetOwnerPlayerColor(color);
    if (elementMainSprite != nullptr)
        elementMainSprite->sprite = BoardArt::OnMap(
            "Castle_player" + std::to_string(GlobalConsts::GetSptiteSetNumberFromPlayerColor(color)));
    if (flag != nullptr) flag->PlayerColor(color);
}

void CityView::SetAmount(int numberOfCities, int cityPowerOfPlayer) {
    PlayerElementOnBoardView::SetAmount(numberOfCities, true);
    // The icon stands for the power beyond the cities themselves: power 5 with 3 cities passes 2,
    // which selects ic_token_castle2. A surplus of 1 uses the name without a number, and none
    // hides the icon.
    setMountainCityIcon(cityPowerOfPlayer - numberOfCities);
}

void CityView::setMountainCityIcon(int n) {
    if (mountainCityIcon == nullptr) return;
    if (n <= 0) {
        mountainCityIcon->gameObject()->SetActive(false);
        return;
    }
    mountainCityIcon->gameObject()->SetActive(true);
    mountainCityIcon->sprite =
        BoardArt::OnMap(n == 1 ? "ic_token_castle" : "ic_token_castle" + std::to_string(n));
}

bool CityView::MountainCityIconIsVisible() const {
    return mountainCityIcon != nullptr && mountainCityIcon->gameObject()->activeSelf();
}

void CityView::MountainCityIconIsVisible(bool visible) {
    if (mountainCityIcon != nullptr) mountainCityIcon->gameObject()->SetActive(visible);
}

void CityView::SetAsVsible() {
    // Setting the full scale during the build animation would cut its growth short.
    if (animationRunning) return;
    for (engine::SpriteRenderer* part : {elementMainSprite, amountTextBackgroundSprite})
        if (part != nullptr) part->transform().SetLocalScale({1, 1, 1});
    if (flag != nullptr) flag->transform().SetLocalScale({1, 1, 1});
}

void CityView::ShowBuildCityAnimation() {
    if (isActiveAndEnabled()) StartRoutine(buildCityAnimation());
}

// Particles start at once, the castle and the amount background grow from 0.2 to 1.2 s, and the
// flag from 0.6 to 2.6 s. animationRunning is cleared at about 1.2 s, when the castle is done but
// the flag is still growing.
engine::Routine CityView::buildCityAnimation() {
    animationRunning = true;
    for (engine::ParticleSystem* system : cityBuildParticleSystems)
        if (system != nullptr) system->Play();
    co_await engine::WaitSeconds(0.2);
    engine::Tweener* tweens = engine::Tweens();
    for (engine::SpriteRenderer* part : {elementMainSprite, amountTextBackgroundSprite})
        if (part != nullptr && tweens != nullptr) tweens->ScaleTo(part->gameObject(), {1, 1, 1}, 1.0f);
    co_await engine::WaitSeconds(0.4);
    if (flag != nullptr && tweens != nullptr) tweens->ScaleTo(flag->gameObject(), {1, 1, 1}, 2.0f);
    co_await engine::WaitSeconds(0.6);
    animationRunning = false;
}

// ---- CoinsChest ---------------------------------------------------------------------------------------

void CoinsChest::SetVisible(bool visible) {
    if (chestSpriteRenderer == nullptr) return;
    const engine::Color target = visible ? engine::Color::White() : engine::Color::White().WithAlpha(0);
    BoardTween::ChangeColor(chestSpriteRenderer, target, animationRunning ? 0.4f : 0.0f);
}

void CoinsChest::ShowCoinsExplosionAnimation() {
    // A second call during the explosion is dropped, so two routines never share the flag.
    if (animationRunning || !isActiveAndEnabled()) return;
    StartRoutine(coinsExplosionAnimation());
}

engine::Routine CoinsChest::coinsExplosionAnimation() {
    animationRunning = true;
    if (coinsParticleSystems != nullptr) coinsParticleSystems->Play();
    if (chestSpriteRenderer != nullptr)
        BoardTween::ChangeColor(chestSpriteRenderer, chestSpriteRenderer->color.WithAlpha(0), 0.8f, 0.2f);
    co_await engine::WaitSeconds(1.0);
    animationRunning = false;
}

// ---- AdditionalRegionPointView -----------------------------------------------------------------------

void AdditionalRegionPointView::Awake() {
    // Kept as the colour ResetColor returns to, so it is set even without a background.
    defaultColor = GlobalConsts::GetContentColorForPlayerColorAsBackground(::PlayerColor::Yellow);
    if (back != nullptr) back->color = defaultColor;
}

// Both parts use the same duration and so change in step. ChangeColor ignores a null renderer,
// which is why neither is checked here.
void AdditionalRegionPointView::SetColor(engine::Color backColor, engine::Color numberColor) {
    BoardTween::ChangeColor(back, backColor, durationTime);
    BoardTween::ChangeColor(number, numberColor, durationTime);
}

void AdditionalRegionPointView::ResetColor() {
    SetColor(defaultColor, engine::Color::White());
}
