/*
 * Drives a GameplayController through the calls its interface would make (a card picked, a region
 * clicked, undo, end of turn, pop-up answers, a finished turn of another seat) and checks the game
 * state, the recorded panels and the counts of reloads and saves. Tests usually start a game, skip
 * the bid to put a chosen seat on turn, and replace the row of cards, then act on the controller.
 * Order matters in what follows: a card has to be selected before a region click can become a
 * move. Time passes only when a test runs frames, so playback tests run until a condition holds or
 * a time limit is reached.
 */
#include <algorithm>
#include <functional>

#include "engine/Input.h"
#include "engine/KeyCode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/hud/BidAndOrderPanel.h"
#include "rules/ActionData.h"
#include "rules/GameStateLog.h"
#include "rules/LocalizationTable.h"
#include "rules/MoveInfo.h"
#include "tests/match/driver/DriverFixture.h"

namespace {

using Op = GameplayController::ProceedingOperation;

// Gives null when the region has no neighbour over land. Callers hand the result straight to
// OnRegionClicked, so the start region has to have one.
Region* LandNeighbour(Region* region) {
    const auto land = region->GetListOfNeighbours(false);
    return land.empty() ? nullptr : land.front();
}

// A region that is neither the given one nor any of its neighbours.
Region* FarFrom(const Board& board, Region* region) {
    // True asks for the wider list, with water neighbours as well, so the region returned cannot
    // be next to this one by sea either.
    const auto neighbours = region->GetListOfNeighbours(true);
    for (Region* r : board.GetRegions())
        if (r != region && std::find(neighbours.begin(), neighbours.end(), r) == neighbours.end()) return r;
    // Reached when every other region is a neighbour of the given one.
    return nullptr;
}

// Builds a move of one unit in the form a finished turn carries. A negative victim stands for the
// mover: Made(1, PlaceNewArmies, start) gives ActionData(start, nullptr, 1, false).
std::shared_ptr<MoveInfo> Made(int player, ActionType type, Region* target, Region* source = nullptr,
                               int victim = -1) {
    return std::make_shared<MoveInfo>(
        player, std::make_shared<ActionInfo>(type, 1),
        std::make_shared<ActionData>(target, source, victim < 0 ? player : victim, false));
}

// ---- Undo chains ------------------------------------------------------------------------------------------

struct UndoCase {
    const char* name;
    // Goes to NewGame as its mountains switch; the builders case is the one that turns it on.
    bool mountains;
    // A factory instead of a card, so the card is made while the test runs and not while the
    // static table is being filled.
    std::function<std::shared_ptr<Card>()> card;
    // Plays up to the undo click; the test's own fixture is passed in.
    std::function<void(DriverTest&, GameplayController&, GameState&, FakePanels&, Region* start)> play;
    // Runs straight after the single undo click, with no frames in between, so the undo has to be
    // complete when the click returns.
    std::function<void(GameState&, Region* start)> check;
};

// The using declarations make the two helpers public here, because the lambdas in kUndoCases stand
// outside the class and could not reach protected members.
class UndoChainTest : public DriverTest, public ::testing::WithParamInterface<UndoCase> {
  public:
    using DriverTest::A;
    using DriverTest::MakeCard;
};

TEST_P(UndoChainTest, OneClickTakesBackTheChain) {
    const UndoCase& c = GetParam();
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium}, true, c.mountains, 3, false);
    SkipBid(0);
    UseCards(c.card());
    Region* start = StartRegion();
    ASSERT_NE(start, nullptr);
    c.play(*this, *controller, *game, *panels, start);
    // A failed ASSERT inside play only leaves that lambda. Without this check the undo would be
    // clicked on a half-played turn and report misleading failures.
    ASSERT_FALSE(HasFailure());
    controller->OnUndoMoveClicked();
    c.check(*game, start);
    // The undo has to work on the running game, without going through a reload.
    EXPECT_TRUE(reloads.empty());
}

