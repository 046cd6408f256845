#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rules/Enums.h"

// The settings of the next game, carried from the screens that choose them to the loader that starts it:
// map, rule options, online flag and the seats. One shared instance; it also remembers the chosen settings
// as the preferred defaults.
class NewGameData {
  public:
    // One seat: name, colour and type of a player (a value, copied).
    struct PlayerData {
        std::string PlayerName;
        ::PlayerColor PlayerColor = ::PlayerColor::NoColor;
        ::PlayerType PlayerType = ::PlayerType::Human;

        PlayerData() = default;
        PlayerData(std::string playerName, ::PlayerColor color, ::PlayerType type)
            : PlayerName(std::move(playerName)), PlayerColor(color), PlayerType(type) {}
        bool operator==(const PlayerData&) const = default;
    };
    using PlayersList = std::vector<PlayerData>;
    using DictionaryValue = std::variant<int, bool, PlayersList>;
    using Dictionary = std::map<std::string, DictionaryValue>;

    int MapNumber = 0;
    bool GoodTokens = false;
    bool ThreeGamesSet = false;
    bool MountainsExpansionRules = false;
    bool MultiplayerGame = false;
    std::optional<PlayersList> PlayersData;  // seat index = player id

    // The shared instance, made on first use with map 1.
    static NewGameData& Instance();
    static void SetInstance(std::shared_ptr<NewGameData> instance);

    std::vector<int> MapNumbers() const { return {MapNumber}; }
    int GetHumanPlayersCount() const;
    void SaveCurrentDataAsPreferred() const;
    void SetupDefaultGameData();
    void ShufflePlayersData();

    static ::PlayerColor getUntakenColorByAnyPlayerFromList(const PlayersList* playersDataList);
    static Dictionary GetDictionaryFromNewGameData(const NewGameData* newGameData);
    static NewGameData GetNewGameDataFromDictionary(const Dictionary* dictionary);
};
