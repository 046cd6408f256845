/*
 * Decides which achievements the considered player has earned, at the end of a human turn and at
 * the end of a game. The turn check gathers the moves of the last completed turn into a TurnFacts,
 * raises the saved counters and then tests the thresholds. The game check looks up the results,
 * updates the win counters and runs the winner tests before those open to any result. Both unlock
 * through unlockAchievement, which keeps the local record, the event and the store hooks in step.
 * The hooks and the online player are shared by the whole process.
 */
#include "services/AchievementsManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "frame/GlobalPrefs.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/GoodInfo.h"
#include "rules/LocalizationTable.h"
#include "rules/Map.h"
#include "rules/PlayerGameResult.h"
#include "rules/PlayerInfo.h"
#include "rules/Region.h"
#include "services/AnalyticsHelper.h"

namespace {

constexpr int SourceMapOfContinentAchievements = 3;
// 480000 ms is 8 minutes; a win at exactly that time still counts.
constexpr std::int64_t FastWinMilliseconds = 480000;

// The hooks start as a default object, so storeHooks() can dereference them before SetStoreHooks
// is called. The online player may stay null, and readers must test it.
struct Slots {
    std::shared_ptr<const AchievementsOnlinePlayer> onlinePlayer;
    std::shared_ptr<AchievementsStoreHooks> hooks = std::make_shared<AchievementsStoreHooks>();
};

Slots& SharedSlots() {
    static Slots slots;
    return slots;
}

// Player IDs double as indexes into Players(). In a game of four, 3 passes while 4 and -1 fail.
bool ValidPlayer(const GameState& game, int playerId) {
    return playerId >= 0 && playerId < game.NumberOfPlayers();
}

int AmountOf(const GoodsCollection& goods, GoodType type) {
    return GoodInfo::GetAmountOfGoodInCollection(goods, type);
}

// Good types whose amount reaches the good's maximum once the universal goods are assigned at their best.
int CompletedGoodTypes(const GoodsCollection& goods, GoodType only = GoodType::NoGood) {
    // The assignment is made once for the whole collection and the filter comes after it, so a
    // call for a single good returns 0 or 1 as judged within that same assignment.
    const GoodsCollection assigned = GoodInfo::GetGoodsCollectionAfterOptimalTransfromOfUniversalGoods(goods);
    int completed = 0;
    for (int type = static_cast<int>(GoodType::Ruby); type <= static_cast<int>(GoodType::Carrot); ++type) {
        const auto good = static_cast<GoodType>(type);
        if (only != GoodType::NoGood && good != only) continue;
        if (AmountOf(assigned, good) >= GoodInfo::GetMaxAmountOfGoodInSetForGoodType(good)) ++completed;
    }
    return completed;
}

// Both pointers are borrowed: runnerUp points at an object owned by the results given to
// getWinnerForResults, so keep those alive while this is in use.
struct GameWinner {
    const PlayerInfo* winner = nullptr;
    const PlayerGameResult* runnerUp = nullptr;
};

// The sole first place (none when it is shared) and the last result in second place.
GameWinner getWinnerForResults(const std::vector<PlayerInfo*>& winOrder,
                               const std::vector<std::shared_ptr<PlayerGameResult>>& results) {
    // Places 1, 2, 2 give a winner and the later second-place result; places 1, 1, 3 give neither.
    // The winner is the front of winOrder, so that order must begin with the player in place 1.
    GameWinner found;
    int firstPlaces = 0;
    for (const auto& result : results) {
        if (!result) continue;
        if (result->Place == 1) ++firstPlaces;
        if (result->Place == 2) found.runnerUp = result.get();
    }
    if (firstPlaces == 1 && !winOrder.empty()) found.winner = winOrder.front();
    return found;
}

bool IsWinnerOfGame(const GameState& game, int gameIndex, int playerId) {
    std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
    const auto order = game.GetPlayersInWinOrder(gameIndex, results);
    if (!order || !results) return false;
    const PlayerInfo* winner = getWinnerForResults(*order, *results).winner;
    return winner != nullptr && winner->ID() == playerId;
}

// With nobody else in the game this returns true, so the caller pairs the answer with a test of
// the number of players.
bool AllOthersAre(const GameState& game, int playerId, PlayerType type) {
    for (const auto& other : game.Players()) {
        if (other->ID() != playerId && other->PlayerType() != type) return false;
    }
    return true;
}

bool ControlsContinentOfSourceMap(const Board& board, int continentIndex, int playerId) {
    for (const Map* map : board.Maps()) {
        if (map == nullptr || map->MapPrefabNumber() != SourceMapOfContinentAchievements) continue;
        // The first such map decides; a map without that continent leaves the row unmet.
        const Continent* continent = map->GetContinent(continentIndex);
        return continent != nullptr && continent->GetWinningPlayerOnContinent() == playerId;
    }
    return false;
}

}  // namespace

