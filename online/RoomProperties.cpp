/*
 * Builds and splits numbered property keys, reads typed values out of property tables and picks
 * the keys listed in the lobby. The typed readers go through Find and give nothing for a missing
 * key and a wrong type alike, so callers need one test for both. The questions about a room, such
 * as whether it is synchronous, rest on these readers.
 */
#include "online/RoomProperties.h"

#include <limits>

#include "rules/Enums.h"

std::string RoomProperties::Key(std::string_view prefix, int64_t number) {
    return std::string(prefix) + std::to_string(number);
}

std::optional<int32_t> RoomProperties::FamilyNumber(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = key.substr(prefix.size());
    // Ten digits are enough for the largest int32, 2147483647, and keep the sum far inside int64.
    // A lone 0 passes, so "pc0" gives 0 while "pc03" gives none.
    if (digits.size() > 10 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        // This also parts families with a common start: "ca1" with prefix "c" leaves "a1" and is
        // refused.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Ten digits can still be too large: 2147483648 is refused here.
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

// The pointer refers into the table, as do those of ReadBytes and ReadTable, so it must not be
// used after the table or the entry is gone.
const wire::Value* RoomProperties::Find(const wire::Table& table, std::string_view key) {
    auto it = table.find(wire::Key(std::string(key)));
    return it == table.end() ? nullptr : &it->second;
}

std::optional<bool> RoomProperties::ReadBool(const wire::Table& table, std::string_view key) {
    const wire::Value* v = Find(table, key);
    if (const bool* b = v ? v->Get<bool>() : nullptr) return *b;
    return std::nullopt;
}

std::optional<int32_t> RoomProperties::ReadInt(const wire::Table& table, std::string_view key) {
    const wire::Value* v = Find(table, key);
    if (const int32_t* i = v ? v->Get<int32_t>() : nullptr) return *i;
    return std::nullopt;
}

std::optional<int64_t> RoomProperties::ReadLong(const wire::Table& table, std::string_view key) {
    const wire::Value* v = Find(table, key);
    if (const int64_t* i = v ? v->Get<int64_t>() : nullptr) return *i;
    return std::nullopt;
}

std::optional<float> RoomProperties::ReadFloat(const wire::Table& table, std::string_view key) {
    const wire::Value* v = Find(table, key);
    if (const float* f = v ? v->Get<float>() : nullptr) return *f;
    return std::nullopt;
}

std::optional<std::string> RoomProperties::ReadString(const wire::Table& table, std::string_view key) {
    const wire::Value* v = Find(table, key);
    if (const std::string* s = v ? v->Get<std::string>() : nullptr) return *s;
    return std::nullopt;
}

const wire::Bytes* RoomProperties::ReadBytes(const wire::Table& table, std::string_view key) {
    const wire::Value* v = Find(table, key);
    return v ? v->Get<wire::Bytes>() : nullptr;
}

const wire::Table* RoomProperties::ReadTable(const wire::Table& table, std::string_view key) {
    const wire::Value* v = Find(table, key);
    return v ? v->Get<wire::Table>() : nullptr;
}

bool RoomProperties::IsSynchronousGame(const wire::Table& props) {
    if (auto sg = ReadBool(props, RoomOptionsSynchronousGame)) return *sg;
    if (auto stt = ReadFloat(props, RoomOptionsSyncTurnTime)) return *stt > 0.0f;
    return false;
}

bool RoomProperties::HasGameStarted(const wire::Table& props) {
    auto gp = ReadInt(props, GamePhaseKey);
    return gp && *gp != static_cast<int32_t>(GamePhase::NoPhase);
}

// Tries pc0 to pc4 in turn, so the lowest index wins if two name the same actor; an absent key
// equals no actor number.
std::optional<int> RoomProperties::ColorIndexOfActor(const wire::Table& props, int32_t actorNumber) {
    for (int k = 0; k < ColorCount; ++k)
        if (ReadInt(props, Key(PlayerColorKey, k)) == actorNumber) return k;
    return std::nullopt;
}

std::vector<std::string> RoomProperties::LobbyKeysAtCreation(bool privateRoom) {
    std::vector<std::string> keys;
    // A public room lists the eight keys below, a private one nine with this key in front.
    if (privateRoom) keys.emplace_back(RoomOptionsPasswordKey);
    for (const char* k : {RoomOptionsDisplayNameKey, RoomOptionsMapNumberKey, RoomOptionsGoodTokensKey,
                          RoomOptionsThreeGamesSetKey, RoomOptionsMountainsExpansionKey,
                          RoomOptionsSynchronousGame, RoomOptionsChangeSurrenderedToAI, AIPlayersCountKey})
        keys.emplace_back(k);
    return keys;
}

// The first five keys are listed whether or not the room has them; the other four only when the
// table holds them, whatever their type, since Find does not check it.
std::vector<std::string> RoomProperties::LobbyKeysAtJoin(const wire::Table& props) {
    std::vector<std::string> keys{RoomOptionsDisplayNameKey, RoomOptionsMapNumberKey,
                                  RoomOptionsGoodTokensKey, RoomOptionsThreeGamesSetKey,
                                  RoomOptionsMountainsExpansionKey};
    for (const char* k :
         {RoomOptionsSyncTurnTime, RoomOptionsSynchronousGame, RoomOptionsPasswordKey, AIPlayersCountKey})
        if (Find(props, k)) keys.emplace_back(k);
    return keys;
}
