/*
 * Plays a match through queued mouse input, pressing the buttons and regions a person would press
 * while AIHelper supplies the bids and the plan of a turn. An Update call either runs one step of
 * the queue or, when the queue is empty, looks at the game and the open windows and decides what
 * to click next. Results are read back from the game on later looks, so a decision is made again
 * until the screen has caught up. The plan, the position in it and the retry counters are shared
 * by the methods, and callbacks queued behind the clicks move them on.
 */
#include "match/MatchBot.h"

#include <algorithm>
#include <cmath>

#include "ai/AIHelper.h"
#include "board/CameraScroll.h"
#include "board/RegionView.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "frame/ui/PopUpWindow.h"
#include "match/GameplayController.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/PlayerPopUps.h"
#include "match/hud/TutorialMessageView.h"
#include "rules/ActionData.h"
#include "rules/GameState.h"
#include "rules/Region.h"

using Op = GameplayController::ProceedingOperation;
using engine::Vector2;

namespace {

// Looks at one step of the plan at most this often before it is skipped.
constexpr int kTriesPerStep = 600;

// Land and sea moves count as one kind when the plan is compared with the expected action: a
// planned MoveArmies still fits when the game expects MoveArmiesOverWater.
bool IsMoveKind(ActionType type) {
    return type == ActionType::MoveArmies || type == ActionType::MoveArmiesOverWater;
}

// An active object under an inactive parent counts as not shown, and so does null, so callers may
// pass a panel they failed to find.
bool Shown(const engine::Component* component) {
    return component != nullptr && component->gameObject()->activeInHierarchy();
}

template <typename T>
T* Find() {
    engine::Engine* e = engine::Engine::Current();
    return e != nullptr ? e->FindObjectOfType<T>() : nullptr;
}

// Queued steps ask for the input at the moment they run instead of keeping a pointer from the time
// they were queued; without an engine they do nothing.
engine::Input* CurrentInput() {
    engine::Engine* e = engine::Engine::Current();
    return e != nullptr ? &e->input() : nullptr;
}

bool OverUi(Vector2 screen) {
    engine::ui::UISystem* ui = engine::ui::UISystem::Current();
    return ui != nullptr && !ui->Raycast(screen).empty();
}

// Keeps a margin of one pixel: on a screen 1920 wide, x may run from 1 to 1919. The end of a board
// drag is clamped to the same range.
bool OnScreen(Vector2 p) {
    return p.x >= 1 && p.y >= 1 && p.x <= engine::Screen::Width() - 1 && p.y <= engine::Screen::Height() - 1;
}

// Whether the front UI graphic at the point belongs to the object or lies below it.
bool FrontIsWithin(Vector2 screen, const engine::GameObject* object) {
    engine::ui::UISystem* ui = engine::ui::UISystem::Current();
    if (ui == nullptr) return false;
    const auto hits = ui->Raycast(screen);
    if (hits.empty() || hits.front().graphic == nullptr) return false;
    // The front graphic may be a child of the button, such as its label, so the parents are walked
    // up until the object is met or the root is passed.
    for (const engine::GameObject* o = hits.front().graphic->gameObject(); o != nullptr; o = o->parent())
        if (o == object) return true;
    return false;
}

}  // namespace

bool MatchBot::SetEnded() const {
    const GameplayController* ctrl = controller.get();
    const GameState* game = ctrl != nullptr ? ctrl->gameState() : nullptr;
    return game != nullptr && game->IsSetOfGamesEnded();
}

bool MatchBot::plannedTurnOver() const {
    const GameplayController* ctrl = controller.get();
    const GameState* game = ctrl != nullptr ? ctrl->gameState() : nullptr;
    // A negative plannedPlayer means that no turn is planned, so none can be over. Otherwise a
    // change of game, round or current player ends it: with player 2 planned in round 5, the turn
    // is over as soon as player 3 is current.
    if (plannedPlayer < 0 || game == nullptr) return false;
    const PlayerInfo* current = game->CurrentPlayer();
    return game->IsCurrentGameEnded() || game->GameNumber() != plannedGame ||
           game->RoundNumber() != plannedRound || current == nullptr || current->ID() != plannedPlayer;
}