const UndoCase kUndoCases[] = {
    {"ShipWithTheMoveBefore", false,
     [] { return UndoChainTest::MakeCard({UndoChainTest::A(ActionType::MoveArmies, 2)}); },
     [](DriverTest&, GameplayController& d, GameState& g, FakePanels&, Region* start) {
         // The arguments are the card's place in the row, the action set on it, and whether a ship
         // is taken with the card. Here the ship comes later, by its own option.
         d.OnCardSelected(0, 0, false);
         d.OnRegionClicked(start);
         ASSERT_EQ(d.proceedingOperation(), Op::MoveArmiesAction);
         d.OnRegionClicked(LandNeighbour(start));
         ASSERT_EQ(g.doneMoves.size(), 1u);
         // One of the card's two moves is done and one is left when the ship is added, so the
         // chain to undo is the move followed by the ship.
         d.OnAddShipOptionSelected();
         ASSERT_TRUE(g.AddShipUsedInCurrentTurn());
     },
     [](GameState& g, Region* start) {
         EXPECT_FALSE(g.AddShipUsedInCurrentTurn());
         EXPECT_TRUE(g.doneMoves.empty()) << "the move before the ship goes with it";
         EXPECT_NE(g.selectedActionCard, nullptr);
         // The region held 3 armies, the move left 2, and the undo brings back the third.
         EXPECT_EQ(start->GetNumberOfTroopsOfPlayerInRegion(0), 3);
     }},
    {"ShipRightAfterTheCardTakesTheCard", false,
     [] { return UndoChainTest::MakeCard({UndoChainTest::A(ActionType::MoveArmies, 1)}); },
     [](DriverTest&, GameplayController& d, GameState& g, FakePanels&, Region*) {
         // True takes the ship together with the card. No move lies between them, so one undo has
         // to give up both, unlike the case above, where the card stays selected.
         d.OnCardSelected(0, 0, true);
         ASSERT_TRUE(g.AddShipUsedInCurrentTurn());
     },
     [](GameState& g, Region*) {
         EXPECT_FALSE(g.AddShipUsedInCurrentTurn());
         EXPECT_EQ(g.selectedActionCard, nullptr);
     }},
    {"SetAndCardAtOnce", false,
     [] {
         // Two lists make two action sets: set 0 recruits, set 1 builds a city. The case picks set
         // 1, so an undo that cleared the card but kept the set would show.
         return UndoChainTest::MakeCard({UndoChainTest::A(ActionType::PlaceNewArmies, 1)},
                                        {UndoChainTest::A(ActionType::BuildCity, 1)});
     },
     [](DriverTest&, GameplayController& d, GameState& g, FakePanels&, Region*) {
         d.OnCardSelected(0, 1, false);
         ASSERT_EQ(g.selectedActionSetId, 1);
     },
     [](GameState& g, Region*) {
         EXPECT_EQ(g.selectedActionCard, nullptr);
         // -1 is the value for no set chosen.
         EXPECT_EQ(g.selectedActionSetId, -1);
     }},
    {"BuildersDecisionWithTheMoveBefore", true,
     [] { return UndoChainTest::MakeCard({UndoChainTest::A(ActionType::PlaceNewArmies, 1)}); },
     [](DriverTest&, GameplayController& d, GameState& g, FakePanels& p, Region* start) {
         // The goods are handed over before the card is selected, so that the recruit below raises
         // the builders question.
         for (const GoodInfo& good : GameState::GetBuildersGoodsCollection())
             g.players[0]->AddGoodsToPlayer(good, false);
         d.OnCardSelected(0, 0, false);
         d.OnRegionClicked(start);
         ASSERT_EQ(g.doneMoves.size(), 1u);
         ASSERT_EQ(d.proceedingOperation(), Op::DecidingIfClaimBuilders);
         ASSERT_EQ(p.messages.back(), LocalizationTable::Current().Get("DecideIfClaimBuilders"));
         // Declining is recorded as a move too: the list grows from 1 to 2, and a single undo has
         // to remove both entries.
         p.Answer(false);
         ASSERT_EQ(g.doneMoves.size(), 2u);
     },
     [](GameState& g, Region* start) {
         EXPECT_TRUE(g.doneMoves.empty()) << "the recruit that raised the question goes too";
         // 3 armies at first, 4 after the recruit, 3 again after the undo.
         EXPECT_EQ(start->GetNumberOfTroopsOfPlayerInRegion(0), 3);
         ASSERT_TRUE(g.IsAnyActionExpected());
         // The taken-back recruit is owed again, so the card can still be played.
         EXPECT_EQ(g.GetExpectedActionInfo()->ActionType, ActionType::PlaceNewArmies);
     }},
};

