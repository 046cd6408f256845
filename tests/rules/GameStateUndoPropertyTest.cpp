/*
 * Plays seeded random games against the real rules and checks that each step taken back restores
 * the state before it. A turn runs through card, set, moves and pass. Try makes a move, undoes it,
 * compares text snapshots and makes it again, so play goes on from the redone state. PlayTurn
 * gathers the accepted moves so that the whole turn can be undone and repeated. Remember stores a
 * snapshot under the journal length, and RevertAndReplay looks it up after walking the journal
 * back. The bid has to be played before the first turn.
 */
#include <algorithm>
#include <map>
#include <random>

#include "rules/Continent.h"
#include "support/JournalReplay.h"
#include "tests/rules/GameStateFixture.h"

namespace {

// An undo gives back everything but the record of the undone move.
const std::vector<std::string> kAfterUndo{"lastCancelled"};

// One row of the parameter table. GoogleTest uses the name in the test name, so it has to be
// unique and made of letters, digits and underscores.
struct PropertyCase {
    std::string name;
    // Must not be empty, as the first number picks the source of the board: {3} goes to
    // Board::CreateBoard because it is above 2, while {1, 2} goes to SyntheticMaps.
    std::vector<int> maps;
    int players;
    bool mountains;
    unsigned seed;
    // Claims the Builders card at every offer and then often skips the offer or the city it grants.
    bool buildersSkips = false;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PropertyCase& c, std::ostream* out) {
    *out << c.name;
}

// Seeded random games of legal requests. Every card choice, set choice and move is undone at once and the
// whole state compared with the state before it, then made again; now and then a whole turn is undone and
// made again, and the journal is walked back to a random player's last activity and replayed.
class GameStateUndoPropertyTest : public GameStateTest, public ::testing::WithParamInterface<PropertyCase> {
  protected:
    // Gives 0 to n - 1 and needs n of at least 1, or the range is invalid. The standard leaves the
    // algorithm of the distribution open, so another standard library may play a different game
    // from the same seed.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Pick(100) gives 0 to 99, so 15 percent means the values 0 to 14.
    bool Chance(int percent) { return Pick(100) < percent; }
    std::string Snap() const { return GameStateSnapshot::Of(*game); }
    // Two calls at the same journal length keep the later snapshot.
    void Remember() { afterJournal[game->gameStateLog.size()] = Snap(); }

    // Makes the request when the rules accept it; then checks that its undo gives back the state before
    // and makes it again.
    bool Try(const std::shared_ptr<MoveInfo>& request, std::vector<std::shared_ptr<MoveInfo>>& made) {
        const std::string before = Snap();
        bool accepted = false;
        {
            engine::LogCapture quiet;
            // The rules get a copy, so the request stays as it was built for the redo below and
            // for the replay of the whole turn.
            accepted = game->MakeMove(std::make_shared<MoveInfo>(*request));
        }
        if (!accepted) {
            // Refusal is a normal outcome here, since candidates are only roughly legal. What
            // matters is that a refused request leaves no trace.
            EXPECT_EQ(Snap(), before) << "a refused move changed the game";
            return false;
        }
        const std::string after = Snap();
        {
            engine::LogCapture quiet;
            EXPECT_TRUE(game->UndoLastMove());
        }
        EXPECT_TRUE(SameState(before, Snap(), kAfterUndo))
            << "undo of " << ActionTypeName(request->ActionInfo->ActionType);
        EXPECT_NE(game->LastCancelledMove(), nullptr);
        {
            engine::LogCapture quiet;
            EXPECT_TRUE(game->MakeMove(std::make_shared<MoveInfo>(*request)));
        }
        // The redone move must reach the same state as the first time, because the rest of the
        // game is built on it.
        EXPECT_TRUE(SameState(after, Snap(), kAfterUndo));
        // Only accepted moves are kept, in the order made, since UndoAndRedoTheWholeTurn plays the
        // list from front to back.
        made.push_back(request);
        return true;
    }

