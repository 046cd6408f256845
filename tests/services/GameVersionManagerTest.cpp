/*
 * Checks how the client asks the server about its version, how often it may ask, and how the
 * answer decides whether online play is open. The manager starts its first check by itself once it
 * exists, so language, permissions, server settings and clock have to be in place before
 * MakeManager is called. Tests then run frames until the check has settled and count the forms
 * that reached the server. Time for the throttle comes from a member of the fixture and moves only
 * when a test adds to it. The VersionData tests at the end need no server and cover the parsing
 * alone.
 */
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/GameVersionManager.h"
#include "tests/services/WebServicesFixture.h"

namespace {

using nlohmann::json;

class GameVersionManagerTest : public WebServicesTest {
  protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        GameVersionManager::SetClock([this] { return clock; });
    }
    void TearDown() override {
        // The installed clock reads a member of this fixture, so it must be removed before the
        // fixture goes away.
        GameVersionManager::SetClock(nullptr);
        WebServicesTest::TearDown();
    }
    // Counts answers on the shared instance. Call it once per test, since a second call would
    // subscribe again and count each answer twice.
    GameVersionManager* MakeManager() {
        GameVersionManager* manager = GameVersionManager::Instance();
        manager->OnVersionDataCheckedWithServer.Subscribe([this] { ++answers; });
        return manager;
    }
    // Waits for both the connection and the surrounding check to end. The result is false if that
    // does not happen, so callers assert it.
    bool Settled(GameVersionManager* manager) {
        return StepUntil([manager] { return !manager->InConnection() && !manager->IsCheckingVersion(); });
    }
    // Counts what the server received, so attempts made on a dead port are not included.
    size_t Posts() const { return Forms("/assets/Common/VersionSupport/version.php").size(); }

    std::int64_t clock = 10'000'000;
    int answers = 0;
};

TEST_F(GameVersionManagerTest, TheFirstRunPostsTheFormAndTakesTheAnswer) {
    GameVersionManager* manager = MakeManager();
    // Until an answer arrives the state is Unkown and online play is allowed, so a slow server
    // does not lock the player out.
    EXPECT_TRUE(manager->IsOnlinePlayAvailable());  // before any answer
    EXPECT_EQ(manager->GameClientVersionState(), ClientVersionState::Unkown);
    ASSERT_TRUE(StepUntil([&] { return manager->IsDataFromServer(); }));
    const auto forms = Forms("/assets/Common/VersionSupport/version.php");
    ASSERT_EQ(forms.size(), 1u);
    // The form is compared as a list of name and value pairs, so the order of the fields is
    // checked along with their content.
    EXPECT_EQ(forms[0], json::parse(R"([["platform","2"],["game","dunmarrow"],["language","English"],)"
                                    R"(["clientVersion","1.2.5"]])"));
    EXPECT_EQ(manager->GameClientVersionState(), ClientVersionState::LatestVersion);
    EXPECT_EQ(manager->OnlineMultiplayerState(), OnlineMultiplayerState::Available);
    EXPECT_EQ(manager->VersionData().CurrentVersion, "1.2.5");
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(GameVersionManager::Instance(), manager);
}

TEST_F(GameVersionManagerTest, TheLanguageSentIsTheStoredOnesEnglishName) {
    // Stored before the manager is made, because the first check takes the language from the
    // preferences.
    GlobalPrefs::Language(Language::Polish);
    GameVersionManager* manager = MakeManager();
    ASSERT_TRUE(StepUntil([&] { return manager->IsDataFromServer(); }));
    EXPECT_EQ(Forms("/assets/Common/VersionSupport/version.php")[0][2], json::array({"language", "Polish"}));
}

TEST_F(GameVersionManagerTest, OverlappingChecksSendOneRequest) {
    GameVersionManager* manager = MakeManager();
    manager->CheckVersionWithServer();  // the menu's check, in the frame the manager was made
    ASSERT_TRUE(Settled(manager));
    // Five more frames give a second request, if one had been queued, the time to reach the server
    // and be counted.
    Step(5);
    EXPECT_EQ(Posts(), 1u);
    EXPECT_EQ(answers, 1);
}

TEST_F(GameVersionManagerTest, ChecksAreThrottledAndFailuresDoNotAdvanceTheThrottle) {
    GameVersionManager* manager = MakeManager();
    ASSERT_TRUE(StepUntil([&] { return manager->IsDataFromServer(); }));
    ASSERT_TRUE(Settled(manager));

    // One unit short of the interval, so this check is still throttled.
    clock += GameVersionManager::downloadInterval - 1;
    manager->CheckVersionWithServer();
    EXPECT_FALSE(manager->IsCheckingVersion());  // ended at once without posting
    ASSERT_TRUE(Settled(manager));
    EXPECT_EQ(Posts(), 1u);

    // The elapsed time is now exactly the interval, and that is already enough for a new request.
    clock += 1;
    manager->CheckVersionWithServer();
    ASSERT_TRUE(Settled(manager));
    EXPECT_EQ(Posts(), 2u);
    EXPECT_EQ(answers, 2);

    // The service gone: a warning, the answer kept, and the next check asks again at once.
    const uint16_t livePort = server->Port();
    PointAt(DeadPort());
    // A full interval has passed, so the next check is due and really tries the dead port.
    clock += GameVersionManager::downloadInterval;
    engine::LogCapture log;
    manager->CheckVersionWithServer();
    ASSERT_TRUE(Settled(manager));
    // The clock has not moved since the failed attempt. A failure does not restart the interval,
    // so this check goes out as well.
    manager->CheckVersionWithServer();
    ASSERT_TRUE(Settled(manager));
    int failures = 0;
    // rfind with position 0 matches at the very start only, so it tests for the prefix, and the
    // result adds 0 or 1 to the count.
    for (const std::string& w : log.Warnings())
        failures += w.rfind("WWW Version Data Download Error: ", 0) == 0;
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(manager->GameClientVersionState(), ClientVersionState::LatestVersion);
    PointAt(livePort);
    manager->CheckVersionWithServer();
    ASSERT_TRUE(Settled(manager));
    // Still at the same clock value, the live server gets its third form. The two failed attempts
    // never reached it.
    EXPECT_EQ(Posts(), 3u);
}