// The case names become parts of the test names, which GoogleTest requires to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Chains, UndoChainTest, ::testing::ValuesIn(kUndoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Moves by clicks --------------------------------------------------------------------------------------

TEST_F(DriverTest, ASecondClickOffTheNeighboursEndsTheMoveWithoutOne) {
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium}, true, false, 3, false);
    SkipBid(0);
    UseCards(MakeCard({A(ActionType::MoveArmies, 1)}));
    controller->OnCardSelected(0, 0, false);
    Region* start = StartRegion();
    Region* far = FarFrom(*board, start);
    ASSERT_NE(far, nullptr);
    controller->OnRegionClicked(start);
    EXPECT_EQ(controller->proceedingOperation(), Op::MoveArmiesAction);
    {
        // Holds the log lines of the refused click for this block only; nothing reads them.
        engine::LogCapture quiet;
        controller->OnRegionClicked(far);
    }
    // The refused target drops the whole operation instead of waiting for a better one, yet the
    // clicked region is still remembered below.
    EXPECT_EQ(controller->proceedingOperation(), Op::None);
    EXPECT_TRUE(game->doneMoves.empty());
    EXPECT_EQ(controller->lastClickedRegion(), far);
    controller->OnRegionClicked(start);
    EXPECT_EQ(controller->proceedingOperation(), Op::MoveArmiesAction)
        << "the next click picks a source again";
    controller->OnRegionClicked(LandNeighbour(start));
    EXPECT_EQ(game->doneMoves.size(), 1u);
    // 3 - 1 = 2: the refused attempt took no army and the second one took exactly one.
    EXPECT_EQ(start->GetNumberOfTroopsOfPlayerInRegion(0), 2);
}

TEST_F(DriverTest, SkipAmongThreeDropsOneAtATimeAndTheLastEndsTheTurn) {
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium}, true, false, 3, false);
    engine::GameObject* parent = engine::GameObject::Create("End Turn");
    engine::GameObject* face = engine::GameObject::Create("btn_confirm", parent);
    face->AddComponent<engine::ui::RectTransform>();
    // The image is attached before a card is selected, so the controller can show the button's
    // state on it. The test reads that state from the name of the image's object.
    controller->endTurnButtonImage = engine::Ref<engine::ui::Image>(face->AddComponent<engine::ui::Image>());
    SkipBid(0);
    UseCards(MakeCard(
        {A(ActionType::PlaceNewArmies, 1), A(ActionType::BuildCity, 1), A(ActionType::MoveArmies, 1)}));
    controller->OnCardSelected(0, 0, false);
    // Taken after the bid and the card selection, so that saves made earlier do not count.
    const int savesBefore = autosaves;
    const std::string question = LocalizationTable::Current().Get("SkipConfirm");
    const std::vector<std::string> faces{"btn_skip", "btn_skip", "btn_confirm"};
    for (int left = 3; left >= 1; --left) {
        // 3 - left turns the countdown into an index: with 3 and 2 actions left the button shows
        // btn_skip, with 1 left it shows btn_confirm, since that skip ends the turn.
        EXPECT_EQ(face->name(), faces[static_cast<std::size_t>(3 - left)]) << left << " expected";
        ASSERT_EQ(game->NumberOfExpectedActions(), left);
        controller->OnEndTurnClicked();
        ASSERT_EQ(panels->messages.back(), question);
        // The click only asks; the action is dropped when the question is answered with yes. Three
        // rounds therefore leave exactly three messages.
        panels->Answer(true);
        if (left > 1) {
            EXPECT_EQ(Current(), 0) << "the turn goes on with " << left - 1 << " left";
            EXPECT_EQ(autosaves, savesBefore);
        }
    }
    EXPECT_EQ(Current(), 1);
    // Skips in the middle of the turn leave the count alone; passing the turn on adds one.
    EXPECT_EQ(autosaves, savesBefore + 1) << "the end of the turn saves";
    // Declining changes nothing.
    EXPECT_EQ(panels->messages.size(), 3u);
}

