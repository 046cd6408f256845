/*
 * Plays one game between computer seats, from seeding the generator to reading the final scores.
 * The board, players and game are built first; then each bid, the start choice and each turn go
 * through the local lambda ask, which copies the game, builds a fresh computer player, times its
 * answer and shows it to the observer. Computed turns are applied by the headless driver's
 * playback, which is not handed the game but works on the current one. The answers are folded into
 * one running hash in the order they are made, so two runs can be compared by a single number.
 */
#include "ai/SelfPlay.h"

#include <algorithm>
#include <chrono>

#include "ai/AIHelper.h"
#include "ai/HeadlessMatch.h"
#include "engine/Random.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Region.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The ids go in one after another, so the same numbers in other roles, such as map 1 region 2
// against map 2 region 1, feed a different sequence.
std::uint64_t HashRegion(std::uint64_t h, const FullRegionID& id) {
    h = SelfPlay::HashValue(h, id.mapId);
    h = SelfPlay::HashValue(h, id.continentId);
    return SelfPlay::HashValue(h, id.regionId);
}

}  // namespace

// Takes the value's eight bytes lowest first by shifting, so the result does not depend on the
// machine's byte order. A small value such as 5 is one step with 5 and seven with 0, and each of
// them still multiplies; -1 goes in as eight 0xFF bytes.
std::uint64_t SelfPlay::HashValue(std::uint64_t h, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        h ^= v & 0xFFu;
        h *= 1099511628211ull;
        v >>= 8;
    }
    return h;
}

// Skips moves that are null or have no ActionInfo, as TurnSteps::Of does, but still counts the
// ship move and whatever follows a NoAction. A move without ActionData adds only its type and
// amount.
std::uint64_t SelfPlay::HashTurn(std::uint64_t h, const ComplexPlayerTurnInfo& turn) {
    h = HashValue(h, turn.PlayerId);
    h = HashValue(h, turn.SelectedActionCardId);
    h = HashValue(h, turn.SelectedActionSetId);
    h = HashValue(h, turn.ShipUsed);
    h = HashValue(h, turn.SettlersUsed);
    h = HashValue(h, turn.BuildersUsed);
    for (const auto& move : turn.DoneMoves) {
        if (!move || !move->ActionInfo) continue;
        h = HashValue(h, static_cast<int>(move->ActionInfo->ActionType));
        h = HashValue(h, move->ActionInfo->Amount);
        if (move->ActionData) {
            h = HashRegion(h, move->ActionData->fullTargetRegionID);
            h = HashRegion(h, move->ActionData->fullSourceRegionID);
            h = HashValue(h, move->ActionData->TargetId);
            h = HashValue(h, move->ActionData->Decision);
        }
    }
    return h;
}

