/*
 * Drives the main menu of the game's real scenes and checks what it shows for a given autosave,
 * news list, promotion list or online state. A test prepares files, preferences or a local server
 * first, then launches, because the menu takes these in on its way up. Tests that try several
 * starting states rebuild the fixture inside their own loop, so a case doesn't inherit files or
 * scene objects from the one before. Others keep one scene and feed it events in a row, and there
 * the order of the cases matters. The last test needs no scene at all and only replaces the system
 * browser with a recorder.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/ui/Tooltip.h"
#include "menus/MenuServices.h"
#include "rules/Board.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameDataManager.h"
#include "server/ServerFixture.h"
#include "services/CrosspromotionManager.h"
#include "services/GameVersionManager.h"
#include "services/WordPressNewsChecker.h"

namespace {

// The autosave writers are static so that a case table can hold them as plain function pointers.
// An ASSERT that fails inside one leaves only that writer; the test itself goes on and reports its
// own mismatch.
class MainMenuTest : public MenuSceneTest {
  public:
    static void WriteAutosave() {
        auto board = std::shared_ptr<Board>(Board::CreateBoard({1}));
        NewGameData::PlayersList seats{{"Aldric", PlayerColor::Red, PlayerType::AIEasy},
                                       {"Freya", PlayerColor::Green, PlayerType::AIHard}};
        // The state takes the seats by address, so they are declared first and outlive it.
        GameState state(&seats, board, false, 1, false, false);
        const ComplexGameInfo record(&state);
        ASSERT_TRUE(GameDataManager::SaveGameToFile(
            &record, GameDataManager::GetPathForAutoSaveFile(false, false, false)));
        // Cleaned after the record is saved, so the launch that follows has to find the game on
        // disk and not in memory.
        GameState::CleanInstance();
    }
    // A set whose last game has ended: everyone still in surrendered during the bid.
    static void WriteFinishedAutosave() {
        auto board = std::shared_ptr<Board>(Board::CreateBoard({1}));
        NewGameData::PlayersList seats{{"Aldric", PlayerColor::Red, PlayerType::Human},
                                       {"Freya", PlayerColor::Green, PlayerType::AIHard}};
        GameState state(&seats, board, false, 3, false, false);
        ASSERT_TRUE(state.Bid(0, 3));
        ASSERT_TRUE(state.MarkPlayerAsSurrendered(0));
        ASSERT_TRUE(state.MarkPlayerAsSurrendered(1));
        // Checks the premise before anything is written: with both seats surrendered the whole set
        // must count as ended, or the case would describe an unfinished game.
        ASSERT_TRUE(state.IsSetOfGamesEnded());
        const ComplexGameInfo record(&state);
        const std::string path = GameDataManager::GetPathForAutoSaveFile(false, false, false);
        ASSERT_TRUE(GameDataManager::SaveGameToFile(&record, path));
        GameState::CleanInstance();
        // A sound record, read back as a finished one.
        const auto read = GameDataManager::LoadGameFromFile(path);
        ASSERT_TRUE(read);
        // Without this, a hidden Continue button could also mean that the file did not load, which
        // is what the damaged-file case covers.
        EXPECT_FALSE(read->IsGameUnfinished());
    }
    static void WriteGarbageAutosave() {
        // The explicit length is needed because the first byte is zero: built from the bare
        // literal the string would be empty. Three control bytes, sixteen characters and the
        // closing zero make 20. The temporary stream closes at the end of the statement, so the
        // file is complete before the launch.
        std::ofstream(GameDataManager::GetPathForAutoSaveFile(false, false, false), std::ios::binary)
            << std::string("\x00\x01\x02not a saved game", 20);
    }
};

TEST_F(MainMenuTest, ContinueShowsExactlyWhenAnUnfinishedAutosaveExists) {
    struct Case {
        const char* what;
        // A plain function pointer fits both kinds of entry below: a lambda without captures and a
        // static member function.
        void (*prepare)();
        bool shown;
    };
    const std::vector<Case> cases = {
        {"no autosave", [] {}, false},
        {"an unfinished set", &MainMenuTest::WriteAutosave, true},
        {"a finished set", &MainMenuTest::WriteFinishedAutosave, false},
        {"a damaged file", &MainMenuTest::WriteGarbageAutosave, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each pass first tears that down and starts
        // with an empty data folder, default services and a new engine. The framework's own
        // TearDown handles the last pass.
        TearDown();
        SetUp();
        // Has to sit between SetUp, which empties the data folder, and Launch, which decides about
        // the button.
        c.prepare();
        Launch();
        EXPECT_EQ(main->continueGameButton->gameObject()->activeSelf(), c.shown);
        EXPECT_EQ(main->continueGameButton->interactable(), c.shown);
    }
}

TEST_F(MainMenuTest, NewsBadgeShowsUnreadNewsButNotAtTheFirstLaunch) {
    Launch();
    // The scene carries no news badge: the badge logic on a window of its own.
    engine::GameObject* badge = engine::GameObject::Create("News Badge");
    auto* group = badge->AddComponent<engine::ui::CanvasGroup>();
    auto* label = engine::GameObject::Create("Count", badge)->AddComponent<engine::ui::Text>();
    main->newsBagdeCanvasGroup = group;
    main->newsBadgeLabel = label;
    // Read from the preferences and not assumed, because the expected alpha below depends on it:
    // at a first launch the count is still written, but the badge stays transparent.
    const bool first = GlobalPrefs::IsFirstLaunch();
    // The stored date is earlier than those of all three entries below, so all three count as
    // unread and the label reads 3.
    GlobalPrefs::LastNewsDate("2026-12-01T08:00:00");
    MenuNewsChecker()->OnNewsDownloaded(
        R"([{"date":"2026-12-20T08:00:00"},{"date":"2026-12-10T08:00:00"},{"date":"2026-12-05T08:00:00"}])");
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(group->alpha, first ? 0.0f : 1.0f);
    // Marking as read must update the badge by itself; no further download is simulated before the
    // checks.
    MenuNewsChecker()->MarkAllNewsAsRead();
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(MainMenuTest, OtherGamesBadgeTakesTheHighestPromotionType) {
    Launch();
    engine::GameObject* badge = engine::GameObject::Create("Sale Badge");
    badge->AddComponent<engine::ui::RectTransform>();
    main->otherAppsSaleBadge = badge->AddComponent<engine::ui::Image>();
    struct Case {
        std::vector<CrossPromoType> types;
        bool shown;
    };
    // All cases use the same badge, and their order matters: the last one leaves it shown, which
    // the null list after the loop relies on. A sale alone shows the badge, a regular promotion
    // alone hides it.
    for (const Case& c : std::vector<Case>{{{CrossPromoType::Regular}, false},
                                           {{CrossPromoType::Sale, CrossPromoType::New}, true},
                                           {{CrossPromoType::Sale}, true}}) {
        PromotionInfoList list;
        for (CrossPromoType t : c.types) {
            auto entry = std::make_shared<PromotionInfo>();
            entry->CrossPromoType = t;
            list.PromotionsList.push_back(entry);
        }
        main->OnCrossPromotionInfoDownloaded(&list);
        EXPECT_EQ(badge->activeSelf(), c.shown);
    }
    EXPECT_EQ(CrosspromotionManager::GetLocalizationKeyForCrossPromoType(CrossPromoType::New), "NEW!");
    // The badge is active at this point, so a null list that hid it would be noticed.
    main->OnCrossPromotionInfoDownloaded(nullptr);  // a missing list leaves the badge as it was
    EXPECT_TRUE(badge->activeSelf());
}

TEST_F(MainMenuTest, OnlineIssueBadgeFollowsTheVersionState) {
    Launch();
    OnlineMultiplayerIssueBadge* badge = main->onlineMultiplayerIssueBadge.get();
    ASSERT_NE(badge, nullptr);
    struct Case {
        OnlineMultiplayerState state;
        bool shown;
        std::string title;
    };
    // The rows run in this order on one badge. Available and Unkown expect the title that the
    // UpdateRequired row left behind, since hiding the badge does not rewrite its label.
    const std::vector<Case> cases = {
        {OnlineMultiplayerState::Breakdown, true, "Maintenance Break"},
        {OnlineMultiplayerState::UpdateInProgress, true, "Maintenance Break"},
        {OnlineMultiplayerState::UpdateRequired, true, "Update Required"},
        {OnlineMultiplayerState::Available, false, "Update Required"},  // hidden; the label stays
        {OnlineMultiplayerState::Unkown, false, "Update Required"},
    };
    for (const Case& c : cases) {
        // The override has to be in place before the event is raised, because the badge takes the
        // state over when the event arrives.
        OverrideMenuOnlineMultiplayerState(c.state);
        GameVersionManager::Instance()->OnVersionDataCheckedWithServer.Raise();
        EXPECT_EQ(badge->gameObject()->activeSelf(), c.shown) << static_cast<int>(c.state);
        EXPECT_EQ(badge->textLabel->text, c.title) << static_cast<int>(c.state);
    }
    // The override is not part of the scene, so it is lifted here. The key lookup below gets its
    // state as an argument and does not depend on it.
    OverrideMenuOnlineMultiplayerState(std::nullopt);
    EXPECT_EQ(VersionData::GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(
                  OnlineMultiplayerState::Breakdown),
              "OnlineIssueDesc");
}

// The online button and badge as our server's version answer sets them, a click on Online included. Online
// play is not built: where a state opens it, the click finds no login window and the main menu stays.
TEST_F(MainMenuTest, OnlineButtonAndBadgeFollowTheServersOnlineState) {
    struct Case {
        std::optional<int> state;  // none: no server answers
        bool available;
        const char* title;
        const char* body;
    };
    // The first three rows leave online play open, including the one where no server answers. The
    // values 5 and -1 lie outside the known states and expect the same texts as 3.
    const std::vector<Case> cases = {
        {std::nullopt, true, "", ""},
        {0, true, "", ""},
        {1, true, "", ""},
        {2, false, "Maintenance Break", "UpdatingTheGameDesc"},
        {3, false, "Maintenance Break", "OnlineIssueDesc"},
        {4, false, "Update Required", "UpdateRequiredDesc"},
        {5, false, "Maintenance Break", "OnlineIssueDesc"},  // unknown values read as a breakdown
        {-1, false, "Maintenance Break", "OnlineIssueDesc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state ? std::to_string(*c.state) : "no server");
        TearDown();
        SetUp();
        std::unique_ptr<servertest::TestServer> srv;
        if (c.state) {
            // The server gets its state through this callback. It lives until the end of the pass,
            // so it still answers while the menu is being checked.
            srv = std::make_unique<servertest::TestServer>(
                [&c](server::ServerSettings& s) { s.onlineState = *c.state; });
            // Comes after SetUp, which points the services at a dead port, and before Launch,
            // which starts the version check. Without a server the dead port stays in place and
            // the connection fails.
            PointMakerServicesAt(srv->Port());
        }
        Launch();
        GameVersionManager* versions = GameVersionManager::Instance();
        // Real time passes too, for the server's thread and the failed connection.
        for (int i = 0; i < 1500 && (versions->InConnection() || versions->IsCheckingVersion() ||
                                     (c.state && !versions->IsDataFromServer()));
             ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Makes sure the pass tests what it claims to: an expected answer really came from the
        // server, and without a server no data is taken for one.
        ASSERT_EQ(versions->IsDataFromServer(), c.state.has_value());
        Frames(2);

        EXPECT_EQ(MenuOnlinePlayAvailable(), c.available);
        // Only the colour shows that online play is closed. The button still takes clicks, which
        // is how the message box further down gets opened.
        EXPECT_EQ(main->onlineGameButton->colors.normalColor,
                  GlobalConsts::GetColorBlockForButton(c.available, {}).normalColor);
        OnlineMultiplayerIssueBadge* badge = main->onlineMultiplayerIssueBadge.get();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->gameObject()->activeSelf(), !c.available);
        if (!c.available) {
            EXPECT_EQ(badge->textLabel->text, c.title);
            // The tooltip holds the localization key, while the message box below holds the
            // translated text, so that one is compared through the table.
            EXPECT_EQ(badge->tooltipTrigger->localizationKey, c.body);
        }

        // Cleared first, so that a true value after the click can only come from the click.
        NewGameData::Instance().MultiplayerGame = false;
        engine::LogCapture log;
        ClickText("Online");
        Seconds(0.6);
        PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
        EXPECT_TRUE(Shown(main));
        EXPECT_EQ(box->IsVisbile(), !c.available);
        if (!c.available) {
            EXPECT_EQ(box->TitleLabel->text, c.title);
            EXPECT_EQ(box->MessageLabel->text, LocalizationTable::Current().Get(c.body));
        } else {
            EXPECT_THAT(
                log.Warnings(),
                ::testing::Contains("MainMenuNavigator: no window to switch to; the main menu stays"));
        }
        // The flag follows availability and not whether a window opened: with online play open it
        // is set although the main menu stays.
        EXPECT_EQ(NewGameData::Instance().MultiplayerGame, c.available);
        // The next pass destroys the engine and with it the menu this points to; Launch looks it
        // up again.
        main = nullptr;
    }
}

TEST_F(MainMenuTest, EscapeAsksToQuitAndYesQuits) {
    Launch();
    Key(engine::KeyCode::Escape);
    Seconds(0.6);
    PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
    ASSERT_TRUE(box->IsVisbile());
    EXPECT_EQ(box->TitleLabel->text, "Exit");
    EXPECT_EQ(box->MessageLabel->text, "Do you want to quit the game?");
    // A second Escape asks again once the first question closes.
    Key(engine::KeyCode::Escape);
    // The second Escape must neither close the open box nor get lost: it waits as a pending
    // question.
    EXPECT_TRUE(box->HasPendingShow());
    box->OnCancelButtonClicked();
    // Long enough for the first box to close and the waiting one to open.
    Seconds(1.0);
    ASSERT_TRUE(box->IsVisbile());
    // Neither asking nor cancelling may quit; only the confirmation below does.
    EXPECT_FALSE(engine->quitting());
    Click("Confirm");
    EXPECT_TRUE(engine->quitting());
}

TEST_F(MainMenuTest, OnlyWebAddressesAreOpened) {
    std::vector<std::string> opened;
    // Stands in for the real browser and reports success for whatever reaches it, so a false
    // result in the table must come from the check made before the call.
    WebViewManager::SetSystemBrowser([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Besides other schemes, the table refuses an empty string, a scheme with no host after it and
    // a host with a space in it.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.org/blog", true}, {"http://example.org", true},   {"", false},
        {"file:///etc/passwd", false},      {"javascript:alert(1)", false}, {"https://", false},
        {"https://exa mple.org", false},    {"ftp://example.org", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(WebViewManager::OpenInSystemBrowser(url), ok) << url;
    // The results alone do not show that a refused address stayed away from the browser. This list
    // does, and it also fixes the order of the two accepted ones.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/blog", "http://example.org"}));
    // The recorder refers to a local vector, so it has to be removed before the test returns.
    WebViewManager::SetSystemBrowser(nullptr);
}

}  // namespace