// ---- Forced hints -----------------------------------------------------------------------------------------

struct HintCase {
    const char* name;
    ActionType action;
    bool mountains;
    // The hint that has to be among those shown for the click; others may come with it.
    HintMessageType hint;
};

class ForcedHintTest : public DriverTest, public ::testing::WithParamInterface<HintCase> {};

// Each case selects a card normally, then takes away one thing its action needs, so that the click
// is refused for a known reason.
TEST_P(ForcedHintTest, ARefusedClickTellsWhy) {
    const HintCase& c = GetParam();
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium}, true, c.mountains, 3, false);
    SkipBid(0);
    UseCards(MakeCard({A(c.action, 1)}));
    controller->OnCardSelected(0, 0, false);
    Region* start = StartRegion();
    Region* clicked = start;
    PlayerInfo& me = *game->players[0];
    // The reserve is emptied after the card is selected, so the recruit is still expected when the
    // click comes but no army is left to place.
    if (c.action == ActionType::PlaceNewArmies) me.SpendTroops(me.AvailableTroops());
    if (c.action == ActionType::BuildCity) me.SpendCities(me.AvailableCities());
    if (c.action == ActionType::MoveArmies) {
        // A region away from the start is used because the start already holds several armies,
        // while this case needs a single army on a mountain.
        clicked = FarFrom(*board, start);
        clicked->SetMountainToken(true);
        clicked->AddTroopsOfPlayerToRegion(0, 1);
    }
    // Selecting the card may have shown hints of its own; only those of the click should be
    // searched.
    panels->hints.clear();
    {
        engine::LogCapture quiet;
        controller->OnRegionClicked(clicked);
    }
    EXPECT_TRUE(game->doneMoves.empty());
    EXPECT_NE(std::find(panels->hints.begin(), panels->hints.end(), c.hint), panels->hints.end());
    // A refused click still updates the last clicked region.
    EXPECT_EQ(controller->lastClickedRegion(), clicked);
}