SelfPlay::Outcome SelfPlay::Play(const Settings& settings, const Observer& observer) {
    Outcome outcome;
    outcome.choiceHash = HashStart;
    // Seeding comes before the board is made, so that random draws during its construction also
    // follow from the seed.
    engine::Random::Seed(settings.seed);
    std::shared_ptr<Board> board = settings.makeBoard
                                       ? settings.makeBoard()
                                       : std::shared_ptr<Board>(Board::CreateBoard(settings.mapNumbers));
    const int n = static_cast<int>(settings.seats.size());
    if (!board || n < 2) {
        outcome.refusals.push_back(!board ? "no board" : "fewer than two seats");
        return outcome;
    }
    GameState::PlayersList players;
    // A player's id is his position in seats; ask and the result tables index by id and rely on
    // this.
    for (int id = 0; id < n; ++id)
        players.push_back(std::make_unique<PlayerInfo>(
            "P" + std::to_string(id), PlayerInfo::GetPlayerColorFromIndex(id), id,
            GameState::GetStartMoneyForPlayersNumber(n), settings.seats[static_cast<std::size_t>(id)]));
    GameState game(std::move(players), board, settings.goods, 1, settings.mountains, false);
    HeadlessMatch match;  // its turn playback; every request is computed here

    // Each answer as the helper gets it: a fresh copy of the game, then the computer player of the seat.
    auto ask = [&](DecisionKind kind, int playerId, const auto& answer) {
        // The clock starts before the snapshot and is read before the observer runs, so the copy
        // is included in the time and the observer's own work is not.
        const Clock::time_point start = Clock::now();
        const auto snapshot = AIStateSnapshot::FromGame(game);
        const PlayerType type = game.Players()[static_cast<std::size_t>(playerId)]->PlayerType();
        // Without a snapshot there is no computer player, so each answer callback must accept
        // null: the bid becomes 0, the start choice the bid winner himself, and the turn stays
        // empty.
        auto ai = snapshot ? AIAlgorithmer::GetAIOfType(type, playerId, snapshot, std::nullopt) : nullptr;
        Decision d;
        d.kind = kind;
        d.playerId = playerId;
        d.roundNumber = game.RoundNumber();
        d.roundsAmount = game.RoundsAmount();
        auto result = answer(ai.get(), d);
        d.seconds = SecondsSince(start);
        if (ai) d.counters = ai->counters;
        // For a turn, d.turn points into the object held by result, so it is valid during this
        // call; an observer that wants the turn later has to copy it.
        if (observer) observer(d, game);
        return result;
    };

    for (PlayerInfo* player : game.GetPlayersThatNotBid()) {
        const int id = player->ID();
        const int bid = ask(DecisionKind::Bid, id, [](AIAlgorithmer* ai, Decision& d) {
            d.value = ai ? ai->getBidValue() : 0;
            return d.value;
        });
        // Hashed before the rules judge it, so a refused bid still counts as a choice. The refusal
        // is noted and the bidding goes on.
        outcome.choiceHash = HashValue(outcome.choiceHash, bid);
        if (!game.Bid(id, bid))
            outcome.refusals.push_back(std::to_string(id) + ": bid " + std::to_string(bid));
    }
    outcome.bidWinner = game.EndBid(-1);
    const int choice = ask(DecisionKind::StartPlayer, outcome.bidWinner, [](AIAlgorithmer* ai, Decision& d) {
        d.value = ai ? ai->getPreferredStartPlayer() : d.playerId;
        return d.value;
    });
    outcome.choiceHash = HashValue(outcome.choiceHash, choice);
    // The bid winner is asked and his choice hashed even when the setting overrides it. With 3
    // seats, 0 to 2 override the choice, while -1 or 3 leave it standing.
    const int start = settings.startPlayer >= 0 && settings.startPlayer < n ? settings.startPlayer : choice;
    if (!game.SelectPlayerToStartGameAfterBid(outcome.bidWinner, start)) {
        outcome.refusals.push_back(std::to_string(outcome.bidWinner) + ": start player " +
                                   std::to_string(start));
        return outcome;
    }
    outcome.turnOrder = game.playersOrder;

    // Every seat takes one turn a round; the guard only stops a game whose rules refuse to end turns.
    int maxTurns = 4 * n * (game.RoundsAmount() + 1);
    // The limit can only lower the guard: 2 seats and 10 rounds give 4 * 2 * 11 = 88 turns, so a
    // limit of 20 stops at 20 and one of 100 still at 88.
    if (settings.turnLimit > 0) maxTurns = std::min(maxTurns, settings.turnLimit);
    while (!game.IsCurrentGameEnded() && outcome.turns < maxTurns) {
        const PlayerInfo* current = game.CurrentPlayer();
        if (current == nullptr) break;
        const int id = current->ID();
        std::shared_ptr<ComplexPlayerTurnInfo> turn =
            ask(DecisionKind::Turn, id, [&](AIAlgorithmer* ai, Decision& d) {
                std::shared_ptr<ComplexPlayerTurnInfo> t = ai ? ai->getMove() : nullptr;
                if (t) {
                    // Done on the board of the played game, before the observer, the hash and the
                    // playback see the turn.
                    AIHelper::ResolveRegions(*t, *board);
                    d.value = t->SelectedActionCardId;
                    d.turn = t.get();
                }
                return t;
            });
        // Counted before the null check, so a turn that could not be computed is included.
        ++outcome.turns;
        if (!turn) {
            outcome.refusals.push_back(std::to_string(id) + ": no turn computed");
            break;
        }
        outcome.choiceHash = HashTurn(outcome.choiceHash, *turn);
        // The result is not needed here: the driver records a refused step and ends that turn, and
        // only a stopped driver ends the loop.
        match.proceedAIOrNotLocalPlayerTurn(id, *turn);
        if (match.Stopped()) break;
    }
    // The driver's refusals are appended in one block, so they follow a "no turn computed" entry
    // even though they happened earlier.
    outcome.refusals.insert(outcome.refusals.end(), match.Refusals().begin(), match.Refusals().end());
    // A game cut short returns with totalVPs and places empty, not filled with zeros.
    if (!game.IsCurrentGameEnded()) return outcome;

    std::vector<std::shared_ptr<PlayerGameResult>> results;
    game.GetPlayerInWinOrderInSet(results);
    outcome.totalVPs.assign(static_cast<std::size_t>(n), 0);
    outcome.places.assign(static_cast<std::size_t>(n), 0);
    for (int id = 0; id < n && id < static_cast<int>(results.size()); ++id) {
        // A missing result keeps place 0, which cannot be mistaken for a real place because those
        // start at 1.
        if (!results[static_cast<std::size_t>(id)]) continue;
        outcome.totalVPs[static_cast<std::size_t>(id)] = results[static_cast<std::size_t>(id)]->TotalVPs;
        outcome.places[static_cast<std::size_t>(id)] = results[static_cast<std::size_t>(id)]->Place;
        // The scores join the hash too, so equal choices that the rules scored differently still
        // show up as a difference.
        outcome.choiceHash = HashValue(outcome.choiceHash, results[static_cast<std::size_t>(id)]->TotalVPs);
    }
    outcome.completed = game.IsSetOfGamesEnded();
    return outcome;
}
