/*
 * Computes computer players' turns on one background thread, while bids and start player choices
 * are worked out directly on the caller's thread. A request pairs a snapshot of the game with a
 * stamp of the state it was taken from. The worker sees only the request, leaves its turn in
 * returnedMove and clears aiThreadRunning. Update must then be called repeatedly: it collects the
 * turn, compares the stamp with the current game, and either raises the ready event or drops the
 * turn and starts a waiting request.
 */
#include "ai/AIHelper.h"

#include <exception>

#include "ai/AIAlgorithmer.h"
#include "ai/Factory.h"
#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Region.h"

AIHelper::AIHelper() = default;

// Waits for a computation in progress to finish, since the worker looks at quit only between jobs.
// Its turn is not delivered.
AIHelper::~AIHelper() {
    {
        // Setting quit under the mutex keeps the worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

namespace {

// A missing game or an id out of range counts as Human, which HasAI rejects: with 4 players, -1
// and 4 both end up there.
PlayerType SeatType(const GameState* game, int playerId) {
    if (game == nullptr || playerId < 0 || playerId >= game->NumberOfPlayers()) return PlayerType::Human;
    return game->Players()[static_cast<std::size_t>(playerId)]->PlayerType();
}

bool HasAI(PlayerType type) {
    return type == PlayerType::AIEasy || type == PlayerType::AIMedium || type == PlayerType::AIHard ||
           type == PlayerType::AITest;
}

}  // namespace

// Without a game only the generation and the null game pointer are filled in. Exposed cards are
// recorded by address, in order, and are not owned.
AIHelper::StateStamp AIHelper::stampOfCurrentGame() const {
    StateStamp stamp;
    stamp.generation = generation;
    const GameState* game = GameState::GameStateInstance();
    stamp.game = game;
    if (game == nullptr) return stamp;
    stamp.gameNumber = game->GameNumber();
    stamp.roundNumber = game->RoundNumber();
    const PlayerInfo* current = game->CurrentPlayer();
    stamp.currentPlayer = current != nullptr ? current->ID() : -1;
    stamp.journalSize = static_cast<int>(game->gameStateLog.size());
    stamp.phase = game->GamePhase();
    for (const auto& card : game->exposedCards) stamp.cards.push_back(card.get());
    return stamp;
}

std::optional<AIHelper::Request> AIHelper::makeRequest(int playerId) const {
    const GameState* game = GameState::GameStateInstance();
    const PlayerType type = SeatType(game, playerId);
    if (!HasAI(type)) return std::nullopt;
    Request request;
    request.playerId = playerId;
    request.type = type;
    request.snapshot = AIStateSnapshot::FromGame(*game);
    if (!request.snapshot) return std::nullopt;
    request.stamp = stampOfCurrentGame();
    return request;
}

// Blocks until the bid is known. A seat without a computer player also gives 0, so the result
// alone does not tell the two apart.
int AIHelper::GetBidValue(int playerId) {
    const std::optional<Request> request = makeRequest(playerId);
    if (!request) return 0;
    auto ai = AIAlgorithmer::GetAIOfType(request->type, playerId, request->snapshot, std::nullopt);
    const int bid = ai ? ai->getBidValue() : 0;
    Factory::PublishPeak();
    return bid;
}

int AIHelper::GetPreferredStartPlayer(int playerId) {
    const std::optional<Request> request = makeRequest(playerId);
    if (!request) return 0;
    auto ai = AIAlgorithmer::GetAIOfType(request->type, playerId, request->snapshot, std::nullopt);
    const int choice = ai ? ai->getPreferredStartPlayer() : 0;
    Factory::PublishPeak();
    return choice;
}

bool AIHelper::RequestComplexPlayerTurnInfoForPlayer(int playerId) {
    // False here means that a turn for this very state is already under way, whichever player id
    // was passed.
    if (running && running->stamp == stampOfCurrentGame()) return false;
    std::optional<Request> request = makeRequest(playerId);
    if (!request) return false;
    // A finished turn still counts as running until Update collects it. A newer request replaces
    // the one waiting.
    if (running) {
        // The running computation belongs to a state that is gone: this one follows it.
        pending = std::move(request);
        return true;
    }
    startComputation(std::move(*request));
    return true;
}

void AIHelper::startComputation(Request request) {
    boardCopy = request.snapshot;
    returnedMove.reset();
    running = request;
    // Must be set before the job is handed over: a quick worker could otherwise clear the flag
    // first, and setting it afterwards would leave Update waiting for good.
    aiThreadRunning.store(true, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mutex);
        job = std::move(request);
    }
    // The thread is created with the first request and reused. If it starts after the
    // notification, the wait condition already finds the job.
    if (!worker.joinable()) worker = std::thread([this] { getMove(); });
    wake.notify_one();
}

void AIHelper::getMove() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return quit || job.has_value(); });
            if (quit) return;
            // The job is moved out so that the lock is not held during the long computation.
            request = std::move(*job);
            job.reset();
        }
        TurnInfoPtr turn;
        // An exception leaving the thread function would end the program. A failed computation
        // yields an empty turn instead.
        try {
            auto ai =
                AIAlgorithmer::GetAIOfType(request.type, request.playerId, request.snapshot, std::nullopt);
            if (ai) turn = ai->getMove();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("AI: the turn computation failed: ") + e.what());
            turn.reset();
        }
        returnedMove = std::move(turn);
        // The release store comes after returnedMove is written and pairs with the acquire load in
        // Update, which may then read the turn without the mutex.
        aiThreadRunning.store(false, std::memory_order_release);
    }
}