INSTANTIATE_TEST_SUITE_P(Hints, ForcedHintTest,
                         ::testing::Values(HintCase{"NoArmyLeft", ActionType::PlaceNewArmies, false,
                                                    HintMessageType::MaxNumberOfTroops},
                                           HintCase{"NoCityLeft", ActionType::BuildCity, false,
                                                    HintMessageType::MaxNumberOfCities},
                                           HintCase{"OneArmyOnAMountain", ActionType::MoveArmies, true,
                                                    HintMessageType::MoveArmiesOverMountains}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Playback ---------------------------------------------------------------------------------------------

struct PauseCase {
    const char* name;
    ActionType card;
    bool ship;
    // 0: no move; 1: a recruit in the start region; 2: a move over land; 3: a move between water neighbours.
    int move;
    // Seconds of game time from handing the turn over until the next player is on turn. Against
    // the 2.7 s of a turn without moves, a recruit or a land move adds 0.85 s and a move between
    // water neighbours adds 1.2 s.
    float seconds;
};

class PlaybackPauseTest : public DriverTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PlaybackPauseTest, EachStepWaitsItsTime) {
    const PauseCase& c = GetParam();
    NewGame(6, {PlayerType::Human, PlayerType::AIMedium}, true, false, 3, false);
    // Puts the computer seat on turn, because the turn built below is handed over as its finished
    // work.
    SkipBid(1);
    ASSERT_EQ(Current(), 1);
    UseCards(MakeCard({A(c.card, 1)}));
    auto turn = std::make_shared<ComplexPlayerTurnInfo>();
    turn->PlayerId = 1;
    turn->SelectedActionCardId = 0;
    turn->SelectedActionSetId = 0;
    turn->ShipUsed = c.ship;
    Region* start = StartRegion();
    if (c.move == 1) turn->DoneMoves.push_back(Made(1, ActionType::PlaceNewArmies, start));
    if (c.move >= 2) {
        // A region of the player's with a neighbour of the kind asked for.
        Region* from = nullptr;
        Region* to = nullptr;
        for (Region* r : board->GetRegions()) {
            for (Region* n : r->GetListOfNeighbours(true)) {
                // Both sides are truth values: for case 3 the pair has to be water neighbours, for
                // case 2 it must not be.
                if (r->IsRegionWaterNeighbourOfRegion(n) == (c.move == 3)) {
                    from = r, to = n;
                    break;
                }
            }
            // The break above leaves only the inner loop; this one stops the search at the first
            // pair found.
            if (from != nullptr) break;
        }
        ASSERT_NE(from, nullptr);
        // Player 1 may have no army in the region found. With two added, one can leave and one
        // stays behind.
        from->AddTroopsOfPlayerToRegion(1, 2);
        // The armies were put into the region directly, past the controller, so its views have to
        // be brought up to date before the playback moves them.
        controller->refreshAllRegionsViews();
        // With a ship the move travels as MoveArmiesOverWater although the card offers MoveArmies;
        // ShipUsed on the turn goes with it.
        turn->DoneMoves.push_back(
            Made(1, c.ship ? ActionType::MoveArmiesOverWater : ActionType::MoveArmies, to, from));
    }
    // A pass closes each turn; in the case without moves it is the only entry.
    turn->DoneMoves.push_back(MoveInfo::GetPassMoveInfo(1));
    controller->OnAIOrNotLocalPlayerCompletedTurn(nullptr, 1, turn);
    // RunUntil gives back the time that went by, with 10 s as its limit, so a turn that got stuck
    // fails the comparison below.
    const float took = RunUntil([this] { return Current() != 1; }, 10);
    EXPECT_NEAR(took, c.seconds, 0.11f);
    EXPECT_TRUE(reloads.empty());
    // The card is shown large once per turn, whatever moves follow.
    EXPECT_EQ(panels->bigCards, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, PlaybackPauseTest,
    ::testing::Values(PauseCase{"NoMoveEndsAfterTheCard", ActionType::PlaceNewArmies, false, 0, 2.7f},
                      PauseCase{"ARecruit", ActionType::PlaceNewArmies, false, 1, 3.55f},
                      PauseCase{"AMoveOverLand", ActionType::MoveArmies, false, 2, 3.55f},
                      PauseCase{"AMoveBetweenWaterNeighbours", ActionType::MoveArmies, true, 3, 3.9f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, ATurnThatDoesNotFitReloadsWithTheFlag) {
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium}, true, false, 3, false);
    SkipBid(1);
    UseCards(MakeCard({A(ActionType::PlaceNewArmies, 1)}));
    struct Bad {
        const char* name;
        int player;
        std::shared_ptr<ComplexPlayerTurnInfo> turn;
    };
    auto offTheRow = std::make_shared<ComplexPlayerTurnInfo>();
    offTheRow->PlayerId = 1;
    // The row does not reach index 9, so the turn fails at its card, before any move.
    offTheRow->SelectedActionCardId = 9;
    auto unknownRegion = std::make_shared<ComplexPlayerTurnInfo>();
    unknownRegion->PlayerId = 1;
    unknownRegion->SelectedActionCardId = 0;
    // A null target stands for a region that could not be found; the card itself is valid here, so
    // the failure comes from the move.
    unknownRegion->DoneMoves.push_back(Made(1, ActionType::PlaceNewArmies, nullptr));
    auto notOnTurn = std::make_shared<ComplexPlayerTurnInfo>();
    // Player 1 is on turn, so a turn of player 0 has to be turned down.
    notOnTurn->PlayerId = 0;
    const Bad cases[] = {{"another player's turn", 0, notOnTurn},
                         {"a card outside the row", 1, offTheRow},
                         {"an unknown region", 1, unknownRegion},
                         {"no turn at all", 1, nullptr}};
    for (const Bad& bad : cases) {
        reloads.clear();
        // The flag is static and outlives a case. Left at true, the next failure would count as a
        // second one and bring up a message instead of a reload.
        GameplayController::reloadedWithError = false;
        // Each case needs a fresh game with player 1 on turn again and the card back in the row.
        game->RestartGame();
        SkipBid(1);
        UseCards(MakeCard({A(ActionType::PlaceNewArmies, 1)}));
        engine::LogCapture capture;
        controller->OnAIOrNotLocalPlayerCompletedTurn(nullptr, bad.player, bad.turn);
        RunUntil([this] { return !reloads.empty(); }, 6);
        // Exactly one reload, carrying the error mark; a second request would make the list longer
        // and fail as well.
        EXPECT_EQ(reloads, std::vector<bool>{true}) << bad.name;
        EXPECT_TRUE(GameplayController::reloadedWithError) << bad.name;
    }
}

TEST_F(DriverTest, ASecondFailureTakesBackTheTurnsLastMoveAsksAndEndsTheTurn) {
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium}, true, false, 3, false);
    SkipBid(1);
    UseCards(MakeCard({A(ActionType::PlaceNewArmies, 2), A(ActionType::BuildCity, 1)}));
    Region* start = StartRegion();
    Region* far = FarFrom(*board, start);
    // Pretends that a reload after an error has already taken place, so the failure below is the
    // second in a row and must not reload again.
    GameplayController::reloadedWithError = true;
    auto turn = std::make_shared<ComplexPlayerTurnInfo>();
    turn->PlayerId = 1;
    turn->SelectedActionCardId = 0;
    // Of the three moves the first is accepted, the second is refused, and the third is not
    // reached.
    turn->DoneMoves.push_back(Made(1, ActionType::PlaceNewArmies, start));
    turn->DoneMoves.push_back(Made(1, ActionType::PlaceNewArmies, far));  // no army of his there: refused
    turn->DoneMoves.push_back(Made(1, ActionType::BuildCity, start));
    // Taken before the playback, so that equality later means the accepted recruit is gone again.
    const int armies = start->GetNumberOfTroopsOfPlayerInRegion(1);
    engine::LogCapture capture;
    controller->OnAIOrNotLocalPlayerCompletedTurn(nullptr, 1, turn);
    RunUntil([this] { return panels->messageVisible; }, 8);
    ASSERT_TRUE(panels->messageVisible);
    EXPECT_EQ(panels->messages.back(), LocalizationTable::Current().Get("ReloadErrorMessage"));
    EXPECT_EQ(start->GetNumberOfTroopsOfPlayerInRegion(1), armies) << "the accepted recruit was taken back";
    // Runs another second of frames with the pop-up open, to show that the turn does not end by
    // itself.
    Seconds(1);
    EXPECT_EQ(Current(), 1) << "the pop-up waits for the player";
    panels->Answer(false);
    RunUntil([this] { return Current() != 1; }, 4);
    EXPECT_EQ(Current(), 0);
    // Once the failure has been dealt with, the flag is cleared, so a later error starts with a
    // reload again.
    EXPECT_FALSE(GameplayController::reloadedWithError);
    EXPECT_TRUE(reloads.empty());
    EXPECT_TRUE(menus.empty());
    EXPECT_EQ(start->GetNumberOfCitiesOfPlayerInRegion(1), 0) << "the rest of the turn was dropped";
}

