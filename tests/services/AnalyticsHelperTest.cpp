/*
 * Exercises the analytics calls against a recording sink, which the fixture keeps as `analytics`.
 * A test sets the sink's status or failing flag, calls AnalyticsHelper or GlobalPrefs, and then
 * compares the events, user properties and dependency checks the sink has collected, while a
 * LogCapture gathers warnings and errors. The answer to the dependency check is remembered, so the
 * sink must be set up before the first call, and a fresh answer takes a fresh sink through
 * SetSink. Events pile up in call order, so the loops clear the list before a new round.
 */
#include <cstdint>

#include "rules/NewGameData.h"
#include "tests/services/ServicesFixture.h"

namespace {

using platform::AnalyticsDependencyStatus;
using platform::AnalyticsParameter;
using Parameters = std::vector<AnalyticsParameter>;

class AnalyticsHelperTest : public ServicesTest {};

TEST_F(AnalyticsHelperTest, UnavailableEveryCallWarnsAndTheServiceIsAskedOnce) {
    // Has to be set before the first analytics call, because the status is asked for once and then
    // reused.
    analytics->status = AnalyticsDependencyStatus::UnavailableMissing;
    auto settings = std::make_shared<NewGameData>();
    // Settings without a seat list send no event in any case. An empty list is put in so that the
    // unavailable service is what stops the start event here.
    settings->PlayersData.emplace();
    engine::LogCapture log;
    AnalyticsHelper::LogAppOpen();
    AnalyticsHelper::LogStartGameEvent(settings.get());
    AnalyticsHelper::LogUnlockAchievementEvent("A_001");
    AnalyticsHelper::SetCurrentLanguage("English");
    // The preferences' user property goes the same way.
    GlobalPrefs::IncreaseFinishedGamesCounter();
    // Four direct calls plus the finished games counter make five warnings. The warning is
    // repeated per call although the sink is asked for its status just once.
    EXPECT_EQ(log.Warnings(), std::vector<std::string>(5, "Firebase error. Status: UnavailableMissing"));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(analytics->checks, 1);
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(analytics->properties.empty());
    // Asking directly also returns the remembered answer, so the count of checks stays at 1.
    EXPECT_FALSE(AnalyticsHelper::CheckDependencies());
    EXPECT_EQ(analytics->checks, 1);
    // The counter itself is stored even though its user property could not be sent.
    EXPECT_EQ(GlobalPrefs::AmountOfFinishedGames(), 1);
}

TEST_F(AnalyticsHelperTest, TheDefaultSinkIsUnavailable) {
    // A null sink does not leave the helper without one: calls still work and report
    // UnavailableOther, a different status from the UnavailableMissing used above.
    AnalyticsHelper::SetSink(nullptr);
    engine::LogCapture log;
    AnalyticsHelper::LogLoginEvent();
    AnalyticsHelper::SetCurrentPlatform();
    EXPECT_EQ(log.Warnings(), std::vector<std::string>(2, "Firebase error. Status: UnavailableOther"));
}

TEST_F(AnalyticsHelperTest, AFailingServiceNeverReachesTheCaller) {
    // Set before the first check, so it is the dependency check itself that fails here.
    analytics->failing = true;
    engine::LogCapture log;
    EXPECT_FALSE(AnalyticsHelper::CheckDependencies());
    EXPECT_NO_THROW(AnalyticsHelper::LogAppOpen());
    // A failed check counts as an answer too. LogAppOpen comes after it and does not ask the sink
    // again.
    EXPECT_EQ(analytics->checks, 1);

    // Ready, then failing on every send.
    analytics = std::make_shared<RecordingAnalyticsSink>();
    // The first sink's failure is remembered, so a new sink is installed to make the helper ask
    // again.
    AnalyticsHelper::SetSink(analytics);
    analytics->failing = false;
    // The check has to succeed before the flag is turned on below. Otherwise the calls would stop
    // at the dependency check and the failing sends would never be tried.
    ASSERT_TRUE(AnalyticsHelper::CheckDependencies());
    analytics->failing = true;
    EXPECT_NO_THROW(AnalyticsHelper::LogEndGameEvent(nullptr));
    EXPECT_NO_THROW(AnalyticsHelper::LogMainMenuWindowEnterEvent("Settings"));
    EXPECT_NO_THROW(AnalyticsHelper::SetAmountOfFinishedGames(3));
    EXPECT_NO_THROW(GlobalPrefs::Language(Language::German));
    // The preference is kept although the service fails while it is being changed.
    EXPECT_EQ(GlobalPrefs::Language(), Language::German);
    GlobalPrefs::Language(Language::English);
}

TEST_F(AnalyticsHelperTest, ParameterListKeepsTextsWideIntegersAndDoublesInOrder) {
    // Nine entries, of which four may survive: the two std::string values with a name, the
    // std::int64_t and the double. std::any remembers the exact type it was given, so a plain 7 is
    // an int and not a std::int64_t, and a quoted literal is a const char* and not a std::string.
    const AnalyticsHelper::ParametersDictionary dictionary{
        {"Text", std::string("a")},
        {"Narrow", 7},  // a 32-bit integer: the game's events always widen
        {"Wide", std::int64_t{7}},
        {"", std::string("nameless")},
        {"Real", 2.5},
        {"Empty", std::any()},
        {"Flag", true},
        {"Literal", "not a std::string"},
        {"Last", std::string("z")},
    };
    engine::LogCapture log;
    const auto list = AnalyticsHelper::GetFirebaseParametersFromDict(&dictionary);
    ASSERT_TRUE(list);
    // The accepted entries keep their relative order, with the rejected ones simply left out.
    EXPECT_EQ(*list, (Parameters{{"Text", std::string("a")},
                                 {"Wide", std::int64_t{7}},
                                 {"Real", 2.5},
                                 {"Last", std::string("z")}}));
    // Five errors in dictionary order: "Narrow" has a wrong type, the nameless entry and "Empty"
    // are invalid parameters, and "Flag" and "Literal" have wrong types again. One bad entry does
    // not stop the ones after it from being read.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Invalid parameter type in dictionary.", "Invalid parameters in dictionary.",
                                "Invalid parameters in dictionary.", "Invalid parameter type in dictionary.",
                                "Invalid parameter type in dictionary."}));
    // A null dictionary gives no list at all, which differs from an empty list.
    EXPECT_FALSE(AnalyticsHelper::GetFirebaseParametersFromDict(nullptr));

    // The event goes out with what is left.
    AnalyticsHelper::LogEvent("Custom", &dictionary);
    // Without a dictionary the event is still sent, with no parameters.
    AnalyticsHelper::LogEvent("Bare");
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].parameters, *list);
    EXPECT_TRUE(analytics->events[1].parameters.empty());
}