void AIHelper::Update() {
    if (!running || aiThreadRunning.load(std::memory_order_acquire)) return;
    Request done = std::move(*running);
    // Cleared before the event is raised, so a handler can request the next turn at once.
    running.reset();
    TurnInfoPtr turn = std::move(returnedMove);
    boardCopy.reset();
    Factory::PublishPeak();
    if (!(done.stamp == stampOfCurrentGame())) {
        engine::Log::Info("AI: a turn computed for an earlier state was dropped.");
        if (pending) {
            Request next = std::move(*pending);
            pending.reset();
            // The waiting request's snapshot is reused only while it still matches the game.
            if (next.stamp == stampOfCurrentGame()) {
                startComputation(std::move(next));
            } else {
                // The state moved on again: ask afresh for that seat if it is still the one on turn.
                const GameState* game = GameState::GameStateInstance();
                const PlayerInfo* current = game != nullptr ? game->CurrentPlayer() : nullptr;
                if (current != nullptr && current->ID() == next.playerId &&
                    game->GamePhase() == GamePhase::Action && !game->IsCurrentGameEnded()) {
                    if (std::optional<Request> fresh = makeRequest(next.playerId))
                        startComputation(std::move(*fresh));
                }
            }
        }
        return;
    }
    // The finished turn fits the current state, so a request queued while the state differed is no
    // longer needed.
    pending.reset();
    const GameState* game = GameState::GameStateInstance();
    if (turn && game != nullptr && game->Board()) ResolveRegions(*turn, *game->Board());
    // The turn is null when the computation failed or gave none; handlers must expect that.
    OnAIPlayerTurnCalculationReady.Raise(this, done.playerId, turn);
}

// Looks up the regions on the given board from the ids in the moves. Each id is saved first and
// written back, so it survives whatever the setter does to it.
void AIHelper::ResolveRegions(ComplexPlayerTurnInfo& turn, const Board& board) {
    for (const auto& move : turn.DoneMoves) {
        if (!move || !move->ActionData) continue;
        ActionData& data = *move->ActionData;
        if (!(data.fullTargetRegionID == FullRegionID::InvalidID())) {
            const FullRegionID id = data.fullTargetRegionID;
            data.SetTargetRegion(board.GetRegion(id));
            data.fullTargetRegionID = id;
        }
        if (!(data.fullSourceRegionID == FullRegionID::InvalidID())) {
            const FullRegionID id = data.fullSourceRegionID;
            data.SetSourceRegion(board.GetRegion(id));
            data.fullSourceRegionID = id;
        }
    }
}

// Runs on the caller's thread with no stamp and no event. The seat's own type picks the algorithm,
// so a human seat gives null.
AIHelper::TurnInfoPtr AIHelper::ComputeTurnNow(const GameState& game, int playerId,
                                               std::optional<std::vector<double>> aiparameters) {
    const PlayerType type = SeatType(&game, playerId);
    if (!HasAI(type)) return nullptr;
    auto snapshot = AIStateSnapshot::FromGame(game);
    if (!snapshot) return nullptr;
    auto ai = AIAlgorithmer::GetAIOfType(type, playerId, snapshot, std::move(aiparameters));
    TurnInfoPtr turn = ai ? ai->getMove() : nullptr;
    if (turn && game.Board()) ResolveRegions(*turn, *game.Board());
    return turn;
}

// The level passed in replaces the seat's type, so this works for human seats too.
int AIHelper::BidAs(const GameState& game, int playerId, PlayerType level) {
    auto snapshot = AIStateSnapshot::FromGame(game);
    auto ai = snapshot ? AIAlgorithmer::GetAIOfType(level, playerId, snapshot, std::nullopt) : nullptr;
    return ai ? ai->getBidValue() : 0;
}

// Falls back to the asking player's own id, where GetPreferredStartPlayer falls back to 0.
int AIHelper::PreferredStartPlayerAs(const GameState& game, int playerId, PlayerType level) {
    auto snapshot = AIStateSnapshot::FromGame(game);
    auto ai = snapshot ? AIAlgorithmer::GetAIOfType(level, playerId, snapshot, std::nullopt) : nullptr;
    return ai ? ai->getPreferredStartPlayer() : playerId;
}

AIHelper::TurnInfoPtr AIHelper::TurnAs(const GameState& game, int playerId, PlayerType level) {
    auto snapshot = AIStateSnapshot::FromGame(game);
    auto ai = snapshot ? AIAlgorithmer::GetAIOfType(level, playerId, snapshot, std::nullopt) : nullptr;
    TurnInfoPtr turn = ai ? ai->getMove() : nullptr;
    if (turn && game.Board()) ResolveRegions(*turn, *game.Board());
    return turn;
}
