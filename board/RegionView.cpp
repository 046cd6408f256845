/*
 * Keeps the pieces drawn in one region in step with its model and the game state. Awake finds the
 * markers among the child objects and Start hides them. A refresh pulls the counts and creates,
 * moves or removes pieces, but while a record is busy it waits in a routine and then starts again.
 * Armies and cities share markerPositionIndexes, so both pieces of a player stand at one marker,
 * and the start city must be made before places are given out. Update ends records that stay busy
 * too long, which also lets a waiting refresh go on.
 */
#include "board/RegionView.h"

#include <string>

#include "board/BoardTween.h"
#include "board/CityView.h"
#include "board/Glow.h"
#include "board/MoveArrow.h"
#include "board/ShipView.h"
#include "board/TroopsView.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "frame/TarqSpriteMask.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/PlayerInfo.h"
#include "rules/Region.h"

namespace {

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// A template may lack some of the markers, which leaves their pointers null, so null is passed
// over here instead of at each call.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

}  // namespace

// Ends the record's objects but leaves PlayerId as it was: refreshTroops reads it after this call
// to give back the player's place. Either reference may be empty already.
void RegionView::Troops::Destroy() {
    if (TroopsView* v = View.get()) engine::Destroy(v->gameObject());
    // The leading :: is needed because the member ShipView hides the class of the same name inside
    // this struct.
    if (::ShipView* s = ShipView.get()) engine::Destroy(s->gameObject());
    View = nullptr;
    ShipView = nullptr;
    animating = false;
    sailing = false;
}

// ---- Wiring and life --------------------------------------------------------------------------------

void RegionView::Awake() {
    markerPositionIndexes.fill(unmarkedPoisitionIndex);
    engine::GameObject* self = gameObject();
    // The children are searched only if no places were set beforehand. Child order matters: it
    // numbers the places, and the first one is where the start city goes.
    if (markerPositionObjects.empty()) {
        for (std::size_t i = 0; i < self->childCount(); ++i) {
            engine::GameObject* child = self->GetChild(i);
            const std::string& name = child->name();
            if (!Contains(name, "PositionMarker")) continue;
            // Token is tested before Region, so a name holding both counts as a token. A token
            // marker that names none of the three kinds is dropped rather than taken for a
            // player's place.
            if (Contains(name, "Token")) {
                if (Contains(name, "Good"))
                    goodTokenPositionMarker = child;
                else if (Contains(name, "Mountain"))
                    mountainTokenPositionMarker = child;
                else if (Contains(name, "Coin"))
                    coinTokenPositionMarker = child;
            } else if (Contains(name, "Region")) {
                additionalPointPositionMarker = child;
            } else {
                markerPositionObjects.push_back(child);
            }
        }
    }
    if (glow == nullptr)
        if (engine::GameObject* child = self->FindChild("Glow"))
            glow = child->GetComponent<engine::SpriteRenderer>();
    if (selection == nullptr)
        if (engine::GameObject* child = self->FindChild("Selection"))
            selection = child->GetComponent<engine::SpriteRenderer>();
    if (selectionMask == nullptr) {
        if (engine::GameObject* child = self->FindChild("Selection")) {
            // The mask draws through a renderer of its own (one below the selection), which takes the
            // selection's picture.
            selectionMask = child->GetComponentInChildren<TarqSpriteMask>(true);
            if (selectionMask != nullptr && selection != nullptr) {
                if (selectionMask->spriteRenderer != nullptr && selectionMask->spriteRenderer != selection)
                    selectionMask->spriteRenderer->sprite = selection->sprite;
                // The mask starts switched off; SetSelectionState turns it on together with the
                // selection.
                selectionMask->SetEnabled(false);
            }
        }
    }
}

// A hidden marker still supplies its position. The mountain marker is different:
// refreshMountainToken shows that object itself when the region has the token.
void RegionView::Start() {
    for (engine::GameObject* marker : markerPositionObjects) Show(marker, false);
    Show(mountainTokenPositionMarker, false);
    Show(additionalPointPositionMarker, false);
    Show(goodTokenPositionMarker, false);
    Show(coinTokenPositionMarker, false);
}

