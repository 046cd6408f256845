/*
 * Checks how news posts are counted and how web pages are opened. The news tests serve a
 * posts.json file from a local server, let the checker ask for posts after the stored date, and
 * follow the unread count through its event and the date kept in GlobalPrefs. The browser tests
 * replace the system browser with a recorder to see which addresses get through. The pop-up tests
 * hand the window a fake view through a factory, then call the view's callbacks themselves and
 * compare the journal of what the window asked for.
 */
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rules/LocalizationTable.h"
#include "services/WordPressNewsChecker.h"
#include "tests/services/WebServicesFixture.h"

namespace {

using nlohmann::json;

class NewsTest : public WebServicesTest {
  protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        content = dataDir / "content";
        std::filesystem::create_directories(content);
        // Three posts after the default stored date, one before it.
        std::ofstream(content / "posts.json") << R"([
            {"id":1,"date":"2016-01-01T00:00:00"},
            {"id":2,"date":"2018-03-01T10:00:00"},
            {"id":3,"date":"2019-05-01T10:00:00"},
            {"id":4,"date":"2020-07-01T10:00:00"}])";
        // The temporary stream above is closed at the end of its statement, so posts.json is
        // complete before this server can be asked for it.
        StartServer([this](server::ServerSettings& s) { s.contentDir = content.string(); });
        checker = engine::GameObject::Create("Main Menu")->AddComponent<WordPressNewsChecker>();
        // Subscribed before the first frame, so a count event raised during that frame would be
        // recorded too.
        checker->OnUnreadNewsValueChanged.Subscribe(
            [this](WordPressNewsChecker*, int n) { raised.push_back(n); });
        Step();
    }
    // Returns whether a request was started, not whether news came. The result of the wait is
    // ignored on purpose, since an unchanged count raises no event and is a valid outcome.
    bool Check() {
        // Taken before the request, so an event raised inside CheckForNews() also ends the wait.
        const size_t before = raised.size();
        if (!checker->CheckForNews()) return false;
        // The answer is in when the count event comes, or after a short while when it does not change.
        StepUntil([&] { return raised.size() > before; }, 150);
        return true;
    }

    std::filesystem::path content;
    WordPressNewsChecker* checker = nullptr;
    std::vector<int> raised;
};

TEST_F(NewsTest, ThreeNewerPostsCountThreeAndMarkingAsReadStoresTheNewestDate) {
    EXPECT_EQ(GlobalPrefs::LastNewsDate(), "2017-09-04T14:03:51");
    // The colons of the date must be escaped in the query: 14:03:51 becomes 14%3A03%3A51.
    EXPECT_EQ(WordPressNewsChecker::NewsAddress(),
              MakerWebService::Current().blogBase + "wp-json/wp/v2/posts?after=2017-09-04T14%3A03%3A51");
    ASSERT_TRUE(Check());
    EXPECT_EQ(checker->UnreadNewsAmount(), 3);
    // Posts 2, 3 and 4 are later than the stored date and post 1 is earlier. They are announced by
    // one event carrying the total, not by one event each.
    EXPECT_EQ(raised, (std::vector<int>{3}));

    checker->MarkAllNewsAsRead();
    EXPECT_EQ(checker->UnreadNewsAmount(), 0);
    EXPECT_EQ(GlobalPrefs::LastNewsDate(), "2020-07-01T10:00:00");
    EXPECT_EQ(raised, (std::vector<int>{3, 0}));
    checker->MarkAllNewsAsRead();  // nothing unread: no event
    EXPECT_EQ(raised.size(), 2u);

    // The newest post now has exactly the stored date, so "after" must be strict for the count to
    // stay at 0.
    ASSERT_TRUE(Check());
    EXPECT_EQ(checker->UnreadNewsAmount(), 0);
}

TEST_F(NewsTest, AnswersThatAreNotListsCountNothingAndKeepTheStoredDate) {
    // In turn: an object in place of a list, text that does not parse, an empty list, an entry
    // without a date and an entry that is no object. The date in the first body is later than the
    // stored one, so storing it by mistake would show at the end.
    for (const char* body : {"{\"date\":\"2030-01-01T00:00:00\"}", "not json", "[]", "[{\"id\":1}]", "[7]"}) {
        SCOPED_TRACE(body);
        // The bodies go straight to the handler, so neither the server nor a wait is involved.
        checker->OnNewsDownloaded(body);
        EXPECT_EQ(checker->UnreadNewsAmount(), 0);
        EXPECT_TRUE(raised.empty());
    }
    EXPECT_EQ(GlobalPrefs::LastNewsDate(), "2017-09-04T14:03:51");
}

TEST_F(NewsTest, AnEmptyStoredDateAsksForTheLatestAndOnlySetsTheBaseline) {
    GlobalPrefs::LastNewsDate("");
    EXPECT_EQ(WordPressNewsChecker::NewsAddress(),
              MakerWebService::Current().blogBase + "wp-json/wp/v2/posts");
    // With no stored date the request has no "after" part. The newest date is stored as the
    // starting point and nothing is reported as unread, so a new player is not told about old
    // posts. No event comes, so Check() runs to its limit.
    ASSERT_TRUE(Check());
    Step(10);
    EXPECT_EQ(GlobalPrefs::LastNewsDate(), "2020-07-01T10:00:00");
    EXPECT_EQ(checker->UnreadNewsAmount(), 0);
    EXPECT_TRUE(raised.empty());
}