// ---- Bid ------------------------------------------------------------------------------------------------

// The real bid panel on a canvas of its own, given to the driver.
BidAndOrderPanel* WithBidPanel(GameplayController* controller) {
    engine::GameObject* canvas = engine::GameObject::Create("HUD");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    BidAndOrderPanel* panel = BuildBidAndOrderPanel(canvas);
    // Both callers do this before NewGame, so that the panel is in place when the bid opens.
    controller->bidAndOrderPanel = engine::Ref<BidAndOrderPanel>(panel);
    return panel;
}

TEST_F(DriverTest, TwoLocalHumansBidLowerIdFirst) {
    BidAndOrderPanel* panel = WithBidPanel(controller);
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium, PlayerType::Human}, true, false, 5, true);
    Frames(2);
    ASSERT_EQ(game->GamePhase(), GamePhase::Bid);
    EXPECT_TRUE(game->HasPlayerBid(1)) << "the computer seat bids at once";
    EXPECT_EQ(panel->bidControlPanel->CurrentPlayerID(), 0);
    EXPECT_TRUE(panel->bidControlPanel->Interactable());
    // Raises the event that the panel's confirmation raises, with the bidding player and the
    // level. The computer seat has bid already, so after player 0 the panel moves on to player 2,
    // whose bid completes the round.
    panel->OnBidLevelConfirmed.Raise(panel, 0, 1);
    EXPECT_EQ(panel->bidControlPanel->CurrentPlayerID(), 2);
    panel->OnBidLevelConfirmed.Raise(panel, 2, 2);
    EXPECT_EQ(game->GamePhase(), GamePhase::SelectPlayerToStartGame);
    ASSERT_NE(game->BidWinner(), nullptr);
    EXPECT_FALSE(controller->onlyHumanPlayerWonBid(game->BidWinner()));
    // One for the start with the computer's bid, one for player 0 and one for player 2.
    EXPECT_EQ(autosaves, 3) << "every bid step ends with a save";
}

