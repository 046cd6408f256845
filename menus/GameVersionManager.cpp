/*
 * Holds the single record of version and online state, made on first use, and turns an online
 * state into the texts that explain it. The text functions work in two steps: the state picks a
 * localisation key, then the key is looked up in the current table.
 */
#include "menus/GameVersionManager.h"

#include <memory>

#include "rules/LocalizationTable.h"

namespace {
// Handing out the pointer by reference lets Instance fill it and ResetForTests empty it. A
// reference got from Instance before a reset must not be used after it.
std::unique_ptr<GameVersionManager>& Held() {
    static std::unique_ptr<GameVersionManager> instance;
    return instance;
}
}  // namespace

GameVersionManager& GameVersionManager::Instance() {
    if (!Held()) Held() = std::make_unique<GameVersionManager>();
    return *Held();
}

bool GameVersionManager::IsInstanceActive() {
    return Held() != nullptr;
}

void GameVersionManager::ResetForTests() {
    Held().reset();
}

namespace VersionData {

std::string GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(OnlineMultiplayerState state) {
    switch (state) {
        case OnlineMultiplayerState::UpdateInProgress:
            return "UpdatingTheGameDesc";
        case OnlineMultiplayerState::Breakdown:
            return "OnlineIssueDesc";
        case OnlineMultiplayerState::UpdateRequired:
            return "UpdateRequiredDesc";
        default:
            return "";
    }
}

std::string GetOnlineMultiplayerMessageTitleLocalizationKeyForState(OnlineMultiplayerState state) {
    switch (state) {
        // These two states share a title and are told apart by the body text.
        case OnlineMultiplayerState::UpdateInProgress:
        case OnlineMultiplayerState::Breakdown:
            return "Maintenance Break";
        case OnlineMultiplayerState::UpdateRequired:
            return "Update Required";
        default:
            return "";
    }
}

std::string GetOnlineMultiplayerMessageTitleForState(OnlineMultiplayerState state) {
    // An empty key marks a state with nothing to explain, such as Available, and skips the lookup.
    const std::string key = GetOnlineMultiplayerMessageTitleLocalizationKeyForState(state);
    return key.empty() ? "" : LocalizationTable::Current().Get(key);
}

std::string GetOnlineMultiplayerMessageMainBodyForState(OnlineMultiplayerState state) {
    const std::string key = GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(state);
    return key.empty() ? "" : LocalizationTable::Current().Get(key);
}

}  // namespace VersionData
