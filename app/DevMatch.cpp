/*
 * Runs a match by itself for development, frame by frame. A component that outlives scene loads
 * puts a MatchBot into a scene that holds a GameplayController and has no bot yet. The frame loop
 * reads the controller's state after each step, turns it into a phase name and makes one shot per
 * name. A shot is asked for in one frame and taken in the next, so a headless run draws only the
 * frames it saves. The loop gives 0 once the results have stood long enough, and 1 at the frame
 * limit or when the engine quits.
 */
#include "app/DevMatch.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/RenderSwitch.h"
#include "engine/Scene.h"
#include "frame/SceneLoader.h"
#include "match/GameplayController.h"
#include "match/MatchBot.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/PlayerPopUps.h"
#include "rules/GameState.h"

namespace app {

namespace {

GameplayController* Controller() {
    engine::Engine* e = engine::Engine::Current();
    return e != nullptr ? e->FindObjectOfType<GameplayController>() : nullptr;
}

// Gives every match scene a bot on the scene's controller.
class BotInstaller : public engine::Component {
  public:
    // Copied into a bot when it is made, so a later change reaches only the bots made after it.
    int framesPerInput = 3;

  protected:
    void Update() override {
        GameplayController* controller = Controller();
        if (controller == nullptr) return;
        engine::Engine* e = engine::Engine::Current();
        // This runs each frame, so the search keeps it to one bot at a time; when a scene load has
        // taken the bot away, the next frame with a controller makes another.
        if (e->FindObjectOfType<MatchBot>() != nullptr) return;
        auto* bot = engine::GameObject::Create("Match Bot")->AddComponent<MatchBot>();
        bot->controller = engine::Ref<GameplayController>(controller);
        bot->framesPerInput = framesPerInput;
    }
};

bool Shown(const engine::Component* component) {
    return component != nullptr && component->gameObject()->activeInHierarchy();
}

// The phase a frame shows, for its shot: empty when it is none of those saved.
std::string PhaseOf(const GameplayController& c) {
    const GameState* game = c.gameState();
    if (game == nullptr || !c.Started()) return {};
    // Asked before the phase, because an ended set is named "results" whatever phase the game
    // still reports.
    if (game->IsSetOfGamesEnded()) return "results";
    const BidAndOrderPanel* bid = c.bidAndOrderPanel.get();
    switch (game->GamePhase()) {
        case GamePhase::Bid:
            return "bid";
        case GamePhase::SelectPlayerToStartGame:
            if (bid != nullptr && Shown(bid->selectingFirstPlayerControlPanel.get())) return "first-player";
            return "bid-results";
        case GamePhase::Action:
            // Several of these can hold in the same frame, so the order ranks them: the turn
            // pop-up, a card, the arrows, a computer's move. The last round is named only when
            // none of them holds.
            if (const PopUpWindowPlayerTurn* turn = PopUpWindowPlayerTurn::Instance();
                turn != nullptr && turn->IsVisbile())
                return "turn-popup";
            if (c.panels->CardsIsAnyCardPresented()) return "card";
            if (c.proceedingOperation() == GameplayController::ProceedingOperation::MoveArmiesAction)
                return "arrows";
            if (c.IsPlayingBack() && c.isAnyRegionAnimating()) return "computer-move";
            if (game->RoundNumber() == game->RoundsAmount()) return "last-round";
            return {};
        default:
            return {};
    }
}

}  // namespace

void InstallDevMatch(const DevMatchOptions& options) {
    if (!options.bot) return;
    engine::GameObject* installer = engine::GameObject::Create("Bot Installer");
    // The match scene is loaded later, so the installer must survive the change of scene.
    engine::DontDestroyOnLoad(installer);
    // With shots, the bot waits long enough at each step for every phase to be seen.
    installer->AddComponent<BotInstaller>()->framesPerInput = options.shotsFolder.empty() ? 3 : 80;
}

int RunDevMatch(engine::Engine& engine, const DevMatchOptions& options) {
    const bool headless = engine.graphics().window() == nullptr;
    if (!options.shotsFolder.empty()) std::filesystem::create_directories(options.shotsFolder);
    std::set<std::string> saved;
    // Frames a phase must last before its shot, so that panels have slid in.
    constexpr int settle = 70;
    std::string phase;
    int phaseFrames = 0, endedFrames = 0;
    bool shootNext = false;
    for (long frame = 0; frame < options.maxFrames && !engine.quitting(); ++frame) {
        // Set before the step, since the step is what draws: without a window only the frame after
        // a request is rendered.
        engine::RenderingEnabled() = !headless || shootNext;
        engine.clock().step(1.0f / 60.0f);
        // The step above has made the requested frame. phase still holds the name that asked for
        // it, as it is replaced only further down.
        if (shootNext) {
            const std::string path = options.shotsFolder + "/" + phase + ".png";
            if (engine.graphics().SaveScreenshot(path)) std::printf("shot %s\n", path.c_str());
            // Entered whether or not the file was written, so a name gets one attempt.
            saved.insert(phase);
            if (options.onShot) options.onShot(phase);
            shootNext = false;
        }
        GameplayController* c = Controller();
        // The computer turn is computed in real time while the frames are virtual: no need to spin.
        if (c != nullptr && c->aiHelper != nullptr && c->aiHelper->IsComputing())
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        const std::string now = c != nullptr ? PhaseOf(*c) : std::string();
        // The first frame of a phase counts as 0. With a threshold of 70 the shot is asked for in
        // its 71st frame and taken in the 72nd; one frame under another name starts the count
        // again.
        phaseFrames = now == phase ? phaseFrames + 1 : 0;
        phase = now;
        if (!options.shotsFolder.empty() && !phase.empty() && !saved.count(phase) &&
            phaseFrames >= (phase == "computer-move" || phase == "arrows" ? 8 : settle))
            shootNext = true;
        if (c != nullptr && c->gameState() != nullptr && c->gameState()->IsSetOfGamesEnded()) {
            // The results shot is asked for in the 71st ended frame and taken in the 72nd, so
            // leaving in the 73rd lets it happen first.
            if (++endedFrames > settle + 2) {
                const GameState& game = *c->gameState();
                std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
                const auto order = game.GetPlayersInWinOrder(game.GameNumber() - 1, results);
                std::printf("game: the set ended in round %d of %d; results:", game.RoundNumber(),
                            game.RoundsAmount());
                if (order)
                    for (const PlayerInfo* p : *order)
                        std::printf(" %s(%d)", p->Name().c_str(), game.GetPlayersVictoryPoints(p->ID()));
                std::printf("\n");
                // A headless loop leaves rendering off between shots; it is put back on for
                // whatever uses the engine afterwards.
                engine::RenderingEnabled() = true;
                return 0;
            }
        }
    }
    engine::RenderingEnabled() = true;
    std::fprintf(stderr, "game: the match did not end within %ld frames\n", options.maxFrames);
    return 1;
}

}  // namespace app
