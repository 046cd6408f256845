/*
 * Signs up made-up players on a TestServer and checks its JSON operations under /backend/Client/,
 * plus the password reset page, through real HTTP requests on loopback. SignUp and Login build the
 * usual bodies and pass them to Call, which hands back status and parsed JSON as a Reply; Http
 * does the same for plain form requests. The ticket from a Player or a login travels in the
 * X-Authorization header and decides whose account a request works on. Tests that talk to a server
 * start one of their own, so an account has to be signed up before a test can log in to it.
 * FakeRelay stands in for a mail server on a second thread so that the recovery link can be read
 * from the mail and followed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/Log.h"
#include "server/Accounts.h"
#include "server/Crypto.h"
#include "server/ServerFixture.h"

namespace {

namespace http = boost::beast::http;
using nlohmann::json;
using servertest::TestServer;

// Successful answers carry their result under "data", refused ones a number under "Error".
struct Reply {
    int status = 0;
    json body;
    // The lookup is const and so cannot insert a missing key; use it on answers that do carry
    // "data".
    const json& Data() const { return body["data"]; }
    // Gives 0 when the answer has no "Error" field, so 0 stands for no error code.
    int Error() const { return body.value("Error", 0); }
};

// One blocking call on the real wire.
Reply Call(uint16_t port, const std::string& op, const std::string& body, const std::string& ticket = "") {
    // The context and the stream are local, so a call opens its own connection and nothing but the
    // ticket links one call to the next.
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    // Beast writes the HTTP version as major times ten plus minor, so 11 is HTTP/1.1.
    http::request<http::string_body> req(http::verb::post, "/backend/Client/" + op, 11);
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    // An empty ticket leaves the header out altogether, which is how the tests send a request
    // without a session.
    if (!ticket.empty()) req.set("X-Authorization", ticket);
    req.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    req.prepare_payload();
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    // The parse throws on text that is not JSON, which fails the running test; error answers must
    // therefore be JSON too.
    return Reply{static_cast<int>(res.result_int()), json::parse(res.body())};
}

// Dumps the JSON and goes on to the overload above. A std::string argument picks that one directly
// and is sent byte for byte, which lets SignUpRefusals post malformed JSON.
Reply Call(uint16_t port, const std::string& op, const json& body, const std::string& ticket = "") {
    return Call(port, op, body.dump(), ticket);
}

// The two values later calls need: the id to name the account in a request body, the ticket to act
// as it.
struct Player {
    std::string id, ticket;
};

Player SignUp(uint16_t port, const std::string& user, const std::string& name = "") {
    json body = {{"Username", user},
                 {"Email", user + "@example.org"},
                 {"Password", "secret-" + user},
                 {"TitleId", "T"}};
    // Without a name the field is left out, not sent as an empty string.
    if (!name.empty()) body["DisplayName"] = name;
    Reply r = Call(port, "RegisterPlayFabUser", body);
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return {r.Data().value("PlayFabId", ""), r.Data().value("SessionTicket", "")};
}

// Asks for account info, user data and statistics along with the login, so that tests can read
// them from InfoResultPayload without a further call. It sends no ticket; a successful answer
// brings a new one.
Reply Login(uint16_t port, const std::string& user, const std::string& password) {
    return Call(port, "LoginWithPlayFab",
                json{{"Username", user},
                     {"Password", password},
                     {"TitleId", "T"},
                     {"InfoRequestParameters",
                      {{"GetUserAccountInfo", true}, {"GetUserData", true}, {"GetPlayerStatistics", true}}}});
}

TEST(Backend, SignUpLoginAndAccountInfoOnTheWire) {
    TestServer server;
    const Player p = SignUp(server.Port(), "alice", "Alice A");
    // Fatal, since the calls further down need a usable ticket.
    ASSERT_EQ(p.ticket.size(), 64u);
    Reply login = Login(server.Port(), "ALICE", "secret-alice");  // names compare without letter case
    ASSERT_EQ(login.status, 200) << login.body.dump();
    EXPECT_EQ(login.Data()["PlayFabId"], p.id);
    // A login opens a session of its own and does not hand out the sign-up ticket again.
    EXPECT_NE(login.Data()["SessionTicket"], p.ticket);
    const json& info = login.Data()["InfoResultPayload"]["AccountInfo"];
    // The name comes back as it was spelled at sign-up, although the login used capitals.
    EXPECT_EQ(info["Username"], "alice");
    EXPECT_EQ(info["TitleInfo"]["DisplayName"], "Alice A");
    EXPECT_EQ(info["PrivateInfo"]["Email"], "alice@example.org");
    // A new account has no user data. For the statistics only the type is checked: the field must
    // be an array whatever it holds.
    EXPECT_TRUE(login.Data()["InfoResultPayload"]["UserData"].empty());
    EXPECT_TRUE(login.Data()["InfoResultPayload"]["PlayerStatistics"].is_array());

    // Uses the ticket from the sign-up, not the one from the login, so it also shows that a later
    // login leaves the earlier session working.
    Reply name =
        Call(server.Port(), "UpdateUserTitleDisplayName", json{{"DisplayName", "Queen A"}}, p.ticket);
    EXPECT_EQ(name.Data()["DisplayName"], "Queen A");
    // Reads the name back in a second request, which shows that the change was stored and not
    // merely echoed.
    Reply own = Call(server.Port(), "GetAccountInfo", json{{"PlayFabId", p.id}}, p.ticket);
    EXPECT_EQ(own.Data()["AccountInfo"]["TitleInfo"]["DisplayName"], "Queen A");
}

TEST(Backend, WrongPasswordsAndUnknownNamesGetOneAnswer) {
    TestServer server;
    SignUp(server.Port(), "bob");
    const Reply wrong = Login(server.Port(), "bob", "nope-nope");
    const Reply unknown = Login(server.Port(), "nobody", "nope-nope");
    // Both the code and the text have to match. If either differed, the answer would tell a caller
    // which user names exist.
    EXPECT_EQ(wrong.Error(), server::backenderror::InvalidUsernameOrPassword);
    EXPECT_EQ(unknown.Error(), server::backenderror::InvalidUsernameOrPassword);
    EXPECT_EQ(wrong.body["ErrorMessage"], unknown.body["ErrorMessage"]);
}

TEST(Backend, SixWrongPasswordsInAMinuteLockTheAccount) {
    TestServer server;
    SignUp(server.Port(), "carol");
    // All six failures, the sixth included, get the ordinary wrong-password answer; the lock first
    // shows on the attempt after them.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Login(server.Port(), "carol", "wrong-pw").Error(),
                  server::backenderror::InvalidUsernameOrPassword);
    // The right password is sent on purpose: the refusal can then come only from the lock, which
    // must hold even against correct credentials.
    const Reply locked = Login(server.Port(), "carol", "secret-carol");
    EXPECT_EQ(locked.Error(), server::backenderror::AccountLocked);
    // Another account is not touched by it.
    SignUp(server.Port(), "dave");
    EXPECT_EQ(Login(server.Port(), "dave", "secret-dave").status, 200);
}

TEST(Backend, SignUpRefusals) {
    TestServer server;
    // Supplies the user name, e-mail and display name that the last three cases collide with.
    SignUp(server.Port(), "erin", "Erin E");
    // One refused sign-up: the raw body to post and the answer expected for it. Either both field
    // and key are set or both are null.
    struct Case {
        const char* what;
        std::string body;
        int error;
        const char* field;  // the field named in ErrorDetails, or null
        const char* key;
    };
    const std::vector<Case> cases = {
        {"not json", "{\"Username\":", 1000, "Body", "InvalidJsonKey"},
        {"not an object", "[1,2]", 1000, "Body", "InvalidJsonKey"},
        {"missing password", R"({"Username":"frank","Email":"f@x.org"})", 1000, "Password",
         "MissingFieldKey"},
        {"mistyped name", R"({"Username":7,"Email":"f@x.org","Password":"longenough"})", 1000, "Username",
         "WrongTypeKey"},
        {"overlong name",
         json{{"Username", std::string(500, 'a')}, {"Email", "f@x.org"}, {"Password", "pw-pw-pw"}}.dump(),
         1000, "Username", "TooLongKey"},
        {"bad e-mail", R"({"Username":"frank","Email":"nowhere","Password":"longenough"})", 1000, "Email",
         "InvalidEmailKey"},
        {"short password", R"({"Username":"frank","Email":"f@x.org","Password":"abc"})", 1000, "Password",
         "InvalidPasswordKey"},
        {"username taken", R"({"Username":"Erin","Email":"f@x.org","Password":"longenough"})", 1009, nullptr,
         nullptr},
        {"e-mail taken", R"({"Username":"frank","Email":"ERIN@example.org","Password":"longenough"})", 1006,
         nullptr, nullptr},
        {"name taken",
         R"({"Username":"frank","Email":"f@x.org","Password":"longenough","DisplayName":"erin e"})", 1058,
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure reported inside the loop body, as all cases run
        // through the same assertions.
        SCOPED_TRACE(c.what);
        const Reply r = Call(server.Port(), "RegisterPlayFabUser", c.body);
        EXPECT_EQ(r.Error(), c.error) << r.body.dump();
        EXPECT_TRUE(r.body.contains("ErrorMessage"));
        // Errors about a field name it in ErrorDetails, with a list of keys below it; conflicts
        // with an existing account carry no ErrorDetails at all.
        if (c.field) {
            // Fatal, because the next line indexes the field; a failure here ends the whole test
            // and not just this case.
            ASSERT_TRUE(r.body["ErrorDetails"].contains(c.field)) << r.body.dump();
            EXPECT_EQ(r.body["ErrorDetails"][c.field][0], c.key);
        } else {
            EXPECT_FALSE(r.body.contains("ErrorDetails"));
        }
    }
    // None of the refused sign-ups made an account.
    EXPECT_EQ(Login(server.Port(), "frank", "longenough").Error(),
              server::backenderror::InvalidUsernameOrPassword);
}

TEST(Backend, TicketsReachOnlyTheirOwnAccount) {
    TestServer server;
    const Player a = SignUp(server.Port(), "gina");
    const Player b = SignUp(server.Port(), "hugo");
    // The request names no player, so the ticket alone must lead to gina's data. The read with
    // hugo's ticket then has to come back empty.
    Call(server.Port(), "UpdateUserData", json{{"Data", {{"Language", "Polish"}}}}, a.ticket);
    const Reply bData = Call(server.Port(), "GetUserData", json::object(), b.ticket);
    EXPECT_TRUE(bData.Data()["Data"].empty());
    const Reply aData = Call(server.Port(), "GetUserData", json::object(), a.ticket);
    EXPECT_EQ(aData.Data()["Data"]["Language"]["Value"], "Polish");

    std::string forged = a.ticket;
    // Picks a character that differs from the present one, so the forged ticket keeps its length
    // and alphabet but cannot equal the real one.
    forged[0] = forged[0] == 'a' ? 'b' : 'a';
    // Three ways to fail: no header at all, a ticket of the right length that was never issued,
    // and one of the wrong length. All must get the same 401.
    for (const std::string& bad : {std::string(), forged, std::string("short")}) {
        const Reply r = Call(server.Port(), "GetUserData", json::object(), bad);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.Error(), server::backenderror::NotAuthenticated);
    }
    // Sent with a valid ticket so that the operation name is the only thing left to refuse.
    EXPECT_EQ(Call(server.Port(), "NoSuchCall", json::object(), a.ticket).Error(),
              server::backenderror::UnknownOperation);
}

TEST(Backend, PlayerDataKeepsSqlMetacharactersVerbatim) {
    TestServer server;
    const Player p = SignUp(server.Port(), "ivan");
    // Used as both key and value below, so both have to reach the database as data and not as SQL
    // text. The login afterwards shows that the accounts table is still there.
    const std::string nasty = "x'); DROP TABLE accounts; --";
    ASSERT_EQ(Call(server.Port(), "UpdateUserData", json{{"Data", {{nasty, nasty}}}}, p.ticket).status, 200);
    const Reply r = Call(server.Port(), "GetUserData", json::object(), p.ticket);
    EXPECT_EQ(r.Data()["Data"][nasty]["Value"], nasty);
    EXPECT_EQ(Login(server.Port(), "ivan", "secret-ivan").status, 200);
    // Values must be strings; the number 5 is refused and not converted.
    EXPECT_EQ(Call(server.Port(), "UpdateUserData", json{{"Data", {{"k", 5}}}}, p.ticket).Error(), 1000);
}

TEST(Backend, FirstLoginSetUpCanBeRepeated) {
    TestServer server;
    const Player p = SignUp(server.Port(), "jane");
    const Player q = SignUp(server.Port(), "kurt");
    // Both rounds send the same request, and the second must succeed like the first although the
    // group already exists by then.
    for (int round = 0; round < 2; ++round) {
        const Reply g = Call(server.Port(), "CreateSharedGroup",
                             json{{"SharedGroupId", p.id + "_Invitations"}}, p.ticket);
        EXPECT_EQ(g.status, 200) << g.body.dump();
        EXPECT_EQ(g.Data()["SharedGroupId"], p.id + "_Invitations");
    }
    // The same group id sent with kurt's ticket: the id begins with jane's player id, and
    // repeating the call is open to her but not to another player.
    EXPECT_NE(
        Call(server.Port(), "CreateSharedGroup", json{{"SharedGroupId", p.id + "_Invitations"}}, q.ticket)
            .status,
        200);
    // The script's effect is checked through a login: the InitVersion parameter has to turn up in
    // the user data under the same name, still as the string "2".
    const json script = {{"FunctionName", "SetInitVersionNumber"},
                         {"FunctionParameter", {{"InitVersion", "2"}}},
                         {"GeneratePlayStreamEvent", true}};
    ASSERT_EQ(Call(server.Port(), "ExecuteCloudScript", script, p.ticket).status, 200);
    EXPECT_EQ(Login(server.Port(), "jane", "secret-jane")
                  .Data()["InfoResultPayload"]["UserData"]["InitVersion"]["Value"],
              "2");
    // A function name other than the one above must be refused, not answered with an empty
    // success.
    EXPECT_NE(Call(server.Port(), "ExecuteCloudScript", json{{"FunctionName", "Other"}}, p.ticket).status,
              200);
}

TEST(Backend, FriendsAddRemoveAndList) {
    TestServer server;
    const Player a = SignUp(server.Port(), "lena", "Lena L");
    const Player b = SignUp(server.Port(), "mark", "Mark M");
    // The first add is by user name and the second by id. Created turns from true to false, so
    // both forms lead to the same account and the repeat is a success that adds nothing; the list
    // below accordingly holds one entry.
    EXPECT_EQ(Call(server.Port(), "AddFriend", json{{"FriendUsername", "mark"}}, a.ticket).Data()["Created"],
              true);
    EXPECT_EQ(Call(server.Port(), "AddFriend", json{{"FriendPlayFabId", b.id}}, a.ticket).Data()["Created"],
              false);
    EXPECT_EQ(Call(server.Port(), "AddFriend", json{{"FriendUsername", "nobody"}}, a.ticket).Error(),
              server::backenderror::NotFound);
    Reply list = Call(server.Port(), "GetFriendsList", json::object(), a.ticket);
    ASSERT_EQ(list.Data()["Friends"].size(), 1u);
    EXPECT_EQ(list.Data()["Friends"][0]["FriendPlayFabId"], b.id);
    EXPECT_EQ(list.Data()["Friends"][0]["TitleDisplayName"], "Mark M");
    // Friendship goes one way: lena added mark, and his own list stays empty.
    EXPECT_TRUE(Call(server.Port(), "GetFriendsList", json::object(), b.ticket).Data()["Friends"].empty());
    // Another player's account information leaves out the private part.
    const Reply other = Call(server.Port(), "GetAccountInfo", json{{"Username", "mark"}}, a.ticket);
    EXPECT_EQ(other.Data()["AccountInfo"]["PlayFabId"], b.id);
    EXPECT_FALSE(other.Data()["AccountInfo"].contains("PrivateInfo"));
    ASSERT_EQ(Call(server.Port(), "RemoveFriend", json{{"FriendPlayFabId", b.id}}, a.ticket).status, 200);
    EXPECT_TRUE(Call(server.Port(), "GetFriendsList", json::object(), a.ticket).Data()["Friends"].empty());
}

TEST(Backend, RoomTokenIsAcceptedByTheRoomService) {
    TestServer server;
    const Player p = SignUp(server.Port(), "nina");
    // The backend issues this token and the room service checks it, so the test fails if the two
    // disagree on key, application or user.
    const Reply t = Call(server.Port(), "GetPhotonAuthenticationToken",
                         json{{"PhotonApplicationId", servertest::kTestApp}}, p.ticket);
    ASSERT_EQ(t.status, 200) << t.body.dump();
    // The options are made for the player's id because the token was issued to that same id; the
    // token they came with is then replaced by the one from the backend.
    realtime::ConnectOptions o = server.Options(p.id);
    o.token = t.Data()["PhotonCustomAuthenticationToken"];
    // Declared before the client, which is given a pointer to it, so that it is destroyed after
    // the client.
    servertest::Recorder rec;
    realtime::RealtimeClient client(&rec);
    ASSERT_TRUE(client.Connect(o));
    // Connect returning true does not yet prove that the token was accepted; reaching the master
    // server state does.
    EXPECT_TRUE(servertest::Until(
        {&client}, [&] { return client.State() == realtime::ClientState::ConnectedToMasterserver; }));
    EXPECT_EQ(
        Call(server.Port(), "GetPhotonAuthenticationToken", json{{"PhotonApplicationId", "other"}}, p.ticket)
            .Error(),
        1000);
}

TEST(Backend, RecoveryWritesTheOutboxAndLogsHoldNoSecrets) {
    // Declared before the server, so it is in place when the server starts and outlives it.
    engine::LogCapture capture;
    TestServer server;
    const Player p = SignUp(server.Port(), "olga");
    // Gives the log check a second ticket, one issued by a login and not by a sign-up.
    const Reply login = Login(server.Port(), "olga", "secret-olga");
    EXPECT_EQ(
        Call(server.Port(), "SendAccountRecoveryEmail", json{{"Email", "olga@example.org"}, {"TitleId", "T"}})
            .status,
        200);
    // An address without an account gets NotFound.
    EXPECT_EQ(Call(server.Port(), "SendAccountRecoveryEmail", json{{"Email", "who@example.org"}}).Error(),
              server::backenderror::NotFound);
    for (const auto& line : capture.Lines()) {
        // The password and both tickets went over the wire during this test, so a log line that
        // repeats a request or an answer would be caught here.
        EXPECT_EQ(line.text.find("secret-olga"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(p.ticket), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(login.Data().value("SessionTicket", "-")), std::string::npos) << line.text;
    }
}

// A plain HTTP request; the answer's status and body.
std::pair<int, std::string> Http(uint16_t port, http::verb verb, const std::string& target,
                                 const std::string& body = "") {
    // Connects and sends as Call does, but leaves verb, path and body to the caller and returns
    // the answer as raw text, since the reset test searches it for a piece of markup.
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, "127.0.0.1");
    // Only a POST carries form fields, and this type marks its body as url-encoded, so "%21" in it
    // stands for "!".
    if (verb == http::verb::post) req.set(http::field::content_type, "application/x-www-form-urlencoded");
    req.body() = body;
    req.prepare_payload();
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return {static_cast<int>(res.result_int()), res.body()};
}

// Just enough of an SMTP relay on loopback to take mails and keep what came after DATA.
class FakeRelay {
  public:
    // Port 0 lets the system choose a free port, so parallel runs do not collide; Port() reads the
    // real number back from the acceptor.
    FakeRelay() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        // Started in the constructor body, when the members that Serve uses already exist.
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeRelay() {
        // Has to be set before the wake-up connection. Otherwise Serve could take that connection
        // for a mail client and wait for a line from it, while the join below waits for Serve.
        stop_ = true;
        // A connection of its own wakes the blocking accept.
        boost::system::error_code ec;
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket wake(io);
        // The error code overload keeps a failed connect from throwing out of the destructor.
        wake.connect({boost::asio::ip::make_address("127.0.0.1"), Port()}, ec);
        // The thread uses the acceptor, the mutex and the mail list, so it must have ended before
        // they are destroyed.
        thread_.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    // Returns a copy made under the lock, since the relay thread may append while the caller looks
    // at the result.
    std::vector<std::string> Mails() {
        std::lock_guard lock(mutex_);
        return mails_;
    }

  private:
    // Serves one connection at a time, line by line, until stop_ is set or accept fails. Outside a
    // mail text it answers commands; after DATA it collects lines up to a single dot.
    void Serve() {
        while (!stop_) {
            boost::asio::ip::tcp::socket s(io_);
            boost::system::error_code ec;
            acceptor_.accept(s, ec);
            if (ec || stop_) return;
            // A failed write sets the shared ec, and that ends the conversation loop below.
            auto say = [&](const std::string& line) {
                boost::asio::write(s, boost::asio::buffer(line + "\r\n"), ec);
            };
            say("220 relay ready");
            // Lives as long as the connection, because read_until may take in more than one line
            // and the surplus has to be there for the next round.
            boost::asio::streambuf in;
            std::string mail;
            bool data = false;
            while (!ec) {
                boost::asio::read_until(s, in, "\r\n", ec);
                if (ec) break;
                std::istream is(&in);
                std::string line;
                std::getline(is, line);
                // getline removes the line feed but not the carriage return of the CRLF ending.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // Checked before the commands, so that a mail line reading "QUIT" or "DATA" is
                // kept as text.
                if (data) {
                    if (line == ".") {
                        data = false;
                        std::lock_guard lock(mutex_);
                        // Stored before the 250 goes out, so a sender that has its confirmation
                        // can count on the mail being in the list. Clearing the buffer lets a
                        // second mail on the same connection start empty.
                        mails_.push_back(mail);
                        mail.clear();
                        say("250 taken");
                    } else {
                        // The CRLF endings become plain line feeds, so searches in a mail must not
                        // expect a carriage return.
                        mail += line + "\n";
                    }
                } else if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0) {
                    // A one-line answer offers no extensions, so the sender goes on without login
                    // or encryption.
                    say("250 relay");
                } else if (line == "DATA") {
                    data = true;
                    say("354 go on");
                } else if (line == "QUIT") {
                    say("221 bye");
                    break;
                } else {
                    // Sender and recipient commands are accepted without being recorded; a test
                    // can check the recipient only in the mail's own header lines.
                    say("250 ok");
                }
            }
        }
    }
    // Must stay ahead of acceptor_, which is constructed from it.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    // Written by the destroying thread and read by the relay thread, hence atomic.
    std::atomic<bool> stop_{false};
    // Guards mails_, which both threads touch.
    std::mutex mutex_;
    std::vector<std::string> mails_;
    std::thread thread_;
};

TEST(Backend, RecoveryMailGoesThroughTheRelayAndItsLinkResetsThePasswordOnce) {
    // Comes before the server because its port goes into the server's settings, and so that it is
    // still there while the server shuts down.
    FakeRelay relay;
    TestServer server([&](server::ServerSettings& s) {
        s.smtpUrl = "smtp://127.0.0.1:" + std::to_string(relay.Port());
        s.smtpFrom = "game@example.org";
    });
    const Player p = SignUp(server.Port(), "rita");
    ASSERT_EQ(Call(server.Port(), "SendAccountRecoveryEmail", json{{"Email", "rita@example.org"}}).status,
              200);
    std::vector<std::string> mails;
    // The 200 may come before the mail is delivered, so this polls for up to 500 times 10 ms,
    // about five seconds, and stops at the first mail.
    for (int i = 0; i < 500 && mails.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mails = relay.Mails();
    }
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: rita@example.org"), std::string::npos) << mails[0];
    // The link must carry the port this server really listens on, so the prefix is built from
    // Port().
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server.Port()) + "/backend/reset?token=";
    const size_t at = mails[0].find(prefix);
    ASSERT_NE(at, std::string::npos) << mails[0];
    // The token is the 64 characters that follow the prefix.
    const std::string token = mails[0].substr(at + prefix.size(), 64);

    // Opening the form must not use the token up, since the same token is posted further down.
    const auto form = Http(server.Port(), http::verb::get, "/backend/reset?token=" + token);
    EXPECT_EQ(form.first, 200);
    EXPECT_NE(form.second.find("value=\"" + token + "\""), std::string::npos);
    struct Case {
        const char* name;
        std::string target, body;
        int status;
    };
    // A case with an empty body is sent as GET, the others as POST. "%3Cscript%3E" decodes to
    // "<script>". The short password comes with the real token, which has to stay usable, and the
    // unknown token has the right length but was never issued.
    const std::vector<Case> refusals = {
        {"form without a token", "/backend/reset", "", 400},
        {"form with markup for a token", "/backend/reset?token=%3Cscript%3E", "", 400},
        {"a short password", "/backend/reset", "token=" + token + "&password=abc", 400},
        {"an unknown token", "/backend/reset", "token=" + std::string(64, 'a') + "&password=fresh-pass", 400},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(
            Http(server.Port(), c.body.empty() ? http::verb::get : http::verb::post, c.target, c.body).first,
            c.status)
            << c.name;
    // The refused short password did not use the link up.
    EXPECT_EQ(
        Http(server.Port(), http::verb::post, "/backend/reset", "token=" + token + "&password=fresh%21pass")
            .first,
        200);
    EXPECT_EQ(Login(server.Port(), "rita", "secret-rita").Error(),
              server::backenderror::InvalidUsernameOrPassword);
    // The form sent "fresh%21pass", so this login works only if the server decoded it to
    // "fresh!pass".
    EXPECT_EQ(Login(server.Port(), "rita", "fresh!pass").status, 200);
    // The old session ended with the old password; the link works once.
    EXPECT_EQ(Call(server.Port(), "GetUserData", json::object(), p.ticket).Error(),
              server::backenderror::NotAuthenticated);
    EXPECT_EQ(
        Http(server.Port(), http::verb::post, "/backend/reset", "token=" + token + "&password=other-pass")
            .first,
        400);
    // The refused second use must not have changed anything: the password from the first reset
    // still holds.
    EXPECT_EQ(Login(server.Port(), "rita", "fresh!pass").status, 200);
}

TEST(Backend, AnotherPlayersCombinedInfoPushDevicesAndSignOut) {
    TestServer server;
    const Player a = SignUp(server.Port(), "anna", "Anna A");
    const Player b = SignUp(server.Port(), "bert", "Bert B");
    // anna asks about bert, so the answer must hold his public parts and leave out the private
    // one.
    const Reply info = Call(
        server.Port(), "GetPlayerCombinedInfo",
        json{{"PlayFabId", b.id},
             {"InfoRequestParameters",
              {{"GetUserAccountInfo", true}, {"GetPlayerProfile", true}, {"GetPlayerStatistics", true}}}},
        a.ticket);
    ASSERT_EQ(info.status, 200) << info.body.dump();
    const json& payload = info.Data()["InfoResultPayload"];
    EXPECT_EQ(payload["AccountInfo"]["Username"], "bert");
    // Another player's e-mail is not given out.
    EXPECT_FALSE(payload["AccountInfo"].contains("PrivateInfo"));
    EXPECT_EQ(payload["PlayerProfile"]["DisplayName"], "Bert B");
    EXPECT_TRUE(payload["PlayerStatistics"].is_array());
    EXPECT_EQ(Call(server.Port(), "GetPlayerCombinedInfo", json{{"PlayFabId", "nobody"}}, a.ticket).Error(),
              server::backenderror::NotFound);
    // No ticket is passed here; even public information needs a session.
    EXPECT_EQ(Call(server.Port(), "GetPlayerCombinedInfo", json{{"PlayFabId", b.id}}).Error(),
              server::backenderror::NotAuthenticated);

    const json device{{"DeviceToken", "device-1"}, {"SendPushNotificationConfirmation", false}};
    EXPECT_EQ(Call(server.Port(), "AndroidDevicePushNotificationRegistration", device, a.ticket).status, 200);
    // Registering again is no error.
    EXPECT_EQ(Call(server.Port(), "AndroidDevicePushNotificationRegistration", device, a.ticket).status, 200);
    // A device token must be a string, so the number 5 is refused.
    EXPECT_EQ(
        Call(server.Port(), "AndroidDevicePushNotificationRegistration", json{{"DeviceToken", 5}}, a.ticket)
            .Error(),
        server::backenderror::InvalidParams);
    EXPECT_EQ(Call(server.Port(), "RemoveDevicePushNotificationRegistration",
                   json{{"DeviceToken", "device-1"}}, a.ticket)
                  .status,
              200);

    EXPECT_EQ(Call(server.Port(), "SignOut", json::object(), a.ticket).status, 200);
    // Signing out ends the session on the server: the very same ticket is refused from then on.
    EXPECT_EQ(Call(server.Port(), "GetUserData", json::object(), a.ticket).Error(),
              server::backenderror::NotAuthenticated);
    // Another session stays.
    EXPECT_EQ(Call(server.Port(), "GetUserData", json::object(), b.ticket).status, 200);
}

TEST(Backend, ShippedHashCostIsAtLeast600000) {
    // Reads default-constructed settings without starting a server, so it guards the value used
    // when nothing is configured. Both settings types are checked because each has a field for the
    // cost.
    EXPECT_GE(server::ServerSettings{}.accountHashIterations, 600000);
    EXPECT_GE(server::AccountSettings{}.hashIterations, 600000);
}

}  // namespace
