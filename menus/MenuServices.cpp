/*
 * Answers the menus' questions about online play and provides the service objects they share. The
 * state comes from the override if one is set, otherwise from GameVersionManager when that is
 * active, and availability is worked out from the same state. MultiplayerHelper and SessionManager
 * are made by their first Instance call and then kept until the program ends.
 */
#include "menus/MenuServices.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "services/GameVersionManager.h"
#include "services/WordPressNewsChecker.h"

namespace {

std::optional<OnlineMultiplayerState>& Override() {
    static std::optional<OnlineMultiplayerState> state;
    return state;
}

}  // namespace

OnlineMultiplayerState MenuOnlineMultiplayerState() {
    if (Override()) return *Override();
    const OnlineMultiplayerState state = GameVersionManager::IsInstanceActive()
                                             ? GameVersionManager::Instance()->OnlineMultiplayerState()
                                             : OnlineMultiplayerState::Unkown;
    // The check relies on the states running from 0 to UpdateRequired; a state added after that
    // one would read as Breakdown until the bound is moved.
    const int value = static_cast<int>(state);
    return value >= 0 && value <= static_cast<int>(OnlineMultiplayerState::UpdateRequired)
               ? state
               : OnlineMultiplayerState::Breakdown;
}

bool MenuOnlinePlayAvailable() {
    return VersionData::IsOnlinePlayAvailableForState(MenuOnlineMultiplayerState());
}

void OverrideMenuOnlineMultiplayerState(std::optional<OnlineMultiplayerState> state) {
    Override() = state;
}

WordPressNewsChecker* MenuNewsChecker() {
    // Searched for on each call and not cached, so no pointer to a destroyed checker is kept.
    if (auto* found = engine::FindObjectOfType<WordPressNewsChecker>()) return found;
    engine::GameObject* o = engine::GameObject::Create("News Checker");
    return o != nullptr ? o->AddComponent<WordPressNewsChecker>() : nullptr;
}

namespace {

std::unique_ptr<MultiplayerHelper>& Facade() {
    static std::unique_ptr<MultiplayerHelper> instance;
    return instance;
}
std::unique_ptr<SessionManager>& Session() {
    static std::unique_ptr<SessionManager> instance;
    return instance;
}
}  // namespace

MultiplayerHelper& MultiplayerHelper::Instance() {
    if (!Facade()) Facade() = std::make_unique<MultiplayerHelper>();
    return *Facade();
}

// Only looks: unlike Instance, it creates nothing.
bool MultiplayerHelper::IsInstanceActive() {
    return Facade() != nullptr;
}

SessionManager& SessionManager::Instance() {
    if (!Session()) Session() = std::make_unique<SessionManager>();
    return *Session();
}

bool SessionManager::IsInstanceActive() {
    return Session() != nullptr;
}