TEST_F(GameVersionManagerTest, TheOperatorsOnlineStateClosesOnlinePlay) {
    // Replaces the server started in SetUp before the manager exists, so the first answer already
    // carries state 3.
    StartServer([](server::ServerSettings& s) { s.onlineState = 3; });
    GameVersionManager* manager = MakeManager();
    ASSERT_TRUE(StepUntil([&] { return manager->IsDataFromServer(); }));
    EXPECT_FALSE(manager->IsOnlinePlayAvailable());
    EXPECT_EQ(VersionData::GetOnlineMultiplayerMessageTitleLocalizationKeyForState(
                  manager->OnlineMultiplayerState()),
              "Maintenance Break");
}

TEST_F(GameVersionManagerTest, WithoutPermissionNothingIsSent) {
    // Finishes the permission check at once with a refusal. The co_return is needed even with
    // nothing to wait for, since it is what makes the function a coroutine that yields an
    // engine::Routine.
    class Forbidding : public DefaultPlatformHelper {
      public:
        engine::Routine validateUserOnlinePermissons(OnlineFeatureType, bool) override {
            SetBothStates(OnlineFeaturePermissionState::Forbidden);
            co_return;
        }
    };
    // Installed before the manager is made, as its first check asks for permission without being
    // told to.
    PlatformHelper::Instance()->SetCurrentPlatform(std::make_unique<Forbidding>());
    engine::LogCapture log;
    GameVersionManager* manager = MakeManager();
    Step(5);
    EXPECT_FALSE(manager->InConnection());
    EXPECT_EQ(Posts(), 0u);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Cannot check the version with the server."}));
}

TEST(VersionDataTest, AnswersKeepTheDefaultsForMissingOrWrongKeys) {
    // Wrong types are not converted: the number 7 does not become a version text, and the text "1"
    // does not become a state. Those two and the absent LastCompatibleVersion keep their defaults,
    // while the two correctly typed keys are taken.
    const auto parsed = VersionData::FromJson(
        R"({"CurrentVersion":"2.0.0","ClientVersion":7,"ClientVersionState":"1","OnlineMultiplayerState":2})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->CurrentVersion, "2.0.0");
    EXPECT_EQ(parsed->ClientVersion, "0.0.0");
    EXPECT_EQ(parsed->LastCompatibleVersion, "0.0.0");
    EXPECT_EQ(parsed->ClientVersionState, ClientVersionState::Unkown);
    EXPECT_EQ(parsed->OnlineMultiplayerState, OnlineMultiplayerState::UpdateInProgress);
    // Valid JSON is not enough: an array or a bare string gives no data, because an object is
    // required.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\""})
        EXPECT_FALSE(VersionData::FromJson(bad)) << bad;
    const VersionData copy(&*parsed);
    EXPECT_EQ(copy.CurrentVersion, "2.0.0");
    // A null source is accepted and leaves the defaults in place.
    EXPECT_EQ(VersionData(nullptr).CurrentVersion, "0.0.0");
}

TEST(VersionDataTest, StateTable) {
    struct Case {
        int state;
        const char* title;
        const char* body;
        bool available;
    };
    // States 0 and 1 allow online play and 2 to 4 close it with a message. Values outside that
    // range, here 5 and -1, close it too but have no text, so an unknown state is never taken as
    // available.
    const std::vector<Case> cases{{0, "", "", true},
                                  {1, "", "", true},
                                  {2, "Maintenance Break", "UpdatingTheGameDesc", false},
                                  {3, "Maintenance Break", "OnlineIssueDesc", false},
                                  {4, "Update Required", "UpdateRequiredDesc", false},
                                  {5, "", "", false},
                                  {-1, "", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const auto data =
            VersionData::FromJson("{\"OnlineMultiplayerState\":" + std::to_string(c.state) + "}");
        ASSERT_TRUE(data);
        EXPECT_EQ(VersionData::GetOnlineMultiplayerMessageTitleLocalizationKeyForState(
                      data->OnlineMultiplayerState),
                  c.title);
        EXPECT_EQ(VersionData::GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(
                      data->OnlineMultiplayerState),
                  c.body);
        EXPECT_EQ(data->IsOnlinePlayAvailable(), c.available);
    }
}

TEST_F(GameVersionManagerTest, TheDisplayerShowsVAndTheVersionAndMakesTheClient) {
    engine::GameObject* label = engine::GameObject::Create("Version");
    label->AddComponent<engine::ui::RectTransform>();
    auto* text = label->AddComponent<engine::ui::Text>();
    // Asks whether a manager exists without making one, which calling Instance here would do.
    EXPECT_FALSE(GameVersionManager::IsInstanceActive());
    label->AddComponent<GameVersionDisplayer>();
    // No frame has run since the component was added, so it writes the text as soon as it is
    // attached. The Text component therefore has to be there first.
    EXPECT_EQ(text->text, "v1.2.5");
    EXPECT_TRUE(GameVersionManager::IsInstanceActive());
}

}  // namespace
