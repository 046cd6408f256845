/*
 * Plays the soldier pieces from sprite tables and handles their colour, fades and destruction,
 * then blends full-size and miniature art by camera size. The tables are static: Awake fills or
 * empties them for all pieces, and each piece keeps only its own row, animation and frame index.
 * Every update turns elapsed time into frame steps, and showFrame puts the same index on both the
 * soldier and its miniature. Opacity comes from two sides that multiply when drawn: the sprite's
 * colour, changed by the fades, and the shared material's alpha, changed by the camera.
 */
#include "board/TroopsView.h"

#include <algorithm>
#include <cstdio>

#include "board/BoardArt.h"
#include "board/BoardTween.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/RenderContext.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "engine/Time.h"
#include "frame/GlobalPrefs.h"
#include "rules/GlobalConsts.h"

namespace {

constexpr const char* kAlphaParam = "_Alpha";

// Draws a sprite with its colour's alpha scaled by the material's.
class TroopsShader : public engine::Shader {
  public:
    TroopsShader() : engine::Shader("Board/Troops") {}
    void DrawSprite(engine::RenderContext& context, const engine::Material& material,
                    const engine::Vector2 corners[4], engine::Color color, engine::Texture* texture,
                    engine::Vector2 uvMin, engine::Vector2 uvMax) override {
        // The two alphas multiply: a half-faded sprite on the 0.15 material draws at 0.075. At
        // zero nothing is drawn at all.
        const float alpha = color.a * TroopsMaterialsAdjuster::MaterialAlpha(material);
        if (alpha <= 0) return;
        context.DrawQuad(corners, color.WithAlpha(alpha), texture, uvMin, uvMax);
    }
};

std::shared_ptr<engine::Material> MakeMaterial(float alpha) {
    // The shader is built on the first call and shared by every material made here.
    static auto shader = std::make_shared<TroopsShader>();
    auto material = std::make_shared<engine::Material>(shader);
    // The alpha is kept as an integer in thousandths, and adding 0.5 before the cast rounds to the
    // nearest: 0.15 is stored as 150. MaterialAlpha divides by the same 1000, so both must change
    // together.
    material->SetInt(kAlphaParam, static_cast<int>(alpha * 1000 + 0.5f));
    return material;
}

void SetMaterialAlpha(engine::Material& material, float alpha) {
    material.SetInt(kAlphaParam, static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 1000 + 0.5f));
}

}  // namespace

// ---- SwordSwing ---------------------------------------------------------------------------------------

float SwordSwing::AngleAt(float seconds) {
    // At 0.06 s the sword is half raised, at 17.5 degrees. At 0.21 s t is 0.5 and eased is 0.75,
    // giving 35 - 105 * 0.75 = -43.75. From 0.30 s on t stays at 1, which holds the sword at -70.
    if (seconds <= 0) return 0;
    if (seconds < raiseSeconds) return raisedAngle * seconds / raiseSeconds;
    const float t = std::min(1.0f, (seconds - raiseSeconds) / strikeSeconds);
    // Quick at first, slowing into the blow.
    const float eased = 1 - (1 - t) * (1 - t);
    return raisedAngle + (struckAngle - raisedAngle) * eased;
}

void SwordSwing::Update() {
    elapsed_ += engine::Time::deltaTime();
    // The angle is worked out afresh from the total time, so uneven frame times add up to no
    // drift.
    transform().SetLocalRotation(AngleAt(elapsed_));
}

// ---- TroopsView ---------------------------------------------------------------------------------------

std::string TroopsView::FrameName(int colorNumber, int animation, int frame, bool miniature) {
    char digits[16];  // room for any int, so -O3 sees no truncation
    // The frame is padded to four digits: colour 1, animation 2, frame 7 of the miniature gives
    // "soldier_m_1_2_0007".
    std::snprintf(digits, sizeof digits, "%04d", frame);
    return std::string(miniature ? "soldier_m_" : "soldier_") + std::to_string(colorNumber) + "_" +
           std::to_string(animation) + "_" + digits;
}

void TroopsView::loadFrames() {
    for (int row = 0; row < 5; ++row) {
        for (int a = 0; a < animationsCount; ++a) {
            // Clearing first lets a second load replace the frames instead of appending them
            // again, which would lengthen the animations.
            frames[row][a].clear();
            framesM[row][a].clear();
            for (int f = 0; f < framesInAnimation[a]; ++f) {
                // Rows count from 0 while the colour numbers in the names count from 1.
                frames[row][a].push_back(BoardArt::TroopsFrame(FrameName(row + 1, a, f, false)));
                framesM[row][a].push_back(BoardArt::TroopsFrame(FrameName(row + 1, a, f, true)));
            }
        }
    }
    framesLoaded = true;
}

