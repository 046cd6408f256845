/*
 * Runs the PlayFab client against a real server in the same process, over loopback HTTP, and
 * checks three things: the events the client raises, the records left on the server and the texts
 * shown for refusals. The fixture wires server, transport, client and a fake messaging service
 * together, and its subscribers append what they hear to shared vectors. A test starts a request,
 * then calls Settle, which polls the transport until the expected events have come in. A sign-up
 * or login counts as finished once a room token and a chat token have both been recorded. Two
 * plain tests need no server and call the static text and merge functions directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/Log.h"
#include "frame/Localization.h"
#include "frame/PrefsFixture.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "server/ServerFixture.h"
#include "services/PlayFabIntegration.h"
#include "services/PlayFabPushNotifications.h"

namespace {

using Json = nlohmann::json;
using platform::BackendError;

// Each test gets a fresh server and client. The client holds references to the members it is built
// from, so they must outlive it.
class PlayFabIntegrationTest : public PrefsTest {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // Holds only the texts the tests look for. A key missing here comes back as the key
        // itself, which ErrorTextsByOperation relies on for the display name.
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
            std::map<std::string, std::string>{{"InvalidParamsKey", "Check the fields."},
                                               {"InvalidEmailKey", "Bad e-mail."},
                                               {"InvalidPasswordKey", "Bad password."},
                                               {"UsernameNotAvailableKey", "Name taken."},
                                               {"EmailAddressNotAvailableKey", "E-mail taken."},
                                               {"NameNotAvailableKey", "Display name taken."}}));
        // The chat id given to the server is the same one the client gets in its settings below.
        server = std::make_unique<servertest::TestServer>(
            [](server::ServerSettings& s) { s.chatAppId = "chat-app"; });
        backend = std::make_unique<platform::BackendClient>(
            http, "http://127.0.0.1:" + std::to_string(server->Port()));
        PlayFabIntegration::Settings settings;
        settings.realtimeAppId = servertest::kTestApp;
        settings.chatAppId = "chat-app";
        pf = std::make_unique<PlayFabIntegration>(*backend, settings, &messaging);
        // Each entry is the kind of token and the player's id, with ":none" added when the token
        // is empty. Comparing with "room:" plus the id therefore also proves that a token came.
        pf->OnPhotonAuthenticationTokenRecived.Subscribe(
            [this](PlayFabIntegration*, std::string, std::string id, std::string token) {
                tokens.push_back("room:" + id + (token.empty() ? ":none" : ""));
            });
        pf->OnPhotonChatAuthenticationTokenRecived.Subscribe(
            [this](PlayFabIntegration*, std::string, std::string id, std::string token) {
                tokens.push_back("chat:" + id + (token.empty() ? ":none" : ""));
            });
        pf->OnPlayFabLoginProcessFailed.Subscribe(
            [this](PlayFabIntegration*, std::string m) { loginFailures.push_back(m); });
    }
    void TearDown() override {
        // Taken down in the reverse order of building: the integration uses the backend client,
        // and the client talks to the server.
        pf.reset();
        backend.reset();
        server.reset();
        LocalizationTable::SetCurrent(nullptr);
        PrefsTest::TearDown();
    }
    // Polls until nothing is in flight and the condition holds.
    bool Settle(const std::function<bool()>& done = [] { return true; }) {
        // The steady clock keeps the five-second limit independent of changes to the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            backend->Poll();
            // Both conditions are needed. An answer's handler may start the next request, so an
            // idle moment alone does not prove that the whole chain has run, and a true condition
            // alone could leave a request open for the next step of the test.
            if (http.Pending() == 0 && done()) return true;
            // Gives the server's thread time to answer instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The player's data as the server holds it, read with a ticket of its own.
    Json ServerData(const std::string& user, const std::string& password) {
        // A separate transport and client keep this login from replacing the ticket of the client
        // under test.
        platform::HttpClient h;
        platform::BackendClient b(h, backend->BaseUrl());
        Json data;
        b.Call(
            "LoginWithPlayFab",
            {{"Username", user}, {"Password", password}, {"InfoRequestParameters", {{"GetUserData", true}}}},
            [&](const Json& d, const Json&) { data = d["InfoResultPayload"]["UserData"]; }, {});
        // The failure handler is empty, so a refused login waits out the five seconds and returns
        // null.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (data.is_null() && std::chrono::steady_clock::now() < end) b.Poll();
        return data;
    }

    // Another account, made past this client's cache; its id.
    std::string MakeAccount(const std::string& user, const std::string& name = "") {
        // Its own client again, so the account under test stays signed in and has not seen the new
        // one. The result is empty if the registration is refused or no answer comes in time.
        platform::HttpClient h;
        platform::BackendClient b(h, backend->BaseUrl());
        std::string id;
        Json body{{"Username", user}, {"Email", user + "@example.org"}, {"Password", user + "-password"}};
        // Without a name the field is left out altogether, not sent as an empty string.
        if (!name.empty()) body["DisplayName"] = name;
        // The "?" stands in for an answer without an id, so that the loop below still ends.
        b.Call("RegisterPlayFabUser", body,
               [&](const Json& d, const Json&) { id = d.value("PlayFabId", "?"); }, {});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (id.empty() && std::chrono::steady_clock::now() < end) b.Poll();
        return id;
    }
    // Signs up without a display name and waits for both tokens. It returns nothing because
    // ASSERT_TRUE can only be used in a void function.
    void SignUp(const std::string& user) {
        pf->RegisterEmailPlayFabAccount(user, user + "@example.org", user + "-password", "");
        ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
        // Lets a later login in the same test count its tokens from zero.
        tokens.clear();
    }

    // The device's messaging service, driven by the test.
    struct FakeMessaging : platform::PushMessaging {
        // Filled when the push component subscribes. A test plays the device by calling them
        // directly, as in messaging.token("device-token-1").
        std::function<void(const std::string&)> token;
        std::function<void(const platform::PushMessage&)> message;
        int permissionRequests = 0;
        void OnTokenReceived(std::function<void(const std::string&)> h) override { token = std::move(h); }
        void OnMessageReceived(std::function<void(const platform::PushMessage&)> h) override {
            message = std::move(h);
        }
        void RequestPermission() override { ++permissionRequests; }
    };

    // Declared ahead of the integration, which keeps a pointer to it.
    FakeMessaging messaging;
    std::unique_ptr<servertest::TestServer> server;
    platform::HttpClient http;
    std::unique_ptr<platform::BackendClient> backend;
    std::unique_ptr<PlayFabIntegration> pf;
    std::vector<std::string> tokens, loginFailures;
};

// Follows one account through sign-up, sign-out and a new login, checking the client's own state
// and the server's records at each stage.
TEST_F(PlayFabIntegrationTest, SignUpThenLoginRunTheRoadsOnTheWire) {
    pf->RegisterEmailPlayFabAccount("rita", "rita@example.org", "rita-password", "Rita R");
    EXPECT_EQ(pf->DisplayName(), "Rita R");  // at once, before the answer
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    const std::string id = pf->PlayfabId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(pf->ActiveGamesDataKey(), id + "_ActiveGames");
    // The room token first, then the chat token, both for this player.
    EXPECT_EQ(tokens, (std::vector<std::string>{"room:" + id, "chat:" + id}));
    EXPECT_EQ(pf->Email(), "rita@example.org");
    EXPECT_EQ(pf->InitializedVersionNumberSavedOnServer(), 2);
    // Read back through another login, so these values are what the server stored and not what the
    // client remembers.
    Json data = ServerData("rita", "rita-password");
    EXPECT_EQ(data["Initialized"]["Value"], "True");
    EXPECT_EQ(data["InitVersion"]["Value"], "2");
    EXPECT_EQ(data["Language"]["Value"], "English");
    EXPECT_FALSE(data.contains("PushNotification"));  // the sign-up road does not write it

    // Everything tied to the player must go. The active games key becomes empty, not a bare
    // "_ActiveGames" without an id.
    pf->SignOut();
    EXPECT_FALSE(pf->IsLoggedIn());
    EXPECT_EQ(pf->DisplayName(), "");
    EXPECT_EQ(pf->ActiveGamesDataKey(), "");
    EXPECT_FALSE(backend->HasTicket());

    // The wait below asks for exactly two entries. With the sign-up's two still there, the count
    // would go from two to four.
    tokens.clear();
    pf->LoginToPlayFab("rita", "rita-password");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    EXPECT_EQ(pf->PlayfabId(), id);
    EXPECT_EQ(pf->DisplayName(), "Rita R");
    // The login also writes the player's id to the preferences, where it outlives the session.
    EXPECT_EQ(store->GetString(PlayFabIntegration::userIDPrefsKey, ""), id);
    EXPECT_TRUE(loginFailures.empty());
}

// Covers the login road for an account that lacks the records a sign-up through the client would
// have written.
TEST_F(PlayFabIntegrationTest, FirstLoginSetsUpThePlayersRecords) {
    // An account made elsewhere: no "Initialized" yet.
    bool made = false;
    backend->Call("RegisterPlayFabUser",
                  {{"Username", "sam"}, {"Email", "sam@example.org"}, {"Password", "sam-password"}},
                  [&](const Json&, const Json&) { made = true; }, {});
    ASSERT_TRUE(Settle([&] { return made; }));
    // Drops any ticket the direct registration left on the shared client, so that the login starts
    // from a signed-out state.
    backend->ClearTicket();
    pf->LoginToPlayFab("sam", "sam-password");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    EXPECT_EQ(pf->DisplayName(), "sam");  // no title name: the username
    Json data = ServerData("sam", "sam-password");
    EXPECT_EQ(data["Initialized"]["Value"], "True");
    // Written on this road, whereas the sign-up road leaves it out.
    EXPECT_EQ(data["PushNotification"]["Value"], "True");
    EXPECT_EQ(data["InitVersion"]["Value"], "2");
    EXPECT_TRUE(pf->PushNotifications());
    // A second login finds everything in place and still completes.
    tokens.clear();
    pf->LoginToPlayFab("sam", "sam-password");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    EXPECT_TRUE(loginFailures.empty());
}

// The same kind of refusal is worded differently by operation: sign-up and display name changes go
// through the localized mapping, while login passes on the server's own message.
TEST_F(PlayFabIntegrationTest, ErrorTextsByOperation) {
    pf->RegisterEmailPlayFabAccount("tom", "tom@example.org", "tom-password", "");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    std::vector<std::string> signUp, names;
    pf->OnPlayFabRegisterAccountFailed.Subscribe(
        [&](PlayFabIntegration*, std::string m) { signUp.push_back(m); });
    // The flag becomes "0" or "1" in front of the text, so one string checks both.
    pf->OnChangeDisplayNameResultRecived.Subscribe(
        [&](PlayFabIntegration*, bool ok, std::string m) { names.push_back(std::to_string(ok) + m); });
    // The e-mail is new and the name differs from the first account only in case, so this refusal
    // shows that user names are compared without regard to case.
    pf->RegisterEmailPlayFabAccount("TOM", "other@example.org", "tom-password", "");
    ASSERT_TRUE(Settle([&] { return signUp.size() == 1; }));
    // Two fields are wrong at once, to show that the general text comes first and the text for
    // each field follows, separated by spaces.
    pf->RegisterEmailPlayFabAccount("ursula", "nope", "pw", "");
    ASSERT_TRUE(Settle([&] { return signUp.size() == 2; }));
    EXPECT_EQ(signUp[0], "Name taken.");  // 1009 mapped for sign-up
    EXPECT_EQ(signUp[1], "Check the fields. Bad e-mail. Bad password.");
    pf->SendChangeDisplayNameRequest("ab");  // too short
    ASSERT_TRUE(Settle([&] { return names.size() == 1; }));
    EXPECT_EQ(names[0], "0Check the fields. InvalidDisplayNameKey");  // mapped; a key without a text stays
    // Only the password is wrong, yet the message does not tell which of the two fields failed.
    pf->LoginToPlayFab("tom", "wrong-password");
    ASSERT_TRUE(Settle([&] { return loginFailures.size() == 1; }));
    EXPECT_EQ(loginFailures[0], "Invalid username or password");  // raw for login
}

// Checks the mapping from code to text without a server, including the codes that have no entry in
// the table.
TEST(PlayFabErrorText, ByCode) {
    LocalizationTable::SetCurrent(
        std::make_shared<DictionaryLocalizationTable>(std::map<std::string, std::string>{
            {"InvalidParamsKey", "Invalid."}, {"A", "a!"}, {"B", "b!"}, {"NameNotAvailableKey", "Taken."}}));
    struct Case {
        int code;
        std::map<std::string, std::vector<std::string>> details;
        std::string expected;
    };
    // Code 1000 joins the general text and the details: "A" and "B" under the first field become
    // "a! b!", and "Unknown", which has no text, is kept as it is. Codes 1006 and 1009 show their
    // keys because this table lacks them, while 1058 finds "Taken.". Other codes fall back to the
    // message.
    const std::vector<Case> cases = {
        {1000, {}, "Invalid."},
        {1000, {{"Email", {"A", "B"}}, {"Password", {"Unknown"}}}, "Invalid. a! b! Unknown"},
        {1006, {}, "EmailAddressNotAvailableKey"},
        {1009, {}, "UsernameNotAvailableKey"},
        {1058, {}, "Taken."},
        {1200, {}, "raw text"},
        {0, {}, "raw text"},
    };
    for (const Case& c : cases) {
        BackendError e;
        e.code = c.code;
        // The same message in each case, so "raw text" in a result can only come from the
        // fallback.
        e.message = "raw text";
        e.details = c.details;
        EXPECT_EQ(PlayFabIntegration::getErrorMessageForError(e), c.expected) << c.code;
    }
    // The table is global and this test has no fixture to reset it, so it must not be left for the
    // next test.
    LocalizationTable::SetCurrent(nullptr);
}

// The new list decides which friends exist and in what order. The old list only fills in fields
// that are absent or empty in the new one.
TEST(PlayFabFriends, MergeKeepsWhatTheNewListLacks) {
    // Two old entries share the id "A", to show how duplicates are paired.
    const Json old = Json::parse(R"([
        {"FriendPlayFabId":"A","Username":"anna","TitleDisplayName":"Anna","Profile":{"p":1}},
        {"FriendPlayFabId":"B","Username":"ben","SteamInfo":{"s":2}},
        {"FriendPlayFabId":"A","Username":"second-a"}])");
    const Json fresh = Json::parse(R"([
        {"FriendPlayFabId":"A","Username":"","TitleDisplayName":"New Anna"},
        {"FriendPlayFabId":"A","Username":""},
        {"FriendPlayFabId":"C","Username":"cid"}])");
    const Json merged = PlayFabIntegration::MergeFriends(old, fresh);
    // As many entries as in the new list: the two with id "A", then "C".
    ASSERT_EQ(merged.size(), 3u);
    // The new entry's name is empty, which counts as lacking, so the old one is kept.
    EXPECT_EQ(merged[0]["Username"], "anna");
    // A value that is filled in the new list wins over the old one.
    EXPECT_EQ(merged[0]["TitleDisplayName"], "New Anna");
    // The new entry has no profile at all, so the old one is carried over.
    EXPECT_EQ(merged[0]["Profile"]["p"], 1);
    EXPECT_EQ(merged[1]["Username"], "second-a");  // each old entry serves one new entry only
    // No old entry has the id "C", so nothing is added to it.
    EXPECT_FALSE(merged[2].contains("Profile"));
    EXPECT_EQ(merged[2]["Username"], "cid");  // B is gone: not in the new list
}

// Adds a friend by user name and then reads the list back from the server.
TEST_F(PlayFabIntegrationTest, FriendsOnTheWire) {
    // Refused through the return value, without any request having to be awaited.
    EXPECT_FALSE(pf->SendAddFriendRequest("", "", "", "vic"));  // nobody signed in
    bool made = false;
    backend->Call("RegisterPlayFabUser",
                  {{"Username", "vic"},
                   {"Email", "vic@example.org"},
                   {"Password", "vic-password"},
                   {"DisplayName", "Vic V"}},
                  [&](const Json&, const Json&) { made = true; }, {});
    ASSERT_TRUE(Settle([&] { return made; }));
    pf->RegisterEmailPlayFabAccount("wendy", "wendy@example.org", "wendy-password", "Wendy W");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    std::vector<std::string> added;
    pf->OnPlayfabAddFirendResultRecived.Subscribe(
        [&](PlayFabIntegration*, bool ok, std::string m) { added.push_back(std::to_string(ok) + m); });
    ASSERT_TRUE(pf->SendAddFriendRequest("", "", "", "vic"));
    ASSERT_TRUE(Settle([&] { return added.size() == 1; }));
    // The flag for success followed by an empty message.
    EXPECT_EQ(added[0], "1");
    int lists = 0;
    pf->OnPlayfabFirendsListRecieved.Subscribe([&](PlayFabIntegration*, Json) { ++lists; });
    ASSERT_TRUE(pf->SendGetFriendsInfoRequest());
    // The one request is expected to raise the list event twice, and the list is examined only
    // after the second.
    ASSERT_TRUE(Settle([&] { return lists == 2; }));
    ASSERT_EQ(pf->Friends().size(), 1u);
    EXPECT_EQ(pf->Friends()[0]["TitleDisplayName"], "Vic V");
}

// Only one look-up of another player may run at a time. The test pins down when the slot is freed,
// which differs between success and failure.
TEST_F(PlayFabIntegrationTest, TheOtherPlayerLookUpHasOneSlot) {
    engine::LogCapture capture;
    const std::string xena = MakeAccount("xena", "Xena X");
    SignUp("yuri");
    struct Answer {
        bool ok;
        std::string error;
        Json info, request;
    };
    std::vector<Answer> answers;
    std::vector<bool> nested;
    // Serves both look-ups. The nested request has a handler that does nothing, so it cannot start
    // a further one.
    auto handler = [&](PlayFabIntegration* p, bool ok, std::string error, Json info, Json request) {
        answers.push_back({ok, error, info, request});
        // A new look-up from inside the answer: refused after a success, taken after a failure.
        nested.push_back(p->SendGetAccountInfoRequest("", xena, "", "", [](auto...) {}));
    };
    // A missing handler is refused before the slot is taken, as the next request is accepted.
    EXPECT_FALSE(pf->SendGetAccountInfoRequest("", xena, "", "", nullptr));
    ASSERT_TRUE(pf->SendGetAccountInfoRequest("", "", "", "xena", handler));
    EXPECT_FALSE(pf->SendGetAccountInfoRequest("", xena, "", "", handler));
    // Copied now, because the refused nested look-up could add another message to the capture
    // later.
    const auto errors = capture.Errors();
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "handler parameter not proveded!",
                          "Other request is running. Only one slot for this type of request is available."}));
    // The handler runs while the slot is still held, so the wait must also cover the moment it is
    // released.
    ASSERT_TRUE(
        Settle([&] { return answers.size() == 1 && !pf->IsAccountInfoOfOtherPlayerRequestPending(); }));
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].info["PlayFabId"], xena);
    // Another player's private details must not be part of the answer.
    EXPECT_FALSE(answers[0].info.contains("PrivateInfo"));
    // The request is handed back with just the field that was filled; the empty arguments are left
    // out.
    EXPECT_EQ(answers[0].request, (Json{{"Username", "xena"}}));
    // After a success the slot is still taken while the handler runs.
    EXPECT_EQ(nested, std::vector<bool>{false});

    // No account has this name, so the look-up fails and the handler gets a null info together
    // with the request.
    ASSERT_TRUE(pf->SendGetAccountInfoRequest("", "", "", "nobody-here", handler));
    ASSERT_TRUE(Settle([&] { return answers.size() == 2; }));
    EXPECT_FALSE(answers[1].ok);
    EXPECT_TRUE(answers[1].info.is_null());
    EXPECT_EQ(answers[1].request, (Json{{"Username", "nobody-here"}}));
    // After a failure the slot is already free when the handler is called, so the nested request
    // is accepted.
    EXPECT_EQ(nested, (std::vector<bool>{false, true}));
    // The nested look-up ends too and frees the slot.
    ASSERT_TRUE(Settle([&] { return !pf->IsAccountInfoOfOtherPlayerRequestPending(); }));
}

// Unlike the single-slot look-up, these requests may overlap. Handlers are collected by player id
// and can be removed by their owner.
TEST_F(PlayFabIntegrationTest, CombinedInfoHandlersStayPerPlayerAndCanBeRemoved) {
    const std::string zoe = MakeAccount("zoe", "Zoe Z");
    auto h = [](auto&&...) {};
    EXPECT_FALSE(pf->SendGetPlayerCombinedInfoRequest(zoe, h));  // nobody signed in
    SignUp("abel");
    // Started after the first refusal, so it holds only the messages of the two calls below.
    engine::LogCapture capture;
    EXPECT_FALSE(pf->SendGetPlayerCombinedInfoRequest("", h));
    EXPECT_FALSE(pf->SendGetPlayerCombinedInfoRequest(zoe, nullptr));
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"NullParam", "NullParam"}));

    std::vector<std::string> calls;
    int owner = 0, gone = 0;
    // Builds a handler that records its label, the player's id and the display name, or "none"
    // when there is no payload.
    auto note = [&](const char* who) {
        return [&calls, who](PlayFabIntegration*, std::string id, std::optional<Json> payload) {
            calls.push_back(std::string(who) + ":" + id + ":" +
                            (payload ? (*payload)["PlayerProfile"].value("DisplayName", "?") : "none"));
        };
    };
    // The owner is only an address that identifies the registrations to remove; the integer behind
    // it is not used. Registering the same handler twice is kept as two registrations.
    ASSERT_TRUE(pf->SendGetPlayerCombinedInfoRequest(zoe, note("kept"), &owner));
    ASSERT_TRUE(pf->SendGetPlayerCombinedInfoRequest(zoe, note("kept"), &owner));
    ASSERT_TRUE(pf->SendGetPlayerCombinedInfoRequest(zoe, note("gone"), &gone));
    pf->RemoveCombinedInfoHandlers(&gone);  // its subscriber is destroyed before the answers
    // Three requests times the two registrations left after the removal make six calls.
    ASSERT_TRUE(Settle([&] { return calls.size() == 6; }));
    // Three answers, each calling both registrations of the kept handler.
    EXPECT_EQ(calls, std::vector<std::string>(6, "kept:" + zoe + ":Zoe Z"));
    // A failed answer reaches the handlers with nothing.
    calls.clear();
    ASSERT_TRUE(pf->SendGetPlayerCombinedInfoRequest("no-such-id", note("lost")));
    // One call only: the handlers registered for the first player are not called for another id.
    ASSERT_TRUE(Settle([&] { return calls.size() == 1; }));
    EXPECT_EQ(calls[0], "lost:no-such-id:none");
}

// Follows the push component from a token that comes too early, through registration and messages,
// to sign-out.
TEST_F(PlayFabIntegrationTest, PushRegistersAfterLoginAndDataOnlyMessagesRaiseNothing) {
    engine::LogCapture capture;
    // The permission has been asked for once, while the fixture built the integration.
    EXPECT_EQ(messaging.permissionRequests, 1);
    PlayFabPushNotifications& push = pf->PushComponent();
    messaging.token("device-token-1");  // before any login: kept, not sent
    EXPECT_EQ(push.CurrentState(), PlayFabPushNotifications::State::NotRegistered);
    // Without a login, a frame does not start the registration even though a token is waiting.
    pf->Update(0);
    EXPECT_EQ(push.CurrentState(), PlayFabPushNotifications::State::NotRegistered);
    SignUp("carl");
    // The login alone changes nothing here; it is the frame update that sends the kept token.
    pf->Update(0.1);  // the first frame after the login
    EXPECT_EQ(push.CurrentState(), PlayFabPushNotifications::State::RegisteringInProgress);
    ASSERT_TRUE(Settle([&] { return push.IsRegisteredForPushNotifications(); }));
    // A new token while registered goes to the server too.
    messaging.token("device-token-2");
    ASSERT_TRUE(Settle());
    int successes = 0;
    for (const auto& line : capture.Infos()) {
        // Adds one for each matching line, as the comparison gives 0 or 1.
        successes += line == "PlayFab: Push Registration Successful";
        // The device token must not be written to the log in any line.
        EXPECT_EQ(line.find("device-token"), std::string::npos) << line;
    }
    // One success for each of the two tokens.
    EXPECT_EQ(successes, 2);
    EXPECT_TRUE(push.IsRegisteredForPushNotifications());

    std::vector<std::string> raised;
    push.OnNewPushNotificationRecived.Subscribe(
        [&](PlayFabPushNotifications*, std::string title, std::string body) {
            raised.push_back(title + "/" + body);
        });
    // Data without a notification: it is kept as the last message, but no event is raised as there
    // is no title or body to show.
    messaging.message({"sender", std::map<std::string, std::string>{{"k", "v"}}, std::nullopt});
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(push.LastMessage(), "DATA: {\"k\":\"v\"}\n");
    // The reverse case, a notification without data, raises the event with title and body.
    messaging.message({"sender", std::nullopt, platform::PushMessage::Notification{"Your turn", "Move now"}});
    EXPECT_EQ(raised, std::vector<std::string>{"Your turn/Move now"});
    EXPECT_EQ(push.LastMessage(), "TITLE: Your turn\nBODY: Move now\n");

    // Sign-out ends the registration: the state is back to unregistered.
    pf->SignOut();
    EXPECT_EQ(push.CurrentState(), PlayFabPushNotifications::State::NotRegistered);
    // Lets any request still open finish before the fixture takes the client and server down.
    ASSERT_TRUE(Settle());
}

// Time is passed in as a number of seconds, so the waits are tested without real delay. The first
// try is made at 10.
TEST_F(PlayFabIntegrationTest, AFailedPushRegistrationWaitsBeforeTryingAgain) {
    SignUp("dora");
    PlayFabPushNotifications& push = pf->PushComponent();
    messaging.token(std::string(5000, 't'));  // longer than the server takes
    pf->Update(10.0);
    // The state falls back to unregistered once the server has refused the token.
    ASSERT_TRUE(
        Settle([&] { return push.CurrentState() == PlayFabPushNotifications::State::NotRegistered; }));
    // Every frame within the first second leaves it alone.
    for (double t = 10.0; t < 10.0 + PlayFabPushNotifications::FirstRetrySeconds - 0.05; t += 0.1) {
        pf->Update(t);
        EXPECT_EQ(push.CurrentState(), PlayFabPushNotifications::State::NotRegistered) << t;
    }
    // Exactly at the end of the wait, which already counts as over.
    pf->Update(10.0 + PlayFabPushNotifications::FirstRetrySeconds);
    EXPECT_EQ(push.CurrentState(), PlayFabPushNotifications::State::RegisteringInProgress);
    ASSERT_TRUE(
        Settle([&] { return push.CurrentState() == PlayFabPushNotifications::State::NotRegistered; }));
    // The wait doubles.
    pf->Update(10.0 + 2 * PlayFabPushNotifications::FirstRetrySeconds + 0.5);
    EXPECT_EQ(push.CurrentState(), PlayFabPushNotifications::State::NotRegistered);
    // Replaces the overlong token, so that the registration can now succeed.
    messaging.token("short-token");
    pf->Update(10.0 + 3 * PlayFabPushNotifications::FirstRetrySeconds);
    ASSERT_TRUE(Settle([&] { return push.IsRegisteredForPushNotifications(); }));
}

// The per-field keys the server puts in "ErrorDetails", gathered from its real refusals, have a text in
// every language.
TEST_F(PlayFabIntegrationTest, EveryDetailKeyTheServerSendsHasATextInEveryLanguage) {
    std::set<std::string> keys;
    // Sends one request and gathers the keys of its refusal. A success would also end the wait but
    // add no keys, and the comparison below would then show the gap.
    auto collect = [&](const std::string& op, const Json& body) {
        bool done = false;
        backend->Call(
            op, body, [&](const Json&, const Json&) { done = true; },
            [&](const BackendError& e, const Json&) {
                for (const auto& [field, list] : e.details) keys.insert(list.begin(), list.end());
                done = true;
            });
        ASSERT_TRUE(Settle([&] { return done; }));
    };
    // A number as the name, no e-mail and a password of 300 characters: wrong type, missing field
    // and too long.
    collect("RegisterPlayFabUser", Json{{"Username", 5}, {"Password", std::string(300, 'p')}});
    // Here the types are right and all four values are invalid, which gives one key for each
    // field.
    collect("RegisterPlayFabUser",
            Json{{"Username", "a b"}, {"Email", "nope"}, {"Password", "pw"}, {"DisplayName", "ab"}});
    // The sign-up already brings the version to 2, and the call below sends 2 again. It supplies
    // the remaining key, InvalidValueKey.
    SignUp("ella");
    collect("ExecuteCloudScript",
            Json{{"FunctionName", "SetInitVersionNumber"}, {"FunctionParameter", {{"InitVersion", 2}}}});
    // Compared as a whole set, so a key added to or dropped from these refusals fails here before
    // the texts are checked.
    EXPECT_EQ(keys, (std::set<std::string>{"MissingFieldKey", "WrongTypeKey", "TooLongKey",
                                           "InvalidUsernameKey", "InvalidEmailKey", "InvalidPasswordKey",
                                           "InvalidDisplayNameKey", "InvalidValueKey"}));
    for (Language language : Localization::KnownLanguages()) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(language);
        LanguageTexts texts(name);
        ASSERT_TRUE(texts.LoadFolder(Localization::TextsFolder() + "/" + name)) << name;
        for (const std::string& key : keys) {
            // Two checks, because a key can be present with an empty text.
            EXPECT_TRUE(texts.Contains(key)) << name << " lacks " << key;
            EXPECT_FALSE(texts.Get(key).empty()) << name << " " << key;
        }
    }
}

}  // namespace
