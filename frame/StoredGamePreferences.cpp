/*
 * Passes the rules' preference calls on to the static functions of GlobalPrefs, so that the rules
 * can read and set them through their own interface. The object has no state, so all instances
 * share what GlobalPrefs keeps.
 */
#include "frame/StoredGamePreferences.h"

#include "frame/GlobalPrefs.h"

void StoredGamePreferences::SetPlayersPreferredData(const NewGameData::PlayersList& playersDataList) {
    // Passed on by address; the pointer is never null, since it is taken from a reference.
    GlobalPrefs::SetPlayersPreferredData(&playersDataList);
}
void StoredGamePreferences::SetHumanPlayerPreferredData(const NewGameData::PlayerData& playerData) {
    GlobalPrefs::SetHumanPlayerPreferredData(playerData);
}
NewGameData::PlayerData StoredGamePreferences::GetHumanPlayerPreferredData() const {
    return GlobalPrefs::GetHumanPlayerPreferredData();
}
void StoredGamePreferences::SetMapPreferred(int mapNumber) {
    GlobalPrefs::MapPreferred(mapNumber);
}
void StoredGamePreferences::SetMountainsPreferred(bool value) {
    GlobalPrefs::MountainsPreferred(value);
}
void StoredGamePreferences::SetGoodTokensPreferred(bool value) {
    GlobalPrefs::GoodTokensPreferred(value);
}
void StoredGamePreferences::SetThreeGamesSetPreferred(bool value) {
    GlobalPrefs::ThreeGamesSetPreferred(value);
}
bool StoredGamePreferences::IsAsianLanguageExeptKoreanSet() const {
    return GlobalPrefs::IsAsianLanguageExeptKoreanSet();
}