int MatchBot::TurnsPlayed() const {
    const GameplayController* ctrl = controller.get();
    const GameState* game = ctrl != nullptr ? ctrl->gameState() : nullptr;
    // Adds a turn that has ended but that Update has not counted yet. Update counts it under the
    // same condition and then sets plannedPlayer to -1, so the turn is not counted twice.
    return turnsPlayed + (plannedTurnOver() && game != nullptr && game->GameNumber() == plannedGame ? 1 : 0);
}

// ---- Input --------------------------------------------------------------------------------------------

void MatchBot::queueClick(Vector2 at, std::function<void()> then) {
    // Counted when queued, not when the button goes down. Move, press and release are separate
    // steps, so they fall on three Update calls. With framesPerInput at 2 and a callback, a click
    // takes 3 + 2 + 1 = 6 calls.
    ++clicks;
    steps.emplace_back([at] {
        if (engine::Input* input = CurrentInput()) input->QueueMouseMove(at);
    });
    steps.emplace_back([at] {
        if (engine::Input* input = CurrentInput()) input->QueueMouseButton(0, true, at);
    });
    steps.emplace_back([at] {
        if (engine::Input* input = CurrentInput()) input->QueueMouseButton(0, false, at);
    });
    // Empty functions are idle steps. At least one follows the release even when framesPerInput is
    // 0, so the game gets time to handle the click before the callback looks at the result.
    for (int i = 0; i < std::max(1, framesPerInput); ++i) steps.emplace_back();
    if (then) steps.push_back(std::move(then));
}

// The centre of a shown, interactable button that is in front there; false when it is none of those.
bool MatchBot::click(const engine::ui::Button* button, std::function<void()> then) {
    if (button == nullptr || !button->IsSelectable() || !button->gameObject()->activeInHierarchy())
        return false;
    const auto* rect = button->GetComponent<engine::ui::RectTransform>();
    if (rect == nullptr) return false;
    Vector2 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 50) and (300,
    // 90) give (200, 70). The corners are used as screen points without conversion.
    const Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    if (!OnScreen(centre) || !FrontIsWithin(centre, button->gameObject())) return false;
    queueClick(centre, std::move(then));
    // True means that the click is queued; its effect shows after later Update calls, and a
    // callback is the place to react to it.
    return true;
}