void RegionView::Update() {
    // Backstop: no record stays busy for good; a sailing record whose ship is gone has arrived.
    const double now = engine::Time::time();
    // The index moves on only when nothing is erased, because an erase shifts the next record into
    // the current position.
    for (std::size_t i = 0; i < upcomingTroops.size();) {
        Troops& record = upcomingTroops[i];
        const bool shipLost = record.sailing && !record.ShipView;
        // The limit is strict: a record busy since 10.0 still stands at 15.0 and ends in the first
        // frame after that.
        const bool stuck = now - record.busySince > busyBackstopSeconds;
        if (shipLost || stuck) {
            // A lost ship counts as a normal arrival, so it ends the record without an error line.
            if (stuck && !shipLost)
                engine::Log::Error("Animation in region " + gameObject()->name() + " busy over 5 s; ended");
            record.Destroy();
            upcomingTroops.erase(upcomingTroops.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (Troops& record : troops) {
        // These are the armies standing in the region, so only the busy flag is cleared and the
        // piece stays, unlike an upcoming record, which is destroyed.
        if (record.animating && now - record.busySince > busyBackstopSeconds) {
            engine::Log::Error("Animation in region " + gameObject()->name() + " busy over 5 s; ended");
            record.animating = false;
        }
    }
}

// A record in upcomingTroops counts as running whatever its flag says, since it leaves that list
// when its arrival ends. City, coin and arrow animations are not counted.
bool RegionView::isAnimationRunningInRegion() const {
    if (!upcomingTroops.empty()) return true;
    for (const Troops& record : troops)
        if (record.animating) return true;
    return false;
}

// Records are stored by value, so this must run before the record is copied into a list. The time
// matters as much as the flag: an upcoming record left at busySince 0 would be ended by Update as
// soon as game time passed five seconds.
void RegionView::markBusy(Troops& record) {
    record.animating = true;
    record.busySince = engine::Time::time();
}

::PlayerColor RegionView::colorOfPlayer(int playerId) const {
    GameState* state = GameState::GameStateInstance();
    if (state == nullptr || playerId < 0 || playerId >= state->NumberOfPlayers())
        return ::PlayerColor::NoColor;
    return state->Players()[static_cast<std::size_t>(playerId)]->PlayerColor();
}

// ---- Glow, selection, marker colours -------------------------------------------------------------------

void RegionView::SetGlow(bool visible, engine::Color color) {
    if (glow == nullptr) {
        engine::Log::Error("Brak przypisanego obiektu Glow.");
        return;
    }
    StartRoutine(Glow::FadeSpriteToColor(glow, visible, color, this, 0));
}

void RegionView::SetSelectionState(bool visible) {
    if (selection == nullptr) {
        engine::Log::Error("Brak przypisanego obiektu Selection.");
        return;
    }
    StartRoutine(
        Glow::FadeSpriteToColor(selection, visible, engine::Color::White().WithAlpha(0.6f), this, 0));
    // The mask switches at once, while the selection's colour is left to the routine started
    // above.
    if (selectionMask != nullptr) selectionMask->SetEnabled(visible);
}

// The marker exists only while the region has its mountain token, so without one the call does
// nothing.
void RegionView::SetAdditionalPointMarkerColor(engine::Color backColor, engine::Color numberColor) {
    if (AdditionalRegionPointView* marker = additionalRegionPointView.get())
        marker->SetColor(backColor, numberColor);
}

void RegionView::ResetAdditionalPointMarkerColor() {
    if (AdditionalRegionPointView* marker = additionalRegionPointView.get()) marker->ResetColor();
}

// ---- Places -----------------------------------------------------------------------------------------------

int RegionView::getMarkerIndexForPlayer(int playerId) {
    // A player keeps the place once given; otherwise the lowest free one is stored and returned.
    // With a start city and players 0 and 2 on places 1 and 2, player 3 gets 3.
    if (playerId < 0 || playerId >= playerSlots) return unmarkedPoisitionIndex;
    const int held = markerPositionIndexes[playerId];
    // A stored index beyond the current marker list is not trusted, and the player is given a new
    // place below.
    if (held != unmarkedPoisitionIndex && held < static_cast<int>(markerPositionObjects.size())) return held;
    // Place 0 belongs to the start city while its view exists, so the search begins at 1.
    const int first = startCityView ? 1 : 0;
    for (int index = first; index < static_cast<int>(markerPositionObjects.size()); ++index) {
        bool taken = false;
        for (int p : markerPositionIndexes) taken = taken || p == index;
        if (!taken) {
            markerPositionIndexes[playerId] = index;
            return index;
        }
    }
    // Nothing is stored when all places are taken, so a later call searches again.
    return unmarkedPoisitionIndex;
}

// Asking for the position also claims a place if the player has none. Without a free place the
// base is the world origin. For a marker at (2, 1) the army stands at (1.61, 1) and the city at
// (2.308, 1.069).
engine::Vector3 RegionView::getTroopsPositionForPlayer(int playerId) {
    const int index = getMarkerIndexForPlayer(playerId);
    const engine::Vector3 base =
        index == unmarkedPoisitionIndex
            ? engine::Vector3{0, 0, 0}
            : markerPositionObjects[static_cast<std::size_t>(index)]->transform().position();
    return base + troopsRealitiveToMarkerPosition;
}

engine::Vector3 RegionView::getCityPositionForPlayer(int playerId) {
    const int index = getMarkerIndexForPlayer(playerId);
    const engine::Vector3 base =
        index == unmarkedPoisitionIndex
            ? engine::Vector3{0, 0, 0}
            : markerPositionObjects[static_cast<std::size_t>(index)]->transform().position();
    return base + cityRealitiveToMarkerPosition;
}

void RegionView::freePlaceIfEmpty(int playerId) {
    if (playerId < 0 || playerId >= playerSlots) return;
    // Army and city share the place, so it is given up only when both are gone. The caller must
    // clear its own reference first, or the place stays taken.
    if (!troops[playerId].View && !citiesViews[playerId])
        markerPositionIndexes[playerId] = unmarkedPoisitionIndex;
}

// ---- Refresh
// ------------------------------------------------------------------------------------------------

void RegionView::RefreshRegionView() {
    // This check also covers the token steps below, which use regionModel without testing it
    // themselves.
    if (GameState::GameStateInstance() == nullptr || regionModel == nullptr) return;
    // Moving pieces must not be repositioned or removed under a running animation. Each call made
    // meanwhile starts a waiting routine of its own.
    if (isAnimationRunningInRegion()) {
        StartRoutine(refreshAfterAnimation());
        return;
    }
    // Cities come first because the start city has to exist before armies ask for places;
    // otherwise a player could be given place 0.
    refreshCities(true);
    refreshGoodToken();
    refreshMountainToken();
    refreshTroops();
    refreshCoins();
    refreshAdditionalPointMarker();
}

engine::Routine RegionView::refreshAfterAnimation() {
    co_await engine::WaitWhile([this] { return isAnimationRunningInRegion(); });
    // Going through the full refresh again, not straight to its steps, repeats the busy test in
    // case another animation has begun.
    RefreshRegionView();
}

// Creates missing city views, updates those that exist and destroys those whose count fell to
// zero. ShowBuildCityAnimation passes false for forceVisible, so the forced showing is left out
// there and the city's own animation follows.
void RegionView::refreshCities(bool forceVisible) {
    GameState* state = GameState::GameStateInstance();
    if (state == nullptr || regionModel == nullptr) return;
    if (regionModel->IsStartCity()) {
        if (!startCityView && !markerPositionObjects.empty()) {
            engine::GameObject* piece = engine::Instantiate(startCityTemplatePath);
            if (piece != nullptr) {
                piece->SetParent(gameObject(), true);
                startCityView = piece->GetComponent<CityView>();
            }
        }
        if (CityView* start = startCityView.get()) {
            if (!markerPositionObjects.empty())
                start->transform().SetPosition(markerPositionObjects.front()->transform().position());
            if (forceVisible) start->SetAsVsible();
        }
    } else if (CityView* start = startCityView.get()) {
        // Once the reference is cleared, place 0 can be given to a player.
        engine::Destroy(start->gameObject());
        startCityView = nullptr;
    }
    // The view arrays hold five entries, so a larger player count is cut to fit them.
    const int players = std::min(state->NumberOfPlayers(), playerSlots);
    for (int p = 0; p < players; ++p) {
        const int c = regionModel->GetNumberOfCitiesOfPlayerInRegion(p);
        if (c > 0) {
            if (!citiesViews[p]) {
                engine::GameObject* piece = engine::Instantiate(cityTemplatePath);
                citiesViews[p] = piece != nullptr ? piece->GetComponent<CityView>() : nullptr;
            }
            CityView* city = citiesViews[p].get();
            // Without a usable view the player is skipped, and the next refresh tries to create it
            // again.
            if (city == nullptr) continue;
            city->SetAmount(c, regionModel->GetCityPowerOfPlayer(p));
            city->SetOwnerPlayerColor(colorOfPlayer(p));
            city->gameObject()->SetParent(gameObject(), true);
            city->transform().SetPosition(getCityPositionForPlayer(p));
            if (forceVisible) city->SetAsVsible();
        } else if (CityView* city = citiesViews[p].get()) {
            // The reference is cleared before freePlaceIfEmpty looks at it. An army still standing
            // here keeps the place for the player.
            engine::Destroy(city->gameObject());
            citiesViews[p] = nullptr;
            freePlaceIfEmpty(p);
        }
    }
}

void RegionView::refreshGoodToken() {
    GameState* state = GameState::GameStateInstance();
    const bool shown = state != nullptr && regionModel->HasGoodToken() && state->GoodsTokenGame() &&
                       regionModel->GoodToken() != GoodType::NoGood && goodTokenPositionMarker != nullptr;
    if (shown) {
        if (!goodToken) {
            engine::GameObject* piece = engine::Instantiate(goodTokenTemplatePath);
            goodToken = piece != nullptr ? piece->GetComponent<engine::SpriteRenderer>() : nullptr;
        }
        if (engine::SpriteRenderer* token = goodToken.get()) {
            token->gameObject()->SetParent(gameObject(), true);
            token->transform().SetPosition(goodTokenPositionMarker->transform().position());
            const engine::Sprite* sprite =
                GlobalConsts::GetGraphicsSpriteOfGoodOnMap(regionModel->GoodToken());
            // The token gets its own copy of the picture, so it does not hold on to the shared
            // one. A good without a picture leaves the token blank.
            token->sprite = sprite != nullptr ? std::make_shared<engine::Sprite>(*sprite) : nullptr;
        }
    } else if (engine::SpriteRenderer* token = goodToken.get()) {
        engine::Destroy(token->gameObject());
        goodToken = nullptr;
    }
}

void RegionView::refreshMountainToken() {
    GameState* state = GameState::GameStateInstance();
    if (mountainTokenPositionMarker == nullptr) return;
    // No piece is created for this token: the marker object is the token, and it is only switched
    // on or off.
    mountainTokenPositionMarker->SetActive(state != nullptr && regionModel->MountainToken() &&
                                           state->MountainsBuildersSettlersGame());
}

// Works in passes: update the standing armies, prepare new ones, remove the empty ones, then place
// the new ones. The move animations call it directly, so it can run while records are busy.
void RegionView::refreshTroops() {
    GameState* state = GameState::GameStateInstance();
    if (state == nullptr || regionModel == nullptr) return;
    const int players = std::min(state->NumberOfPlayers(), playerSlots);
    // handled is indexed by player and removal by slot; both start out all false.
    std::array<bool, playerSlots> handled{};
    std::array<bool, playerSlots> removal{};
    const bool locked = regionModel->MountainToken();
    for (int i = 0; i < playerSlots; ++i) {
        TroopsView* view = troops[i].View.get();
        // A slot whose piece is gone leaves its player unhandled, so the next pass makes a new
        // piece if the model still has troops.
        if (view == nullptr) continue;
        const int owner = troops[i].PlayerId;
        const int n = regionModel->GetNumberOfTroopsOfPlayerInRegion(owner);
        if (owner >= 0 && owner < playerSlots) handled[owner] = true;
        if (n <= 0) {
            removal[i] = true;
            continue;
        }
        engine::Log::Info("troops amount: " + std::to_string(n) + ", player: " + std::to_string(owner) +
                          ", region: " + std::to_string(regionModel->GetFullRegionID().regionId));
        view->SetAmount(n, true);
        view->transform().SetPosition(getTroopsPositionForPlayer(owner));
        view->UnitLockedIconIsVisible(locked);
        view->FadeIn(false);
    }
    // New records wait here without a place until the removals are done. Say places 1 and 2 are
    // the only ones besides the start city's, held by players 0 and 1. If player 1 drops to zero
    // without a city while player 2 arrives, the removal frees place 2 and player 2 gets it;
    // placed earlier, player 2 would have found none.
    std::vector<Troops> created;
    for (int p = 0; p < players; ++p) {
        if (handled[p]) continue;
        const int n = regionModel->GetNumberOfTroopsOfPlayerInRegion(p);
        if (n <= 0) continue;
        engine::GameObject* piece = engine::Instantiate(troopsTemplatePath, gameObject());
        TroopsView* view = piece != nullptr ? piece->GetComponent<TroopsView>() : nullptr;
        if (view == nullptr) continue;
        Troops record;
        record.View = view;
        record.PlayerId = p;
        view->SetAmount(n, true);
        view->SetOwnerPlayerColor(colorOfPlayer(p));
        view->UnitLockedIconIsVisible(locked);
        created.push_back(record);
    }
    for (int i = playerSlots - 1; i >= 0; --i) {
        if (!removal[i]) continue;
        // This also destroys a ship the record still holds. PlayerId survives and is read on the
        // next line.
        troops[i].Destroy();
        const int owner = troops[i].PlayerId;
        if (owner >= 0 && owner < playerSlots && !citiesViews[owner])
            markerPositionIndexes[owner] = unmarkedPoisitionIndex;
    }
    for (Troops& record : created) {
        record.View->transform().SetPosition(getTroopsPositionForPlayer(record.PlayerId));
        // An army's slot number equals its player number, which the animations rely on when they
        // look up troops by player.
        troops[record.PlayerId] = record;
    }
}

void RegionView::refreshCoins() {
    if (coinTokenPositionMarker == nullptr || regionModel == nullptr) return;
    const int coins = regionModel->NumberOfCoinsInRegion();
    const engine::Vector3 first = coinTokenPositionMarker->transform().localPosition();
    for (int k = 0; k < coins; ++k) {
        // The list grows by one chest at a time, so k can equal its size but not exceed it.
        if (k == static_cast<int>(coinsChests.size())) {
            engine::GameObject* piece = engine::Instantiate(coinsChestTemplatePath, gameObject());
            // A failed creation still adds an empty entry, which keeps list index and chest number
            // the same.
            coinsChests.push_back(piece != nullptr ? piece->GetComponent<CoinsChest>() : nullptr);
        }
        if (CoinsChest* chest = coinsChests[static_cast<std::size_t>(k)].get()) {
            // Each chest is one offset further on: the third, k = 2, sits 1.82 to the right of the
            // marker and 0.14 below it.
            chest->transform().SetLocalPosition(first + nextCoinsChestOffset * static_cast<float>(k));
            chest->SetVisible(true);
        }
    }
    // Surplus chests are hidden and kept for later use: with five chests and three coins, entries
    // 3 and 4 are hidden. The max matters because a negative count would turn into a huge unsigned
    // number and hide nothing.
    for (std::size_t k = static_cast<std::size_t>(std::max(coins, 0)); k < coinsChests.size(); ++k)
        if (CoinsChest* chest = coinsChests[k].get()) chest->SetVisible(false);
}

// The marker view follows the mountain token: created when the token is there, destroyed when it
// is not.
void RegionView::refreshAdditionalPointMarker() {
    if (additionalPointPositionMarker == nullptr || regionModel == nullptr) return;
    if (regionModel->MountainToken()) {
        if (!additionalRegionPointView) {
            engine::GameObject* piece = engine::Instantiate(additionalPointTemplatePath);
            if (piece != nullptr) {
                piece->SetParent(gameObject(), true);
                piece->transform().SetPosition(additionalPointPositionMarker->transform().position());
                additionalRegionPointView = piece->GetComponent<AdditionalRegionPointView>();
            }
        } else if (regionModel->RegionOwnerId() == -1) {
            // An existing marker in a region owned by nobody, id -1, drops the colour a former
            // owner gave it.
            additionalRegionPointView->ResetColor();
        }
    } else if (AdditionalRegionPointView* marker = additionalRegionPointView.get()) {
        engine::Destroy(marker->gameObject());
        additionalRegionPointView = nullptr;
    }
    additionalPointPositionMarker->SetActive(false);
}