TEST_F(AnalyticsHelperTest, StandardAndNamedEvents) {
    AnalyticsHelper::LogAppOpen();
    AnalyticsHelper::LogLoginEvent();
    AnalyticsHelper::LogSignUpEvent();
    AnalyticsHelper::LogStartTutorialEvent();
    AnalyticsHelper::LogCompleteTutorialEvent();
    AnalyticsHelper::LogUnlockAchievementEvent("A_042");
    AnalyticsHelper::LogOpenCrosspromotionLinkEvent("Harbour Lights");
    AnalyticsHelper::LogMainMenuWindowEnterEvent("Settings");
    // Empty names send nothing.
    AnalyticsHelper::LogUnlockAchievementEvent("");
    AnalyticsHelper::LogOpenCrosspromotionLinkEvent("");
    AnalyticsHelper::LogMainMenuWindowEnterEvent("");
    EXPECT_EQ(analytics->EventNames(),
              (std::vector<std::string>{"app_open", "login", "sign_up", "tutorial_begin", "tutorial_complete",
                                        "unlock_achievement", "Open_Crosspromotion_Link", "Open_Window"}));
    // Five events without a name argument come first, at indexes 0 to 4, so the three that carry a
    // name are at 5, 6 and 7.
    EXPECT_EQ(analytics->events[5].parameters, (Parameters{{"achievement_id", std::string("A_042")}}));
    EXPECT_EQ(analytics->events[6].parameters, (Parameters{{"Game_Name", std::string("Harbour Lights")}}));
    EXPECT_EQ(analytics->events[7].parameters, (Parameters{{"Window_Name", std::string("Settings")}}));
}

TEST_F(AnalyticsHelperTest, UserPropertiesAndTheEmptyLanguage) {
    AnalyticsHelper::SetCurrentPlatform();
    // An empty language is skipped, so the first Language entry recorded below is "Polish".
    AnalyticsHelper::SetCurrentLanguage("");
    AnalyticsHelper::SetCurrentLanguage("Polish");
    GlobalPrefs::IncreaseFinishedGamesCounter();
    GlobalPrefs::IncreaseFinishedGamesCounter();
    // The counter sends its running total as text after each increase, so two increases give "1"
    // and then "2" rather than one final value.
    EXPECT_EQ(analytics->properties,
              (std::vector<std::pair<std::string, std::string>>{{"Used_Platfrom", "GooglePlay"},
                                                                {"Language", "Polish"},
                                                                {"Finished_Games", "1"},
                                                                {"Finished_Games", "2"}}));
}