TEST_F(NewsTest, OfflineTheCheckAsksNothing) {
    platformHelper->online = false;
    EXPECT_FALSE(checker->CheckForNews());
    Step(5);
    EXPECT_EQ(checker->UnreadNewsAmount(), 0);
}

TEST_F(NewsTest, AFailedRequestChangesNothing) {
    PointAt(DeadPort());
    engine::LogCapture log;
    // True only says that the request went out; the failure arrives some frames later as a logged
    // error.
    ASSERT_TRUE(checker->CheckForNews());
    ASSERT_TRUE(StepUntil([&] { return !log.Errors().empty(); }));
    // rfind with position 0 tests for a prefix. What follows it describes the failure and is not
    // compared.
    EXPECT_EQ(log.Errors()[0].rfind("Błąd pobrania danych z wordpress: ", 0), 0u);
    EXPECT_EQ(checker->UnreadNewsAmount(), 0);
}

class WebViewManagerTest : public WebServicesTest {
  protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        // The hook is static and captures this fixture, so TearDown() must remove it before the
        // fixture is gone. Returning true reports the page as opened.
        WebViewManager::SetSystemBrowser([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        WebViewManager::SetSystemBrowser(nullptr);
        WebServicesTest::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(WebViewManagerTest, TheDesktopOpensPagesInTheSystemBrowserOnlyForWebAddresses) {
    EXPECT_FALSE(WebViewManager::HasInAppWebView());
    WebViewManager::OpenURL("https://example.org/blog/");
    // These fail for different reasons: a scheme other than http or https, a space in the address,
    // or no host after the scheme.
    for (const char* bad : {"file:///etc/passwd", "ftp://example.org/x", "javascript:alert(1)",
                            "https://example.org/a b", "http://", "mailto:a@example.org"}) {
        // A new capture for each address ties the single warning to that address.
        engine::LogCapture log;
        WebViewManager::OpenURL(bad);
        EXPECT_EQ(log.Warnings().size(), 1u) << bad;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/blog/"}));
}

TEST_F(WebViewManagerTest, OfflineNothingOpens) {
    // The address used here is accepted in the test above, so it is the missing network that stops
    // it.
    platformHelper->online = false;
    WebViewManager::OpenURL("https://example.org/blog/");
    EXPECT_TRUE(opened.empty());
}

}  // namespace

namespace {

// An in-app view that records what the pop-up asks of it.
class FakeWebView : public WebView {
  public:
    // Static, because the window gets its views from the factory and drops them itself, while the
    // journal has to outlast them.
    static inline std::vector<std::string>* journal = nullptr;
    void Load(const std::string& url) override { journal->push_back("load " + url); }
    void Stop() override { journal->push_back("stop"); }
    // std::to_string writes six decimals, so 0.4 becomes "0.400000" and is cut to "0.4".
    void Show(float seconds) override { journal->push_back("show " + std::to_string(seconds).substr(0, 3)); }
};

class WebViewPopUpTest : public EngineTest {
  protected:
    void SetUp() override {
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
            std::map<std::string, std::string>{{"Loading", "Loading..."}}));
        FakeWebView::journal = &views;
        WebViewPopUpWindow::SetWebViewFactory([this] {
            auto view = std::make_unique<FakeWebView>();
            // The window owns the view; this plain pointer is good only while the window keeps it.
            last = view.get();
            return view;
        });
        engine::GameObject* o = engine::GameObject::Create("WebView PopUp");
        o->AddComponent<engine::ui::RectTransform>();
        window = o->AddComponent<WebViewPopUpWindow>();
        label = engine::GameObject::Create("Message", o)->AddComponent<engine::ui::Text>();
        window->MessageLabel = label;
        Step();
    }
    void TearDown() override {
        WebViewPopUpWindow::SetWebViewFactory(nullptr);
        LocalizationTable::SetCurrent(nullptr);
    }

    std::vector<std::string> views;
    FakeWebView* last = nullptr;
    WebViewPopUpWindow* window = nullptr;
    engine::ui::Text* label = nullptr;
};

TEST_F(WebViewPopUpTest, APageLoadsShowsAndClosesByItsOwnControlOrTheCancelButton) {
    EXPECT_EQ(WebViewPopUpWindow::Instance(), window);
    window->Show("https://example.org/news");
    EXPECT_EQ(label->text, "Loading...");
    ASSERT_NE(last, nullptr);
    FakeWebView* first = last;
    // The test plays the view's part by calling the callbacks that the window has set. A failed
    // load leaves the view in place, so the same view can still report success afterwards.
    first->onLoadComplete(false, "timed out");
    EXPECT_EQ(label->text, "Error: timed out");
    first->onLoadComplete(true, "");
    EXPECT_EQ(label->text, "");
    // The window lets go of the view here, so `first` must not be used below this line.
    EXPECT_TRUE(first->onShouldClose());
    EXPECT_EQ(window->CurrentView(), nullptr);

    window->Show("https://example.org/other");
    EXPECT_NE(window->CurrentView(), nullptr);
    window->OnCancelButtonClicked();
    EXPECT_EQ(window->CurrentView(), nullptr);
    // The failed load caused no "show", and the second page never finished loading, so it has none
    // either. Closing by the page's own control adds no "stop"; the cancel button does.
    EXPECT_EQ(views, (std::vector<std::string>{"load https://example.org/news", "show 0.4",
                                               "load https://example.org/other", "stop"}));
    EXPECT_NE(engine::GameObject::Find("WebView"), nullptr);
}

}  // namespace