// A point of the region's outline that the camera shows clear of the HUD, nearest its middle; else a drag
// of the board that brings the region to the middle of the free area.
MatchBot::RegionClick MatchBot::clickRegion(Region* region, std::function<void()> then) {
    RegionView* view = nullptr;
    for (RegionView* v : controller->regionsViews())
        if (v != nullptr && v->regionModel == region) view = v;
    auto* collider = view != nullptr ? view->GetComponent<engine::PolygonCollider2D>() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (collider == nullptr || camera == nullptr) return RegionClick::Unreachable;
    // While the camera scrolls, screen points worked out now would be wrong by the time the press
    // arrives. Moving makes the caller look again without using up a drag.
    if (const CameraScroll* scroll = CameraScroll::CameraScrollInstance();
        scroll != nullptr && scroll->State() != CameraState::none)
        return RegionClick::Moving;
    const engine::Rect bounds = collider->WorldBounds();
    const auto toScreen = [camera](Vector2 world) {
        const engine::Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        return Vector2{s.x, s.y};
    };
    const Vector2 middle = toScreen(bounds.center());
    // Samples the centres of an 11 by 11 grid over the bounds, so no sample lies on the edge: with
    // bounds from 0 to 22 the columns are at 1, 3, and so on to 21.
    constexpr int kGrid = 11;
    bool found = false;
    Vector2 best;
    float bestDistance = 0;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const Vector2 world{bounds.x + (i + 0.5f) * bounds.width / kGrid,
                                bounds.y + (j + 0.5f) * bounds.height / kGrid};
            // Bounds are larger than the outline, and another collider may take the hit at a
            // point; a sample counts only if a click there would reach this region.
            if (engine::PolygonCollider2D::HitAtWorldPoint(world) != collider) continue;
            const Vector2 at = toScreen(world);
            if (!OnScreen(at) || OverUi(at)) continue;
            // Measured in screen pixels from the middle of the bounds, which may itself lie
            // outside the outline or under a panel.
            const float d = std::hypot(at.x - middle.x, at.y - middle.y);
            if (!found || d < bestDistance) {
                found = true;
                best = at;
                bestDistance = d;
            }
        }
    if (found) {
        queueClick(best, std::move(then));
        return RegionClick::Clicked;
    }
    // Six drags are allowed for a step and the seventh try gives up. The count starts afresh in
    // planTurn and whenever playTurnStep moves on to another step.
    if (++dragTries > 6) return RegionClick::Unreachable;
    // The free area is given in fractions of the screen: x 0.2 and width 0.6 on a screen 1000 wide
    // put the target at 500.
    const engine::Rect free = controller->VisibleScreenSpace();
    const float w = static_cast<float>(engine::Screen::Width()),
                h = static_cast<float>(engine::Screen::Height());
    const Vector2 target{(free.x + free.width / 2) * w, (free.y + free.height / 2) * h};
    // The press goes where no panel is, the nearer the free area's middle the better.
    Vector2 from = target;
    // Tries up to seven points, each a twentieth of the screen height further in y than the last:
    // 50 to 350 pixels from the target on a screen 1000 high.
    for (int ring = 1; OverUi(from) && ring < 8; ++ring) from = {target.x, target.y + ring * h / 20};
    if (OverUi(from)) return RegionClick::Unreachable;
    // The pointer travels by the distance from the region's middle to the target. With the press
    // at 500, the target at 500 and the middle at 1400, the end would be -400 and is clamped to 1,
    // so a far region may need several drags.
    const Vector2 to{std::clamp(from.x + target.x - middle.x, 1.0f, w - 1),
                     std::clamp(from.y + target.y - middle.y, 1.0f, h - 1)};
    ++drags;
    steps.emplace_back([from] {
        if (engine::Input* input = CurrentInput()) input->QueueMouseMove(from);
    });
    steps.emplace_back([from] {
        if (engine::Input* input = CurrentInput()) input->QueueMouseButton(0, true, from);
    });
    constexpr int kDragFrames = 8;
    // The way is split into eight moves, with t running from 1/8 to 1, so the board sees a drag
    // and not a jump.
    for (int k = 1; k <= kDragFrames; ++k) {
        const float t = static_cast<float>(k) / kDragFrames;
        const Vector2 at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        steps.emplace_back([at] {
            if (engine::Input* input = CurrentInput()) input->QueueMouseMove(at);
        });
    }
    // Held still before the release, so that no inertia carries the board on.
    for (int k = 0; k < 4; ++k)
        steps.emplace_back([to] {
            if (engine::Input* input = CurrentInput()) input->QueueMouseMove(to);
        });
    steps.emplace_back([to] {
        if (engine::Input* input = CurrentInput()) input->QueueMouseButton(0, false, to);
    });
    // No callback follows a drag: Moving tells the caller that nothing was clicked, and the next
    // look searches for a point again from the new camera position.
    for (int i = 0; i < framesPerInput; ++i) steps.emplace_back();
    return RegionClick::Moving;
}

// ---- Decisions ----------------------------------------------------------------------------------------

