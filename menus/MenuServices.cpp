#include "menus/MenuServices.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "services/WordPressNewsChecker.h"

namespace {

std::optional<OnlineMultiplayerState>& TestState() {
    static std::optional<OnlineMultiplayerState> state;
    return state;
}

}  // namespace

OnlineMultiplayerState MenuOnlineMultiplayerState() {
    return TestState().value_or(OnlineMultiplayerState::Breakdown);
}

bool MenuOnlinePlayAvailable() {
    return VersionData::IsOnlinePlayAvailableForState(MenuOnlineMultiplayerState());
}

void SetMenuOnlineMultiplayerStateForTests(std::optional<OnlineMultiplayerState> state) {
    TestState() = state;
}

WordPressNewsChecker* MenuNewsChecker() {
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
