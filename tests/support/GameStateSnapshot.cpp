/*
 * Turns a game into labelled lines of text and compares two such texts, so that a test can tell
 * what a rule call changed. The describe overloads build on one another, from goods and actions up
 * to whole turns, and append to one shared stream; Of calls them in a fixed order. SameState cuts
 * two finished texts back into lines, drops those with a given prefix and matches the rest by
 * position. ExpectRefused needs the text before a request to equal the text after it. The words
 * that begin the lines are part of the contract, since callers name lines to ignore by them.
 */
#include "support/GameStateSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GameState.h"
#include "rules/Region.h"

namespace {

// An entry of amount 0 (what taking every good of a type leaves) counts as no entry in every rule.
void describe(std::ostream& out, const GoodsCollection& goods) {
    out << "[";
    // Goods are written in the collection's own order, so the same goods in another order give
    // another text. Type 2 with amount 3 followed by type 4 with amount 0 reads "[ 2x3 ]"; with no
    // goods it reads "[ ]".
    for (const GoodInfo& good : goods) {
        if (good.Amount != 0) out << " " << static_cast<int>(good.GoodType) << "x" << good.Amount;
    }
    out << " ]";
}

// Pointers are followed, not printed: a game and its copy may hold separate objects with equal
// contents, and addresses would make them differ. Null becomes the word "none", here and in the
// overloads below.
void describe(std::ostream& out, const ActionInfo* action) {
    if (action == nullptr) {
        out << "none";
        return;
    }
    // The type in brackets is the origin, so two actions with equal type and amount still differ
    // when they came from different actions.
    out << ActionTypeName(action->ActionType) << "x" << action->Amount << "("
        << ActionTypeName(action->OriginActionType) << ")";
}

void describe(std::ostream& out, const ActionsList& list) {
    out << "[";
    for (const auto& action : list) {
        out << " ";
        describe(out, action.get());
    }
    out << " ]";
}

// An absent list reads "none" and a present but empty one "[ ]", which keeps the two states apart.
void describe(std::ostream& out, const std::optional<ActionsList>& list) {
    if (!list) {
        out << "none";
        return;
    }
    describe(out, *list);
}

void describe(std::ostream& out, const Card* card) {
    if (card == nullptr) {
        out << "none";
        return;
    }
    out << "card(" << static_cast<int>(card->GoodInfo.GoodType) << "x" << card->GoodInfo.Amount << " ";
    describe(out, card->ActionsInfo);
    out << " / ";
    describe(out, card->AlternativeActionsInfo);
    out << ")";
}

// One indented line per card, in list order, so a shuffle alone shows up as a difference. Unlike
// the overloads for a single value, this one ends its own lines.
void describe(std::ostream& out, const std::vector<std::shared_ptr<Card>>& cards) {
    for (const auto& card : cards) {
        out << "  ";
        describe(out, card.get());
        out << "\n";
    }
}

void describe(std::ostream& out, const FullRegionID& id) {
    out << "(" << id.mapId << "," << id.continentId << "," << id.regionId << ")";
}

void describe(std::ostream& out, const MoveInfo* move) {
    if (move == nullptr) {
        out << "none";
        return;
    }
    out << "move(p" << move->PlayerID << " ";
    describe(out, move->ActionInfo.get());
    if (const ActionData* data = move->ActionData.get()) {
        out << " target " << data->TargetId << " decision " << data->Decision << " ids ";
        describe(out, data->fullTargetRegionID);
        describe(out, data->fullSourceRegionID);
        // The stored ids come first, then the ids of the regions the data really points to, so a
        // change in either one shows. A null region is written as the invalid id.
        out << " regions ";
        describe(out,
                 data->TargetRegion() ? data->TargetRegion()->GetFullRegionID() : FullRegionID::InvalidID());
        describe(out,
                 data->SourceRegion() ? data->SourceRegion()->GetFullRegionID() : FullRegionID::InvalidID());
    }
    out << ")";
}

void describe(std::ostream& out, const ComplexPlayerTurnInfo* turn) {
    if (turn == nullptr) {
        out << "none";
        return;
    }
    out << "turn(p" << turn->PlayerId << " card " << turn->SelectedActionCardId << " set "
        << turn->SelectedActionSetId << " settlers " << turn->SettlersUsed << "->"
        << turn->SettlersTargetPlayerId << " builders " << turn->BuildersUsed << " ship " << turn->ShipUsed
        << " moves";
    for (const auto& move : turn->DoneMoves) {
        out << " ";
        describe(out, move.get());
    }
    out << ")";
}

// Bids of 3 and 0 give the line "bids: 3 0". The place in the line is the index in the vector, so
// zeros have to be written too.
template <typename T>
void describeInts(std::ostream& out, const char* name, const std::vector<T>& values) {
    out << name << ":";
    for (const T& v : values) out << " " << v;
    out << "\n";
}

}  // namespace