// The open message pop-up: the Builders question answered as the plan has it, every other question
// (skip, surrender) confirmed, except the hints prompt, which keeps the hints.
bool MatchBot::answerMessage() {
    // Returns true as long as a message is open, even when it is animating or no click could be
    // queued, so that Update does nothing behind it.
    PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
    if (box == nullptr || !box->IsVisbile()) return false;
    if (box->proceedingShowAnimation() || box->proceedingHideAnimation()) return true;
    GameState* game = controller->gameState();
    bool answer = true;
    std::size_t answered = nextMove;
    if (controller->proceedingOperation() == Op::DecidingIfClaimBuilders) {
        if (plan) {
            // Searches from the current step on, as the decision may lie further ahead. With
            // nextMove at 3 and the decision at 5, answered becomes 6 and the moves between are
            // passed over. Without a plan or such a move the answer stays yes.
            for (std::size_t i = nextMove; i < plan->DoneMoves.size(); ++i) {
                const auto& move = plan->DoneMoves[i];
                if (move && move->ActionInfo &&
                    move->ActionInfo->ActionType == ActionType::DecideIfClaimBuilders) {
                    answer = move->ActionData && move->ActionData->Decision;
                    answered = i + 1;
                    break;
                }
            }
        }
    } else if (game != nullptr && game->selectedActionCard == nullptr) {
        answer = false;  // the hints prompt at the start of a turn
    }
    // Runs after the click has gone through; the maximum keeps the plan from stepping back.
    const auto moveOn = [this, answered] { nextMove = std::max(nextMove, answered); };
    // Where the chosen button cannot be clicked, for example because the box does not show it, the
    // confirm button is tried, so the message does not stay open.
    if (!click(answer ? box->ConfirmButton.get() : box->CancelButton.get(), moveOn))
        click(box->ConfirmButton.get(), moveOn);
    return true;
}

// Needs a game with a current player, which Update checks first. Player, round and game number are
// stored together because plannedTurnOver compares all three, and every counter of the previous
// turn is cleared with them.
void MatchBot::planTurn() {
    GameState* game = controller->gameState();
    const PlayerInfo* current = game->CurrentPlayer();
    plannedPlayer = current->ID();
    plannedRound = game->RoundNumber();
    plannedGame = game->GameNumber();
    plan = AIHelper::TurnAs(*game, current->ID(), level);
    nextMove = 0;
    clicksDone = 0;
    cardFallbackNoted = false;
    shipDone = false;
    stepLooks = 0;
    dragTries = 0;
}

// An empty reason marks a skip that is part of normal play and leaves no note. Others are noted
// with the player in front, as in "2: no Settlers card". The position in the plan is left alone,
// so callers advance it themselves.
void MatchBot::skip(const std::string& why) {
    GameState* game = controller->gameState();
    if (!why.empty() && game->CurrentPlayer() != nullptr)
        fallbacks.push_back(std::to_string(game->CurrentPlayer()->ID()) + ": " + why);
    const ExpectedActionsPanel* expected = Find<ExpectedActionsPanel>();
    click(expected != nullptr ? expected->skipButton.get() : nullptr);
}

// Queues at most one click a look. From level 0 with a wanted bid of 3, three looks raise the bid
// and the fourth confirms it.
void MatchBot::playBid() {
    GameState* game = controller->gameState();
    BidAndOrderPanel* bid = controller->bidAndOrderPanel.get();
    BidControlPanel* control = bid != nullptr ? bid->bidControlPanel.get() : nullptr;
    if (!Shown(control) || !control->Interactable()) return;
    const int id = control->CurrentPlayerID();
    if (id < 0) return;
    // The bid is worked out once per bidder and kept over the looks that raise it. It is limited
    // to the player's money: a wish of 9 with 7 coins becomes 7. The confirm click resets bidder,
    // so the next bid is worked out anew even for the same player.
    if (id != bidder) {
        bidder = id;
        const int money = game->Players()[static_cast<std::size_t>(id)]->Money();
        bidWanted = std::clamp(AIHelper::BidAs(*game, id, level), 0, money);
    }
    // If the increase button cannot be clicked, the bid is confirmed at the level reached.
    if (control->CurrentBidLevel() < bidWanted && click(control->increaseButton.get())) return;
    click(control->confirmButton.get(), [this] { bidder = -1; });
}