// What the moves of one turn tell.
struct AchievementsManager::TurnFacts {
    // The index is the position in DoneMoves, kept so that checkSettlersPlacements can tell
    // whether a city was built before or after the armies arrived.
    struct Placement {
        Region* region = nullptr;
        int moveIndex = 0;
    };
    int newArmies = 0;
    int newCities = 0;
    bool overWater = false;
    // Overwritten by each BuildCity move: a city on the player's own mountain followed by one
    // elsewhere leaves this false.
    bool lastCityOnOwnMountain = false;
    bool settlersUsed = false;
    int settlersTarget = -1;
    // Kept apart from the claim, since no decision, a refusal and a claim have three different
    // outcomes.
    bool buildersDecided = false;
    bool buildersClaimed = false;
    // Placements into a region where the Settlers target has a city, with the move's index.
    std::vector<Placement> settlersPlacements;
    const std::vector<std::shared_ptr<MoveInfo>>* moves = nullptr;
};

void AchievementsManager::SetOnlinePlayer(std::shared_ptr<const AchievementsOnlinePlayer> onlinePlayer) {
    SharedSlots().onlinePlayer = std::move(onlinePlayer);
}

void AchievementsManager::SetStoreHooks(std::shared_ptr<AchievementsStoreHooks> hooks) {
    SharedSlots().hooks = hooks ? std::move(hooks) : std::make_shared<AchievementsStoreHooks>();
}

// The reference may dangle after the next SetStoreHooks, so fetch it for each use and do not keep
// it.
AchievementsStoreHooks& AchievementsManager::storeHooks() {
    return *SharedSlots().hooks;
}

// Pads to three digits: 5 becomes A_005 and 72 becomes A_072. The sign is printed separately so
// that it does not take the place of a digit, as in A_-005 for -5.
std::string AchievementsManager::GetAchievementIDForNumber(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%s%03d", number < 0 ? "-" : "", std::abs(number));
    return std::string("A_") + digits;
}

std::vector<std::string> AchievementsManager::GetAllAchievementsIDs() {
    std::vector<std::string> ids;
    ids.reserve(AchievementsCount);
    for (int number = 1; number <= AchievementsCount; ++number)
        ids.push_back(GetAchievementIDForNumber(number));
    return ids;
}

bool AchievementsManager::IsAchievementUnlocked(const std::string& achievementId) {
    return GlobalPrefs::IsAchievementUnlocked(achievementId);
}

int AchievementsManager::GetNumberOfUnlockedAchievements() {
    int unlocked = 0;
    for (const std::string& id : GetAllAchievementsIDs()) unlocked += GlobalPrefs::IsAchievementUnlocked(id);
    return unlocked;
}

// Builds the text keys from the ID, for example A_005_Title and A_005_Desc. The unlock time is
// read just for an unlocked achievement; a locked one gets LockedAchivementDate.
ComplexAchievementData AchievementsManager::GetAchievementDataForAchievementID(
    const std::string& achievementId) {
    ComplexAchievementData data;
    data.ID = achievementId;
    data.Title = LocalizationTable::Current().Get(achievementId + "_Title");
    data.Description = LocalizationTable::Current().Get(achievementId + "_Desc");
    data.Unlocked = GlobalPrefs::IsAchievementUnlocked(achievementId);
    data.IconSprite = GlobalConsts::GetAchievementSprite(achievementId, false);
    data.IconLockedSprite = GlobalConsts::GetAchievementSprite(achievementId, true);
    data.UnlockDate =
        data.Unlocked ? GlobalPrefs::GetAchievementUnlockTime(achievementId) : LockedAchivementDate;
    return data;
}