TEST_F(DriverTest, AReplayedBidEndWaitsUntilTheResultsAreConfirmed) {
    BidAndOrderPanel* panel = WithBidPanel(controller);
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium, PlayerType::AIEasy}, true, false, 5, false);
    Frames(2);
    ASSERT_EQ(game->GamePhase(), GamePhase::Bid);
    // The human bids nothing: a computer seat wins and picks the first player once the results are read.
    panel->OnBidLevelConfirmed.Raise(panel, 0, 0);
    ASSERT_EQ(game->GamePhase(), GamePhase::SelectPlayerToStartGame);
    const int winner = game->BidWinner()->ID();
    ASSERT_NE(winner, 0);
    // Confirming the results lets the computer winner choose the first player, which leads to the
    // action phase.
    panel->bidResultControlPanel->OnConfirmButtonClicked();
    RunUntil([this] { return game->GamePhase() == GamePhase::Action; }, 10);
    ASSERT_EQ(game->GamePhase(), GamePhase::Action);
    const int first = Current();

    // The first player's turn passes: the next one's last act is his bid, so the replay from it plays the
    // bid's end again and stops at its results.
    UseCards(MakeCard({A(ActionType::PlaceNewArmies, 1)}));
    // This turn is played on the game itself and not through the controller: the card's only
    // action is skipped, which leaves nothing expected when the turn is ended.
    ASSERT_TRUE(game->SelectCard(first, 0));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(first)));
    ASSERT_TRUE(game->EndPlayersTurn(first));
    ASSERT_NE(Current(), first);
    // The controller saw nothing of the turn just played, so its interface is set up for the new
    // player before the replay starts.
    controller->setupUIForCurrentPlayer();
    controller->OnReplayClicked(nullptr);
    // Long enough for the replay to get to the bid results; the checks below then show that it is
    // held there.
    Seconds(4);
    EXPECT_EQ(game->GamePhase(), GamePhase::SelectPlayerToStartGame);
    EXPECT_EQ(controller->proceedingOperation(), GameplayController::ProceedingOperation::ReplayMoves);
    // The results were confirmed once in the real bid, so the replay has to ask afresh and not
    // carry on with the old answer.
    EXPECT_FALSE(panel->BidResultConfirmedAsReaded);
    panel->bidResultControlPanel->OnConfirmButtonClicked();
    RunUntil(
        [this] { return controller->proceedingOperation() == GameplayController::ProceedingOperation::None; },
        30);
    EXPECT_EQ(controller->proceedingOperation(), GameplayController::ProceedingOperation::None);
    EXPECT_EQ(game->GamePhase(), GamePhase::Action);
    // The replay has to arrive at the same winner and leave the game where it stood before the
    // click.
    EXPECT_EQ(game->BidWinner()->ID(), winner);
    EXPECT_NE(Current(), first) << "the first player's turn replayed after the choice";
    EXPECT_TRUE(reloads.empty());
}

