/*
 * Reads version data from JSON text and turns its multiplayer state into a localised title and
 * body. Reading is lenient: a field that is missing or of the wrong type keeps its default, and
 * only text that is not a JSON object gives no result. Messages take two steps, from state to key
 * and from key to text, and a state without a message stays empty through both.
 */
#include "services/VersionData.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "rules/LocalizationTable.h"

VersionData::VersionData(const VersionData* source) {
    // A null source leaves the default values.
    if (source) *this = *source;
}

std::optional<VersionData> VersionData::FromJson(const std::string& text) {
    // The false turns exceptions off: bad text comes back as a discarded value, tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    VersionData data;
    auto textField = [&](const char* key, std::string& out) {
        if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    auto intField = [&](const char* key) -> std::optional<int> {
        auto it = j.find(key);
        // Both 2.0 and "2" are refused here, as neither is stored as an integer.
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        const auto v = it->get<long long>();
        // Checked before narrowing: 3000000000 fits long long but not int, so the field keeps its
        // default instead of a wrapped number.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    };
    textField("CurrentVersion", data.CurrentVersion);
    textField("ClientVersion", data.ClientVersion);
    textField("LastCompatibleVersion", data.LastCompatibleVersion);
    textField("UpdateDescription", data.UpdateDescription);
    if (auto v = intField("ClientVersionState"))
        data.ClientVersionState = static_cast<::ClientVersionState>(*v);
    // The number is not matched against the enum's names; one without a case below gets empty
    // texts.
    if (auto v = intField("OnlineMultiplayerState"))
        data.OnlineMultiplayerState = static_cast<::OnlineMultiplayerState>(*v);
    return data;
}

std::string VersionData::GetOnlineMultiplayerMessageTitleLocalizationKeyForState(
    ::OnlineMultiplayerState state) {
    switch (state) {
        case ::OnlineMultiplayerState::UpdateInProgress:
        // Both states share a title; only the body tells them apart.
        case ::OnlineMultiplayerState::Breakdown:
            return "Maintenance Break";
        case ::OnlineMultiplayerState::UpdateRequired:
            return "Update Required";
        default:
            return "";
    }
}

std::string VersionData::GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(
    ::OnlineMultiplayerState state) {
    switch (state) {
        case ::OnlineMultiplayerState::UpdateInProgress:
            return "UpdatingTheGameDesc";
        case ::OnlineMultiplayerState::Breakdown:
            return "OnlineIssueDesc";
        case ::OnlineMultiplayerState::UpdateRequired:
            return "UpdateRequiredDesc";
        default:
            return "";
    }
}

std::string VersionData::GetOnlineMultiplayerMessageTitleForState(::OnlineMultiplayerState state) {
    const std::string key = GetOnlineMultiplayerMessageTitleLocalizationKeyForState(state);
    // An empty key means no message, so the table is not asked for it.
    return key.empty() ? "" : LocalizationTable::Current().Get(key);
}

std::string VersionData::GetOnlineMultiplayerMessageMainBodyForState(::OnlineMultiplayerState state) {
    const std::string key = GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(state);
    return key.empty() ? "" : LocalizationTable::Current().Get(key);
}
