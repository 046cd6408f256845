/*
 * Holds the one current preferences object, which starts as in-memory defaults and is never null,
 * so Current can dereference it.
 */
#include "rules/GamePreferences.h"

#include "rules/LocalizationTable.h"

namespace {

std::shared_ptr<GamePreferences>& CurrentPreferences() {
    // Created on first use, so it does not depend on the initialisation order of other statics.
    static std::shared_ptr<GamePreferences> preferences = std::make_shared<MemoryGamePreferences>();
    return preferences;
}

}  // namespace

GamePreferences& GamePreferences::Current() {
    return *CurrentPreferences();
}

void GamePreferences::SetCurrent(std::shared_ptr<GamePreferences> preferences) {
    // Replacing the object may destroy the old one; do not keep a reference from Current across
    // this call.
    CurrentPreferences() = preferences ? std::move(preferences) : std::make_shared<MemoryGamePreferences>();
}

void MemoryGamePreferences::SetHumanPlayerPreferredData(const NewGameData::PlayerData& playerData) {
    // The store keeps the name and the colour; the type is always Human.
    humanName = playerData.PlayerName;
    humanColor = playerData.PlayerColor;
}

NewGameData::PlayerData MemoryGamePreferences::GetHumanPlayerPreferredData() const {
    // Defaults are filled in on reading.
    return NewGameData::PlayerData(humanName ? *humanName : LocalizationTable::Current().Get("HumanName"),
                                   humanColor ? *humanColor : PlayerColor::Blue, PlayerType::Human);
}