std::string GameStateSnapshot::Of(const GameState& game, bool includeInstance) {
    std::ostringstream out;
    // Enums are cast to int and flags come out as 0 or 1, so the text doesn't depend on names for
    // them.
    out << "phase " << static_cast<int>(game.GamePhase()) << " round " << game.RoundNumber() << "/"
        << game.RoundsAmount() << " game " << game.GameNumber() << "/" << game.GamesAmountInSet() << " ended "
        << game.IsCurrentGameEnded() << " setEnded " << game.IsSetOfGamesEnded() << "\n";
    out << "options goods " << game.GoodsTokenGame() << " mountains " << game.MountainsBuildersSettlersGame()
        << " sea " << game.SeaMapRulesApplied() << " cityPower " << game.CityPower() << " multiplayer "
        << game.MultiplayerGame() << "\n";
    out << "builderUsed " << game.BuilderCardUsed() << " settlersUsed " << game.SettlersCardUsed() << "\n";
    out << "times " << game.StartTimeInMiliseconds() << " " << game.LastMoveTimeInMiliseconds() << "\n";
    if (includeInstance) out << "current " << (GameState::GameStateInstance() == &game) << "\n";
    for (const auto& player : game.players) {
        out << "player " << player->ID() << " " << player->Name() << " color "
            << static_cast<int>(player->PlayerColor()) << " type " << static_cast<int>(player->PlayerType())
            << " money " << player->Money() << " troops " << player->AvailableTroops() << " cities "
            << player->AvailableCities() << " surrendered " << player->Surrendered << " goods ";
        describe(out, player->OwnedGoods());
        out << " fromTokens ";
        describe(out, player->OwnedGoodsFromTokens());
        out << "\n";
        // Needs a line of its own, starting with two spaces: kAfterRevert leaves it out by the
        // prefix "  usedWater". Joined to the player line, it could not be ignored without also
        // ignoring money, troops and goods. The result lines below follow the same rule.
        out << "  usedWater " << player->PlayerUsedWaterConnection << " usedShip "
            << player->PlayerUsedAddShipToRegularMovementAction << "\n";
        for (const auto& result : player->ResultsFromFinishedGames()) {
            if (!result) {
                out << "  result none\n";
                continue;
            }
            out << "  result place " << result->Place << " total " << result->TotalVPs << " regions "
                << result->RegionsVPs << " continents " << result->ContinentsVPs << " goods "
                << result->GoodsVPs << " owned " << result->OwnedRegions << " money " << result->Money
                << " troops " << result->TroopsOnBoard << "\n";
        }
    }
    describeInts(out, "pointsForRegions", game.pointsForRegions);
    describeInts(out, "pointsForContinents", game.pointsForContinents);
    describeInts(out, "pointsAtBeginningOfLastTurn", game.pointsAtBeginningOfLastTurn);
    describeInts(out, "playersOrder", game.playersOrder);
    describeInts(out, "bids", game.bids);
    out << "currentOrderNumber " << game.currentOrderNumber << " bidWinner " << game.bidWinnerID
        << " selectedToStart " << game.playerSelectedToStartGame << "\n";
    out << "moneyAtStart " << game.currentPlayersMoneyAtTurnBeginning << "\n";
    out << "turn card " << game.selectedActionCardId << " set " << game.selectedActionSetId << " builders "
        << game.buildersCardUsedInCurrentTurn << " settlers " << game.settlersCardUsedInCurrentTurn << "->"
        << game.targetSettlersPlayerId << " ship " << game.addShipUsedInCurrentTurn << "\n";
    out << "selectedCard ";
    describe(out, game.selectedActionCard.get());
    // From here the labels begin with the newline that closes the line before, because describing
    // a single value writes none. The labels after a card list need no leading newline.
    out << "\nselectedActions ";
    if (game.selectedActions) {
        describe(out, *game.selectedActions);
    } else {
        out << "none";
    }
    out << "\nexpected ";
    describe(out, game.expectedActions);
    out << "\nskipped ";
    describe(out, game.skipedActions);
    out << "\ndoneMoves";
    for (const auto& move : game.doneMoves) {
        out << " ";
        describe(out, move.get());
    }
    out << "\nlastCancelled ";
    describe(out, game.LastCancelledMove().get());
    out << "\nlastCompleted ";
    describe(out, game.LastCompletedTurn().get());
    out << "\nexposed\n";
    describe(out, game.exposedCards);
    out << "used\n";
    describe(out, game.usedCards);
    out << "deck\n";
    if (game.deck) describe(out, game.deck->Cards());
    out << "journal\n";
    for (const auto& entry : game.gameStateLog) {
        out << "  " << static_cast<int>(entry->LogType) << " p" << entry->PlayerID << " bid "
            << entry->BidValue << " ";
        describe(out, entry->PlayerTurnInfo.get());
        out << "\n";
    }
    if (const auto& board = game.Board()) {
        for (const Region* region : board->GetRegions()) {
            out << "region " << region->GetStringId() << " owner " << region->RegionOwnerId() << " coins "
                << region->NumberOfCoinsInRegion() << " good " << static_cast<int>(region->GoodToken())
                << " mountain " << region->MountainToken() << " firstCity " << region->FirstCityPlayerIndex()
                << " troops/cities";
            // Every slot is written, even when it is 0/0, so the position tells the player: " 2/0
            // 0/1" is two troops for slot 0 and one city for slot 1.
            for (int p = 0; p < Region::PlayerSlots; ++p) {
                out << " " << region->GetNumberOfTroopsOfPlayerInRegion(p) << "/"
                    << region->GetNumberOfCitiesOfPlayerInRegion(p);
            }
            out << "\n";
        }
        for (const Continent* continent : board->GetContinents()) {
            out << "continent " << continent->name << " owner " << continent->GetWinningPlayerOnContinent()
                << "\n";
        }
    } else {
        out << "no board\n";
    }
    return out.str();
}

