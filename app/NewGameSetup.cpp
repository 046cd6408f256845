/*
 * Turns a line of options into the data of a new game, and gives its seats readable names that
 * differ from each other. Parsing collects and checks all words before any game data is filled, so
 * the caller gets either a complete game or a reason. Names are left as text keys at that point;
 * the second function translates them once the language is settled.
 */
#include "app/NewGameSetup.h"

#include <map>
#include <sstream>
#include <string>

#include "frame/GlobalPrefs.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace app {

std::optional<NewGameData> ParseMatchOption(const std::string& text, std::string* error) {
    // The caller may pass null for error, and the reason is then dropped.
    const auto fail = [error](const std::string& why) -> std::optional<NewGameData> {
        if (error) *error = why;
        return std::nullopt;
    };
    // 0 means that no map has been read, as an accepted one is 1 to 7.
    int map = 0;
    std::vector<PlayerType> types;
    std::istringstream words(text);
    std::string word;
    bool tokens = false, mountains = false, set = false;
    while (words >> word) {
        // The nested conditional yields the flag itself, not its value, so the assignment sets the
        // one the word names.
        if (word == "tokens" || word == "mountains" || word == "set") {
            (word == "tokens" ? tokens : word == "mountains" ? mountains : set) = true;
            continue;
        }
        const auto eq = word.find('=');
        if (eq == std::string::npos) return fail("expected key=value, got \"" + word + "\"");
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "map") {
            // Exactly one digit is accepted, so 07 and 10 are both refused.
            if (value.size() != 1 || value[0] < '1' || value[0] > '7') return fail("map must be 1..7");
            map = value[0] - '0';
        } else if (key == "seats") {
            std::istringstream list(value);
            std::string seat;
            // A second seats word adds to the list, while a second map word replaces the number.
            while (std::getline(list, seat, ',')) {
                if (seat == "human")
                    types.push_back(PlayerType::Human);
                else if (seat == "easy")
                    types.push_back(PlayerType::AIEasy);
                else if (seat == "medium")
                    types.push_back(PlayerType::AIMedium);
                else if (seat == "hard")
                    types.push_back(PlayerType::AIHard);
                else
                    return fail("unknown seat \"" + seat + "\" (human, easy, medium, hard)");
            }
        } else {
            return fail("unknown key \"" + key + "\" (map, seats; words tokens, mountains, set)");
        }
    }
    if (map == 0) return fail("map is missing");
    if (types.size() < 2 || types.size() > 5) return fail("two to five seats are needed");
    NewGameData data;
    data.SetupDefaultGameData();
    data.MapNumber = map;
    data.GoodTokens = tokens;
    data.MountainsExpansionRules = mountains;
    data.ThreeGamesSet = set;
    NewGameData::PlayersList seats;
    int computer = 0;
    for (PlayerType type : types) {
        // The choice depends on the seats already in the list, so each seat must be added before
        // the next colour is asked for.
        const PlayerColor color = NewGameData::getUntakenColorByAnyPlayerFromList(&seats);
        if (type == PlayerType::Human) {
            NewGameData::PlayerData human = GlobalPrefs::GetHumanPlayerPreferredData();
            // The stored preference may bring its own colour; the one picked for this list
            // replaces it, so two human seats do not share it.
            human.PlayerColor = color;
            seats.push_back(human);
        } else {
            // Only computer seats advance the number: for human, hard, easy the hard seat asks for
            // name 0 and the easy one for name 1.
            seats.emplace_back(
                GlobalConsts::GetAIPlayerName(computer++, GlobalConsts::GetGenderForPlayerColor(color)),
                color, type);
        }
    }
    data.PlayersData = std::move(seats);
    return data;
}

void LocalizeSeatNames(NewGameData& data) {
    if (!data.PlayersData) return;
    std::map<std::string, int> seen;
    for (auto& seat : *data.PlayersData) {
        // Expects names that are still keys, so it should run once per game; a second pass would
        // look up finished names. Counting uses the translated text: three seats reading Anna
        // become Anna, Anna 2 and Anna 3.
        seat.PlayerName = LocalizationTable::Current().Get(seat.PlayerName);
        // The results and the turn pop-ups tell the seats apart by name: a repeated one is numbered.
        if (const int n = ++seen[seat.PlayerName]; n > 1) seat.PlayerName += " " + std::to_string(n);
    }
}

}  // namespace app