    // Builds guesses for the action at the head of the queue and returns them in random order.
    // Only simple limits such as troop counts are applied; MakeMove refuses what the rules forbid.
    // The list is empty when nothing is expected or the action has no branch here, and PlayMoves
    // then skips the action.
    std::vector<std::shared_ptr<MoveInfo>> HeadCandidates(int p) {
        std::vector<std::shared_ptr<MoveInfo>> out;
        const auto head = game->GetExpectedActionInfo();
        if (!head) return out;
        // Random amount from 1 to limit. With a limit of 0 the max still gives 1, so Pick gets a
        // valid range and the rules decide about the request.
        auto upTo = [this](int limit) { return 1 + Pick(std::max(limit, 1)); };
        const int h = head->Amount;
        for (Region* region : board->GetRegions()) {
            switch (head->ActionType) {
                case ActionType::PlaceNewArmies:
                    // With 3 armies expected and 2 available, the amount is 1 or 2.
                    out.push_back(Place(p, region, upTo(std::min(h, game->players[p]->AvailableTroops()))));
                    break;
                case ActionType::MoveArmies:
                case ActionType::MoveArmiesOverWater: {
                    const int troops = region->GetNumberOfTroopsOfPlayerInRegion(p);
                    // Leaves the switch only, so the loop goes on with the next region.
                    if (troops == 0) break;
                    for (Region* to : region->GetListOfNeighbours(true)) {
                        out.push_back(Move(p, region, to, upTo(std::min(h, troops)),
                                           head->ActionType == ActionType::MoveArmiesOverWater));
                    }
                    break;
                }
                case ActionType::BuildCity:
                    out.push_back(Build(p, region, 1));
                    break;
                case ActionType::DestroyArmies:
                    for (int victim = 0; victim < game->NumberOfPlayers(); ++victim) {
                        const int troops = region->GetNumberOfTroopsOfPlayerInRegion(victim);
                        // A player's own troops are no target, and a victim without troops in the
                        // region would leave nothing to destroy.
                        if (victim != p && troops > 0)
                            out.push_back(Destroy(p, region, victim, upTo(std::min(h, troops))));
                    }
                    break;
                default:
                    break;
            }
        }
        // The answer belongs to no region, so it is added outside the loop; inside, both answers
        // would be repeated for each region.
        if (head->ActionType == ActionType::DecideIfClaimBuilders) {
            out.push_back(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(p, true));
            out.push_back(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(p, false));
        }
        // PlayMoves tries a limited number of candidates, so without the shuffle it would favour
        // the regions at the front of the board's list.
        std::shuffle(out.begin(), out.end(), rng);
        return out;
    }

