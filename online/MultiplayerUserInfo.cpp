/*
 * Merges what two online sources tell about one player into a single record: the room service
 * gives the online state and the room, the backend gives names, account id, last login and
 * statistics. Each source has its own update and the constructors run both, so a null source
 * leaves its fields untouched. A JSON friend entry is first parsed into the typed profile and then
 * takes the same path as a profile that arrives ready-made.
 */
#include "online/MultiplayerUserInfo.h"

#include <limits>

using nlohmann::json;

namespace {

std::string TextAt(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The JSON library does not count 2.0 as an integer, so it gives nothing. 3000000000 fits the
// 64-bit read but not an int, and gives nothing too instead of being cut down.
std::optional<int> IntAt(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

MultiplayerUserInfo::MultiplayerUserInfo(const PhotonFriendData* photonData, const json* friendEntry) {
    UpdatePhotonData(photonData);
    UpdatePlayfabData(friendEntry);
}

MultiplayerUserInfo::MultiplayerUserInfo(const PhotonFriendData* photonData, const PlayfabProfile* profile,
                                         const FacebookInfo* facebookInfo, const std::string& username) {
    UpdatePhotonData(photonData);
    UpdatePlayfabData(profile, facebookInfo, username);
}

void MultiplayerUserInfo::UpdatePhotonData(const PhotonFriendData* photonData) {
    if (!photonData) return;
    IsOnline = photonData->IsOnline;
    CurrentRoomName = photonData->Room;
}

void MultiplayerUserInfo::UpdatePlayfabData(const PlayfabProfile* playfabData,
                                            const FacebookInfo* facebookInfo, const std::string& username) {
    if (!playfabData) return;
    Username = username;
    DisplayName = playfabData->DisplayName;
    PlayfabID = playfabData->PlayerId;
    LastLogin = playfabData->LastLogin;
    Statistics = playfabData->Statistics;
    if (!DisplayName.empty()) return;
    // The backend name first, then the user name, then the first word of the social-network name.
    if (facebookInfo && !facebookInfo->FullName.empty())
        DisplayName = facebookInfo->FullName.substr(0, facebookInfo->FullName.find(' '));
    // Runs last so that it wins over the social-network name: "Ann Lee" with user name "ann7"
    // gives "ann7", and with an empty user name it stays "Ann".
    if (!username.empty()) DisplayName = username;
}

std::optional<MultiplayerUserInfo::PlayfabProfile> MultiplayerUserInfo::ProfileFromFriendEntry(
    const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto it = entry.find("Profile");
    if (it == entry.end() || !it->is_object()) return std::nullopt;
    const json& p = *it;
    PlayfabProfile profile;
    profile.DisplayName = TextAt(p, "DisplayName");
    profile.PlayerId = TextAt(p, "PlayerId");
    if (auto login = p.find("LastLogin"); login != p.end() && login->is_string())
        profile.LastLogin = login->get<std::string>();
    if (auto stats = p.find("Statistics"); stats != p.end() && stats->is_array()) {
        // An array without usable items gives an empty list, while a missing array leaves nullopt.
        profile.Statistics.emplace();
        for (const json& s : *stats) {
            if (!s.is_object()) continue;
            auto value = IntAt(s, "Value");
            auto version = IntAt(s, "Version");
            // The contains test must come first, because operator[] on a const object needs an
            // existing key. A bad item is skipped and the rest still count.
            if (!s.contains("Name") || !s["Name"].is_string() || !value || !version) continue;
            profile.Statistics->push_back({s["Name"].get<std::string>(), *value, *version});
        }
    }
    return profile;
}

void MultiplayerUserInfo::UpdatePlayfabData(const json* playfabFriendData) {
    if (!playfabFriendData || !playfabFriendData->is_object()) return;
    const auto profile = ProfileFromFriendEntry(*playfabFriendData);
    FacebookInfo facebook;
    if (auto fb = playfabFriendData->find("FacebookInfo"); fb != playfabFriendData->end() && fb->is_object())
        facebook.FullName = TextAt(*fb, "FullName");
    // Without a readable profile this passes null, and the typed update then changes nothing, not
    // even the user name.
    UpdatePlayfabData(profile ? &*profile : nullptr, &facebook, TextAt(*playfabFriendData, "Username"));
}
