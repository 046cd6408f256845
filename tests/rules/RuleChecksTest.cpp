/*
 * Pins down which rule check answers first and the exact line it logs. Each table case makes one
 * call while a fresh LogCapture is open, then compares the boolean result and the whole list of
 * captured errors, so an extra line fails as surely as a missing one. A null line means that the
 * call accepts and logs nothing. Several inputs break more than one rule at once, and the expected
 * line then shows which check runs earlier.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "rules/MoveInfo.h"
#include "rules/RuleChecks.h"

namespace {

using A = ActionType;

// Three players, player 1 on turn, player 2 surrendered, no card taken yet.
RuleChecks ThreePlayers() {
    RuleChecks checks;
    checks.gamePhase = GamePhase::Action;
    // Six slots make card ids 0 to 5 valid: the card table accepts 5 and refuses 6 and -1.
    checks.numberOfCardSlots = 6;
    checks.numberOfPlayers = 3;
    checks.currentPlayerId = 1;
    // The list is indexed by player id, so it needs one entry for each of the numberOfPlayers.
    checks.surrendered = {false, false, true};
    checks.cardSelected = false;
    return checks;
}

TEST(RuleChecks, LineFormats) {
    engine::LogCapture capture;
    // The action data can stay null because the line prints only the action's name.
    const auto move = std::make_shared<MoveInfo>(0, std::make_shared<ActionInfo>(A::MoveArmies, 2), nullptr);
    EXPECT_EQ(RuleChecks::logErrorCardSelection("M.", 2, -1),
              "Błąd Wyboru Kart: M. ID Gracza: 2 Id Karty: -1");
    EXPECT_EQ(RuleChecks::logErrorAction("M.", 0, move.get()),
              "Błąd Fazy Akcji: M. ID Gracza: 0 Akcja: MoveArmies");
    // A null move is printed as NoAction, the same text that a pass gives, so the formatter can be
    // called before the move is checked for null.
    EXPECT_EQ(RuleChecks::logErrorAction("M.", 0, nullptr),
              "Błąd Fazy Akcji: M. ID Gracza: 0 Akcja: NoAction");
    EXPECT_EQ(RuleChecks::logErrorBid("M."), "Błąd licytacji: M.");
    EXPECT_EQ(RuleChecks::logErrorBid("M.", 4, 12), "Błąd licytacji: M. ID Gracza: 4 Ilość monet: 12");
    EXPECT_EQ(RuleChecks::logErrorSelectPlayerToStartGame("M.", 3),
              "Błąd fazy wyboru gracza do rozpoczęcia gry: M. ID Gracza: 3");
    // The helpers log the line as well as returning it: six calls above, six captured errors.
    // Another call added above has to raise this count.
    EXPECT_EQ(capture.Errors().size(), 6u);
    EXPECT_EQ(capture.Errors()[0], "Błąd Wyboru Kart: M. ID Gracza: 2 Id Karty: -1");
}

TEST(RuleChecks, GamePhase) {
    struct Case {
        GamePhase current;
        GamePhase expected;
        const char* line;  // none when accepted
    };
    // The second phase is the one the caller asks for, and the line depends on it alone. NoPhase
    // has a line of its own.
    const Case cases[] = {
        {GamePhase::Bid, GamePhase::Bid, nullptr},
        {GamePhase::Action, GamePhase::Bid, "Obecna faza rozgrywki to nie jest licytacja!"},
        {GamePhase::Bid, GamePhase::SelectPlayerToStartGame,
         "Obecna faza rozgrywki to nie wybór gracza do rozpoczęcia gry!"},
        {GamePhase::Bid, GamePhase::Action, "Obecna faza rozgrywki to nie jest faza akcji!"},
        {GamePhase::Bid, GamePhase::NoPhase, "Nieznana faza rozgrywki!"},
    };
    for (const auto& c : cases) {
        RuleChecks checks;
        checks.gamePhase = c.current;
        // The capture has to be open before the call, and a new one for each case keeps earlier
        // lines out of the comparison.
        engine::LogCapture capture;
        EXPECT_EQ(checks.checkGamePhase(c.expected), c.line == nullptr);
        EXPECT_EQ(capture.Errors(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST(RuleChecks, CardChoiceChecksInOrder) {
    struct Case {
        int player;
        int card;
        // True also requires the player to be the one on turn; player 0 with card 5 is accepted
        // only because this is false.
        bool current;
        const char* line;
    };
    // The order is card id, player id, turn. Player -1 with card 6 breaks the first two and is
    // reported for the card, while player 3 is refused even when the turn is not asked about.
    const Case cases[] = {
        {1, 0, true, nullptr},
        {0, 5, false, nullptr},
        {1, -1, true, "Błąd Wyboru Kart: Niepoprawne ID karty. ID Gracza: 1 Id Karty: -1"},
        {-1, 6, true, "Błąd Wyboru Kart: Niepoprawne ID karty. ID Gracza: -1 Id Karty: 6"},
        {-1, 2, true, "Błąd Wyboru Kart: Niepoprawne ID gracza. ID Gracza: -1 Id Karty: 2"},
        {3, 2, false, "Błąd Wyboru Kart: Niepoprawne ID gracza. ID Gracza: 3 Id Karty: 2"},
        {0, 2, true, "Błąd Wyboru Kart: Teraz jest tura innego gracza. ID Gracza: 0 Id Karty: 2"},
    };
    const RuleChecks checks = ThreePlayers();
    for (const auto& c : cases) {
        engine::LogCapture capture;
        EXPECT_EQ(checks.checkPlayerAndCard(c.player, c.card, c.current), c.line == nullptr)
            << c.player << c.card;
        EXPECT_EQ(capture.Errors(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST(RuleChecks, MoveChecksInOrder) {
    // These moves all belong to player 1, yet some cases pass them for players 3, -1 or 0. The
    // logged id is the argument's, not the move's.
    const auto pass = MoveInfo::GetPassMoveInfo(1);
    const auto settlers = MoveInfo::GetAddSettlersMoveInfo(1, 0);
    // A move without any ActionInfo is refused, whereas a pass, which is also logged as NoAction,
    // is accepted.
    const auto noAction = std::make_shared<MoveInfo>(1, nullptr, nullptr);
    const auto placeWithoutData =
        std::make_shared<MoveInfo>(1, std::make_shared<ActionInfo>(A::PlaceNewArmies, 1), nullptr);
    const auto place = std::make_shared<MoveInfo>(1, std::make_shared<ActionInfo>(A::PlaceNewArmies, 1),
                                                  std::make_shared<ActionData>(FullRegionID(0, 0, 0)));
    struct Case {
        const char* name;
        int player;
        const MoveInfo* move;
        bool current;
        // False leaves the move itself unexamined, so a null move is then no error.
        bool checkMove;
        bool cardSelected;
        const char* line;
    };
    // The player id is checked before the turn: player 3 is off turn too but is reported for the
    // id. A surrendered player is accepted even with a null move. The card is demanded only when
    // the turn is checked, and adding settlers is exempt from it.
    const Case cases[] = {
        {"bad player", 3, pass.get(), true, true, true,
         "Błąd Fazy Akcji: Niepoprawne ID gracza. ID Gracza: 3 Akcja: NoAction"},
        {"bad player, negative", -1, place.get(), false, false, true,
         "Błąd Fazy Akcji: Niepoprawne ID gracza. ID Gracza: -1 Akcja: PlaceNewArmies"},
        {"not on turn", 0, place.get(), true, true, true,
         "Błąd Fazy Akcji: Teraz jest tura innego gracza. ID Gracza: 0 Akcja: PlaceNewArmies"},
        {"surrendered passes everything", 2, nullptr, false, true, false, nullptr},
        {"empty move", 1, nullptr, true, true, true,
         "Błąd Fazy Akcji: Puste dane ruchu. ID Gracza: 1 Akcja: NoAction"},
        {"no action", 1, noAction.get(), true, true, true,
         "Błąd Fazy Akcji: Pusta definicja Akcji. ID Gracza: 1 Akcja: NoAction"},
        {"no data", 1, placeWithoutData.get(), true, true, true,
         "Błąd Fazy Akcji: Brak wymaganych danych akcji. ID Gracza: 1 Akcja: PlaceNewArmies"},
        {"pass needs no data", 1, pass.get(), true, true, true, nullptr},
        {"pass before a card", 1, pass.get(), true, true, false,
         "Błąd Fazy Akcji: Gracz nie wybrał jeszcze karty. ID Gracza: 1 Akcja: NoAction"},
        {"turn request before a card", 1, nullptr, true, false, false,
         "Błąd Fazy Akcji: Gracz nie wybrał jeszcze karty. ID Gracza: 1 Akcja: NoAction"},
        {"settlers before a card", 1, settlers.get(), true, true, false, nullptr},
        {"not checking the turn ignores the card", 0, place.get(), false, true, false, nullptr},
        {"valid move", 1, place.get(), true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        // Each case takes its own state, because cardSelected is overwritten for it.
        RuleChecks checks = ThreePlayers();
        checks.cardSelected = c.cardSelected;
        engine::LogCapture capture;
        EXPECT_EQ(checks.checkPlayerAndMove(c.player, c.move, c.current, c.checkMove), c.line == nullptr)
            << c.name;
        EXPECT_EQ(capture.Errors(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.name;
    }
}

TEST(RuleChecks, SurrenderedPlayerOnTurnEndsWithoutACard) {
    RuleChecks checks = ThreePlayers();
    checks.currentPlayerId = 2;
    engine::LogCapture capture;
    // With the same arguments and no card, player 1 is refused in the table above. Here the
    // surrender lifts the card requirement, so the turn of a player who left can still end.
    EXPECT_TRUE(checks.checkPlayerAndMove(2, nullptr, true, false));
    EXPECT_TRUE(capture.Errors().empty());
}

}  // namespace