// Returns the player whose progress is recorded, or -1 for none. With one human in the game it is
// the human who has not surrendered; failing that, a multiplayer game uses the local player's ID
// if it is in range. Two humans in a game that is not multiplayer give -1, and both checks then
// stop without touching a counter.
int AchievementsManager::GetConsideredPlayerId(const GameState& game) {
    if (game.GetNumberOfHumanPlayersInGame() == 1) {
        for (const auto& player : game.Players()) {
            if (player->PlayerType() == PlayerType::Human && !player->Surrendered) return player->ID();
        }
    }
    const auto& online = SharedSlots().onlinePlayer;
    if (game.MultiplayerGame() && online) {
        const int local = online->GetLocalPlayerInGameId();
        if (ValidPlayer(game, local)) return local;
    }
    return -1;
}

// The saved record doubles as the guard against raising the event and logging twice. It is written
// before the event data is built, because GetAchievementDataForAchievementID reads the unlocked
// flag and time back from it.
void AchievementsManager::unlockAchievement(const std::string& achievementId) {
    if (!GlobalPrefs::IsAchievementUnlocked(achievementId)) {
        GlobalPrefs::UnlockAchievement(achievementId);
        if (OnAnchievementUnlocked.HasSubscribers()) {
            OnAnchievementUnlocked.Raise(this, GetAchievementDataForAchievementID(achievementId));
        }
        AnalyticsHelper::LogUnlockAchievementEvent(achievementId);
    }
    // Outside the guard: the store is told again whenever the condition is met, even for an
    // achievement already unlocked here. Hooks must therefore accept repeated calls for the same
    // ID.
    storeHooks().UnlockAchievement(achievementId);
}

void AchievementsManager::unlockAchievement(int number) {
    unlockAchievement(GetAchievementIDForNumber(number));
}

// ---- End of a human turn ----------------------------------------------------------------------------------

void AchievementsManager::CheckOnHumanEndTurn() {
    const GameState* game = GameState::GameStateInstance();
    if (game == nullptr) return;
    const int playerId = GetConsideredPlayerId(*game);
    if (playerId < 0) return;
    const auto& turn = game->LastCompletedTurn();
    if (!turn) {
        storeHooks().UploadCurrentStatistics();
        return;
    }

    TurnFacts facts;
    facts.moves = &turn->DoneMoves;
    const auto& moves = turn->DoneMoves;
    for (std::size_t index = 0; index < moves.size(); ++index) {
        const MoveInfo* move = moves[index].get();
        if (move == nullptr || !move->ActionInfo) continue;
        const ActionData* data = move->ActionData.get();
        Region* target = data ? data->TargetRegion() : nullptr;
        switch (move->ActionInfo->ActionType) {
            case ActionType::PlaceNewArmies:
                facts.newArmies += move->ActionInfo->Amount;
                // Moves are read in order, so armies placed before the Settlers move do not count:
                // the target is still -1 then. For the moves army, Settlers, army, just the third
                // can be stored.
                if (target != nullptr && ValidPlayer(*game, facts.settlersTarget) &&
                    target->GetNumberOfCitiesOfPlayerInRegion(facts.settlersTarget) >= 1) {
                    facts.settlersPlacements.push_back({target, static_cast<int>(index)});
                }
                break;
            case ActionType::MoveArmiesOverWater: {
                const Region* source = data ? data->SourceRegion() : nullptr;
                if (source != nullptr && target != nullptr && source->IsRegionWaterNeighbourOfRegion(target))
                    facts.overWater = true;
                break;
            }
            case ActionType::BuildCity:
                facts.newCities += move->ActionInfo->Amount;
                facts.lastCityOnOwnMountain =
                    target != nullptr && target->MountainCityPlayerIndex() == playerId;
                break;
            case ActionType::AddSettlersToActions:
                facts.settlersTarget = data ? data->TargetId : -1;
                facts.settlersUsed = true;
                break;
            case ActionType::DecideIfClaimBuilders:
                facts.buildersDecided = true;
                facts.buildersClaimed = data != nullptr && data->Decision;
                break;
            default:
                break;
        }
    }

    // Raised before the checks, which read the totals back: 47 recruited troops plus 4 new ones
    // give 51 and pass the 50 mark this turn.
    GlobalPrefs::IncreaseRecruitedTroopsCounter(facts.newArmies);
    GlobalPrefs::IncreaseBuiltCitiesCounterBy(facts.newCities);
    checkTurnAchievements(*game, *game->Players()[static_cast<std::size_t>(playerId)], facts);
    storeHooks().UploadCurrentStatistics();
}