    // Works the queue down until it is empty, a check has failed or 40 steps are done. Each step
    // uses an option, answers the Builders offer, makes a candidate move or skips the head action.
    void PlayMoves(int p, std::vector<std::shared_ptr<MoveInfo>>& made) {
        for (int step = 0; step < 40 && game->IsAnyActionExpected() && !HasFailure(); ++step) {
            // An accepted option starts the loop again, because it can change the expected action:
            // a ship turns a waiting land move into one over water.
            if (Chance(15) && game->CanPlayerSelectAddShipToRegularMovement(p, false) &&
                Try(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(p), made))
                continue;
            if (Chance(15) && game->CanPlayerSelectSettlersCard(p, false)) {
                // Goes 1 to n - 1 seats on from p, so the target is another player. With p = 2 and
                // four players, the picks 0, 1 and 2 give the players 3, 0 and 1.
                const int target = (p + 1 + Pick(game->NumberOfPlayers() - 1)) % game->NumberOfPlayers();
                if (Try(MoveInfo::GetAddSettlersMoveInfo(p, target), made)) continue;
            }
            bool moved = false;
            if (GetParam().buildersSkips) {
                const auto head = game->GetExpectedActionInfo();
                const bool offer = head && head->ActionType == ActionType::DecideIfClaimBuilders;
                // Takes a city for a granted one when the Builders card was used this turn and the
                // city is the only action left in the queue.
                const bool grant = head && head->ActionType == ActionType::BuildCity &&
                                   game->BuilderCardUsed() && game->buildersCardUsedInCurrentTurn &&
                                   game->NumberOfExpectedActions() == 1;
                if ((offer || grant) && Chance(40)) {
                    EXPECT_TRUE(Try(MoveInfo::GetSkipActionMoveInfo(p), made));
                    buildersTurn = true;
                    continue;
                }
                // An offer that was not skipped is claimed at once. If the claim is refused, the
                // step falls through to the general candidates.
                if (offer && Try(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(p, true), made)) {
                    buildersTurn = true;
                    continue;
                }
            }
            // About one step in ten tries no candidate, so skips also happen where a move would
            // have been possible.
            if (!Chance(10)) {
                int attempts = 0;
                for (const auto& candidate : HeadCandidates(p)) {
                    // Stops after 25 attempts, as each one costs at least two snapshots of the
                    // whole game.
                    if (++attempts > 25) break;
                    if ((moved = Try(candidate, made))) break;
                }
            }
            if (!moved) {
                // Skipping must work whenever an action is expected. It also moves the loop on
                // when no candidate was accepted.
                EXPECT_TRUE(Try(MoveInfo::GetSkipActionMoveInfo(p), made));
            }
        }
    }

    // Takes the turn apart in reverse order, moves first, then the set, then the card, and builds
    // it again from slot, set and made. PlayTurn calls it before the pass.
    void UndoAndRedoTheWholeTurn(int p, int slot, int set, const std::string& atStart,
                                 const std::vector<std::shared_ptr<MoveInfo>>& made) {
        const std::string atEnd = Snap();
        engine::LogCapture quiet;
        while (game->IsAnyMoveToUdno()) {
            // ASSERT_TRUE returns from the method when it fails, so an undo that keeps failing
            // cannot loop forever.
            ASSERT_TRUE(game->UndoLastMove());
        }
        // A card without a choice of sets has no selection to take back. Where there is one, it
        // blocks the undo of the card and must go first.
        if (game->CanPlayerUndoActionsSetSelection()) {
            ASSERT_TRUE(game->UndoActionSetSelection());
        }
        ASSERT_TRUE(game->UndoCardSelection());
        EXPECT_TRUE(SameState(atStart, Snap(), kAfterUndo)) << "undo of the whole turn";
        ASSERT_TRUE(game->SelectCard(p, slot));
        if (game->IsActionsSetSelectionOperationExpected()) {
            ASSERT_TRUE(game->SelectActionsSet(p, set));
        }
        for (const auto& move : made) {
            ASSERT_TRUE(game->MakeMove(std::make_shared<MoveInfo>(*move)));
        }
        EXPECT_TRUE(SameState(atEnd, Snap(), kAfterUndo)) << "the turn made again";
    }

