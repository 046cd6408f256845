/*
 * Pins down how the global preferences read, check and write their values, and which keys and
 * forms they use in the store. Most tests put values in through the static setters and look at the
 * raw entries of an in-memory store that counts writes and saves, or plant raw entries and read
 * them through the getters. The later tests swap in a store backed by a file and reopen it, to see
 * what survives a restart, a damaged file or changed secrets. Store, analytics service, clock
 * source and language are shared by the whole process, so tests that replace them put them back
 * before they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WallClock.h"
#include "frame/Analytics.h"
#include "frame/FrameServices.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/StoredGamePreferences.h"
#include "frame/TarqAtlasesCollector.h"
#include "platform/FilePreferenceStore.h"
#include "platform/FileStore.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/SaveDataHandler.h"
#include "tests/frame/PrefsFixture.h"

namespace {

namespace fs = std::filesystem;

class GlobalPrefsTest : public PrefsTest {};

// One getter and the text it must give on an empty store. Comparing text lets booleans, numbers
// and strings share one table.
struct DefaultCase {
    const char* what;
    std::function<std::string()> read;
    std::string expected;
};

// Many preferences have a getter and a setter of the same name. The parameter type, a function
// without arguments, makes the compiler take the getter when only the name is given. Booleans
// print as words, and the default stream precision prints 0.7f as "0.7".
template <typename T>
std::function<std::string()> Text(T (*getter)()) {
    return [getter] {
        std::ostringstream out;
        out << std::boolalpha << getter();
        return out.str();
    };
}

TEST_F(GlobalPrefsTest, AFreshStoreReadsTheDefaults) {
    const std::vector<DefaultCase> cases = {
        {"MusicVolume", Text(&GlobalPrefs::MusicVolume), "0.7"},
        {"SoundFxVolume", Text(&GlobalPrefs::SoundFxVolume), "0.95"},
        {"Force60FPS", Text(&GlobalPrefs::Force60FPS), "true"},
        {"GameInstructorMessagesEnabled", Text(&GlobalPrefs::GameInstructorMessagesEnabled), "true"},
        {"LastGameWasOnline", Text(&GlobalPrefs::LastGameWasOnline), "false"},
        {"LastNewsDate", Text(&GlobalPrefs::LastNewsDate), "2017-09-04T14:03:51"},
        {"LastGlobalChatMessageTimestamp", Text(&GlobalPrefs::LastGlobalChatMessageTimestamp), "0"},
        {"AmountOfStartedGames", Text(&GlobalPrefs::AmountOfStartedGames), "0"},
        {"AmountOfWonGames", Text(&GlobalPrefs::AmountOfWonGames), "0"},
        {"TuringOffHintsPromtShowed", Text(&GlobalPrefs::TuringOffHintsPromtShowed), "false"},
        {"ActionCardsDescriptionsEnabled", Text(&GlobalPrefs::ActionCardsDescriptionsEnabled), "true"},
        {"ColorblindModeOn", Text(&GlobalPrefs::ColorblindModeOn), "false"},
        {"VibrationModeOn", Text(&GlobalPrefs::VibrationModeOn), "false"},
        {"IsAnyLanguageSet", Text(&GlobalPrefs::IsAnyLanguageSet), "false"},
        {"PushNotificationsAllowed", Text(&GlobalPrefs::PushNotificationsAllowed), "true"},
        {"PreferredMaxPlayers", Text(&GlobalPrefs::PreferredMaxPlayers), "5"},
        {"MapPreferred", Text(&GlobalPrefs::MapPreferred), "1"},
        {"MountainsPreferred", Text(&GlobalPrefs::MountainsPreferred), "false"},
        {"TroopsAnimationOn", Text(&GlobalPrefs::TroopsAnimationOn), "true"},
        {"CloudsAndWavesOn", Text(&GlobalPrefs::CloudsAndWavesOn), "true"},
        {"InformAboutNews", Text(&GlobalPrefs::InformAboutNews), "false"},
        {"IsFirstLaunch", Text(&GlobalPrefs::IsFirstLaunch), "true"},
        {"WasUserLogedAtLeastOnce", Text(&GlobalPrefs::WasUserLogedAtLeastOnce), "false"},
        {"AutoLogin", Text(&GlobalPrefs::AutoLogin), "true"},
        {"PrivacyPolicy", Text(&GlobalPrefs::PrivacyPolicy), "false"},
        {"FacebookLogin", Text(&GlobalPrefs::FacebookLogin), "false"},
        {"UsernameForAutologin", Text(&GlobalPrefs::UsernameForAutologin), ""},
        {"Language", [] { return std::to_string(static_cast<int>(GlobalPrefs::Language())); }, "0"},
        {"GetAchievementUnlockTime",
         [] { return std::to_string(GlobalPrefs::GetAchievementUnlockTime("A1")); }, "-1"},
        {"WasTutorialMessageShowed", [] { return std::to_string(GlobalPrefs::WasTutorialMessageShowed(3)); },
         "0"},
        {"preferred seats", [] { return std::to_string(GlobalPrefs::GetPlayersPreferredData().size()); },
         "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
    const auto human = GlobalPrefs::GetHumanPlayerPreferredData();
    EXPECT_EQ(human.PlayerName, LocalizationTable::Current().Get("HumanName"));
    EXPECT_EQ(human.PlayerColor, PlayerColor::Blue);
    EXPECT_EQ(human.PlayerType, PlayerType::Human);
    // Reading a missing entry must not store its default, or a later change of that default would
    // not reach existing players.
    EXPECT_EQ(store->writes, 0);
}

// A switch with its raw key and default. The type of set selects the overload that takes a bool,
// the setter.
struct ChangedOnlyCase {
    const char* key;
    bool defaultValue;
    void (*set)(bool);
};

TEST_F(GlobalPrefsTest, WriteOnlyWhenChangedSettersLeaveAnUnchangedValueAlone) {
    const std::vector<ChangedOnlyCase> cases = {
        {"force60fps", true, &GlobalPrefs::Force60FPS},
        {"GameInstructorMessages", true, &GlobalPrefs::GameInstructorMessagesEnabled},
        {"LastGameWasOnline", false, &GlobalPrefs::LastGameWasOnline},
        {"TuringOffHintsPromtShowed", false, &GlobalPrefs::TuringOffHintsPromtShowed},
        {"ActionCardsDescriptions", true, &GlobalPrefs::ActionCardsDescriptionsEnabled},
        {"ColorblindMode", false, &GlobalPrefs::ColorblindModeOn},
        {"VibrationMode", false, &GlobalPrefs::VibrationModeOn},
    };
    int fpsEvents = 0;
    GlobalPrefs::OnForce60FPSPrefsChanged.Subscribe([&fpsEvents](bool) { ++fpsEvents; });
    for (const auto& c : cases) {
        store->writes = store->saves = 0;
        // The entry is missing, yet setting the default counts as no change: nothing is written
        // and the key stays absent.
        c.set(c.defaultValue);
        EXPECT_EQ(store->writes, 0) << c.key;
        EXPECT_EQ(store->saves, 0) << c.key;
        EXPECT_FALSE(store->HasKey(c.key)) << c.key;
        c.set(!c.defaultValue);
        // Booleans are stored as 0 or 1. The fallback of -1 tells a missing entry from a stored 0:
        // for force60fps, true by default, the opposite value must be a real 0.
        EXPECT_EQ(store->GetInt(c.key, -1), c.defaultValue ? 0 : 1) << c.key;
        EXPECT_EQ(store->saves, 1) << c.key;
        // Setting the same value again is compared with the stored entry this time, and the save
        // count stays at 1.
        c.set(!c.defaultValue);
        EXPECT_EQ(store->saves, 1) << c.key;
    }
    // Force60FPS is set three times in the loop, to true, false and false. Only the step from true
    // to false is a change.
    EXPECT_EQ(fpsEvents, 1);
}

TEST_F(GlobalPrefsTest, TheFrameModeSwitchSetsTheClockAndRaisesItsEventOnlyOnAChange) {
    // The setter acts on the clock of a running engine, so one has to exist before the first call.
    engine::Engine running;
    std::vector<bool> raised;
    GlobalPrefs::OnForce60FPSPrefsChanged.Subscribe([&raised](bool on) { raised.push_back(on); });
    // On is the default, so this call changes nothing and raises no event.
    GlobalPrefs::Force60FPS(true);
    EXPECT_TRUE(raised.empty());
    GlobalPrefs::Force60FPS(false);
    EXPECT_EQ(running.clock().targetFrameRate(), 30);
    // A sync count of 2 shows a frame on every second refresh, which on a 60 Hz screen agrees with
    // the target of 30.
    EXPECT_EQ(running.clock().vSyncCount(), 2);
    GlobalPrefs::Force60FPS(true);
    EXPECT_EQ(running.clock().targetFrameRate(), 60);
    EXPECT_EQ(running.clock().vSyncCount(), 1);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
}

TEST_F(GlobalPrefsTest, VolumesAlwaysWriteAndRaiseWithTheNewValueOnly) {
    std::vector<float> music, fx;
    GlobalPrefs::OnMusicOnPrefsChanged.Subscribe([&music](float v) { music.push_back(v); });
    GlobalPrefs::OnSoundFxOnPrefsChanged.Subscribe([&fx](float v) { fx.push_back(v); });
    // 0.7 is already the default, and the second call repeats it. Both still save and raise,
    // unlike the switches above, so two music calls and one effects call make three saves.
    GlobalPrefs::MusicVolume(0.7f);
    GlobalPrefs::MusicVolume(0.7f);
    GlobalPrefs::SoundFxVolume(0.25f);
    EXPECT_EQ(music, (std::vector<float>{0.7f, 0.7f}));
    EXPECT_EQ(fx, (std::vector<float>{0.25f}));
    EXPECT_EQ(store->saves, 3);
    EXPECT_FLOAT_EQ(GlobalPrefs::SoundFxVolume(), 0.25f);
}

// A hand-edited store: volumes reach the sliders and the mixer only within 0..1, and a written value
// that is not a number leaves the stored one alone.
TEST_F(GlobalPrefsTest, StoredVolumesReadClampedAndANonNumberIsRefused) {
    // A stored volume and what the getters must make of it. A negative read marks the default,
    // because the two volumes have different ones: 0.7 for music and 0.95 for effects.
    struct Case {
        const char* what;
        float stored;
        float read;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside", 0.4f, 0.4f},
        {"zero", 0, 0},
        {"above one", 1.7f, 1},
        {"below zero", -0.5f, 0},
        {"infinite", std::numeric_limits<float>::infinity(), 1},
        {"not a number", nan, -1},  // -1: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight to the store, since the setter would clamp the value first and the
        // getter's own clamp would go untested.
        GlobalPrefs::Store().SetFloat(GlobalPrefs::musicPrefsKey, c.stored);
        GlobalPrefs::Store().SetFloat(GlobalPrefs::soundFxPrefsKey, c.stored);
        EXPECT_FLOAT_EQ(GlobalPrefs::MusicVolume(), c.read < 0 ? 0.7f : c.read);
        EXPECT_FLOAT_EQ(GlobalPrefs::SoundFxVolume(), c.read < 0 ? 0.95f : c.read);
    }
    std::vector<float> raised;
    GlobalPrefs::OnMusicOnPrefsChanged.Subscribe([&raised](float v) { raised.push_back(v); });
    GlobalPrefs::Store().SetFloat(GlobalPrefs::musicPrefsKey, 0.3f);
    // The refused value leaves 0.3 in place and raises no event. The list below therefore holds a
    // single entry, the 1 that the written 4 was clamped to.
    GlobalPrefs::MusicVolume(nan);
    EXPECT_FLOAT_EQ(GlobalPrefs::Store().GetFloat(GlobalPrefs::musicPrefsKey, 0), 0.3f);
    GlobalPrefs::MusicVolume(4);
    EXPECT_EQ(raised, std::vector<float>{1.0f}) << "a written value is clamped too";
}

// A counter with its own key, the key of its check, and its reader and increaser. The check is a
// hash of the counter's key followed by its value in decimal, so a number edited by hand no longer
// matches.
struct CounterCase {
    const char* key;
    const char* checkKey;
    int (*read)();
    void (*increase)(int);
};

TEST_F(GlobalPrefsTest, CheckedCountersCountOnlyWithAMatchingCheck) {
    const std::vector<CounterCase> cases = {
        {"AmountOfWonGames", "AmountOfWonGamesCheck", &GlobalPrefs::AmountOfWonGames,
         &GlobalPrefs::IncreaseWonGamesCounter},
        {"AmountOfWonGamesByTiebreak", "AmountOfWonGamesByTiebreakCheck",
         &GlobalPrefs::AmountOfWonGamesByTiebreak, &GlobalPrefs::IncreaseWonGamesByTiebreakCounter},
        {"AmountOfWonGamesInRow", "AmountOfWonGamesInRowCheck", &GlobalPrefs::AmountOfWonGamesInRow,
         &GlobalPrefs::IncreaseWonGamesInRowCounter},
        {"AmountOfRecruitedTroops", "AmountOfRecruitedTroopsCheck", &GlobalPrefs::AmountOfRecruitedTroops,
         &GlobalPrefs::IncreaseRecruitedTroopsCounter},
        {"AmountOfBuiltCities", "AmountOfBuiltCitiesCheck", &GlobalPrefs::AmountOfBuiltCities,
         &GlobalPrefs::IncreaseBuiltCitiesCounterBy},
        {"AmountOfTotalVPs", "AmountOfTotalVPsCheck", &GlobalPrefs::AmountOfTotalVPs,
         &GlobalPrefs::IncreaseTotalVPsCounterBy},
    };
    for (const auto& c : cases) {
        const std::string key = c.key;
        store->SetInt(key, 5);
        // The count is 5 but the check belongs to 4, as if only the number had been changed in the
        // store.
        store->SetString(c.checkKey, GlobalPrefs::getHash(key + "4"));
        EXPECT_EQ(c.read(), 0) << key << ": a check of another value";
        store->SetString(c.checkKey, "not hexadecimal at all, and not 32 digits");
        EXPECT_EQ(c.read(), 0) << key << ": a check that is not hexadecimal";
        store->SetString(c.checkKey, "");
        EXPECT_EQ(c.read(), 0) << key << ": no check";

        store->saves = 0;
        // The stored 5 is still there with no valid check. It counts as 0, so the result is 0 + 1
        // = 1 and not 6, and a fresh check is written with it.
        c.increase(1);
        EXPECT_EQ(store->GetInt(key, -1), 1) << key << ": a failed check starts again from the increase";
        EXPECT_EQ(store->GetString(c.checkKey, ""), GlobalPrefs::getHash(key + "1")) << key;
        EXPECT_EQ(store->saves, 1) << key;
        // The check written by the previous increase is valid, so this one adds to it: 1 + 4 = 5.
        c.increase(4);
        EXPECT_EQ(c.read(), 5) << key;

        // A check in capitals still verifies; a counter of 0 or below reads 0 whatever its check.
        std::string upper = store->GetString(c.checkKey, "");
        // toupper is defined only for values of an unsigned char, hence the inner cast.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        store->SetString(c.checkKey, upper);
        EXPECT_EQ(c.read(), 5) << key;
        store->SetInt(key, -3);
        // This check does match -3, so the 0 read below comes from the sign of the counter and not
        // from a failed check.
        store->SetString(c.checkKey, GlobalPrefs::getHash(key + "-3"));
        EXPECT_EQ(c.read(), 0) << key;
    }
}

TEST_F(GlobalPrefsTest, ResettingTheWinStreakStoresZeroWithItsCheck) {
    GlobalPrefs::IncreaseWonGamesInRowCounter(3);
    // The reset stores 0 along with the check for 0 and does not delete the entries. The next win
    // then counts from 0 and gives 1.
    GlobalPrefs::ResetWonGamesInRowCounter();
    EXPECT_EQ(store->GetInt("AmountOfWonGamesInRow", -1), 0);
    EXPECT_EQ(store->GetString("AmountOfWonGamesInRowCheck", ""),
              GlobalPrefs::getHash("AmountOfWonGamesInRow0"));
    GlobalPrefs::IncreaseWonGamesInRowCounter(1);
    EXPECT_EQ(GlobalPrefs::AmountOfWonGamesInRow(), 1);
}

TEST_F(GlobalPrefsTest, PlainCountersAddOneAndTheFinishedCountReachesTheAnalytics) {
    engine::LogCapture log;
    GlobalPrefs::IncreaseStartedGamesCounter();
    GlobalPrefs::IncreaseStartedGamesCounter();
    GlobalPrefs::IncreaseFinishedGamesCounter();
    EXPECT_EQ(GlobalPrefs::AmountOfStartedGames(), 2);
    EXPECT_EQ(GlobalPrefs::AmountOfFinishedGames(), 1);
    // Only the finished counter reports to the analytics. The two started games add no warning,
    // and with no service available the single report leaves exactly one line in the log.
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Firebase error. Status: Unavailable"}));
}

TEST_F(GlobalPrefsTest, ASecondUnlockKeepsTheFirstDate) {
    // The source below captures this variable by reference, so adding to it moves the clock.
    // Starting 1000 ms after the start date makes the expected unlock time exactly 1000.
    std::chrono::system_clock::time_point now =
        GlobalConsts::TimeCountStartDate() + std::chrono::milliseconds(1000);
    engine::WallClock::SetSource([&now] { return now; });
    EXPECT_FALSE(GlobalPrefs::IsAchievementUnlocked("FirstWin"));
    GlobalPrefs::UnlockAchievement("FirstWin");
    now += std::chrono::hours(5);
    store->saves = 0;
    // Five hours later the achievement is already unlocked, so nothing is saved and the time stays
    // at 1000.
    GlobalPrefs::UnlockAchievement("FirstWin");
    // The source refers to a local variable and must be removed before the test returns.
    engine::WallClock::SetSource(nullptr);
    EXPECT_TRUE(GlobalPrefs::IsAchievementUnlocked("FirstWin"));
    EXPECT_EQ(GlobalPrefs::GetAchievementUnlockTime("FirstWin"), 1000);
    EXPECT_EQ(store->saves, 0);
    // The entry holds a hash of the id itself, which is why copying it to another id unlocks
    // nothing.
    EXPECT_EQ(store->GetString("FirstWin", ""), GlobalPrefs::getHash("FirstWin"));

    // Another id's value does not unlock; a date that is not decimal reads -1.
    store->SetString("SecondWin", GlobalPrefs::getHash("FirstWin"));
    EXPECT_FALSE(GlobalPrefs::IsAchievementUnlocked("SecondWin"));
    // No part of a bad date is used: "12x" does not read as 12, and twenty nines do not fit into
    // 64 bits.
    for (const char* bad : {"soon", "12x", "", "99999999999999999999"}) {
        store->SetString("FirstWin_DATE", bad);
        EXPECT_EQ(GlobalPrefs::GetAchievementUnlockTime("FirstWin"), -1) << bad;
    }
}

TEST_F(GlobalPrefsTest, TutorialFlagsAndTheirReset) {
    GlobalPrefs::SetTutorialMessageAsShowed(3);
    // Message 9 lies outside the numbers 0 to 6 that the reset covers, so it shows that the reset
    // goes no further.
    GlobalPrefs::SetTutorialMessageAsShowed(9);
    EXPECT_EQ(store->GetInt("tutorialShowed3", -1), 1);
    EXPECT_TRUE(GlobalPrefs::WasTutorialMessageShowed(3));
    store->saves = 0;
    GlobalPrefs::SetAllTutorialMessagesAsNotShowed();
    // Each of the seven messages is saved on its own. Their entries are set to 0 and not deleted,
    // as the -1 fallback below shows.
    EXPECT_EQ(store->saves, 7);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(store->GetInt("tutorialShowed" + std::to_string(n), -1), 0) << n;
    // Only the seven messages are reset.
    EXPECT_TRUE(GlobalPrefs::WasTutorialMessageShowed(9));
}

// An analytics service that is always available and keeps the properties it is given in order, so
// a test can look at the last one sent.
class RecordingAnalytics : public AnalyticsService {
  public:
    std::vector<std::pair<std::string, std::string>> properties;
    bool IsAvailable() const override { return true; }
    std::string Status() const override { return "Available"; }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        properties.emplace_back(name, value);
    }
};

TEST_F(GlobalPrefsTest, ALanguageOutsideTheKnownOnesIsIgnored) {
    // Languages are numbered from 1 to this count. The bad values below, 0 and 13, lie just
    // outside that range, so 13 has to move if a language is added.
    ASSERT_EQ(Localization::KnownLanguagesCount(), 12);
    auto analytics = std::make_shared<RecordingAnalytics>();
    AnalyticsService::SetCurrent(analytics);
    for (int bad : {0, -1, 13}) {
        GlobalPrefs::Language(static_cast<Language>(bad));
        EXPECT_FALSE(store->HasKey("languageNumber")) << bad;
    }
    EXPECT_EQ(store->saves, 0);
    // One call does three things: it stores the number, switches the localization with its text
    // table, and reports the language's name to the analytics.
    GlobalPrefs::Language(Language::Polish);
    EXPECT_EQ(store->GetInt("languageNumber", 0), 2);
    EXPECT_EQ(Localization::CurrentLanguage(), "Polish");
    EXPECT_EQ(LocalizationTable::Current().Get("HumanName"), "Gracz");
    GlobalPrefs::Language(Language::ChineseTraditional);
    EXPECT_TRUE(GlobalPrefs::IsAsianLanguageExeptKoreanSet());
    GlobalPrefs::Language(Language::Korean);
    EXPECT_FALSE(GlobalPrefs::IsAsianLanguageExeptKoreanSet());
    EXPECT_EQ(analytics->properties.back(), (std::pair<std::string, std::string>{"Language", "Korean"}));
    // The service and the language outlive this test. Later tests expect no service and English
    // texts.
    AnalyticsService::SetCurrent(nullptr);
    Localization::SetLanguage("English");
}

// Reports itself available like its base, so the call is really made and then throws.
class FailingAnalytics : public RecordingAnalytics {
  public:
    void SetUserProperty(const std::string&, const std::string&) override {
        throw std::runtime_error("offline");
    }
};

TEST_F(GlobalPrefsTest, TheAnalyticsGetTheFinishedCountAndTheirFailuresStayThere) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    AnalyticsService::SetCurrent(analytics);
    GlobalPrefs::IncreaseFinishedGamesCounter();
    GlobalPrefs::IncreaseFinishedGamesCounter();
    EXPECT_EQ(analytics->properties.back(), (std::pair<std::string, std::string>{"Finished_Games", "2"}));
    // The third finished game meets the throwing service. The exception does not leave the setter
    // and the count still reaches 3, so a lost report costs no stored data.
    AnalyticsService::SetCurrent(std::make_shared<FailingAnalytics>());
    EXPECT_NO_THROW(GlobalPrefs::IncreaseFinishedGamesCounter());
    EXPECT_NO_THROW(GlobalPrefs::Language(Language::German));
    EXPECT_EQ(GlobalPrefs::AmountOfFinishedGames(), 3);
    AnalyticsService::SetCurrent(nullptr);
    Localization::SetLanguage("English");
}

TEST_F(GlobalPrefsTest, SixSeatsAreStoredAndFiveRead) {
    // Six seats with colours 1 to 5 and then 1 again, and types 0 to 3 and then 0 and 1. Each seat
    // has its own name, so a mixed-up index would show.
    NewGameData::PlayersList seats;
    for (int i = 0; i < 6; ++i) {
        seats.emplace_back("P" + std::to_string(i), static_cast<PlayerColor>(i % 5 + 1),
                           static_cast<PlayerType>(i % 4));
    }
    GlobalPrefs::SetPlayersPreferredData(&seats);
    EXPECT_EQ(store->saves, 1);
    EXPECT_EQ(store->GetInt("preferredPlayersAmount", 0), 6);
    EXPECT_EQ(store->GetString("preferredPlayersName5", ""), "P5");
    const auto read = GlobalPrefs::GetPlayersPreferredData();
    // The store holds an amount of 6, but the reader stops at five seats.
    EXPECT_EQ(read, NewGameData::PlayersList(seats.begin(), seats.begin() + 5));

    // A shorter list leaves the later entries in the store; no list changes nothing.
    const NewGameData::PlayersList two(seats.begin(), seats.begin() + 2);
    GlobalPrefs::SetPlayersPreferredData(&two);
    // The amount is now 2, and it alone decides how many seats are read. The old entries with
    // higher indexes are still there but are not looked at.
    EXPECT_EQ(GlobalPrefs::GetPlayersPreferredData(), two);
    EXPECT_EQ(store->GetString("preferredPlayersName4", ""), "P4");
    GlobalPrefs::SetPlayersPreferredData(nullptr);
    // Two lists were saved; the null one added no save.
    EXPECT_EQ(store->saves, 2);
}

TEST_F(GlobalPrefsTest, TheHumanColourIsStoredUnderTheSeatTypeKey) {
    // The seat type given here is not kept. The 1 stored under the type key is the colour red, and
    // the reader returns the seat as Human whatever was passed in.
    GlobalPrefs::SetHumanPlayerPreferredData({"Ada", PlayerColor::Red, PlayerType::AIHard});
    EXPECT_EQ(store->GetInt("preferredPlayersType", -1), 1);
    EXPECT_EQ(store->GetString("preferredPlayersName", ""), "Ada");
    EXPECT_EQ(GlobalPrefs::GetHumanPlayerPreferredData(),
              NewGameData::PlayerData("Ada", PlayerColor::Red, PlayerType::Human));
    // The seat list always carries an index, so the two never meet.
    const NewGameData::PlayersList seats{{"Bo", PlayerColor::Green, PlayerType::AIEasy}};
    GlobalPrefs::SetPlayersPreferredData(&seats);
    EXPECT_EQ(GlobalPrefs::GetHumanPlayerPreferredData().PlayerColor, PlayerColor::Red);
}

TEST_F(GlobalPrefsTest, TheLaunchCounterAndOtherValues) {
    // Both no launch and one launch count as the first, because the counter may already have gone
    // up when the question is asked. Only the second launch ends it.
    EXPECT_TRUE(GlobalPrefs::IsFirstLaunch());
    GlobalPrefs::IncreaseLaunchCounter();
    EXPECT_TRUE(GlobalPrefs::IsFirstLaunch());
    GlobalPrefs::IncreaseLaunchCounter();
    EXPECT_FALSE(GlobalPrefs::IsFirstLaunch());
    EXPECT_EQ(store->GetInt("launchAppCounterPrefsKey", 0), 2);

    // The key is spelled this way in the store. Changing its spelling would cut players off from
    // the values they have saved, and the same holds for the other raw keys used here.
    store->SetString("LatGlobalChatMessageTimestamp", "yesterday");
    EXPECT_EQ(GlobalPrefs::LastGlobalChatMessageTimestamp(), 0);
    // The timestamp is too large for a 32-bit integer, so it is stored as decimal text.
    GlobalPrefs::LastGlobalChatMessageTimestamp(1234567890123LL);
    EXPECT_EQ(store->GetString("LatGlobalChatMessageTimestamp", ""), "1234567890123");
    EXPECT_EQ(GlobalPrefs::LastGlobalChatMessageTimestamp(), 1234567890123LL);

    // Any positive integer reads as true; a Boolean stored as another kind reads as the default.
    store->SetInt("troopsAnimationOnPrefsKety", 0);
    EXPECT_FALSE(GlobalPrefs::TroopsAnimationOn());
    store->SetInt("privacyL", 7);
    EXPECT_TRUE(GlobalPrefs::PrivacyPolicy());
    // Text is not converted: "0" does not turn the switch off, and the default of true is read.
    store->SetString("autoL", "0");
    EXPECT_TRUE(GlobalPrefs::AutoLogin());
    GlobalPrefs::SetUserAsLogedAtLeastOnce();
    EXPECT_EQ(store->GetInt("logedPrefsKey", 0), 1);
}

TEST_F(GlobalPrefsTest, TheRulesPreferencesGoToTheStore) {
    // Saving game data goes through the current rules preferences. This implementation passes the
    // values on to the same store that GlobalPrefs reads.
    GamePreferences::SetCurrent(std::make_shared<StoredGamePreferences>());
    NewGameData data;
    data.PlayersData = NewGameData::PlayersList{{"Ada", PlayerColor::Purple, PlayerType::Human},
                                                {"Bot", PlayerColor::Green, PlayerType::AIMedium}};
    data.MapNumber = 4;
    data.MountainsExpansionRules = true;
    data.SaveCurrentDataAsPreferred();
    GamePreferences::SetCurrent(nullptr);
    EXPECT_EQ(GlobalPrefs::MapPreferred(), 4);
    EXPECT_TRUE(GlobalPrefs::MountainsPreferred());
    EXPECT_EQ(GlobalPrefs::GetPlayersPreferredData(), *data.PlayersData);
    // The default human colour is blue, so purple shows that saving also filled the separate entry
    // for the human seat from the list.
    EXPECT_EQ(GlobalPrefs::GetHumanPlayerPreferredData().PlayerColor, PlayerColor::Purple);
}

// Adds a folder on disk to the preference fixture. Its name is made from the process id and the
// test's name, so tests running at once do not share files.
class FilePrefsTest : public PrefsTest {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        folder =
            fs::temp_directory_path() / ("prefs-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are used again, so a folder left behind by an earlier run is cleared before
        // this one is created.
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "preferences.json").string();
    }
    void TearDown() override {
        PrefsTest::TearDown();
        fs::remove_all(folder);
    }
    fs::path folder;
    std::string path;
};

TEST_F(FilePrefsTest, ValuesAreKeptAfterReopening) {
    // From here the setters write to the file. No test code calls Save, so each setter has to save
    // by itself for the values to be there later.
    GlobalPrefs::SetStore(std::make_shared<platform::FilePreferenceStore>(path));
    GlobalPrefs::MusicVolume(0.33f);
    GlobalPrefs::ColorblindModeOn(true);
    GlobalPrefs::LastNewsDate("2026-12-24T10:00:00");
    GlobalPrefs::IncreaseWonGamesCounter(7);
    GlobalPrefs::UnlockAchievement("FirstWin");
    GlobalPrefs::UsernameForAutologin("ada@example.org");
    GlobalPrefs::PasswordForAutologin("correct horse");
    const NewGameData::PlayersList seats{{"Zoë 日本", PlayerColor::Yellow, PlayerType::AIHard}};
    GlobalPrefs::SetPlayersPreferredData(&seats);

    // Only the owner may read or write the file, as it holds login data and player names.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The file is searched as raw text: neither the user name nor the password may appear in it as
    // typed.
    const std::string file = *platform::FileStore::ReadText(path);
    EXPECT_EQ(file.find("ada@example.org"), std::string::npos);
    EXPECT_EQ(file.find("correct horse"), std::string::npos);
    EXPECT_EQ(file.find("userMulti"), std::string::npos);

    // A second store on the same path replaces the first, so the values below must come from disk
    // and not from memory.
    GlobalPrefs::SetStore(std::make_shared<platform::FilePreferenceStore>(path));
    EXPECT_FLOAT_EQ(GlobalPrefs::MusicVolume(), 0.33f);
    EXPECT_TRUE(GlobalPrefs::ColorblindModeOn());
    EXPECT_EQ(GlobalPrefs::LastNewsDate(), "2026-12-24T10:00:00");
    EXPECT_EQ(GlobalPrefs::AmountOfWonGames(), 7);
    EXPECT_TRUE(GlobalPrefs::IsAchievementUnlocked("FirstWin"));
    EXPECT_EQ(GlobalPrefs::UsernameForAutologin(), "ada@example.org");
    EXPECT_EQ(GlobalPrefs::PasswordForAutologin(), "correct horse");
    EXPECT_EQ(GlobalPrefs::GetPlayersPreferredData(), seats);

    // With other installation values every protected entry reads as absent.
    auto other = TestSecrets();
    other.integrityPrefix = "Prefix9999";
    other.passPhrase = "Another!!";
    // The file is the same as before. Only the secrets differ, so the check for the 7 wins no
    // longer matches and the count reads 0.
    GlobalPrefs::SetSecrets(other);
    EXPECT_EQ(GlobalPrefs::AmountOfWonGames(), 0);
    EXPECT_FALSE(GlobalPrefs::IsAchievementUnlocked("FirstWin"));
    EXPECT_EQ(GlobalPrefs::UsernameForAutologin(), "");
}

TEST_F(FilePrefsTest, AStoreReadsAnotherKindAsTheDefault) {
    // Used directly, the store saves only when Save is called. Without it the reopened store would
    // find nothing.
    platform::FilePreferenceStore prefs(path);
    prefs.SetInt("n", 3);
    prefs.SetFloat("f", 0.5f);
    prefs.SetString("s", "text");
    prefs.Save();
    platform::FilePreferenceStore reopened(path);
    EXPECT_EQ(reopened.GetInt("n", 0), 3);
    EXPECT_EQ(reopened.GetString("n", "d"), "d");
    // Even an integer is not widened: the stored 3 read as a float gives the fallback 1.5, not 3.
    EXPECT_EQ(reopened.GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(reopened.GetInt("f", 9), 9);
    EXPECT_EQ(reopened.GetFloat("f", 0), 0.5f);
    EXPECT_EQ(reopened.GetInt("s", 4), 4);
    EXPECT_TRUE(reopened.HasKey("s"));
    reopened.DeleteKey("s");
    EXPECT_FALSE(reopened.HasKey("s"));
    reopened.DeleteAll();
    EXPECT_FALSE(reopened.HasKey("n"));
}

TEST_F(FilePrefsTest, ADamagedFileGivesTheDefaultsAnErrorAndIsKeptAside) {
    // Five ways to be unusable: JSON that ends early, a list where an object is expected, an entry
    // of an unknown kind, an integer beyond 32 bits, and bytes that are not text. The last one
    // gives its length, because a plain literal would end at the zero byte.
    const std::vector<std::string> damaged = {
        "{\"version\": 1, \"entries\": {\"Music\": {\"float\": 0.2}",  // cut short
        "[1, 2, 3]",
        "{\"version\": 1, \"entries\": {\"Music\": {\"colour\": \"red\"}}}",
        "{\"version\": 1, \"entries\": {\"languageNumber\": {\"int\": 99999999999}}}",
        std::string("\xff\xfe\x00\x01", 4),
    };
    for (const std::string& bytes : damaged) {
        // Each round starts with an empty folder, so a copy kept from the previous round cannot be
        // taken for this one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(platform::FileStore::WriteText(path, bytes));
        // Capturing starts before the store opens the file, so that the error about the damage is
        // caught.
        engine::LogCapture log;
        auto prefs = std::make_shared<platform::FilePreferenceStore>(path);
        GlobalPrefs::SetStore(prefs);
        EXPECT_FLOAT_EQ(GlobalPrefs::MusicVolume(), 0.7f) << bytes;
        ASSERT_EQ(log.Errors().size(), 1u) << bytes;
        EXPECT_NE(log.Errors()[0].find("damaged"), std::string::npos);
        ASSERT_FALSE(prefs->damagedCopyPath().empty());
        // A later save writes a new file and leaves the damaged one as it was.
        GlobalPrefs::MusicVolume(0.4f);
        EXPECT_EQ(*platform::FileStore::ReadText(prefs->damagedCopyPath()), bytes);
        // A new store on the original path reads the 0.4 back, so the replacement file is complete
        // and valid.
        EXPECT_FLOAT_EQ(platform::FilePreferenceStore(path).GetFloat("Music", 0), 0.4f);
    }
}

}  // namespace

namespace {

TEST_F(FilePrefsTest, TheFrameServicesUseTheDataFolder) {
    // The data folder must be set before the services are installed, because they place both the
    // preferences and the secrets in it.
    platform::FileStore::SetDataFolder(folder.string());
    InstallFrameServices();
    GlobalPrefs::IncreaseWonGamesCounter(2);
    SaveDataHandler::SetInt("fileHelperKey", 4);
    SaveDataHandler::SavePrefs();
    EXPECT_TRUE(fs::exists(folder / "prefs-secrets.json"));
    const auto secretsBefore = *platform::FileStore::ReadText((folder / "prefs-secrets.json").string());

    // The next start reads the same values and file: the counter still verifies.
    GlobalPrefs::SetStore(nullptr);
    InstallFrameServices();
    EXPECT_EQ(GlobalPrefs::AmountOfWonGames(), 2);
    // The secrets have to stay the same from one start to the next. New ones would make every
    // stored check fail, and the 2 wins would read as 0.
    EXPECT_EQ(*platform::FileStore::ReadText((folder / "prefs-secrets.json").string()), secretsBefore);
    // SaveDataHandler writes into the same preferences file as GlobalPrefs, so one file holds both
    // kinds of entries.
    EXPECT_EQ(platform::FilePreferenceStore(path).GetInt("fileHelperKey", 0), 4);
    EXPECT_EQ(LocalizationTable::Current().Get("HumanName"), "Player");
    // The installed rules preferences share the store as well: a map set through them is read back
    // through GlobalPrefs.
    GamePreferences::Current().SetMapPreferred(6);
    EXPECT_EQ(GlobalPrefs::MapPreferred(), 6);
    EXPECT_NE(dynamic_cast<const CollectorSpriteAtlases*>(SpriteAtlases::Current()), nullptr);

    // InstallFrameServices fills process-wide slots. They are emptied here so that later tests do
    // not work with services tied to this folder, which is deleted next.
    GamePreferences::SetCurrent(nullptr);
    SpriteAtlases::SetCurrent(nullptr);
    SaveDataHandler::ResetForTests();
    LocalizationTable::SetCurrent(nullptr);
    platform::FileStore::SetDataFolder("");
}

}  // namespace