void AchievementsManager::checkTurnAchievements(const GameState& game, const PlayerInfo& player,
                                                const TurnFacts& facts) {
    const int playerId = player.ID();

    const int recruited = GlobalPrefs::AmountOfRecruitedTroops();
    if (recruited >= 50) {
        unlockAchievement(5);
        if (recruited >= 200) {
            unlockAchievement(6);
            if (recruited >= 1000) unlockAchievement(7);
        }
    }
    const int built = GlobalPrefs::AmountOfBuiltCities();
    if (built >= 10) {
        unlockAchievement(14);
        if (built >= 50) {
            unlockAchievement(15);
            if (built >= 120) unlockAchievement(16);
        }
    }

    if (facts.overWater) unlockAchievement(8);

    // The lead is measured against the strongest single opponent, not the sum: with others at 5
    // and 8 the player needs 14.
    int mostOtherArmies = 0;
    for (const auto& other : game.Players()) {
        if (other->ID() != playerId)
            mostOtherArmies = std::max(mostOtherArmies, other->TroopsOnBoardNumber());
    }
    if (player.TroopsOnBoardNumber() >= mostOtherArmies + 6) unlockAchievement(10);

    for (int type = static_cast<int>(GoodType::Ruby); type <= static_cast<int>(GoodType::Carrot); ++type) {
        const auto good = static_cast<GoodType>(type);
        const int fromCards = player.GetAmountOfGood(good, false) - player.GetAmountOfGood(good, true);
        // Strictly above the maximum: if a set holds at most 4, four are not enough and five are.
        // One such good settles it, hence the break.
        if (fromCards > GoodInfo::GetMaxAmountOfGoodInSetForGoodType(good)) {
            unlockAchievement(35);
            break;
        }
    }

    const int points = game.GetPlayersVictoryPoints(playerId);
    const int pointsAtTurnStart = game.GetPlayersVictoryPointsAtBeginningOfHisLastTurn(playerId);
    // From 10 points at the start of the turn, 16 unlocks 57 and 18 unlocks 58 as well.
    if (points >= pointsAtTurnStart + 6) unlockAchievement(57);
    if (points >= pointsAtTurnStart + 8) unlockAchievement(58);

    if (!game.MountainsBuildersSettlersGame()) return;

    if (facts.lastCityOnOwnMountain) unlockAchievement(65);

    int firstCitiesOnMountains = 0;
    if (game.Board()) {
        for (const Region* region : game.Board()->GetRegions()) {
            // Counts regions, not cities: a mountain region adds one however many cities stand
            // there.
            if (region->MountainToken() && region->MountainCityPlayerIndex() == playerId)
                ++firstCitiesOnMountains;
        }
    }
    if (player.CitiesOnBoardNumber() >= 3 && firstCitiesOnMountains >= 3) unlockAchievement(66);

    checkSettlersPlacements(playerId, facts);

    // A claim unlocks 69, and 70 as well if Settlers was played in the same turn; a refusal
    // unlocks 71. A turn without the decision unlocks none of them.
    if (facts.buildersDecided && facts.buildersClaimed) {
        unlockAchievement(69);
        if (facts.settlersUsed) unlockAchievement(70);
    } else if (facts.buildersDecided) {
        unlockAchievement(71);
    }
}

// A_068: armies placed through the Settlers card in a region where the player had no city of his own at
// that moment (none at all, or only one built later in the turn).
void AchievementsManager::checkSettlersPlacements(int playerId, const TurnFacts& facts) {
    if (!facts.settlersUsed || facts.settlersPlacements.empty()) return;
    const auto& moves = *facts.moves;
    for (const TurnFacts::Placement& placement : facts.settlersPlacements) {
        Region* region = placement.region;
        // The region is read as it stands after the turn. If the player cannot recruit there even
        // now, no look back through the moves is needed.
        if (!region->CanPlayerRecruitInRegion(playerId, -1)) {
            unlockAchievement(68);
            return;
        }
        if (region->IsStartCity()) continue;
        // Works backwards from the present count to find the move that brought the first city.
        // With 1 city now and a build of 1 at index 5, the count drops to 0 there: armies placed
        // at index 2 came before it and unlock 68, armies placed at 7 do not. If the count stays
        // above 0 to the end, the player had a city there before the turn and the placement does
        // not qualify.
        int cities = region->GetNumberOfCitiesOfPlayerInRegion(playerId);
        for (int index = static_cast<int>(moves.size()) - 1; index >= 0; --index) {
            const MoveInfo* move = moves[static_cast<std::size_t>(index)].get();
            if (move == nullptr || !move->ActionInfo || move->ActionInfo->ActionType != ActionType::BuildCity)
                continue;
            if (!move->ActionData || move->ActionData->TargetRegion() != region) continue;
            cities -= move->ActionInfo->Amount;
            if (cities <= 0) {
                if (placement.moveIndex < index) {
                    unlockAchievement(68);
                    return;
                }
                break;
            }
        }
    }
}

