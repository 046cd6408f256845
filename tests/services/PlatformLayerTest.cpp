/*
 * Exercises the platform helper, its permission gate, the asynchronous profanity filter, the
 * build's platform type and the social login. Filter calls run on another thread and are answered
 * on the main thread during a frame, so the tests wait with FramesUntil(), which steps frames and
 * also lets real time pass. TestPlatform can hold, replace and count those calls. FakeSocial keeps
 * the callbacks it is given, so a test decides when and how a login or a profile query is
 * answered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frame/PlatformVerifier.h"
#include "frame/PrefsFixture.h"
#include "services/FacebookHelper.h"
#include "services/PlatformHelper.h"

using engine::GameObject;
using engine::Routine;

namespace {

// A component that starts routines for the test.
class Host : public engine::Component {};

// The store variant, counting its validations and with a hook the test controls.
class TestPlatform : public DefaultPlatformHelper {
  public:
    int validations = 0;
    // `inside` is the number of filter calls running now and `most` the highest number seen. They
    // are atomic because the calls run away from the main thread, which reads `most` in the end.
    std::atomic<int> inside{0}, most{0};
    std::atomic<bool> hold{false};  // the platform call waits while set
    // When left empty, the default filter answers.
    std::function<bool(std::string&, int&, const std::string&)> hook;

    Routine validateUserOnlinePermissons(OnlineFeatureType t, bool bg) override {
        ++validations;
        // Calls PlatformHelperBase directly, past the DefaultPlatformHelper version, and runs it
        // on the shared helper component. The caller's own routine waits until that one ends.
        co_await PlatformHelper::Instance()->StartRoutine(
            PlatformHelperBase::validateUserOnlinePermissons(t, bg));
    }
    bool replaceProfanity(std::string& result, int& masked, const std::string& text, Language l) override {
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int now = ++inside;
        int seen = most.load();
        // Raises `most` to `now` unless it is already as high. A failed exchange reloads `seen`,
        // so the test is repeated against the latest value. For example, a second call that
        // overlaps the first gets now = 2, sees 1 and stores 2.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Keeps the call inside long enough for another one to overlap it, if that were possible.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        bool ok = hook ? hook(result, masked, text)
                       : DefaultPlatformHelper::replaceProfanity(result, masked, text, l);
        --inside;
        return ok;
    }
};

class PlatformLayerTest : public EngineTest {
  protected:
    PlatformLayerTest() {
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetSecrets(TestSecrets());
        GlobalPrefs::SetStore(store);
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // The store is static in GlobalPrefs and would otherwise stay set for later tests.
    ~PlatformLayerTest() override { GlobalPrefs::SetStore(nullptr); }

    // Steps frames until the condition holds (at most 5 s of wall time).
    bool FramesUntil(const std::function<bool()>& done, int* frames = nullptr) {
        // Measured on the real clock, because the awaited work runs on another thread and does not
        // follow the engine's frame time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int n = 0;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            ++n;
            // Gives the other thread time to work; frames alone could rush past before it has done
            // anything.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Written only on success. It is 0 when the condition already held before the first step.
        if (frames) *frames = n;
        return true;
    }

    std::shared_ptr<SpyStore> store;
    Host* host = nullptr;
};

TEST_F(PlatformLayerTest, TheInstanceIsMadeOnceWithTheStoreVariant) {
    // Has to be asked first, because Instance() makes the helper when there is none.
    EXPECT_FALSE(PlatformHelper::IsPlatformHelperInstanceActive());
    PlatformHelper* helper = PlatformHelper::Instance();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->gameObject()->name(), "Platform Helper");
    EXPECT_TRUE(helper->IsCurrentPlatformHelperIntilialized());
    EXPECT_NE(dynamic_cast<DefaultPlatformHelper*>(helper->CurrentPlatform()), nullptr);
    EXPECT_EQ(PlatformHelper::Instance(), helper);
    EXPECT_FALSE(helper->CurrentPlatform()->IsParentalControlEnabled());
}

TEST_F(PlatformLayerTest, AFirstGatePassAllowsBothFeaturesAndTwoInOneFrameValidateOnce) {
    // A local object, separate from the variant that PlatformHelper::Instance() holds, so the
    // states and the count belong to this test alone.
    TestPlatform platform;
    EXPECT_EQ(platform.GetPermissionStateForOnlineFeature(OnlineFeatureType::Basic),
              OnlineFeaturePermissionState::None);
    platform.SetLastValidateUserOnlinePermissonsRequestCancelledByUser(true);
    auto first =
        host->StartRoutine(platform.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, false));
    // Here a foreground and a background pass meet in one frame; the kind of pass makes no
    // difference to the single validation.
    auto second =
        host->StartRoutine(platform.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, true));
    ASSERT_TRUE(FramesUntil([&] { return !first.IsRunning() && !second.IsRunning(); }));
    EXPECT_EQ(platform.validations, 1);
    EXPECT_EQ(platform.GetPermissionStateForOnlineFeature(OnlineFeatureType::Basic),
              OnlineFeaturePermissionState::Allowed);
    EXPECT_EQ(platform.GetPermissionStateForOnlineFeature(OnlineFeatureType::Multiplayer),
              OnlineFeaturePermissionState::Allowed);
    EXPECT_FALSE(platform.LastValidateUserOnlinePermissonsRequestCancelledByUser());
    // Later passes end at once.
    host->StartRoutine(platform.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Multiplayer, false));
    // Checked without stepping a frame: the stored permission answers for Multiplayer too,
    // although Basic was the feature asked for before.
    EXPECT_EQ(platform.validations, 1);
}

TEST_F(PlatformLayerTest, AnUnknownFeatureReadsAsForbiddenWithAnError) {
    // Opened before the question is asked, since the refusal of an unknown feature is also logged.
    engine::LogCapture capture;
    DefaultPlatformHelper platform;
    EXPECT_EQ(platform.GetPermissionStateForOnlineFeature(OnlineFeatureType::None),
              OnlineFeaturePermissionState::Forbidden);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Unkown Feature Type"});
}

TEST_F(PlatformLayerTest, ProfanityAnswersAFrameLaterOnTheMainThreadWithTheTextUnchanged) {
    TestPlatform platform;
    const auto main = std::this_thread::get_id();
    // The defaults differ from the expected values (false, -1, 0), so a field that the callback
    // did not fill would fail its check.
    struct Answer {
        bool ok = false;
        std::string text, result;
        int masked = -1;
        int data = 0;
        std::thread::id thread;
    };
    std::vector<Answer> answers;
    platform.ReplaceProfanity(
        "a room name",
        [&](bool ok, const std::string& text, const std::string& result, int masked, const std::any& data) {
            // any_cast throws when the type differs, so the caller's data must come back as the
            // int that was passed in.
            answers.push_back(
                {ok, text, result, masked, std::any_cast<int>(data), std::this_thread::get_id()});
        },
        host, 42);
    EXPECT_TRUE(answers.empty());  // never within the call
    int frames = 0;
    ASSERT_TRUE(FramesUntil([&] { return !answers.empty(); }, &frames));
    // No answer had come before the wait, so at least one frame was stepped to deliver it.
    EXPECT_GE(frames, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].text, "a room name");
    EXPECT_EQ(answers[0].result, "a room name");
    EXPECT_EQ(answers[0].masked, 0);
    EXPECT_EQ(answers[0].data, 42);
    // The callback may touch engine objects without locking because it runs on the thread that
    // steps the frames.
    EXPECT_EQ(answers[0].thread, main);

    bool legal = false, called = false;
    platform.IsWordLegalProfanityWise(
        "word",
        [&](bool ok, const std::string&, bool isLegal, const std::any&) { called = ok, legal = isLegal; },
        host);
    ASSERT_TRUE(FramesUntil([&] { return called; }));
    EXPECT_TRUE(legal);
}

TEST_F(PlatformLayerTest, NoRequesterOrADestroyedOneGetsNoAnswer) {
    TestPlatform platform;
    int calls = 0;
    auto count = [&](bool, const std::string&, const std::string&, int, const std::any&) { ++calls; };
    // Without a requester there is no component to answer on, so the callback is simply not
    // called.
    platform.ReplaceProfanity("text", count, nullptr);
    Host* doomed = GameObject::Create("doomed")->AddComponent<Host>();
    // Set before the request, so the platform call cannot finish while its requester still exists.
    platform.hold = true;
    platform.ReplaceProfanity("text", count, doomed);
    engine::Destroy(doomed->gameObject());
    Step();  // gone at the end of this frame, its request still with the platform
    platform.hold = false;
    // A third request on a living requester shows when the others would have answered.
    bool done = false;
    platform.ReplaceProfanity(
        "text", [&](bool, const std::string&, const std::string&, int, const std::any&) { done = true; },
        host);
    // Calls on one implementation run one after another, so an answer to this later request means
    // that the earlier one has been through the platform.
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    // A few more frames, in case a late answer was still on its way.
    Step(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(PlatformLayerTest, AFailingOrThrowingHookReportsFailureKeepsTheTextAndFreesTheLock) {
    TestPlatform platform;
    int round = 0;
    // The first round throws. The second writes a masked text and then returns false, which tests
    // that a half-made result is thrown away.
    platform.hook = [&](std::string& result, int& masked, const std::string&) -> bool {
        if (round == 0) throw std::runtime_error("filter down");
        result = "***";
        masked = 1;
        return false;
    };
    std::vector<std::pair<bool, std::string>> answers;
    auto note = [&](bool ok, const std::string&, const std::string& result, int, const std::any&) {
        answers.emplace_back(ok, result);
    };
    platform.ReplaceProfanity("bad words", note, host);
    ASSERT_TRUE(FramesUntil([&] { return answers.size() == 1; }));
    // Changed only after the first answer is in, because the hook reads `round` on another thread.
    round = 1;
    platform.ReplaceProfanity("bad words", note, host);
    // The second answer also shows that the exception released the lock; if it were still held,
    // this wait would run out.
    ASSERT_TRUE(FramesUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0], std::make_pair(false, std::string("bad words")));
    // The caller gets the original words, not "***", because the hook reported failure.
    EXPECT_EQ(answers[1], std::make_pair(false, std::string("bad words")));
}

TEST_F(PlatformLayerTest, HooksOfOneImplementationNeverRunAtOnce) {
    TestPlatform platform;
    int answered = 0;
    // Six requests are made before a frame is stepped. Each stays in the filter for at least 5 ms,
    // so without the lock they would overlap and `most` would rise above 1.
    for (int i = 0; i < 6; ++i)
        platform.ReplaceProfanity(
            "t" + std::to_string(i),
            [&](bool, const std::string&, const std::string&, int, const std::any&) { ++answered; }, host);
    ASSERT_TRUE(FramesUntil([&] { return answered == 6; }));
    // Exactly 1 rather than 0, which also shows that the calls really passed through the counting
    // filter.
    EXPECT_EQ(platform.most.load(), 1);
}

TEST(PlatformVerifierTest, OnlyTheBuildsPlatformIsCurrent) {
    using T = PlatformVerifier::PlatformType;
    // Walks the values 0 to 10 by number, so that a second type accepted as current would be
    // caught and its number printed.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(PlatformVerifier::IsCurrentPlatform(static_cast<T>(i)), static_cast<T>(i) == T::GooglePlay)
            << i;
    EXPECT_TRUE(PlatformVerifier::IsCurrentPlatformAnyAndroidPlatform());
    // The feedback report carries this same name in its "platform" field.
    EXPECT_STREQ(PlatformVerifier::PlatformName, "GooglePlay");
    EXPECT_FALSE(PlatformVerifier::GetFerrowindAppStoreURL().empty());
}

// A social network the test answers for.
class FakeSocial : public platform::SocialLogin {
  public:
    bool loggedIn = false;
    std::optional<std::string> token;
    // Held until the test calls it, which leaves the login open for as long as the test needs.
    std::function<void(const platform::SocialResult&)> pendingLogin;
    // Keyed by the exact query text. Asking the same query again replaces the callback kept for
    // it.
    std::map<std::string, std::function<void(const platform::SocialResult&)>> queries;
    int logouts = 0;
    bool IsAvailable() const override { return true; }
    // Reports ready at once, inside the call, so no frame is needed before a login.
    void Init(std::function<void()> done) override { done(); }
    bool IsLoggedIn() const override { return loggedIn; }
    std::optional<std::string> AccessToken() const override { return token; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const platform::SocialResult&)> done) override {
        // Checked inside the fake, so each test that logs in also checks the permissions asked
        // for.
        EXPECT_EQ(permissions, (std::vector<std::string>{"public_profile", "email"}));
        pendingLogin = std::move(done);
    }
    void GraphGet(const std::string& query,
                  std::function<void(const platform::SocialResult&)> done) override {
        queries[query] = std::move(done);
    }
    void FeedShare(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, std::function<void(const platform::SocialResult&)>) override {}
    void LogOut() override {
        ++logouts;
        loggedIn = false;
    }
};

class SocialLoginTest : public EngineTest {
  protected:
    // The network is set statically, so it must be taken back or later tests would find the fake.
    ~SocialLoginTest() override { FacebookHelper::SetSocialLogin(nullptr); }
    struct Result {
        bool success;
        std::optional<std::string> token, message;
    };
    // The network must be set before the instance is asked for: when the user is already logged
    // in, the profile queries go out before Make() returns. The subscription comes after that, so
    // an event raised while the instance is made would not be in `results`.
    FacebookHelper* Make(std::shared_ptr<FakeSocial> social) {
        FacebookHelper::SetSocialLogin(social);
        FacebookHelper* h = FacebookHelper::FacebookHelperInstance();
        h->OnUserLoggedToFacebook.Subscribe(
            [this](FacebookHelper*, bool ok, std::optional<std::string> t, std::optional<std::string> m) {
                results.push_back({ok, t, m});
            });
        return h;
    }
    std::vector<Result> results;
};

TEST_F(SocialLoginTest, TheDesktopHasNoSocialNetwork) {
    // No network has been set here, so logging in and sharing are refused and there is no token,
    // without an error being raised.
    FacebookHelper* h = FacebookHelper::FacebookHelperInstance();
    EXPECT_EQ(h->gameObject()->name(), "FacebookHelper");
    EXPECT_FALSE(h->IsFacebookFeatureAvailable());
    EXPECT_FALSE(h->LogIn());
    EXPECT_FALSE(h->Share("n", "c", "d", "https://example.org", "https://example.org/p.png"));
    EXPECT_FALSE(h->AccesToken());
}

TEST_F(SocialLoginTest, LoginCancelAndAProfileWithoutEmail) {
    engine::LogCapture capture;
    auto social = std::make_shared<FakeSocial>();
    FacebookHelper* h = Make(social);
    ASSERT_TRUE(h->LogIn());
    social->pendingLogin({});  // no error and still logged out: cancelled
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(results[0].message, "Operation failure: User has canceled log-in request.");

    ASSERT_TRUE(h->LogIn());
    // The result passed below is as empty as the one for the cancelled login. The helper tells
    // them apart by asking the network whether the user is logged in, so this must be set before
    // the callback.
    social->loggedIn = true;
    social->token = "tok";
    social->pendingLogin({});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].success);
    EXPECT_EQ(results[1].token, "tok");
    EXPECT_FALSE(results[1].message);
    // Logged in: a second login is refused and raises nothing.
    EXPECT_FALSE(h->LogIn());
    // Still two results, so the refusal is told by the return value alone.
    EXPECT_EQ(results.size(), 2u);

    ASSERT_TRUE(social->queries.count("/me?fields=first_name"));
    ASSERT_TRUE(social->queries.count("/me?fields=email"));
    social->queries["/me?fields=first_name"]({"", {{"first_name", "Ada"}}});
    // No error and no fields: the user shares no address. The e-mail stays unset and this is
    // logged as information, not as a failure.
    social->queries["/me?fields=email"]({"", {}});
    EXPECT_EQ(h->FirstName(), "Ada");
    EXPECT_FALSE(h->Email());
    const auto infos = capture.Infos();
    EXPECT_NE(std::find(infos.begin(), infos.end(),
                        "User has no email, or not grant email premission to this app."),
              infos.end());
}

TEST_F(SocialLoginTest, TheEmailIsKeptButNeverLogged) {
    // Opened before the helper is asked for, so the lines from its early queries are searched too.
    engine::LogCapture capture;
    auto social = std::make_shared<FakeSocial>();
    social->loggedIn = true;  // a login kept from an earlier run: the queries go out at once
    FacebookHelper* h = Make(social);
    ASSERT_TRUE(social->queries.count("/me?fields=email"));
    std::string raised;
    // Subscribing this late is soon enough, because the fake holds the query until the test
    // answers it below.
    h->OnUserEmailRecived.Subscribe([&](FacebookHelper*, std::string e) { raised = e; });
    social->queries["/me?fields=email"]({"", {{"email", "ada@example.org"}}});
    EXPECT_EQ(h->Email(), "ada@example.org");
    EXPECT_EQ(raised, "ada@example.org");
    EXPECT_EQ(FacebookHelper::ExistingEmail(), "ada@example.org");
    // The address reaches the getter, the event and the static copy, but no captured log line may
    // contain it.
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("ada@example.org"), std::string::npos);
    h->LogOut();
    EXPECT_EQ(social->logouts, 1);
    // The e-mail stays for the rest of the run.
    EXPECT_EQ(h->Email(), "ada@example.org");
}

}  // namespace