// Works in two stages over several looks: the bid result is confirmed first, and then the winner's
// choice of the starting player is set and confirmed.
void MatchBot::playFirstPlayer() {
    GameState* game = controller->gameState();
    BidAndOrderPanel* bid = controller->bidAndOrderPanel.get();
    if (bid == nullptr) return;
    BidResultControlsPanel* results = bid->bidResultControlPanel.get();
    if (Shown(results) && !bid->BidResultConfirmedAsReaded) {
        click(results->confirmButton.get());
        return;
    }
    SelectFirstPlayerControlsPanel* first = bid->selectingFirstPlayerControlPanel.get();
    const PlayerInfo* winner = game->BidWinner();
    if (!Shown(first) || !first->Interactable() || winner == nullptr || !bid->orderView) return;
    const int wanted = AIHelper::PreferredStartPlayerAs(*game, winner->ID(), level);
    // The order turns one seat a click; the confirm takes the one shown first.
    if (bid->orderView->StartPlayerID() != wanted && firstPlayerTurns < game->NumberOfPlayers() &&
        click(first->increaseButton.get())) {
        // Turns are limited to the number of players, one full round of the seats. With four
        // players and no match after four clicks, the order shown then is confirmed.
        ++firstPlayerTurns;
        return;
    }
    click(first->confirmButton.get(), [this] { firstPlayerTurns = 0; });
}

// The enlarged card rises from its slot: its rows take clicks once it has arrived.
bool MatchBot::cardArrived(const BigCardView* big) {
    // The wait starts at the first look that sees this card, not when it was clicked. If the move
    // took 0.3 seconds and the scaling 0.2, clicks would start after 0.6, the last tenth being a
    // margin.
    const double now = engine::Engine::Current()->clock().time();
    if (big != presentedSeen) {
        presentedSeen = big;
        presentedAt = now;
    }
    return now - presentedAt >= BigCardView::presentMoveDuration + BigCardView::presentScaleDuration + 0.1;
}

// The planned card from the row (or the first one that can be taken): its small card, then the row of the
// enlarged card, the ship row where the plan adds the ship and the card offers it.
bool MatchBot::pickCard() {
    // True means that a card is being picked, even if this look only waited; false means that none
    // can be taken, and playTurnStep goes on to the expected action. The stages are read from the
    // panel on each look, so a click without effect is simply repeated.
    GameState* game = controller->gameState();
    CardsPanel* cards = Find<CardsPanel>();
    if (cards == nullptr || !cards->smallCardsPanel) return false;
    int slot = plan ? plan->SelectedActionCardId : -1;
    int set = plan ? std::max(0, plan->SelectedActionSetId) : 0;
    bool ship = plan && plan->ShipUsed;
    // The game may differ from the plan, so the planned slot is checked again. A replacement card
    // starts with row 0 and no ship, as those choices belonged to the planned card.
    if (slot < 0 || slot >= game->NumberOfExposedCards() || !game->CanCurrentPlayerSelectCard(slot)) {
        slot = -1;
        for (int s = 0; s < game->NumberOfExposedCards() && slot < 0; ++s)
            if (game->CanCurrentPlayerSelectCard(s)) slot = s;
        if (slot < 0) return false;
        if (!cardFallbackNoted)
            fallbacks.push_back(std::to_string(game->CurrentPlayer()->ID()) + ": card " +
                                std::to_string(slot));
        // Picking takes many looks, so the replacement is noted once a turn; planTurn clears the
        // flag.
        cardFallbackNoted = true;
        set = 0;
        ship = false;
    }
    const auto& small = cards->smallCardsPanel->SmallCards();
    BigCardView* big = cards->PresentedCard();
    if (big == nullptr || cards->SelectedCardIndex() != slot ||
        cards->SelectedExpansionCardType() != ExpansionCardType::Unknown) {
        if (slot < static_cast<int>(small.size()) && small[static_cast<std::size_t>(slot)])
            click(small[static_cast<std::size_t>(slot)]->selectButton.get());
        return true;
    }
    if (!cardArrived(big)) return true;
    const ActionsSetView* row = big->actionsSet1.get();
    // Taking the ship row already adds the ship, so shipDone is set here to keep playTurnStep from
    // pressing the add-ship button as well.
    if (ship && Shown(big->actionsSet3.get()) && big->actionsSet3->Selectable()) {
        row = big->actionsSet3.get();
        shipDone = true;
    } else if (set == 1 && Shown(big->actionsSet2.get())) {
        row = big->actionsSet2.get();
    }
    if (row != nullptr) click(row->actionsSetButton.get());
    return true;
}

