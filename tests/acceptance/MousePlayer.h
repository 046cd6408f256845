/*
 * Turns a computer player's plan for a turn into single clicks, fed to the running game one per
 * call of Step. Step deals with pop-ups and the tutorial message first, then branches on the game
 * phase; the action phase leads to playTurnStep, which plans once per player and round and then
 * walks the plan's DoneMoves. The position in that walk is nextMove plus clicksDone, moved on by
 * counted and skip, and a victim picked in a pop-up advances it too. Before each region click the
 * plan is compared with the action the game expects, and a planned move that doesn't fit is
 * skipped.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "ai/AIHelper.h"
#include "board/RegionView.h"
#include "engine/Camera.h"
#include "engine/PolygonCollider2D.h"
#include "engine/ui/RectTransform.h"
#include "frame/ui/PopUpWindow.h"
#include "match/GameplayController.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/CardViews.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/HintPanel.h"
#include "match/hud/TutorialMessageView.h"
#include "rules/ActionData.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Region.h"

// Plays the human seats of the running match by mouse alone: each step is one click at a shown widget or
// at a point inside a region on the screen, chosen as a computer player of the given level would play
// (card and set or the ship, armies one click each, source then target for a move, the victim in the
// choice of players), with one undo in the first turn; it answers the pop-ups and notes what it saw.
class MousePlayer {
  public:
    // Keeps a reference, so the fixture must outlive the player. Nearly every method reaches
    // through the fixture's engine and needs it booted; after a Shutdown only the flags and
    // counters below can still be read.
    explicit MousePlayer(PlayTest& test) : t(test) {}

    // Strength handed to AIHelper for both the bids and the turn plans, the same for each human
    // seat.
    PlayerType level = PlayerType::AIMedium;
    // Setting undone to true before play suppresses the undo, as a continued match does. The
    // others only ever go from false to true.
    bool undone = false, tutorialSeen = false, hintSeen = false, shipUsed = false, bidRaised = false;
    // regionClicks counts clicks sent, including those the game ignored; skips counts presses of
    // the skip button only.
    int turnsEnded = 0, regionClicks = 0, skips = 0;

    // Searched for on each call instead of being kept, so a change of scene leaves no stale
    // pointer here.
    GameplayController* Controller() const { return t.engine->FindObjectOfType<GameplayController>(); }
    GameState* Game() const {
        GameplayController* c = Controller();
        return c != nullptr ? c->gameState() : nullptr;
    }
    bool HumanToAct() const {
        GameplayController* c = Controller();
        GameState* g = Game();
        return c != nullptr && g != nullptr && c->Started() && !c->IsPlayingBack() &&
               g->GamePhase() == GamePhase::Action && g->CurrentPlayer() != nullptr &&
               c->isPlayerHumanAndLocal(g->CurrentPlayer()->ID()) && !g->IsCurrentGameEnded();
    }

    CardsPanel* Cards() const { return t.engine->FindObjectOfType<CardsPanel>(true); }

    // Where the game stands, for a failure's message.
    std::string Describe() const {
        GameplayController* c = Controller();
        GameState* g = Game();
        if (c == nullptr || g == nullptr) return "no match";
        auto* cards = Cards();
        const auto expected = g->GetExpectedActionInfo();
        // In the text, -9 means there is no cards panel (presented) or no plan (planned), while -1
        // after player or expected means there is none.
        std::string s = "phase " + std::to_string(static_cast<int>(g->GamePhase())) + " round " +
                        std::to_string(g->RoundNumber()) + " player " +
                        std::to_string(g->CurrentPlayer() ? g->CurrentPlayer()->ID() : -1) +
                        (HumanToAct() ? " human" : " other") + (c->IsPlayingBack() ? " playback" : "") +
                        " op " + std::to_string(static_cast<int>(c->proceedingOperation())) + " card " +
                        (g->selectedActionCard ? "chosen" : "none") + " presented " +
                        std::to_string(cards ? cards->SelectedCardIndex() : -9) + " planned " +
                        std::to_string(plan ? plan->SelectedActionCardId : -9) + " expected " +
                        std::to_string(expected ? static_cast<int>(expected->ActionType) : -1) + " clicks " +
                        std::to_string(regionClicks) + " skips " + std::to_string(skips) + " turns " +
                        std::to_string(turnsEnded);
        for (PopUpWindow* w : t.engine->FindObjectsOfType<PopUpWindow>())
            if (w->IsVisbile()) s += " popup " + w->gameObject()->name();
        return s;
    }

    // One input, when one is due; false when nothing was clicked (the game is busy or waits on others).
    bool Step() {
        GameplayController* c = Controller();
        GameState* game = Game();
        if (c == nullptr || game == nullptr || !c->Started()) return false;
        // Only noted, not clicked, so the step goes on to look for its one input.
        if (auto* hint = t.engine->FindObjectOfType<HintPanel>(); hint != nullptr && hint->Visible())
            hintSeen = true;
        if (answerPopUps(*c, *game)) return true;
        if (auto* tutorial = t.engine->FindObjectOfType<TutorialMessageView>();
            tutorial != nullptr && t.Click(tutorial->confirmButton)) {
            tutorialSeen = true;
            return true;
        }
        // Placed after the pop-ups and the tutorial, which are answered even during a playback;
        // clicks on the board wait until it is over.
        if (c->IsPlayingBack()) return false;
        // The next game is started only while the set is still running. At the end of the set this
        // returns false and leaves the panel open for the caller.
        if (game->IsCurrentGameEnded()) {
            if (auto* end = t.engine->FindObjectOfType<EndGamePanel>(); end != nullptr && end->IsVisbile())
                return !game->IsSetOfGamesEnded() && t.Click(end->nextGameButton);
            return false;
        }
        BidAndOrderPanel* bid = c->bidAndOrderPanel.get();
        switch (game->GamePhase()) {
            case GamePhase::Bid:
                return bid != nullptr && playBid(*game, bid->bidControlPanel.get());
            case GamePhase::SelectPlayerToStartGame:
                if (bid == nullptr) return false;
                if (bid->bidResultControlPanel &&
                    bid->bidResultControlPanel->gameObject()->activeInHierarchy() &&
                    t.Click(bid->bidResultControlPanel->confirmButton))
                    return true;
                // The panel's current choice of first player is confirmed unchanged.
                if (SelectFirstPlayerControlsPanel* first = bid->selectingFirstPlayerControlPanel.get();
                    first != nullptr && first->gameObject()->activeInHierarchy() && first->Interactable())
                    return t.Click(first->confirmButton);
                return false;
            case GamePhase::Action:
                if (!HumanToAct()) return false;
                return playTurnStep(*c, *game);
            default:
                return false;
        }
    }

  private:
    // A window that is still opening or closing is passed over and looked at again on a later
    // step.
    static bool Shown(const PopUpWindow* w) {
        return w != nullptr && w->IsVisbile() && !w->proceedingShowAnimation() &&
               !w->proceedingHideAnimation();
    }

    bool answerPopUps(GameplayController& c, GameState& game) {
        // The choice of a player: the planned victim, else the first one offered.
        if (auto* choose = t.engine->FindObjectOfType<ChoosePlayerPanel>(); Shown(choose)) {
            // The victim's TargetId serves as the index into the buttons. With no plan it is -1,
            // which goes straight to the first button that takes a click.
            const int wanted =
                plannedMove() && plannedMove()->ActionData ? plannedMove()->ActionData->TargetId : -1;
            if (wanted >= 0 && wanted < static_cast<int>(choose->playersButtons.size()) &&
                t.Click(choose->playersButtons[static_cast<std::size_t>(wanted)])) {
                // Destroying armies is finished here: the region click only opened this choice and
                // was not counted, so counting now advances the plan exactly once.
                counted(plannedMove());
                return true;
            }
            for (const auto& b : choose->playersButtons) {
                if (t.Click(b)) {
                    counted(plannedMove());
                    return true;
                }
            }
        }
        for (PopUpWindow* w : t.engine->FindObjectsOfType<PopUpWindow>()) {
            if (!Shown(w) || dynamic_cast<EndGamePanel*>(w) != nullptr || dynamic_cast<ChoosePlayerPanel*>(w))
                continue;
            // The hints prompt at the start of a turn keeps the hints; every other question is confirmed.
            const bool hintsPrompt =
                dynamic_cast<PopUpWindowWithMessage*>(w) != nullptr &&
                c.proceedingOperation() != GameplayController::ProceedingOperation::DecidingIfClaimBuilders &&
                game.selectedActionCard == nullptr && game.GamePhase() == GamePhase::Action;
            // If the cancel button can't be clicked, the line below still tries to confirm, so the
            // prompt doesn't block play.
            if (hintsPrompt && t.Click(w->CancelButton)) return true;
            if (t.Click(w->ConfirmButton) || t.Click(w->CancelButton)) return true;
        }
        return false;
    }

    // Takes several steps: one press of the increase button each time until the level reaches the
    // wanted bid, then the confirm button. If the increase button can't be pressed, the current
    // level is confirmed.
    bool playBid(GameState& game, BidControlPanel* control) {
        if (control == nullptr || !control->gameObject()->activeInHierarchy() || !control->Interactable())
            return false;
        const int bidder = control->CurrentPlayerID();
        if (bidder < 0) return false;
        const int money = game.Players()[static_cast<std::size_t>(bidder)]->Money();
        // The bid is kept within the bidder's money: an advice of 5 with 3 in hand becomes 3, a
        // negative one 0.
        const int wanted = std::clamp(AIHelper::BidAs(game, bidder, level), 0, money);
        if (control->CurrentBidLevel() < wanted && t.Click(control->increaseButton)) {
            bidRaised = true;
            return true;
        }
        return t.Click(control->confirmButton);
    }

    // Null without a plan or once the plan is used up; playTurnStep then skips. The pointer
    // belongs to the plan and dies with it.
    const MoveInfo* plannedMove() const {
        if (!plan || nextMove >= plan->DoneMoves.size()) return nullptr;
        return plan->DoneMoves[nextMove].get();
    }

    // Stores the player and round the plan is for, which playTurnStep compares to notice a new
    // turn. Both counters restart because they index into the new plan.
    void planTurn(GameState& game) {
        plannedPlayer = game.CurrentPlayer()->ID();
        plannedRound = game.RoundNumber();
        plan = AIHelper::TurnAs(game, plannedPlayer, level);
        nextMove = 0;
        clicksDone = 0;
    }

    // The card row: the planned card enlarged by a click, then its planned set (or the ship row).
    bool chooseCard(GameState& game) {
        // Spread over several steps: click the small card, return false while it grows, then click
        // a row. False makes the caller run frames, which is what moves the animation on.
        auto* cards = Cards();
        if (cards == nullptr || !plan) return false;
        const int slot = plan->SelectedActionCardId;
        BigCardView* big = cards->PresentedCard();
        if (big == nullptr || cards->SelectedCardIndex() != slot) {
            const auto& small = cards->smallCardsPanel ? cards->smallCardsPanel->SmallCards()
                                                       : std::vector<engine::Ref<SmallCardView>>{};
            if (slot < 0 || slot >= static_cast<int>(small.size()) || !small[static_cast<std::size_t>(slot)])
                return false;
            // The row is laid out by its layout group when a frame is drawn.
            t.Look();
            auto* b = small[static_cast<std::size_t>(slot)]->selectButton.get();
            if (b == nullptr || !b->IsSelectable()) return false;
            // Near the card's top, on its goods band, as a player points at a card.
            auto* rt = b->GetComponent<engine::ui::RectTransform>();
            engine::Vector2 c[4];
            rt->GetWorldCorners(c);
            // Corner 0 is the bottom left and corner 2 the top right, with y growing upwards. A
            // card from y 100 to y 300 is clicked at 300 - 200 * 0.18 = 264.
            const engine::Vector2 at{(c[0].x + c[2].x) / 2, c[2].y - (c[2].y - c[0].y) * 0.18f};
            if (!t.OnScreen(at)) return false;
            t.ClickAt(at);
            return true;
        }
        // The enlarged card moves and grows into place first; its rows take clicks once it stands there.
        if (big != presented) {
            // The wait is timed from the first step that sees this card enlarged, not from the
            // click.
            presented = big;
            presentedAt = t.engine->clock().time();
        }
        if (t.engine->clock().time() - presentedAt <
            BigCardView::presentMoveDuration + BigCardView::presentScaleDuration + 0.1)
            return false;
        t.Look();
        // The ship row takes precedence over the set number; without the ship, set 1 is the second
        // row and any other value the first.
        ActionsSetView* row = plan->ShipUsed                   ? big->actionsSet3.get()
                              : plan->SelectedActionSetId == 1 ? big->actionsSet2.get()
                                                               : big->actionsSet1.get();
        if (row == nullptr || !t.Click(row->actionsSetButton)) return false;
        if (plan->ShipUsed && game.selectedActionCard != nullptr) shipUsed = true;
        return true;
    }

    // A point inside the region on the screen, over the board rather than the panels when it can be.
    bool regionPoint(const Region* region, engine::Vector2& out) const {
        // Writes out only when it returns true. A candidate counts only if it is on the screen and
        // a hit test there finds this very region.
        GameplayController* c = Controller();
        engine::Camera* camera = engine::Camera::main();
        if (c == nullptr || camera == nullptr) return false;
        for (RegionView* view : c->regionsViews()) {
            if (view == nullptr || view->regionModel != region) continue;
            auto* collider = view->GetComponent<engine::PolygonCollider2D>();
            if (collider == nullptr || collider->paths().empty()) return false;
            const auto& path = collider->paths().front();
            engine::Vector2 mid{0, 0};
            // The mean of the outline's corners, which can fall outside a concave region; hence
            // the further candidates.
            for (const auto& p : path) mid = {mid.x + p.x / path.size(), mid.y + p.y / path.size()};
            std::vector<engine::Vector2> candidates{mid};
            // Points 40% and 70% of the way from the mean to each corner: mean 10 and corner 20
            // give 14 and 17. An outline of six corners yields 13 candidates in all.
            for (float share : {0.4f, 0.7f})
                for (const auto& p : path)
                    candidates.push_back({mid.x + (p.x - mid.x) * share, mid.y + (p.y - mid.y) * share});
            float best = 1e9f;
            bool found = false;
            for (const auto& local : candidates) {
                const engine::Vector3 world = view->transform().TransformPoint({local.x, local.y, 0});
                const engine::Vector3 screen = camera->WorldToScreenPoint(world);
                const engine::Vector2 at{screen.x, screen.y};
                if (!t.OnScreen(at) || engine::PolygonCollider2D::HitAtScreenPoint(at) != collider) continue;
                // Away from the panels along the window's edges.
                const float dx = std::abs(at.x - t.width / 2.0f) / t.width,
                            dy = std::abs(at.y - t.height / 2.0f) / t.height;
                // The larger of the two relative distances from the window's centre, lowest wins.
                // At 1280x720 the point (960, 360) scores 0.25. On a tie the earlier candidate
                // stays, so the mean is preferred.
                const float score = std::max(dx, dy);
                if (score < best) {
                    best = score;
                    out = at;
                    found = true;
                }
            }
            return found;
        }
        return false;
    }

    // True only if the game reacted, by a change in the number of done moves or in the operation
    // under way. The second case covers clicks that merely begin something, such as choosing the
    // source of a move.
    bool clickRegion(GameplayController& c, GameState& game, Region* region) {
        engine::Vector2 at;
        if (region == nullptr || !regionPoint(region, at)) return false;
        const std::size_t before = game.doneMoves.size();
        const auto op = c.proceedingOperation();
        t.ClickAt(at);
        ++regionClicks;
        return game.doneMoves.size() != before || c.proceedingOperation() != op;
    }

    // Gives up the whole planned move, including armies not yet placed. Nothing changes if the
    // button can't be clicked, so the next step tries again.
    bool skip(GameplayController&) {
        auto* expected = t.engine->FindObjectOfType<ExpectedActionsPanel>();
        if (expected == nullptr || !t.Click(expected->skipButton)) return false;
        ++skips;
        ++nextMove;
        clicksDone = 0;
        return true;
    }

    bool playTurnStep(GameplayController& c, GameState& game) {
        const int id = game.CurrentPlayer()->ID();
        if (plannedPlayer != id || plannedRound != game.RoundNumber() || !plan) planTurn(game);
        if (game.selectedActionCard == nullptr) return chooseCard(game);
        const std::shared_ptr<ActionInfo> expected = game.GetExpectedActionInfo();
        // No expected action means the turn is complete. Dropping the plan forces a new one for
        // the next turn.
        if (!expected) {
            if (!t.Click(c.endTurnButton)) return false;
            ++turnsEnded;
            plan.reset();
            plannedPlayer = -1;
            return true;
        }
        if (expected->ActionType == ActionType::DecideIfClaimBuilders)
            return false;  // its question answers it
        // The plan's next move that still means something now.
        while (plan && nextMove < plan->DoneMoves.size()) {
            // Entries of these types get no click of their own. A null entry, or one without
            // ActionInfo, reads as NoAction and is passed over as well, so the move used below has
            // an ActionInfo.
            const auto& m = plan->DoneMoves[nextMove];
            const ActionType type = m && m->ActionInfo ? m->ActionInfo->ActionType : ActionType::NoAction;
            if (type != ActionType::AddShipToActions && type != ActionType::DecideIfClaimBuilders &&
                type != ActionType::NoAction && type != ActionType::AddSettlersToActions)
                break;
            ++nextMove;
        }
        const MoveInfo* move = plannedMove();
        const ActionType planned = move ? move->ActionInfo->ActionType : ActionType::NoAction;
        const auto isMove = [](ActionType a) {
            return a == ActionType::MoveArmies || a == ActionType::MoveArmiesOverWater;
        };
        // Moves over land and over water count as the same kind, so a planned MoveArmies also fits
        // an expected MoveArmiesOverWater.
        const bool matches =
            planned == expected->ActionType || (isMove(planned) && isMove(expected->ActionType));
        Region* target = move && move->ActionData ? move->ActionData->TargetRegion() : nullptr;
        Region* source = move && move->ActionData ? move->ActionData->SourceRegion() : nullptr;
        if (!matches || target == nullptr || planned == ActionType::SkipAction) return skip(c);
        const std::size_t before = game.doneMoves.size();
        using Op = GameplayController::ProceedingOperation;
        Region* at = target;
        // A move takes two clicks in two steps: the source first, then, once the game reports
        // MoveArmiesAction, the target.
        if (isMove(planned) && c.proceedingOperation() != Op::MoveArmiesAction) at = source;
        if (planned == ActionType::DestroyArmies && c.proceedingOperation() == Op::DestroyArmyAction)
            return false;  // the choice of players answers it
        // A click that changed nothing is not repeated; skipping keeps the turn from stalling on
        // it.
        if (!clickRegion(c, game, at)) return skip(c);
        // Unchanged after a source click or one that opened the choice of victim; those steps end
        // without being counted.
        if (game.doneMoves.size() != before) {
            // One undo, in the first turn that placed something: the move comes back and is made again.
            if (!undone && game.doneMoves.size() > before) {
                t.Frames(20);
                if (t.Click(c.undoMoveButton)) {
                    t.Frames(20);
                    // Stays false if the move did not come back, so a later placing tries again.
                    // Returning before counted leaves the plan at the same click, which the next
                    // step repeats.
                    undone = game.doneMoves.size() == before;
                    return true;
                }
            }
            counted(move);
        }
        return true;
    }

    // One click of the planned move made; the move is done after as many as it has armies.
    void counted(const MoveInfo* move) {
        // With an Amount of 3, two calls raise clicksDone to 2 and the third moves on to the next
        // entry. A missing move or an Amount below 1 counts as one click.
        const int amount = move && move->ActionInfo ? std::max(1, move->ActionInfo->Amount) : 1;
        if (++clicksDone >= amount) {
            ++nextMove;
            clicksDone = 0;
        }
    }

    PlayTest& t;
    // -1 matches no current player, so the next step in the action phase makes a plan.
    int plannedPlayer = -1, plannedRound = -1;
    std::shared_ptr<ComplexPlayerTurnInfo> plan;
    std::size_t nextMove = 0;
    int clicksDone = 0;
    // Only compared with the card now enlarged, never dereferenced, so it may outlast that card.
    const BigCardView* presented = nullptr;
    double presentedAt = 0;
};
