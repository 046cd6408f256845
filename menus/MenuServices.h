#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "services/VersionData.h"

// The menus' view of online play. Online play is not built yet: whatever the version service answers, the
// menus show it closed for maintenance (Breakdown), so the online button looks disabled and its badge says
// why. Tests set other states.
OnlineMultiplayerState MenuOnlineMultiplayerState();
bool MenuOnlinePlayAvailable();
void SetMenuOnlineMultiplayerStateForTests(std::optional<OnlineMultiplayerState> state);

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