// ---- Escape -----------------------------------------------------------------------------------------------

TEST_F(DriverTest, EscapeAbandonsWhatIsInProgressElseTogglesTheMenu) {
    NewGame(4, {PlayerType::Human, PlayerType::AIMedium}, true, false, 3, false);
    SkipBid(0);
    UseCards(MakeCard({A(ActionType::MoveArmies, 1)}));
    controller->OnCardSelected(0, 0, false);
    controller->OnRegionClicked(StartRegion());
    ASSERT_EQ(controller->proceedingOperation(), Op::MoveArmiesAction);
    // Press and release get a frame each, so that the next call is seen as a new key press and not
    // as a key still held.
    const auto escape = [this] {
        engine.input().QueueKey(engine::KeyCode::Escape, true);
        Frames(1);
        engine.input().QueueKey(engine::KeyCode::Escape, false);
        Frames(1);
    };
    escape();
    EXPECT_EQ(controller->proceedingOperation(), Op::None);
    // The first Escape is used up by abandoning the move; only with nothing in progress does the
    // next one open the menu.
    EXPECT_EQ(panels->menuShown, 0);
    escape();
    EXPECT_EQ(panels->menuShown, 1);
    escape();
    EXPECT_EQ(panels->menuClosed, 1);
}

// ---- Restart while a turn is computed
// ----------------------------------------------------------------------

TEST_F(DriverTest, ARestartDropsTheTurnComputedForTheGameBeforeIt) {
    NewGame(4, {PlayerType::AIEasy, PlayerType::AIEasy}, true, false, 9, true);
    // The computer seats have bid at once; the results wait for their confirmation.
    ASSERT_EQ(game->GamePhase(), GamePhase::SelectPlayerToStartGame);
    const int winner = game->BidWinner()->ID();
    // The winner chooses himself, directly on the game, so a turn can be computed without going
    // through the results window.
    ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(winner, winner));
    // Set up before the computation starts, because the line looked for below can be written at
    // any moment after the restart.
    engine::LogCapture capture;
    controller->requestAIComplexTurnInfoIfCurrenPlayerIsAI();
    // The restart has to happen while the computation is running; otherwise there would be no
    // outdated turn to drop.
    ASSERT_TRUE(helper.IsComputing());
    controller->restartGame();
    ASSERT_EQ(game->GamePhase(), GamePhase::SelectPlayerToStartGame);
    // The restarted game waits at its bid results again, and closing them lets it move on.
    controller->OnCloseEndBidWindow(nullptr, -1);
    const float took = RunUntil(
        [this] {
            // A player's turn in the journal means the new game got its own computed turn and
            // played it.
            return std::any_of(game->gameStateLog.begin(), game->gameStateLog.end(),
                               [](const auto& e) { return e->LogType == GameStateLogType::PlayerTurn; });
        },
        30);
    EXPECT_LT(took, 30);
    EXPECT_TRUE(reloads.empty());
    const auto lines = capture.Lines();
    // The log line proves that the outdated turn did arrive and was turned away, not merely that
    // it had no visible effect.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogLine& l) {
        return l.text == "AI: a turn computed for an earlier state was dropped.";
    }));
    // Other errors are tolerated; only those with this text fail the test.
    for (const auto& error : capture.Errors())
        EXPECT_EQ(error.find("Wystąpił bład"), std::string::npos) << error;
}

}  // namespace