TEST_F(AnalyticsHelperTest, GameParametersFromTheNewGameSettings) {
    struct Case {
        bool threeGames;
        std::int64_t gamesInSet;
    };
    // ThreeGamesSet is the one setting that changes between rounds. It is reported as a number of
    // games, 3 when set and 1 when not.
    for (const Case& c : {Case{true, 3}, Case{false, 1}}) {
        NewGameData settings;
        settings.MapNumber = 5;
        settings.GoodTokens = true;
        settings.MountainsExpansionRules = false;
        settings.MultiplayerGame = true;
        settings.ThreeGamesSet = c.threeGames;
        // Three seats, two of them human and one AIHard, which gives Players_Count 3 and
        // Human_Players_Count 2 below.
        settings.PlayersData = NewGameData::PlayersList{{"Ada", PlayerColor::Red, PlayerType::Human},
                                                        {"Bot", PlayerColor::Blue, PlayerType::AIHard},
                                                        {"Cy", PlayerColor::Green, PlayerType::Human}};
        analytics->events.clear();
        AnalyticsHelper::LogStartGameEvent(&settings);
        AnalyticsHelper::LogLoadGameEvent(&settings);
        ASSERT_EQ(analytics->EventNames(), (std::vector<std::string>{"Start_Game", "Load_Game"}));
        // Flags travel as the texts "True" and "False" and numbers as std::int64_t, since a bool
        // or a plain int would be dropped from the parameter list. The order matters, because
        // whole lists are compared.
        const Parameters expected{
            {"Online_Game", std::string("True")},          {"Good_Tokens", std::string("True")},
            {"Mountains_Expansion", std::string("False")}, {"Map_Number", std::int64_t{5}},
            {"Games_Amount_In_Set", c.gamesInSet},         {"Players_Count", std::int64_t{3}},
            {"Human_Players_Count", std::int64_t{2}}};
        EXPECT_EQ(analytics->events[0].parameters, expected);
        EXPECT_EQ(analytics->events[1].parameters, expected);
    }

    // No settings or no seat list: no event.
    analytics->events.clear();
    NewGameData noSeats;
    AnalyticsHelper::LogStartGameEvent(&noSeats);
    // LogStartGameEvent accepts both settings and a running game, so a bare nullptr would be
    // ambiguous. The cast picks the settings overload.
    AnalyticsHelper::LogStartGameEvent(static_cast<const NewGameData*>(nullptr));
    AnalyticsHelper::LogLoadGameEvent(static_cast<const NewGameData*>(nullptr));
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(AnalyticsHelperTest, GameParametersFromTheRunningGameAndItsWholeMinutes) {
    auto game =
        NewGame(3, 3, false, true, {2, 1}, {PlayerType::Human, PlayerType::AIEasy, PlayerType::Human});
    // Taken right after the game is made, so it serves as the moment from which the duration is
    // counted.
    const auto start = engine::WallClock::Now();
    struct Case {
        int elapsedMilliseconds;
        std::int64_t minutes;
    };
    // Minutes are cut off, not rounded: 59,999 ms is still 0, 60,000 ms is 1, and 179,999 ms, one
    // short of three minutes, is 2.
    for (const Case& c : {Case{59999, 0}, Case{60000, 1}, Case{179999, 2}}) {
        // Set from the same start in each round, so the elapsed times do not add up.
        clock.Set(start + std::chrono::milliseconds(c.elapsedMilliseconds));
        analytics->events.clear();
        AnalyticsHelper::LogEndGameEvent(game.get());
        ASSERT_EQ(analytics->events.size(), 1u);
        EXPECT_EQ(analytics->events[0].name, "End_Game");
        EXPECT_EQ(analytics->events[0].parameters, (Parameters{{"Online_Game", std::string("False")},
                                                               {"Good_Tokens", std::string("False")},
                                                               {"Mountains_Expansion", std::string("True")},
                                                               {"Map_Number", std::int64_t{2}},
                                                               {"Games_Amount_In_Set", std::int64_t{3}},
                                                               {"Players_Count", std::int64_t{3}},
                                                               {"Human_Players_Count", std::int64_t{2}},
                                                               {"Game_Duration", c.minutes}}))
            << c.elapsedMilliseconds;
    }
    analytics->events.clear();
    AnalyticsHelper::LogStartGameEvent(game.get());
    ASSERT_EQ(analytics->events.size(), 1u);
    // The start event has the seven shared parameters and ends with the human count. Game_Duration
    // is an eighth that the end event appends.
    EXPECT_EQ(analytics->events[0].parameters.size(), 7u);
    EXPECT_EQ(analytics->events[0].parameters.back().name, "Human_Players_Count");

    // No game, or a game without a board: no event.
    analytics->events.clear();
    AnalyticsHelper::LogEndGameEvent(nullptr);
    // A default GameState has no board to take the parameters from, so the event is dropped
    // instead of being sent half filled.
    GameState boardless;
    AnalyticsHelper::LogStartGameEvent(&boardless);
    EXPECT_TRUE(analytics->events.empty());
}

}  // namespace