void TroopsView::dropFrames() {
    // Noted before the flag is reset, so the asset unload is requested only when there were frames
    // to drop, and not by each further piece that wakes with animation off.
    const bool any = framesLoaded;
    for (auto* table : {&frames, &framesM})
        for (auto& row : *table)
            for (auto& cell : row) cell.clear();
    framesLoaded = false;
    if (any) {
        if (engine::Engine* e = engine::Engine::Current()) e->UnloadUnusedAssets();
    }
}

float TroopsView::Random01() {
    // The hook, when set, replaces the engine's generator, which makes the variant choice
    // repeatable.
    if (randomValue) return randomValue();
    return static_cast<float>(engine::Random::Range(0, 1000000)) / 1000000.0f;
}

void TroopsView::Awake() {
    // The setting is read again as each piece wakes and stored in a static, so the latest reading
    // applies to all pieces.
    TroopsAnimation = GlobalPrefs::TroopsAnimationOn();
    if (TroopsAnimation && !framesLoaded) loadFrames();
    if (!TroopsAnimation) dropFrames();
}

void TroopsView::Start() {
    PlayerElementOnBoardView::Start();
    gameObject()->SetName("Troops");
    // A random first frame keeps pieces that start together from moving in unison. Row 0 serves
    // for the length because loadFrames gives all rows the same frame counts.
    if (TroopsAnimation) currentFrameId = engine::Random::Range(0, static_cast<int>(frames[0][0].size()));
}

void TroopsView::Update() {
    if (elementMainSprite == nullptr || !TroopsAnimation) return;
    // No time gathers while the sprite is not visible, so the animation later resumes where it
    // stopped instead of catching up.
    if (!elementMainSprite->isVisible()) return;
    AdvanceFrames(engine::Time::deltaTime());
}

void TroopsView::AdvanceFrames(float dt) {
    const int before = currentFrameId;
    accumulatedTime += dt;
    // A long frame may step several times, and the remainder is kept for the next call: 0.05 s
    // from zero gives one step and leaves about 0.017 s.
    while (accumulatedTime > deltaTimeBetweenFrames) {
        accumulatedTime -= deltaTimeBetweenFrames;
        ++currentFrameId;
    }
    if (currentFrameId == before) return;
    const int length = static_cast<int>(frames[currentPlayerId][currentAnimationId].size());
    // Past the end the index restarts at 0 and surplus steps are dropped. A variant always returns
    // to animation 0, and only the end of animation 0 draws for a new variant. The chance starts
    // at 0.07, grows by 0.01 with each miss and falls back to 0.07 on a hit.
    if (currentFrameId >= length) {
        currentFrameId = 0;
        if (currentAnimationId != 0) {
            currentAnimationId = 0;
        } else if (Random01() < chanceForNewAnimation) {
            // Picks animation 1, 2 or 3: a draw of 0.5 gives 1 + 1 = 2. The min keeps the index
            // inside the table even if the hook returns 1.
            currentAnimationId = 1 + std::min(2, static_cast<int>(Random01() * 3));
            chanceForNewAnimation = basicChanceForNewAnimation;
        } else {
            chanceForNewAnimation += deltaChanceForNewAnimation;
        }
    }
    showFrame();
}

void TroopsView::showFrame() {
    const auto& cell = frames[currentPlayerId][currentAnimationId];
    const auto& cellM = framesM[currentPlayerId][currentAnimationId];
    // An index beyond the cell, as with tables not loaded, leaves the present sprite in place.
    if (currentFrameId >= static_cast<int>(cell.size())) return;
    if (elementMainSprite != nullptr) elementMainSprite->sprite = cell[currentFrameId];
    if (elementMainSpriteMiniature != nullptr && currentFrameId < static_cast<int>(cellM.size()))
        elementMainSpriteMiniature->sprite = cellM[currentFrameId];
}

// Animated pieces take their colour from a table row; still ones look up the first frame of
// animation 0 by name, so they work with empty tables.
void TroopsView::SetOwnerPlayerColor(::PlayerColor color) {
    PlayerElementOnBoardView::SetOwnerPlayerColor(color);
    // A piece without a colour draws the first row rather than reading before the table.
    currentPlayerId = std::clamp(static_cast<int>(color) - 1, 0, 4);
    const std::string n = std::to_string(GlobalConsts::GetSptiteSetNumberFromPlayerColor(color));
    if (!TroopsAnimation) {
        if (elementMainSprite != nullptr)
            elementMainSprite->sprite = BoardArt::OnMap("soldier_" + n + "_0_0000");
        if (elementMainSpriteMiniature != nullptr)
            elementMainSpriteMiniature->sprite = BoardArt::OnMap("soldier_m_" + n + "_0_0000");
    } else {
        // Shows the new row at once; otherwise the old colour would stay until the next frame
        // step.
        showFrame();
    }
}

