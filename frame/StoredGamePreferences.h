#pragma once

#include "rules/GamePreferences.h"

// The rules' view of the preferences, answered by GlobalPrefs and so by the preference store.
class StoredGamePreferences : public GamePreferences {
  public:
    void SetPlayersPreferredData(const NewGameData::PlayersList& playersDataList) override;
    void SetHumanPlayerPreferredData(const NewGameData::PlayerData& playerData) override;
    NewGameData::PlayerData GetHumanPlayerPreferredData() const override;
    void SetMapPreferred(int mapNumber) override;
    void SetMountainsPreferred(bool value) override;
    void SetGoodTokensPreferred(bool value) override;
    void SetThreeGamesSetPreferred(bool value) override;
    bool IsAsianLanguageExeptKoreanSet() const override;
};