// ---- End of a game
// ------------------------------------------------------------------------------------------

void AchievementsManager::CheckOnEndGame() {
    const GameState* game = GameState::GameStateInstance();
    if (game == nullptr) return;
    const int playerId = GetConsideredPlayerId(*game);
    if (playerId < 0 || !game->IsCurrentGameEnded()) return;

    std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
    // Game indexes start at 0 while GameNumber() starts at 1, hence the minus one.
    const auto order = game->GetPlayersInWinOrder(game->GameNumber() - 1, results);
    const auto index = static_cast<std::size_t>(playerId);
    // Results are looked up by player ID, not by place. Without a result for this player no
    // counter changes, not even the winning streak.
    if (!order || !results || index >= results->size() || !(*results)[index]) {
        storeHooks().UploadCurrentStatistics();
        return;
    }
    const PlayerGameResult& result = *(*results)[index];
    const PlayerInfo& player = *game->Players()[index];
    const GameWinner winner = getWinnerForResults(*order, *results);

    GlobalPrefs::IncreaseFinishedGamesCounter();
    AnalyticsHelper::LogEndGameEvent(game);

    if (winner.winner != nullptr && winner.winner->ID() == playerId) {
        // Both win counters must rise before checkWinnerAchievements reads them, otherwise the
        // first win would not unlock 1.
        GlobalPrefs::IncreaseWonGamesCounter(1);
        GlobalPrefs::IncreaseWonGamesInRowCounter(1);
        checkWinnerAchievements(*game, player, result, winner.runnerUp);
    } else {
        // A shared first place has no winner, so it ends the streak as a loss does.
        GlobalPrefs::ResetWonGamesInRowCounter();
    }
    checkAnyResultAchievements(*game, player, result);
    storeHooks().UploadCurrentStatistics();
}