bool TroopsView::UnitLockedIconIsVisible() const {
    // Reads the icon's own active flag, not its parents', and a piece without an icon reports
    // false.
    return unitLockedIcon != nullptr && unitLockedIcon->gameObject()->activeSelf();
}

void TroopsView::UnitLockedIconIsVisible(bool visible) {
    if (unitLockedIcon != nullptr) unitLockedIcon->gameObject()->SetActive(visible);
}

void TroopsView::FadeIn(bool animated, OnAnimationEndedHandler onEnded, float delay) {
    fade(1, animated, std::move(onEnded), delay);
}

void TroopsView::FadeOut(bool animated, OnAnimationEndedHandler onEnded, float delay) {
    fade(0, animated, std::move(onEnded), delay);
}

void TroopsView::fade(float alpha, bool animated, OnAnimationEndedHandler onEnded, float delay) {
    // Remembered so that FadeBackgroundWithAmountTextToAlpha can scale the label by the piece's
    // own target.
    currentMainTargetAlpha = alpha;
    const engine::Color white = engine::Color::White().WithAlpha(alpha);
    const float duration = animated ? fadeDuration : 0;
    const float wait = animated ? delay : 0;
    auto to = [&](engine::Renderer* r, engine::Color target, bool onlyWhenShown) {
        if (r == nullptr) return;
        // An animated fade passes over an inactive icon or marker, while an instant one sets its
        // colour too.
        if (animated && onlyWhenShown && !r->gameObject()->activeSelf()) return;
        BoardTween::ChangeColor(r, target, duration, wait);
    };
    to(unitLockedIcon, white, true);
    to(colorblindMarker, white, true);
    to(elementMainSpriteMiniature, white, false);
    to(elementMainSprite, white, false);
    // The label keeps its owner's tint; only its alpha fades.
    for (engine::Renderer* label : {static_cast<engine::Renderer*>(amountTextBackgroundSprite),
                                    static_cast<engine::Renderer*>(amountText)})
        if (label != nullptr) BoardTween::FadeAlpha(label, alpha, duration, wait);
    // The callback runs only from this routine: an instant fade, or one on an inactive piece,
    // never calls it.
    if (animated && isActiveAndEnabled()) StartRoutine(fadeEnd(delay + fadeDuration, std::move(onEnded)));
}

engine::Routine TroopsView::fadeEnd(float after, OnAnimationEndedHandler onEnded) {
    co_await engine::WaitSeconds(after);
    // One more frame passes after the fade's full length before the caller is told.
    co_await engine::NextFrame();
    if (onEnded) onEnded(this);
}

void TroopsView::FadeBackgroundWithAmountTextToAlpha(float alpha, float duration, float delay) {
    // The piece's target caps the label: once faded out, the product is 0 whatever alpha is asked
    // for.
    const float a = currentMainTargetAlpha * alpha;
    BoardTween::FadeAlpha(amountTextBackgroundSprite, a, duration, duration > 0 ? delay : 0);
    BoardTween::FadeAlpha(amountText, a, duration, duration > 0 ? delay : 0);
}

void TroopsView::ShowDestroyTroopAnimation(OnAnimationEndedHandler onEnded) {
    // An inactive piece starts nothing, and onEnded is not called.
    if (!isActiveAndEnabled()) return;
    StartRoutine(destroyTroop(std::move(onEnded)));
}

engine::Routine TroopsView::destroyTroop(OnAnimationEndedHandler onEnded) {
    engine::GameObject* parent = gameObject()->parent();
    engine::GameObject* sword = engine::Instantiate(swordTemplatePath, parent);
    // The routine sleeps for about two seconds, in which the sword may be destroyed elsewhere, so
    // the reference is asked again before destroying it.
    engine::Ref<engine::GameObject> swordRef(sword);
    if (sword != nullptr) {
        const engine::Vector3 p = transform().localPosition();
        sword->transform().SetLocalPosition({p.x, p.y + swordOffsetY, p.z});
    }
    // The same 0.12 s as SwordSwing's raise, so the particles start as the blow comes down.
    co_await engine::WaitSeconds(0.12);
    for (engine::ParticleSystem* system : particleSystems)
        if (system != nullptr) system->Play();
    // Only the last army fades. It starts at about 0.72 s and takes 0.4 s, so it is over before
    // the callback at about 2 s.
    if (amount == 1) FadeOut(true, {}, 0.6f);
    co_await engine::WaitSeconds(1.88);
    co_await engine::EndOfFrame();
    if (engine::GameObject* s = swordRef.get()) engine::Destroy(s);
    if (onEnded) onEnded(this);
}

