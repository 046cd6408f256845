#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/PrefsFixture.h"
#include "rules/LocalizationTable.h"
#include "server/ServerFixture.h"
#include "services/PlayFabIntegration.h"

namespace {

using Json = nlohmann::json;
using platform::BackendError;

class PlayFabIntegrationTest : public PrefsTest {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
            std::map<std::string, std::string>{{"InvalidParamsKey", "Check the fields."},
                                               {"InvalidEmailKey", "Bad e-mail."},
                                               {"InvalidPasswordKey", "Bad password."},
                                               {"UsernameNotAvailableKey", "Name taken."},
                                               {"EmailAddressNotAvailableKey", "E-mail taken."},
                                               {"NameNotAvailableKey", "Display name taken."}}));
        server = std::make_unique<servertest::TestServer>(
            [](server::ServerSettings& s) { s.chatAppId = "chat-app"; });
        backend = std::make_unique<platform::BackendClient>(
            http, "http://127.0.0.1:" + std::to_string(server->Port()));
        PlayFabIntegration::Settings settings;
        settings.realtimeAppId = servertest::kTestApp;
        settings.chatAppId = "chat-app";
        pf = std::make_unique<PlayFabIntegration>(*backend, settings);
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
        pf.reset();
        backend.reset();
        server.reset();
        LocalizationTable::SetCurrent(nullptr);
        PrefsTest::TearDown();
    }
    // Polls until nothing is in flight and the condition holds.
    bool Settle(const std::function<bool()>& done = [] { return true; }) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            backend->Poll();
            if (http.Pending() == 0 && done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The player's data as the server holds it, read with a ticket of its own.
    Json ServerData(const std::string& user, const std::string& password) {
        platform::HttpClient h;
        platform::BackendClient b(h, backend->BaseUrl());
        Json data;
        b.Call(
            "LoginWithPlayFab",
            {{"Username", user}, {"Password", password}, {"InfoRequestParameters", {{"GetUserData", true}}}},
            [&](const Json& d, const Json&) { data = d["InfoResultPayload"]["UserData"]; }, {});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (data.is_null() && std::chrono::steady_clock::now() < end) b.Poll();
        return data;
    }

    std::unique_ptr<servertest::TestServer> server;
    platform::HttpClient http;
    std::unique_ptr<platform::BackendClient> backend;
    std::unique_ptr<PlayFabIntegration> pf;
    std::vector<std::string> tokens, loginFailures;
};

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
    Json data = ServerData("rita", "rita-password");
    EXPECT_EQ(data["Initialized"]["Value"], "True");
    EXPECT_EQ(data["InitVersion"]["Value"], "2");
    EXPECT_EQ(data["Language"]["Value"], "English");
    EXPECT_FALSE(data.contains("PushNotification"));  // the sign-up road does not write it

    pf->SignOut();
    EXPECT_FALSE(pf->IsLoggedIn());
    EXPECT_EQ(pf->DisplayName(), "");
    EXPECT_EQ(pf->ActiveGamesDataKey(), "");
    EXPECT_FALSE(backend->HasTicket());

    tokens.clear();
    pf->LoginToPlayFab("rita", "rita-password");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    EXPECT_EQ(pf->PlayfabId(), id);
    EXPECT_EQ(pf->DisplayName(), "Rita R");
    EXPECT_EQ(store->GetString(PlayFabIntegration::userIDPrefsKey, ""), id);
    EXPECT_TRUE(loginFailures.empty());
}

TEST_F(PlayFabIntegrationTest, FirstLoginSetsUpThePlayersRecords) {
    // An account made elsewhere: no "Initialized" yet.
    bool made = false;
    backend->Call("RegisterPlayFabUser",
                  {{"Username", "sam"}, {"Email", "sam@example.org"}, {"Password", "sam-password"}},
                  [&](const Json&, const Json&) { made = true; }, {});
    ASSERT_TRUE(Settle([&] { return made; }));
    backend->ClearTicket();
    pf->LoginToPlayFab("sam", "sam-password");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    EXPECT_EQ(pf->DisplayName(), "sam");  // no title name: the username
    Json data = ServerData("sam", "sam-password");
    EXPECT_EQ(data["Initialized"]["Value"], "True");
    EXPECT_EQ(data["PushNotification"]["Value"], "True");
    EXPECT_EQ(data["InitVersion"]["Value"], "2");
    EXPECT_TRUE(pf->PushNotifications());
    // A second login finds everything in place and still completes.
    tokens.clear();
    pf->LoginToPlayFab("sam", "sam-password");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    EXPECT_TRUE(loginFailures.empty());
}