    // Plays one turn of the current player. A failed ASSERT leaves only the method it stands in,
    // so the loop in the test body asks HasFailure before it goes on.
    void PlayTurn() {
        const int p = game->CurrentPlayer()->ID();
        std::vector<int> slots;
        for (int slot = 0; slot < game->NumberOfExposedCards(); ++slot) {
            // An empty slot is passed over before the rules are asked about it.
            if (game->exposedCards[static_cast<std::size_t>(slot)] && game->CanCurrentPlayerSelectCard(slot))
                slots.push_back(slot);
        }
        ASSERT_FALSE(slots.empty());
        const int slot = slots[static_cast<std::size_t>(Pick(static_cast<int>(slots.size())))];
        const std::string atStart = Snap();
        engine::LogCapture quiet;

        ASSERT_TRUE(game->SelectCard(p, slot));
        const std::string withCard = Snap();
        ASSERT_TRUE(game->CanPlayerUndoCardSelection());
        ASSERT_TRUE(game->UndoCardSelection());
        EXPECT_TRUE(SameState(atStart, Snap(), kAfterUndo)) << "undo of the card";
        ASSERT_TRUE(game->SelectCard(p, slot));
        EXPECT_TRUE(SameState(withCard, Snap(), kAfterUndo));

        // Stays 0 when the card offers no choice; the redo of the turn then does not use it.
        int set = 0;
        if (game->IsActionsSetSelectionOperationExpected()) {
            set = Pick(2);
            ASSERT_TRUE(game->SelectActionsSet(p, set));
            const std::string withSet = Snap();
            EXPECT_FALSE(game->CanPlayerUndoCardSelection());
            ASSERT_TRUE(game->UndoActionSetSelection());
            EXPECT_TRUE(SameState(withCard, Snap(), kAfterUndo)) << "undo of the set";
            ASSERT_TRUE(game->SelectActionsSet(p, set));
            EXPECT_TRUE(SameState(withSet, Snap(), kAfterUndo));
        }

        std::vector<std::shared_ptr<MoveInfo>> made;
        PlayMoves(p, made);
        if (Chance(30)) UndoAndRedoTheWholeTurn(p, slot, set, atStart, made);
        ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(p)));
        // Stored only after the pass, so states in the middle of a turn have no snapshot.
        Remember();
    }

    // Walks the journal back to a random player's last activity; the game must be as it was right after
    // the entry where the walk stopped, and the replay of the returned entries must give the game back.
    void RevertAndReplay() {
        const std::string now = Snap();
        const int player = Pick(game->NumberOfPlayers());
        bool reverted = false;
        GameState::JournalList entries;
        {
            engine::LogCapture quiet;
            entries = game->RevertGameStateToLastActivityOfPlayer(player, &reverted);
        }
        ASSERT_TRUE(reverted);
        const auto& log = game->gameStateLog;
        // The walk may empty the journal, and back() must not be called on an empty container.
        if (!log.empty()) {
            EXPECT_EQ(log.back()->PlayerID, player);
            // The end of the bid does not count as an activity of the player, so the walk must not
            // stop there. The loop below makes the same exception.
            EXPECT_NE(log.back()->LogType, GameStateLogType::EndBid);
        }
        for (const auto& entry : entries) {
            if (entry->LogType != GameStateLogType::EndBid) {
                EXPECT_NE(entry->PlayerID, player);
            }
        }
        // For a length that was never remembered, operator[] adds an empty text, so a stop inside
        // a turn is compared with nothing.
        EXPECT_TRUE(SameState(afterJournal[log.size()], Snap(), kAfterRevert))
            << "the walk for player " << player << " back over " << entries.size() << " entries";
        {
            engine::LogCapture quiet;
            ASSERT_TRUE(ReplayJournalEntries(*game, entries));
        }
        // The game must be back where this method found it, as the next turn continues from here.
        EXPECT_TRUE(SameState(now, Snap(), kAfterUndo)) << "the replay of " << entries.size() << " entries";
    }

    // Runs the bid in random order and then the winner's choice of the starting player. Each step
    // is remembered, since a later walk may stop after it.
    void PlayBid() {
        const int n = game->NumberOfPlayers();
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), rng);
        // With three players or more, one of them may give up during the bid.
        const int quitter = n > 2 && Chance(40) ? order[static_cast<std::size_t>(Pick(n))] : -1;
        engine::LogCapture quiet;
        for (const int id : order) {
            if (id == quitter) {
                ASSERT_TRUE(game->MarkPlayerAsSurrendered(id));
            } else {
                // The added 1 lets a player bid everything: with 8 coins, Pick(9) gives 0 to 8.
                ASSERT_TRUE(game->Bid(id, Pick(game->players[static_cast<std::size_t>(id)]->Money() + 1)));
            }
            Remember();
        }
        // The phase may already have changed with the last bid or surrender, so EndBid is called
        // only while the bid is still open.
        if (game->GamePhase() == GamePhase::Bid) {
            ASSERT_NE(game->EndBid(-1), -1);
            Remember();
        }
        const int winner = game->bidWinnerID;
        // The winner gives up only if nobody has yet and there are at least three players, which
        // leaves two or more in the game.
        if (quitter == -1 && n > 2 && Chance(50)) {
            ASSERT_TRUE(game->MarkPlayerAsSurrendered(winner));
        } else {
            std::vector<int> candidates;
            for (const auto& player : game->players) {
                if (!player->Surrendered) candidates.push_back(player->ID());
            }
            ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(
                winner, candidates[static_cast<std::size_t>(Pick(static_cast<int>(candidates.size())))]));
        }
        Remember();
    }

    std::mt19937 rng;
    // Set by PlayMoves when the Builders offer is answered or its city skipped, cleared before
    // each turn, and read after it to force a walk over the journal.
    bool buildersTurn = false;
    std::unique_ptr<GameState> game;
    std::map<std::size_t, std::string> afterJournal;  // the game after each length of its journal
};