int TroopsView::getRandomAnimationNumber() {
    return engine::Random::Range(1, 5);
}

int TroopsView::getRandomAnimationTriggerId() {
    return engine::Random::Range(0, 4);
}

engine::Routine TroopsView::playInclusionAnimationWithDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    const std::string trigger = "soldier_" + std::to_string(getRandomAnimationNumber());
    const auto found = inclusionAnimationsDict.find(trigger);
    const float length = found == inclusionAnimationsDict.end() ? 1.0f : found->second;
    // A draw of 0.5 gives 3.85 + 0.5 * 6.65 = 7.175 s, to which the length is added.
    const float pause = minTimeBetweenInclusionAnimation +
                        Random01() * (maxTimeBetweenInclusionAnimation - minTimeBetweenInclusionAnimation);
    StartRoutine(playInclusionAnimationWithDelay(length + pause));
}

// ---- TroopsMaterialsAdjuster -------------------------------------------------------------------------

std::shared_ptr<engine::Material> TroopsMaterialsAdjuster::troopsMaterial() {
    // One instance serves all callers, so changing its alpha affects every soldier drawn with it.
    static auto material = MakeMaterial(1);
    return material;
}

std::shared_ptr<engine::Material> TroopsMaterialsAdjuster::troopsMiniatureMaterial() {
    static auto material = MakeMaterial(0.15f);
    return material;
}

float TroopsMaterialsAdjuster::MaterialAlpha(const engine::Material& material) {
    return static_cast<float>(material.GetInt(kAlphaParam)) / 1000.0f;
}

float TroopsMaterialsAdjuster::FullAlphaForSize(float s) {
    if (s < 11) return 1;
    // Falls evenly from 1 at size 11 to 0.15 at 16; size 12 gives 0.8 * 0.85 + 0.15 = 0.83.
    if (s < 16) return (1 - (s - 11) / 5) * 0.85f + 0.15f;
    return 0.15f;
}

float TroopsMaterialsAdjuster::MiniatureAlphaForSize(float s) {
    if (s < 11) return 0.15f;
    // The ramp is measured from 10.5, so it stands at 0.235 at size 11 and reaches 1 at 15.5,
    // where the min holds it.
    if (s < 16) return std::min(1.0f, (s - 10.5f) / 5 * 0.85f + 0.15f);
    return 1;
}

void TroopsMaterialsAdjuster::Apply(float size) {
    cameraSize = size;
    SetMaterialAlpha(*troopsMaterial(), FullAlphaForSize(size));
    SetMaterialAlpha(*troopsMiniatureMaterial(), MiniatureAlphaForSize(size));
}

void TroopsMaterialsAdjuster::Update() {
    const engine::Camera* camera = engine::Camera::main();
    // cameraSize starts at -1, so the first ordinary camera size is applied; after that the
    // materials are touched only when the size changes.
    if (camera != nullptr && camera->orthographicSize != cameraSize) Apply(camera->orthographicSize);
}

// ---- TroopSkeleton -------------------------------------------------------------------------------------

void TroopSkeleton::SetOwnerPlayerColor(::PlayerColor color, bool miniature) {
    // The set number and suffix are joined once for all parts: set 3 as a miniature gives "3_m",
    // and the body becomes "body_3_m".
    const std::string n = std::to_string(GlobalConsts::GetSptiteSetNumberFromPlayerColor(color)) +
                          (miniature ? miniatureNameSuffix : "");
    auto give = [&](engine::SpriteRenderer* part, const char* prefix) {
        // Parts left null are skipped, so an incomplete skeleton can be coloured too.
        if (part != nullptr) part->sprite = BoardArt::OnMap(prefix + n);
    };
    give(body, bodyName);
    give(head, headName);
    give(armL, armName);
    give(armR, armName);
    give(forearmL, forearmName);
    give(forearmR, forearmName);
    give(handL, handName);
    give(handR, handName);
    give(shield, shieldName);
    give(thighsL, thighsName);
    give(thighsR, thighsName);
    give(calfL, calfName);
    give(calfR, calfName);
    give(footL, footName);
    give(footR, footName);
    give(weapon, weaponName);
    give(weaponHand, weaponName);
}
