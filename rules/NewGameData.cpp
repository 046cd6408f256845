#include "rules/NewGameData.h"

#include <algorithm>

#include "engine/Random.h"
#include "rules/GamePreferences.h"
#include "rules/GlobalConsts.h"
#include "rules/PlayerInfo.h"

namespace {

std::shared_ptr<NewGameData>& SharedInstance() {
    static std::shared_ptr<NewGameData> instance;
    return instance;
}

}  // namespace

NewGameData& NewGameData::Instance() {
    auto& instance = SharedInstance();
    if (!instance) {
        instance = std::make_shared<NewGameData>();
        instance->MapNumber = 1;
    }
    return *instance;
}

void NewGameData::SetInstance(std::shared_ptr<NewGameData> instance) {
    SharedInstance() = std::move(instance);
}

int NewGameData::GetHumanPlayersCount() const {
    if (!PlayersData) return 0;
    return static_cast<int>(
        std::count_if(PlayersData->begin(), PlayersData->end(),
                      [](const PlayerData& seat) { return seat.PlayerType == ::PlayerType::Human; }));
}

void NewGameData::SaveCurrentDataAsPreferred() const {
    if (!PlayersData) return;
    GamePreferences& preferences = GamePreferences::Current();
    preferences.SetPlayersPreferredData(*PlayersData);
    const auto human = std::find_if(PlayersData->begin(), PlayersData->end(), [](const PlayerData& seat) {
        return seat.PlayerType == ::PlayerType::Human;
    });
    if (human != PlayersData->end()) preferences.SetHumanPlayerPreferredData(*human);
    preferences.SetMapPreferred(MapNumber);
    preferences.SetMountainsPreferred(MountainsExpansionRules);
    preferences.SetGoodTokensPreferred(GoodTokens);
    preferences.SetThreeGamesSetPreferred(ThreeGamesSet);
}

void NewGameData::SetupDefaultGameData() {
    MountainsExpansionRules = false;
    MapNumber = 1;
    GoodTokens = false;
    ThreeGamesSet = false;
    PlayersList seats;
    seats.push_back(GamePreferences::Current().GetHumanPlayerPreferredData());
    for (int i = 0; i < 2; ++i) {
        const ::PlayerColor color = getUntakenColorByAnyPlayerFromList(&seats);
        seats.emplace_back(GlobalConsts::GetAIPlayerName(i, GlobalConsts::GetGenderForPlayerColor(color)),
                           color, ::PlayerType::AIEasy);
    }
    PlayersData = std::move(seats);
}

void NewGameData::ShufflePlayersData() {
    if (!PlayersData) return;
    PlayersList remaining = std::move(*PlayersData);
    PlayersList shuffled;
    shuffled.reserve(remaining.size());
    while (!remaining.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(remaining.size()));
        shuffled.push_back(std::move(remaining[static_cast<std::size_t>(index)]));
        remaining.erase(remaining.begin() + index);
    }
    PlayersData = std::move(shuffled);
}

PlayerColor NewGameData::getUntakenColorByAnyPlayerFromList(const PlayersList* playersDataList) {
    if (playersDataList == nullptr) return ::PlayerColor::NoColor;
    for (int i = 0; i < GlobalConsts::PlayerColorsCount; ++i) {
        const ::PlayerColor color = PlayerInfo::GetPlayerColorFromIndex(i);
        const bool taken = std::any_of(playersDataList->begin(), playersDataList->end(),
                                       [color](const PlayerData& seat) { return seat.PlayerColor == color; });
        if (!taken) return color;
    }
    return ::PlayerColor::NoColor;
}

NewGameData::Dictionary NewGameData::GetDictionaryFromNewGameData(const NewGameData* newGameData) {
    Dictionary dictionary;
    if (newGameData == nullptr) return dictionary;
    dictionary["MapNumber"] = newGameData->MapNumber;
    dictionary["GoodTokens"] = newGameData->GoodTokens;
    dictionary["ThreeGamesSet"] = newGameData->ThreeGamesSet;
    dictionary["MountainsExpansionRules"] = newGameData->MountainsExpansionRules;
    dictionary["MultiplayerGame"] = newGameData->MultiplayerGame;
    if (newGameData->PlayersData) dictionary["PlayersData"] = *newGameData->PlayersData;
    return dictionary;
}

NewGameData NewGameData::GetNewGameDataFromDictionary(const Dictionary* dictionary) {
    NewGameData data;
    if (dictionary == nullptr) return data;
    // A key holding a value of another kind is passed over, as a missing one is.
    const auto take = [dictionary](const char* key, auto& field) {
        using Field = std::decay_t<decltype(field)>;
        const auto found = dictionary->find(key);
        if (found == dictionary->end()) return;
        if (const Field* value = std::get_if<Field>(&found->second)) field = *value;
    };
    take("MapNumber", data.MapNumber);
    take("GoodTokens", data.GoodTokens);
    take("ThreeGamesSet", data.ThreeGamesSet);
    take("MountainsExpansionRules", data.MountainsExpansionRules);
    take("MultiplayerGame", data.MultiplayerGame);
    if (const auto found = dictionary->find("PlayersData"); found != dictionary->end())
        if (const PlayersList* seats = std::get_if<PlayersList>(&found->second)) data.PlayersData = *seats;
    return data;
}
