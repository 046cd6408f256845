#pragma once

#include <optional>
#include <string>

enum class ClientVersionState : int {
    Unkown = 0,
    LatestVersion = 1,
    OldVersion = 2,
    UnpublishedVersion = 3,
    UpdateRequired = 4
};

enum class OnlineMultiplayerState : int {
    Unkown = 0,
    Available = 1,
    UpdateInProgress = 2,
    Breakdown = 3,
    UpdateRequired = 4
};

// The version service's answer, and what the menus learn from it. Keys missing from an answer, or of the
// wrong type, keep the defaults.
class VersionData {
  public:
    std::string CurrentVersion = "0.0.0";
    std::string ClientVersion = "0.0.0";
    std::string LastCompatibleVersion = "0.0.0";
    ::ClientVersionState ClientVersionState = ::ClientVersionState::Unkown;
    ::OnlineMultiplayerState OnlineMultiplayerState = ::OnlineMultiplayerState::Unkown;
    std::string UpdateDescription;

    VersionData() = default;
    // A copy of the source; none leaves the defaults.
    explicit VersionData(const VersionData* source);
    VersionData GetCopy() const { return VersionData(this); }

    // None when the text is not a JSON object.
    static std::optional<VersionData> FromJson(const std::string& text);

    bool IsOnlinePlayAvailable() const { return IsOnlinePlayAvailableForState(OnlineMultiplayerState); }

    static std::string GetOnlineMultiplayerMessageTitleLocalizationKeyForState(
        ::OnlineMultiplayerState state);
    static std::string GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(
        ::OnlineMultiplayerState state);
    static std::string GetOnlineMultiplayerMessageTitleForState(::OnlineMultiplayerState state);
    static std::string GetOnlineMultiplayerMessageMainBodyForState(::OnlineMultiplayerState state);
    static bool IsOnlinePlayAvailableForState(::OnlineMultiplayerState state) {
        return static_cast<unsigned>(state) < 2;
    }
};