TEST_F(PlayFabIntegrationTest, ErrorTextsByOperation) {
    pf->RegisterEmailPlayFabAccount("tom", "tom@example.org", "tom-password", "");
    ASSERT_TRUE(Settle([&] { return tokens.size() == 2; }));
    std::vector<std::string> signUp, names;
    pf->OnPlayFabRegisterAccountFailed.Subscribe(
        [&](PlayFabIntegration*, std::string m) { signUp.push_back(m); });
    pf->OnChangeDisplayNameResultRecived.Subscribe(
        [&](PlayFabIntegration*, bool ok, std::string m) { names.push_back(std::to_string(ok) + m); });
    pf->RegisterEmailPlayFabAccount("TOM", "other@example.org", "tom-password", "");
    ASSERT_TRUE(Settle([&] { return signUp.size() == 1; }));
    pf->RegisterEmailPlayFabAccount("ursula", "nope", "pw", "");
    ASSERT_TRUE(Settle([&] { return signUp.size() == 2; }));
    EXPECT_EQ(signUp[0], "Name taken.");  // 1009 mapped for sign-up
    EXPECT_EQ(signUp[1], "Check the fields. Bad e-mail. Bad password.");
    pf->SendChangeDisplayNameRequest("ab");  // too short
    ASSERT_TRUE(Settle([&] { return names.size() == 1; }));
    EXPECT_EQ(names[0], "0Check the fields. InvalidDisplayNameKey");  // mapped; a key without a text stays
    pf->LoginToPlayFab("tom", "wrong-password");
    ASSERT_TRUE(Settle([&] { return loginFailures.size() == 1; }));
    EXPECT_EQ(loginFailures[0], "Invalid username or password");  // raw for login
}

TEST(PlayFabErrorText, ByCode) {
    LocalizationTable::SetCurrent(
        std::make_shared<DictionaryLocalizationTable>(std::map<std::string, std::string>{
            {"InvalidParamsKey", "Invalid."}, {"A", "a!"}, {"B", "b!"}, {"NameNotAvailableKey", "Taken."}}));
    struct Case {
        int code;
        std::map<std::string, std::vector<std::string>> details;
        std::string expected;
    };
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
        e.message = "raw text";
        e.details = c.details;
        EXPECT_EQ(PlayFabIntegration::getErrorMessageForError(e), c.expected) << c.code;
    }
    LocalizationTable::SetCurrent(nullptr);
}

TEST(PlayFabFriends, MergeKeepsWhatTheNewListLacks) {
    const Json old = Json::parse(R"([
        {"FriendPlayFabId":"A","Username":"anna","TitleDisplayName":"Anna","Profile":{"p":1}},
        {"FriendPlayFabId":"B","Username":"ben","SteamInfo":{"s":2}},
        {"FriendPlayFabId":"A","Username":"second-a"}])");
    const Json fresh = Json::parse(R"([
        {"FriendPlayFabId":"A","Username":"","TitleDisplayName":"New Anna"},
        {"FriendPlayFabId":"A","Username":""},
        {"FriendPlayFabId":"C","Username":"cid"}])");
    const Json merged = PlayFabIntegration::MergeFriends(old, fresh);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0]["Username"], "anna");
    EXPECT_EQ(merged[0]["TitleDisplayName"], "New Anna");
    EXPECT_EQ(merged[0]["Profile"]["p"], 1);
    EXPECT_EQ(merged[1]["Username"], "second-a");  // each old entry serves one new entry only
    EXPECT_FALSE(merged[2].contains("Profile"));
    EXPECT_EQ(merged[2]["Username"], "cid");  // B is gone: not in the new list
}

TEST_F(PlayFabIntegrationTest, FriendsOnTheWire) {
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
    EXPECT_EQ(added[0], "1");
    int lists = 0;
    pf->OnPlayfabFirendsListRecieved.Subscribe([&](PlayFabIntegration*, Json) { ++lists; });
    ASSERT_TRUE(pf->SendGetFriendsInfoRequest());
    ASSERT_TRUE(Settle([&] { return lists == 2; }));
    ASSERT_EQ(pf->Friends().size(), 1u);
    EXPECT_EQ(pf->Friends()[0]["TitleDisplayName"], "Vic V");
}

}  // namespace