// Brings the current turn one interaction further: card, ship, then the plan's moves in order, and
// the end of the turn when the game expects nothing more. It relies on planTurn having run for
// this player and on an empty queue.
void MatchBot::playTurnStep() {
    GameState* game = controller->gameState();
    const int id = game->CurrentPlayer()->ID();
    if (game->selectedActionCard == nullptr && pickCard()) return;
    ExpectedActionsPanel* expectedPanel = Find<ExpectedActionsPanel>();
    // The ship added to the card after it was taken.
    if (plan && plan->ShipUsed && !shipDone && expectedPanel != nullptr &&
        expectedPanel->AddShipButtonAvailable()) {
        shipDone = true;
        click(expectedPanel->addShipButton.get());
        return;
    }
    const std::shared_ptr<ActionInfo> expected = game->GetExpectedActionInfo();
    if (!expected) {
        click(controller->endTurnButton.get());
        return;
    }
    if (expected->ActionType == ActionType::DecideIfClaimBuilders) return;  // the question pop-up answers it
    // The plan's next move that still means something now.
    std::shared_ptr<MoveInfo> move;
    // Ship and Builders moves are passed over because they are handled elsewhere: the ship by the
    // card row or its own button, the decision by answerMessage.
    while (plan && nextMove < plan->DoneMoves.size()) {
        const auto& candidate = plan->DoneMoves[nextMove];
        const ActionType type =
            candidate && candidate->ActionInfo ? candidate->ActionInfo->ActionType : ActionType::NoAction;
        if (type == ActionType::AddShipToActions || type == ActionType::DecideIfClaimBuilders ||
            type == ActionType::NoAction) {
            ++nextMove;
            continue;
        }
        move = candidate;
        break;
    }
    const ActionType planned = move ? move->ActionInfo->ActionType : ActionType::NoAction;
    Region* target = move && move->ActionData ? move->ActionData->TargetRegion() : nullptr;
    Region* source = move && move->ActionData ? move->ActionData->SourceRegion() : nullptr;
    // The amount is the number of clicks the step needs, with 0 counted as 1.
    const int amount = move ? std::max(1, move->ActionInfo->Amount) : 1;
    // Callbacks run several Update calls later and compare this number with nextMove, so a late
    // one cannot advance a step it was not queued for.
    const std::size_t step = nextMove;
    // Every way out of a step goes through here, so the next one starts with its own clicks, looks
    // and drags.
    const auto advance = [this] {
        ++nextMove;
        clicksDone = 0;
        stepLooks = 0;
        dragTries = 0;
    };
    // One look more at the same step; past the limit it is skipped.
    if (++stepLooks > kTriesPerStep) {
        // Update calls spent on queued input do not reach this count; it grows by one for each
        // decision about the same step.
        skip("gave up " + std::string(ActionTypeName(planned)));
        advance();
        return;
    }
    // Taken before the click is queued and copied into the callback, which tells an accepted move
    // by the list having grown.
    const std::size_t doneBefore = game->doneMoves.size();
    // After a click that should make a move: counted, or skipped when the driver turned it down.
    const auto countClick = [this, game, doneBefore, amount, planned, advance, step] {
        // With an amount of 2, the first accepted click leaves clicksDone at 1 and the step stays;
        // the second reaches 2 and advances. A list of unchanged length means the move was
        // refused, and the rest of the step is dropped.
        if (nextMove != step) return;
        if (game->doneMoves.size() == doneBefore) {
            skip(ActionTypeName(planned));
            advance();
            return;
        }
        if (++clicksDone >= amount) advance();
    };
    // Clicked leaves the progress to the callback and Moving leads to another look, so just the
    // unreachable case is settled here.
    const auto reach = [this, planned, advance](RegionClick result) {
        if (result != RegionClick::Unreachable) return;
        skip("unreachable " + std::string(ActionTypeName(planned)));
        advance();
    };
    ChoosePlayerPanel* choose = Find<ChoosePlayerPanel>();
    // Player IDs are used as indexes into the buttons. Null covers both a closed panel and an ID
    // outside the list.
    const auto victimButton = [choose](int playerId) -> const engine::ui::Button* {
        if (choose == nullptr || !choose->IsVisbile() || playerId < 0 ||
            playerId >= static_cast<int>(choose->playersButtons.size()))
            return nullptr;
        return choose->playersButtons[static_cast<std::size_t>(playerId)].get();
    };
    // Settlers take up to three clicks on separate looks: the card in the tray, the row of the
    // enlarged card, and the victim. The last stage is tested first, so each look resumes from
    // what the screen shows.
    if (planned == ActionType::AddSettlersToActions && move->ActionData) {
        const int victim = move->ActionData->TargetId;
        if (const engine::ui::Button* b = victimButton(victim)) {
            click(b, [this, step, advance] {
                if (nextMove == step) advance();
            });
            return;
        }
        CardsPanel* cards = Find<CardsPanel>();
        BigCardView* big = cards != nullptr ? cards->PresentedCard() : nullptr;
        if (big != nullptr && cards->SelectedExpansionCardType() == ExpansionCardType::Settlers) {
            if (cardArrived(big))
                click(big->actionsSet1 ? big->actionsSet1->actionsSetButton.get() : nullptr);
            return;
        }
        const SmallExpansionCardsPanel* tray =
            cards != nullptr ? cards->smallExpansionCardsPanel.get() : nullptr;
        if (tray == nullptr || !tray->smallSettlersCardView ||
            !click(tray->smallSettlersCardView->CardButton())) {
            // A tray card that cannot be clicked may still become clickable, so half of the looks,
            // 300, are allowed before the step is dropped.
            if (stepLooks > kTriesPerStep / 2) {
                skip("no Settlers card");
                advance();
            }
        }
        return;
    }
    if (planned == ActionType::SkipAction) {
        skip("");
        advance();
        return;
    }
    const bool matches =
        planned == expected->ActionType || (IsMoveKind(planned) && IsMoveKind(expected->ActionType));
    // When the plan has run out, planned is NoAction and cannot fit a real expected action, so
    // what the game still expects is skipped one action at a time until the turn can end.
    if (!matches || target == nullptr) {
        skip("skip " + std::string(ActionTypeName(expected->ActionType)));
        if (move && !matches) advance();
        return;
    }
    (void)id;
    switch (planned) {
        case ActionType::PlaceNewArmies:
        case ActionType::BuildCity:
            reach(clickRegion(target, countClick));
            break;
        case ActionType::MoveArmies:
        case ActionType::MoveArmiesOverWater:
            // A move takes two clicks on different looks. The source click should put the
            // controller into MoveArmiesAction; if it does not, countClick sees whether a move was
            // made and otherwise skips. The next look, now in that operation, clicks the target.
            if (controller->proceedingOperation() != Op::MoveArmiesAction) {
                reach(clickRegion(source, [this, countClick] {
                    if (controller->proceedingOperation() != Op::MoveArmiesAction) countClick();
                }));
            } else {
                reach(clickRegion(target, countClick));
            }
            break;
        case ActionType::DestroyArmies:
            // The region click either opens the choice of a victim, handled on a later look, or
            // leaves the operation unchanged. In that case countClick decides by the list of moves
            // whether armies were destroyed at once or the click was refused.
            if (controller->proceedingOperation() != Op::DestroyArmyAction) {
                reach(clickRegion(target, [this, countClick] {
                    if (controller->proceedingOperation() != Op::DestroyArmyAction) countClick();
                }));
            } else if (const engine::ui::Button* b = victimButton(move->ActionData->TargetId)) {
                // The destroy is made by the driver's routine at its next frame.
                click(b, [this, amount, step, advance] {
                    if (nextMove != step) return;
                    if (++clicksDone >= amount) advance();
                });
            }
            break;
        default:
            skip("");
            advance();
            break;
    }
}

