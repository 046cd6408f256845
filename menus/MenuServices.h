#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "services/VersionData.h"

// The menus' view of online play: the state of the version service's last answer (Unkown before any).
// A value outside the five states reads as Breakdown, so the menus show online play closed with the
// general explanation rather than an empty badge. An override (the shot tool's named states, tests)
// replaces the answer; none restores it.
OnlineMultiplayerState MenuOnlineMultiplayerState();
bool MenuOnlinePlayAvailable();
void OverrideMenuOnlineMultiplayerState(std::optional<OnlineMultiplayerState> state);

// The menu scene's blog checker, made on first use.
class WordPressNewsChecker;
WordPressNewsChecker* MenuNewsChecker();

// The online facade as the menus use it; online play is not built, so it never connects.
class MultiplayerHelper {
  public:
    static MultiplayerHelper& Instance();
    static bool IsInstanceActive();
    bool IsConnected() const { return false; }
    engine::Event<> OnUserDisconnected;
};

// The remembered login; nothing is remembered in this build, so a renewal is never possible.
class SessionManager {
  public:
    enum class RenewSessionResult { Started, NotPossible };
    static SessionManager& Instance();
    static bool IsInstanceActive();
    RenewSessionResult RenewSession(bool rejoinRoom) { return RenewSessionResult::NotPossible; }
    engine::Event<bool, const std::string&> OnRenewSessionnResult;
};
