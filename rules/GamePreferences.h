#pragma once

#include <memory>
#include <optional>

#include "rules/NewGameData.h"

// What the rules keep in the player's preferences: the preferred seats and options of a new game, and
// whether the interface language needs the full-width punctuation. The preference store of the
// application frame takes this place later; until then the settings live in memory.
class GamePreferences {
  public:
    virtual ~GamePreferences() = default;

    virtual void SetPlayersPreferredData(const NewGameData::PlayersList& playersDataList) = 0;
    virtual void SetHumanPlayerPreferredData(const NewGameData::PlayerData& playerData) = 0;
    virtual NewGameData::PlayerData GetHumanPlayerPreferredData() const = 0;
    virtual void SetMapPreferred(int mapNumber) = 0;
    virtual void SetMountainsPreferred(bool value) = 0;
    virtual void SetGoodTokensPreferred(bool value) = 0;
    virtual void SetThreeGamesSetPreferred(bool value) = 0;
    // Japanese or Chinese (simplified or traditional).
    virtual bool IsAsianLanguageExeptKoreanSet() const = 0;

    static GamePreferences& Current();
    // None restores fresh in-memory preferences.
    static void SetCurrent(std::shared_ptr<GamePreferences> preferences);
};

// Preferences held in memory, with the store's defaults: the human seat is named by the localised
// "HumanName", plays blue; no language is chosen.
class MemoryGamePreferences : public GamePreferences {
  public:
    void SetPlayersPreferredData(const NewGameData::PlayersList& playersDataList) override {
        players = playersDataList;
    }
    void SetHumanPlayerPreferredData(const NewGameData::PlayerData& playerData) override;
    NewGameData::PlayerData GetHumanPlayerPreferredData() const override;
    void SetMapPreferred(int mapNumber) override { mapPreferred = mapNumber; }
    void SetMountainsPreferred(bool value) override { mountainsPreferred = value; }
    void SetGoodTokensPreferred(bool value) override { goodTokensPreferred = value; }
    void SetThreeGamesSetPreferred(bool value) override { threeGamesSetPreferred = value; }
    bool IsAsianLanguageExeptKoreanSet() const override { return asianLanguageExceptKorean; }

    std::optional<NewGameData::PlayersList> players;
    std::optional<std::string> humanName;
    std::optional<PlayerColor> humanColor;
    int mapPreferred = 0;
    bool mountainsPreferred = false;
    bool goodTokensPreferred = false;
    bool threeGamesSetPreferred = false;
    bool asianLanguageExceptKorean = false;
};
