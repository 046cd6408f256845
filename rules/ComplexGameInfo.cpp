/*
 * Turns a running game into a saved record and a record back into the current game. Taking a
 * record notes the map numbers and a snapshot of each region beside a pointer to the game.
 * Restoring runs in a fixed order: check the record, build a fresh board, match every stored
 * region to it, and only then change regions and make the game current. A refusal therefore leaves
 * the previously current game in place.
 */
#include "rules/ComplexGameInfo.h"

#include <algorithm>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Map.h"
#include "rules/Region.h"

namespace {

// The upper bound equals the five slots of the per-player arrays that Board fills.
constexpr int kMinPlayers = 2;
constexpr int kMaxPlayers = 5;

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

// The pointer is built by aliasing an empty shared_ptr: it tests true but owns nothing and deletes
// nothing, so such a record must not outlive the game passed in.
ComplexGameInfo::ComplexGameInfo(GameState* state) {
    if (state == nullptr) return;
    // Not owned: the record is written while the running game lives.
    gameState = std::shared_ptr<GameState>(std::shared_ptr<GameState>(), state);
    const std::shared_ptr<::Board>& board = state->Board();
    // Leaves both optionals unset, not empty, which CheckFitsRules reports as missing map numbers.
    if (!board) return;
    std::vector<int> numbers;
    // Numbers are stored in board order because CreateBoard rebuilds in that order, and the mapId
    // of each stored region is a position in it.
    for (const Map* map : board->Maps()) numbers.push_back(map->MapPrefabNumber());
    mapsNumbers = std::move(numbers);
    RegionsData data;
    for (const Region* region : board->GetRegions()) {
        data.emplace_back(region->GetFullRegionID(), region->GetDictionaryOfRegion());
    }
    regionsData = std::move(data);
}

std::optional<NewGameData> ComplexGameInfo::StartDataCopy() const {
    if (!gameState) return std::nullopt;
    NewGameData data;
    data.GoodTokens = gameState->GoodsTokenGame();
    // Only the first map's number is carried over; 0 stands for none, being outside the range
    // CreateBoard accepts.
    data.MapNumber = mapsNumbers && !mapsNumbers->empty() ? mapsNumbers->front() : 0;
    data.MountainsExpansionRules = gameState->MountainsBuildersSettlersGame();
    data.MultiplayerGame = gameState->MultiplayerGame();
    data.ThreeGamesSet = gameState->GamesAmountInSet() == 3;
    std::vector<const PlayerInfo*> players;
    for (const auto& player : gameState->players) {
        if (player) players.push_back(player.get());
    }
    // Seats are listed by player id whatever order the game holds them in: ids 2, 0, 1 come out as
    // 0, 1, 2. Equal ids would keep their order.
    std::stable_sort(players.begin(), players.end(),
                     [](const PlayerInfo* a, const PlayerInfo* b) { return a->ID() < b->ID(); });
    NewGameData::PlayersList seats;
    for (const PlayerInfo* player : players)
        seats.emplace_back(player->Name(), player->PlayerColor(), player->PlayerType());
    data.PlayersData = std::move(seats);
    return data;
}

bool ComplexGameInfo::IsGameUnfinished() const {
    return gameState && !gameState->IsSetOfGamesEnded();
}

bool ComplexGameInfo::IsGameMultiplayer() const {
    return gameState && gameState->MultiplayerGame();
}

// Gives the first reason found. The order of the tests matters, since earlier ones guard later
// ones: pointers are tested before they are followed, and the player count is bounded before it
// serves as a limit for ids and lengths.
std::string ComplexGameInfo::CheckFitsRules() const {
    if (!gameState) return "it holds no game state";
    if (!mapsNumbers || mapsNumbers->empty()) return "it holds no map numbers";
    for (const int number : *mapsNumbers) {
        if (!InRange(number, ::Board::FirstMapNumber, ::Board::LastMapNumber)) {
            return "map number " + std::to_string(number) + " is unknown";
        }
    }
    if (!regionsData) return "it holds no region data";
    const GameState& s = *gameState;
    const int n = s.NumberOfPlayers();
    if (!InRange(n, kMinPlayers, kMaxPlayers)) return std::to_string(n) + " players";
    // Each player's id must equal his position, so that an id can index the player list and the
    // per-player arrays alike.
    for (int i = 0; i < n; ++i) {
        if (!s.players[static_cast<size_t>(i)]) return "a player is missing";
        if (s.players[static_cast<size_t>(i)]->ID() != i)
            return "player " + std::to_string(i) + " has another id";
    }
    const std::pair<const char*, const std::vector<int>*> perPlayer[] = {
        {"pointsForRegions", &s.pointsForRegions},
        {"pointsForContinents", &s.pointsForContinents},
        {"pointsAtBeginingOfLastTurn", &s.pointsAtBeginningOfLastTurn},
        {"playersOrder", &s.playersOrder},
        {"bids", &s.bids},
    };
    // These lengths must be settled before the playersOrder loop below, which reads entries up to
    // n - 1 without a bounds test.
    for (const auto& [name, array] : perPlayer) {
        if (static_cast<int>(array->size()) != n)
            return std::string(name) + " has another length than the players";
    }
    // A sorted copy must read 0 to n - 1, which rules out gaps and duplicates at once: 2, 0, 1
    // passes, while 0, 0, 2 fails at position 1. The record's own order is untouched.
    std::vector<int> order = s.playersOrder;
    std::sort(order.begin(), order.end());
    for (int i = 0; i < n; ++i) {
        if (order[static_cast<size_t>(i)] != i) return "playersOrder is not an order of the players";
    }
    if (!InRange(s.currentOrderNumber, 0, n - 1)) return "currentOrderNumber is out of range";
    const std::pair<const char*, int> playerIds[] = {
        {"bidWinnerID", s.bidWinnerID},
        {"playerSelectedToStartGame", s.playerSelectedToStartGame},
        {"targetSettlersPlayerId", s.targetSettlersPlayerId},
    };
    // Here -1 is accepted beside the real ids, so three players allow -1 to 2.
    for (const auto& [name, id] : playerIds) {
        if (!InRange(id, -1, n - 1)) return std::string(name) + " is out of range";
    }
    if (!s.deck) return "it holds no deck";
    if (static_cast<int>(s.exposedCards.size()) > GameState::ExposedCardsMaxNumber)
        return "too many exposed cards";
    if (!InRange(s.selectedActionCardId, -1, GameState::ExposedCardsMaxNumber - 1)) {
        return "selecetedActionCardId is out of range";
    }
    // Unlike the ids above, a done move has to name a real player, so -1 is refused; the journal
    // entries below may carry it.
    for (const auto& move : s.doneMoves) {
        if (!move) return "a done move is missing";
        if (!InRange(move->PlayerID, 0, n - 1)) return "a done move names no player";
    }
    for (const auto& log : s.gameStateLog) {
        if (!InRange(log->PlayerID, -1, n - 1)) return "a journal entry names no player";
    }
    // The upper end is inclusive: a set of three games accepts game numbers 0 to 3.
    if (s.GamesAmountInSet() < 1 || !InRange(s.GameNumber(), 0, s.GamesAmountInSet())) {
        return "the game number is out of range";
    }
    // Empty braces make an empty string, which the caller reads as acceptance.
    return {};
}

std::shared_ptr<GameState> ComplexGameInfo::SetupGameFromGameInfo(const ComplexGameInfo* complexGameInfo) {
    const std::string prefix = "SetupGameFromGameInfo: the saved game is refused: ";
    if (complexGameInfo == nullptr) {
        engine::Log::Error(prefix + "there is none");
        return nullptr;
    }
    // Passing this check also guarantees that the map numbers, region data and game state are
    // present; the code below dereferences them without testing again.
    if (const std::string why = complexGameInfo->CheckFitsRules(); !why.empty()) {
        engine::Log::Error(prefix + why);
        return nullptr;
    }
    std::shared_ptr<::Board> board = ::Board::CreateBoard(*complexGameInfo->mapsNumbers);
    if (!board) {
        engine::Log::Error(prefix + "its board cannot be built");
        return nullptr;
    }
    // The record holds the regions of the board of its own map numbers: any other key means it is not
    // that board's game. Checked before a region changes.
    std::vector<std::pair<Region*, const RegionSnapshot*>> targets;
    for (const auto& [id, snapshot] : *complexGameInfo->regionsData) {
        // An address the board does not have comes back as null, so a foreign record is caught
        // while the new board is still untouched.
        Region* region = board->GetRegion(id);
        if (region == nullptr) {
            engine::Log::Error(prefix + "region (" + std::to_string(id.mapId) + ", " +
                               std::to_string(id.continentId) + ", " + std::to_string(id.regionId) +
                               ") is not on its board");
            return nullptr;
        }
        // The snapshot pointers aim into the record itself, so its region data must stay unchanged
        // until the restore loop is done. A missing snapshot is passed on as null.
        targets.emplace_back(region, snapshot ? &*snapshot : nullptr);
    }
    // A separate pass, so that these warnings appear only once every address has matched; a record
    // refused above logs just its error.
    for (const auto& [id, snapshot] : *complexGameInfo->regionsData) {
        if (!snapshot) {
            engine::Log::Warning("SetupGameFromGameInfo: region (" + std::to_string(id.mapId) + ", " +
                                 std::to_string(id.continentId) + ", " + std::to_string(id.regionId) +
                                 ") holds no region snapshot; it stays as its board makes it");
        }
    }
    // The game follows the owner changes only once current: the restore itself reaches no scoring.
    for (const auto& [region, snapshot] : targets) region->SetupRegionFromDictionary(snapshot);
    // The game is shared with the record, not cloned, so later play also changes the state this
    // record refers to.
    std::shared_ptr<GameState> state = complexGameInfo->gameState;
    state->SetThisInstanceAsCurrent(board);
    return state;
}