void AchievementsManager::checkWinnerAchievements(const GameState& game, const PlayerInfo& player,
                                                  const PlayerGameResult& result,
                                                  const PlayerGameResult* runnerUp) {
    const int playerId = player.ID();
    const Board* board = game.Board().get();

    const int won = GlobalPrefs::AmountOfWonGames();
    if (won >= 1) {
        unlockAchievement(1);
        if (won >= 10) {
            unlockAchievement(2);
            if (won >= 100) {
                unlockAchievement(3);
                if (won >= 500) unlockAchievement(4);
            }
        }
    }
    if (player.CitiesOnBoardNumber() == PlayerInfo::StartNumberOfCities &&
        player.TroopsOnBoardNumber() == PlayerInfo::StartNumberOfTroops)
        unlockAchievement(9);
    if (player.TroopsOnBoardNumber() == 7) unlockAchievement(11);
    if (!player.PlayerUsedWaterConnection) unlockAchievement(12);

    const int continents = board ? board->GetContinentsNumberControlledByPlayer(playerId) : 0;
    if (continents >= 3) unlockAchievement(13);
    if (board) {
        for (const Continent* continent : board->GetContinents()) {
            // The continent needs at least 3 regions, all of them held by the player; holding 2 of
            // 2 does not count.
            if (continent->NumberOfRegions() >= 3 &&
                continent->GetRegionsNumberControlledByPlayer(playerId) == continent->NumberOfRegions())
                unlockAchievement(17);
        }
    }
    if (continents == 0) unlockAchievement(18);
    if (const Region* start = board ? board->GetStartRegion() : nullptr; start && start->GetContinent()) {
        bool armiesThere = false;
        for (const Region* region : start->GetContinent()->GetRegions())
            armiesThere = armiesThere || region->GetNumberOfTroopsOfPlayerInRegion(playerId) > 0;
        if (!armiesThere) unlockAchievement(19);
    }
    // The flag begins as true, so without the test for an empty list a board with no continents
    // would unlock 20.
    if (board && !board->GetContinents().empty()) {
        bool everywhere = true;
        for (const Continent* continent : board->GetContinents())
            everywhere = everywhere && continent->GetRegionsNumberControlledByPlayer(playerId) >= 1;
        if (everywhere) unlockAchievement(20);
    }

    const bool selectedToStart =
        game.PlayerSelectedToStartGame() != nullptr && game.PlayerSelectedToStartGame()->ID() == playerId;
    const bool othersHard = AllOthersAre(game, playerId, PlayerType::AIHard);
    if (game.NumberOfPlayers() == 2) {
        // With two players the IDs are 0 and 1, so this picks the opponent.
        const PlayerInfo& other = *game.Players()[playerId == 0 ? 1 : 0];
        const auto otherResult = other.GetGameResult(game.GameNumber() - 1);
        // A margin of 10 is enough: 31 to 21 counts and 30 to 21 does not. The opponent's type
        // then picks the achievement.
        if (otherResult && std::abs(result.TotalVPs - otherResult->TotalVPs) >= 10) {
            if (other.PlayerType() == PlayerType::AIEasy) unlockAchievement(22);
            if (other.PlayerType() == PlayerType::AIMedium) unlockAchievement(23);
            if (other.PlayerType() == PlayerType::AIHard) unlockAchievement(24);
        }
        if (othersHard) {
            unlockAchievement(39);
            if (selectedToStart) unlockAchievement(43);
        }
    } else if (game.NumberOfPlayers() >= 3 && game.NumberOfPlayers() <= 5 && othersHard) {
        // The numbers follow the player count: 3 players give 40 and 44, 4 give 41 and 45, 5 give
        // 42 and 46. Renumbering must keep both runs unbroken.
        const int offset = game.NumberOfPlayers() - 3;
        unlockAchievement(40 + offset);
        if (selectedToStart) unlockAchievement(44 + offset);
    }

    const GoodsCollection& goods = result.OwnedGoods;
    if (AmountOf(goods, GoodType::Universal) == 0) unlockAchievement(29);
    if (AmountOf(goods, GoodType::Ruby) == 0) unlockAchievement(30);
    if (AmountOf(goods, GoodType::Carrot) == 0 && AmountOf(goods, GoodType::Iron) == 0) unlockAchievement(31);
    bool everyGood = true;
    // Starts at Universal, not Ruby, so a universal good is needed as well as one of each other
    // kind.
    for (int type = static_cast<int>(GoodType::Universal); type <= static_cast<int>(GoodType::Carrot); ++type)
        everyGood = everyGood && AmountOf(goods, static_cast<GoodType>(type)) >= 1;
    if (everyGood) unlockAchievement(32);

    // Compares money, then troops on board, then owned regions, and the first difference names the
    // achievement. With 24 points each and money 3 against 3, troops 9 against 7 unlock 48.
    if (runnerUp != nullptr && result.TotalVPs == runnerUp->TotalVPs) {
        if (result.Money != runnerUp->Money) {
            unlockAchievement(47);
        } else if (result.TroopsOnBoard != runnerUp->TroopsOnBoard) {
            unlockAchievement(48);
        } else if (result.OwnedRegions != runnerUp->OwnedRegions) {
            unlockAchievement(49);
        }
        // Counted for any win on equal points, even when the three values are equal too, and
        // before the total is tested below.
        GlobalPrefs::IncreaseWonGamesByTiebreakCounter(1);
    }
    if (GlobalPrefs::AmountOfWonGamesByTiebreak() >= 10) unlockAchievement(50);
    if (result.Money >= 5) unlockAchievement(51);
    if (result.Money == 0) unlockAchievement(52);
    if (game.MultiplayerGame()) unlockAchievement(55);
    if (GlobalConsts::NowTimeInMilliseconds() - game.StartTimeInMiliseconds() <= FastWinMilliseconds)
        unlockAchievement(56);
    // CheckOnEndGame has already added this win, so the fifth in a row counts at once.
    if (GlobalPrefs::AmountOfWonGamesInRow() >= 5) unlockAchievement(62);
    if (board && ControlsContinentOfSourceMap(*board, 1, playerId)) unlockAchievement(63);
    if (board && ControlsContinentOfSourceMap(*board, 3, playerId)) unlockAchievement(64);
    if (game.SeaMapRulesApplied()) {
        unlockAchievement(72);
        if (continents >= 4) unlockAchievement(73);
        if (!player.PlayerUsedAddShipToRegularMovementAction) unlockAchievement(74);
        if (game.MountainsBuildersSettlersGame()) unlockAchievement(75);
    }
}