::testing::AssertionResult SameState(const std::string& expected, const std::string& actual,
                                     const std::vector<std::string>& ignoredLines) {
    auto kept = [&ignoredLines](const std::string& snapshot) {
        std::vector<std::string> lines;
        std::istringstream in(snapshot);
        for (std::string line; std::getline(in, line);) {
            // A line shorter than the prefix doesn't match. The prefix "exposed" drops that
            // heading but keeps the cards under it, since they are lines of their own.
            const bool ignored = std::any_of(
                ignoredLines.begin(), ignoredLines.end(),
                [&line](const auto& prefix) { return line.compare(0, prefix.size(), prefix) == 0; });
            if (!ignored) lines.push_back(line);
        }
        return lines;
    };
    const std::vector<std::string> want = kept(expected);
    const std::vector<std::string> got = kept(actual);
    if (want == got) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure() << "the states differ:";
    // Lines are paired by index, so one extra line early on makes the later ones show up as
    // differences too. The index counts from 0 over the kept lines, not over the full snapshot.
    // When one side is shorter, its side of the report reads "(none)".
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string* a = i < want.size() ? &want[i] : nullptr;
        const std::string* b = i < got.size() ? &got[i] : nullptr;
        if (a && b && *a == *b) continue;
        result << "\n  line " << i << "\n    expected: " << (a ? *a : "(none)")
               << "\n    actual:   " << (b ? *b : "(none)");
    }
    return result;
}

void ExpectRefused(const GameState& game, const std::function<bool()>& request,
                   const std::string& expectedLine) {
    // The request reaches the game through its own captured reference, so it can change the game
    // although this parameter is const. The text has to be taken before the request runs.
    const std::string before = GameStateSnapshot::Of(game);
    engine::LogCapture capture;
    EXPECT_FALSE(request());
    // Comparing with a list of one entry makes a second error line fail as well as a missing one.
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{expectedLine});
    EXPECT_EQ(GameStateSnapshot::Of(game), before);
}