// The order of the checks matters: queued input finishes first, then the end of a planned turn is
// noted, then open windows and playback hold the bot back, and last the phase of the game decides.
// Acting earlier would click behind a window or on a state still being shown.
void MatchBot::Update() {
    if (!steps.empty()) {
        // Taken out of the queue before it runs, because a step's callback may itself queue
        // further clicks.
        std::function<void()> next = std::move(steps.front());
        steps.pop_front();
        if (next) next();
        return;
    }
    GameplayController* ctrl = controller.get();
    if (ctrl == nullptr || !ctrl->Started() || ctrl->gameState() == nullptr) return;
    GameState* game = ctrl->gameState();
    // A turn of ours that ended since the last look.
    if (plannedTurnOver()) {
        // Done before anything new is planned. With plannedPlayer at -1 the Action phase below
        // makes a fresh plan, even if the same player is current again in the next round.
        if (game->GameNumber() == plannedGame) ++turnsPlayed;
        plan.reset();
        plannedPlayer = -1;
    }
    if (answerMessage()) return;
    // A tutorial message is read and confirmed. The panel is looked up once (a search of every component
    // each frame cost the benchmark's frames), again only once it is gone.
    if (!tutorial && engine::Engine::Current() != nullptr)
        tutorial = engine::Ref<TutorialMessageView>(
            engine::Engine::Current()->FindObjectOfType<TutorialMessageView>(true));
    if (const TutorialMessageView* shown = tutorial.get(); Shown(shown) && shown->IsVisbile()) {
        // During the animation the bot waits; either way nothing else is done while the message is
        // visible.
        if (!shown->IsAnimating()) click(shown->confirmButton.get());
        return;
    }
    if (ctrl->IsPlayingBack()) return;
    if (const PopUpWindowPlayerTurn* turn = PopUpWindowPlayerTurn::Instance();
        turn != nullptr && turn->IsVisbile())
        return;
    if (game->IsCurrentGameEnded()) {
        // After the last game there is nothing left to click; SetEnded reports this state to the
        // caller.
        if (game->IsSetOfGamesEnded()) return;
        const EndGamePanel* results = Find<EndGamePanel>();
        if (results != nullptr && results->IsVisbile()) click(results->nextGameButton.get());
        return;
    }
    switch (game->GamePhase()) {
        case GamePhase::Bid:
            playBid();
            return;
        case GamePhase::SelectPlayerToStartGame:
            playFirstPlayer();
            return;
        case GamePhase::Action: {
            const PlayerInfo* current = game->CurrentPlayer();
            // Turns of other players are left alone. For a local human the plan is made on the
            // first look of the turn and kept for the rest of it.
            if (current == nullptr || !ctrl->isPlayerHumanAndLocal(current->ID())) return;
            if (plannedPlayer != current->ID()) planTurn();
            playTurnStep();
            return;
        }
        default:
            return;
    }
}
