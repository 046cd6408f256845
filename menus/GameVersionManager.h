#pragma once

#include <string>

#include "engine/Event.h"

// The client version and online-play state as the maker's version service reports them. Online play is not
// built yet, so this stand-in answers Breakdown: the menus show online play as closed and say why.
enum class OnlineMultiplayerState {
    Unkown = 0,
    Available = 1,
    UpdateInProgress = 2,
    Breakdown = 3,
    UpdateRequired = 4
};
enum class ClientVersionState { Unkown = 0, UpToDate = 1, UpdateAvailable = 2, UpdateRequired = 3 };

class GameVersionManager {
  public:
    static GameVersionManager& Instance();
    static bool IsInstanceActive();
    // Tests: forget the instance (the next Instance makes a fresh one).
    static void ResetForTests();

    ClientVersionState GameClientVersionState = ClientVersionState::Unkown;
    OnlineMultiplayerState onlineMultiplayerState = OnlineMultiplayerState::Breakdown;

    OnlineMultiplayerState OnlineMultiplayerStateNow() const { return onlineMultiplayerState; }
    bool IsOnlinePlayAvailable() const {
        return onlineMultiplayerState == OnlineMultiplayerState::Unkown ||
               onlineMultiplayerState == OnlineMultiplayerState::Available;
    }
    // Counts the requests; no service answers in this build.
    void CheckVersionWithServer() { ++checkRequests; }
    int checkRequests = 0;

    engine::Event<> OnVersionDataCheckedWithServer;
};

namespace VersionData {
std::string GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(OnlineMultiplayerState state);
std::string GetOnlineMultiplayerMessageTitleLocalizationKeyForState(OnlineMultiplayerState state);
// Localised texts; empty for the states that need no explanation.
std::string GetOnlineMultiplayerMessageTitleForState(OnlineMultiplayerState state);
std::string GetOnlineMultiplayerMessageMainBodyForState(OnlineMultiplayerState state);
}  // namespace VersionData