void AchievementsManager::checkAnyResultAchievements(const GameState& game, const PlayerInfo& player,
                                                     const PlayerGameResult& result) {
    const int playerId = player.ID();
    const Board* board = game.Board().get();

    if (game.GamesAmountInSet() == 3 && game.IsSetOfGamesEnded()) {
        bool wonAll = true, wonAny = false;
        for (int gameIndex = 0; gameIndex < 3; ++gameIndex) {
            const bool won = IsWinnerOfGame(game, gameIndex, playerId);
            wonAll = wonAll && won;
            wonAny = wonAny || won;
        }
        // IsWinnerOfGame does not take a shared first place as a win, so a player who shared first
        // place can still win the set without having won a game, and unlock 54.
        if (wonAll) {
            unlockAchievement(53);
        } else if (!wonAny) {
            std::vector<std::shared_ptr<PlayerGameResult>> setResults;
            const std::vector<PlayerInfo*> setOrder = game.GetPlayerInWinOrderInSet(setResults);
            const PlayerInfo* setWinner = getWinnerForResults(setOrder, setResults).winner;
            if (setWinner != nullptr && setWinner->ID() == playerId) unlockAchievement(54);
        }
    }

    if (game.GoodsTokenGame() && board) {
        bool allTokens = true;
        for (const Region* region : board->GetRegions()) {
            if (region->HasGoodToken() && region->GetWinningPlayerInRegion() != playerId) allTokens = false;
        }
        if (allTokens) unlockAchievement(21);
    }

    const int completed = CompletedGoodTypes(result.OwnedGoods);
    if (completed >= 2) unlockAchievement(25);
    if (completed >= 3) unlockAchievement(26);
    // The filter limits the count to Carrot, so 1 means Carrot itself is complete and not merely
    // some other good.
    if (CompletedGoodTypes(result.OwnedGoods, GoodType::Carrot) == 1) unlockAchievement(27);
    if (result.OwnedRegions >= 12) unlockAchievement(28);

    // Both flags begin as true and a single opponent can clear them; opponents without a result
    // for this game are passed over and clear nothing.
    bool othersCompletedNone = true, othersHoldNoUniversal = true;
    for (const auto& other : game.Players()) {
        if (other->ID() == playerId) continue;
        const auto otherResult = other->GetGameResult(game.GameNumber() - 1);
        if (!otherResult) continue;
        othersCompletedNone = othersCompletedNone && CompletedGoodTypes(otherResult->OwnedGoods) == 0;
        othersHoldNoUniversal =
            othersHoldNoUniversal && AmountOf(otherResult->OwnedGoods, GoodType::Universal) == 0;
    }
    if (othersCompletedNone) unlockAchievement(33);
    if (othersHoldNoUniversal) unlockAchievement(34);

    if (result.TotalVPs >= 20) {
        unlockAchievement(36);
        if (result.TotalVPs >= 25) {
            unlockAchievement(37);
            if (result.TotalVPs >= 30) unlockAchievement(38);
        }
    }
    // Players who did not win add their points as well. The sum is read back after the increase,
    // so 90 saved points plus 12 now give 102 and pass the 100 mark.
    GlobalPrefs::IncreaseTotalVPsCounterBy(result.TotalVPs);
    const int totalPoints = GlobalPrefs::AmountOfTotalVPs();
    if (totalPoints >= 100) {
        unlockAchievement(59);
        if (totalPoints >= 500) {
            unlockAchievement(60);
            if (totalPoints >= 1000) unlockAchievement(61);
        }
    }

    if (game.MountainsBuildersSettlersGame() && board) {
        bool allMountains = true;
        for (const Region* region : board->GetRegions()) {
            // Regions without a mountain are ignored; a mountain region must be won by the player,
            // whether or not a city stands there.
            if (region->MountainToken() && region->GetWinningPlayerInRegion() != playerId)
                allMountains = false;
        }
        if (allMountains) unlockAchievement(67);
    }
}
