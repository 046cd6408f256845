#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Another player as the online layer knows him: the backend profile merged with the room service's
// online state. The account id is the key of a user everywhere.
class MultiplayerUserInfo {
  public:
    struct Statistic {
        std::string Name;
        int Value = 0;
        int Version = 0;
        bool operator==(const Statistic&) const = default;
    };
    // The room service's friend record.
    struct PhotonFriendData {
        std::string UserId;
        bool IsOnline = false;
        std::string Room;
    };
    // The backend profile of an account.
    struct PlayfabProfile {
        std::string DisplayName;
        std::string PlayerId;
        std::optional<std::string> LastLogin;  // the backend's date and time text
        std::optional<std::vector<Statistic>> Statistics;
    };
    struct FacebookInfo {
        std::string FullName;
    };

    bool IsOnline = false;
    std::string CurrentRoomName;
    std::string Username;
    std::string DisplayName;
    std::string PlayfabID;
    std::optional<std::string> LastLogin;
    std::optional<std::vector<Statistic>> Statistics;

    MultiplayerUserInfo() = default;
    // friendEntry: one backend friend entry (its "Profile", "FacebookInfo" and "Username"); may be null.
    MultiplayerUserInfo(const PhotonFriendData* photonData, const nlohmann::json* friendEntry);
    MultiplayerUserInfo(const PhotonFriendData* photonData, const PlayfabProfile* profile,
                        const FacebookInfo* facebookInfo, const std::string& username);

    bool IsInRoom() const { return IsOnline && !CurrentRoomName.empty(); }
    MultiplayerUserInfo GetCopy() const { return *this; }

    void UpdatePhotonData(const PhotonFriendData* photonData);
    void UpdatePlayfabData(const PlayfabProfile* playfabData, const FacebookInfo* facebookInfo,
                           const std::string& username);
    void UpdatePlayfabData(const nlohmann::json* playfabFriendData);

    // The parts of a backend friend entry; fields of another type count as absent.
    static std::optional<PlayfabProfile> ProfileFromFriendEntry(const nlohmann::json& entry);
};