TEST_P(GameStateUndoPropertyTest, EveryStepUndoesToTheStateBeforeIt) {
    const PropertyCase& c = GetParam();
    // Both generators are seeded before the board and the game exist, so draws made while building
    // them follow the seed too.
    rng.seed(c.seed);
    engine::Random::Seed(static_cast<int>(c.seed));
    if (c.maps.front() > 2) {
        board = Board::CreateBoard(c.maps);
    } else {
        board = SyntheticMaps::CreateBoard(c.maps);
    }
    ASSERT_NE(board, nullptr);
    game = std::make_unique<GameState>(MakePlayers(c.players), board, true, 1, c.mountains, false);
    // The state before the first bid, needed when a walk goes back to the very start.
    Remember();
    PlayBid();
    // The limit of 80 turns keeps a game that does not finish from running on; the check after the
    // loop then reports it.
    for (int turn = 0; turn < 80 && !game->IsCurrentGameEnded() && !HasFailure(); ++turn) {
        buildersTurn = false;
        PlayTurn();
        // The first round is where walks reach back over the bid; a Builders turn is always walked over.
        if (!HasFailure() && (game->RoundNumber() == 1 || buildersTurn || Chance(25))) RevertAndReplay();
    }
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(game->IsCurrentGameEnded());
    // One more walk starts from the finished game, so the entries at its end are taken back and
    // replayed as well.
    RevertAndReplay();
}

// Repeats each row three times with its own name and seed: Land2 with seed 11 becomes Land2_0,
// Land2_1 and Land2_2 with the seeds 11, 111 and 211. The 4 Builders rows and 7 general rows give
// 33 cases.
std::vector<PropertyCase> Cases() {
    const std::vector<PropertyCase> games{
        {"Land2", {1}, 2, false, 11},           {"LandMountains3", {1}, 3, true, 12},
        {"SeaMountains4", {1, 2}, 4, true, 13}, {"Sea5", {1, 2}, 5, false, 14},
        {"RealLand3", {3}, 3, true, 15},        {"RealSea4", {6}, 4, true, 16},
        {"RealSea2", {4}, 2, false, 17},
    };
    std::vector<PropertyCase> cases;
    const std::vector<PropertyCase> builders{
        {"BuildersLand3", {1}, 3, true, 21, true},
        {"BuildersSea4", {1, 2}, 4, true, 22, true},
        {"BuildersRealLand4", {3}, 4, true, 23, true},
        {"BuildersRealSea3", {6}, 3, true, 24, true},
    };
    for (unsigned run = 0; run < 3; ++run) {
        // The loop variable is a copy, because the row in the const table has to stay unchanged
        // for the next run.
        for (PropertyCase c : builders) {
            c.name += "_" + std::to_string(run);
            c.seed += 100 * run;
            cases.push_back(c);
        }
    }
    for (unsigned run = 0; run < 3; ++run) {
        for (PropertyCase c : games) {
            c.name += "_" + std::to_string(run);
            c.seed += 100 * run;
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Games, GameStateUndoPropertyTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
