/*
 * Drives the backend and HTTP clients over loopback against a real test server, a port nobody
 * listens on, and a socket that never answers. Calls return at once, and their callbacks run when
 * the test polls, so each test starts a call and then polls until a captured variable changes.
 * Between them the tests cover the session ticket, error details, retries of refused connections,
 * rejected address schemes and timeouts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Log.h"
#include "platform/backend/BackendClient.h"
#include "platform/http/HttpClient.h"
#include "server/ServerFixture.h"
#include "tests/support/LoopbackSocket.h"

namespace {

using platform::BackendClient;
using platform::BackendError;
using Json = nlohmann::json;

// Polls before it tests the condition, since the callbacks that change the condition run inside
// the poll. Returns false once the time is up, so callers assert on the result instead of hanging.
bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::string Base(uint16_t port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

TEST(BackendClient, SignUpKeepsTheTicketAndEchoesCustomData) {
    // Captures from before the sign-up, so the search at the end covers the lines logged while
    // password and ticket were in use.
    engine::LogCapture capture;
    servertest::TestServer server;
    platform::HttpClient http;
    BackendClient client(http, Base(server.Port()));
    const std::thread::id main = std::this_thread::get_id();
    // A default Json is null, which serves as the sign that no answer has come yet.
    Json got, echoed;
    bool onMain = false;
    client.Call(
        "RegisterPlayFabUser",
        {{"Username", "pia"}, {"Email", "pia@example.org"}, {"Password", "pia-password"}},
        [&](const Json& data, const Json& custom) {
            got = data;
            echoed = custom;
            // Compares with the id taken in the test body: the callback must run on the polling
            // thread, so it may touch the caller's state without a lock.
            onMain = std::this_thread::get_id() == main;
        },
        [](const BackendError& e, const Json&) { ADD_FAILURE() << e.message; }, Json("first"));
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return !got.is_null(); }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(echoed, "first");
    EXPECT_TRUE(client.HasTicket());

    bool written = false;
    // No credentials are passed here; the call relies on the ticket that the client kept from the
    // sign-up.
    client.Call("UpdateUserData", {{"Data", {{"PushNotification", "True"}}}},
                [&](const Json&, const Json&) { written = true; }, {});
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return written; }));
    Json data;
    client.Call("GetUserData", Json::object(), [&](const Json& d, const Json&) { data = d; }, {});
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return !data.is_null(); }));
    // The server wraps a stored entry in an object, so the text written above comes back one level
    // deeper, under "Value".
    EXPECT_EQ(data["Data"]["PushNotification"]["Value"], "True");
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.text.find("pia-password"), std::string::npos) << line.text;
        // The ticket is taken from the sign-up answer itself; "-" is searched for if the answer
        // holds none.
        EXPECT_EQ(line.text.find(got.value("SessionTicket", "-")), std::string::npos) << line.text;
    }

    // Without the ticket the same call is refused.
    client.ClearTicket();
    BackendError err;
    client.Call("GetUserData", Json::object(), {}, [&](const BackendError& e, const Json&) { err = e; });
    // A status of 0 means no answer so far, which works as a wait condition because the server's
    // refusal carries 401.
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return err.httpStatus != 0; }));
    EXPECT_EQ(err.httpStatus, 401);
    EXPECT_NE(err.code, 0);
}

// One refused request reports all three bad fields together, each with its own list of keys. The
// custom value comes back on the error path just as it does on success.
TEST(BackendClient, FailureCarriesCodeMessageAndDetails) {
    servertest::TestServer server;
    platform::HttpClient http;
    BackendClient client(http, Base(server.Port()));
    BackendError err;
    Json custom;
    client.Call(
        "RegisterPlayFabUser", {{"Username", "q"}, {"Email", "bad"}, {"Password", "pw"}}, {},
        [&](const BackendError& e, const Json& c) {
            err = e;
            custom = c;
        },
        Json(7));
    // Waits on the code, which is 0 in a fresh error.
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return err.code != 0; }));
    EXPECT_EQ(err.code, 1000);
    EXPECT_EQ(custom, 7);
    EXPECT_EQ(err.details["Username"], std::vector<std::string>{"InvalidUsernameKey"});
    EXPECT_EQ(err.details["Email"], std::vector<std::string>{"InvalidEmailKey"});
    EXPECT_EQ(err.details["Password"], std::vector<std::string>{"InvalidPasswordKey"});
}

TEST(BackendClient, RefusedConnectionsAreRetriedWhileTheServerStarts) {
    // Nothing listens on this port until the server below is started on it, so the first attempts
    // are refused.
    const uint16_t port = testsupport::FreeLoopbackPort();
    platform::HttpClient http;
    BackendClient client(http, Base(port));
    BackendError err;
    Json data;
    client.Call(
        "LoginWithPlayFab", {{"Username", "nobody"}, {"Password", "whatever"}},
        [&](const Json& d, const Json&) { data = d; }, [&](const BackendError& e, const Json&) { err = e; });
    // Keeps polling for at least half a second without a server. The call must survive this and
    // stay pending, with neither callback run.
    for (int i = 0; i < 50; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(err.httpStatus, 0);  // still waiting, not failed
    servertest::TestServer server([port](server::ServerSettings& s) { s.port = port; });
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return err.httpStatus != 0; }));
    // A 401 can come only from a server that answered, so the pending call did get through after
    // the late start.
    EXPECT_EQ(err.httpStatus, 401);  // the server's own answer: no such account
}

TEST(BackendClient, RefusedAfterTheRetryWindowEndsInTheErrorPath) {
    platform::HttpClient http;
    BackendClient client(http, Base(testsupport::FreeLoopbackPort()));
    // Shortened so that the client gives up well within the five seconds PollUntil allows.
    client.SetRetryWindowMs(300);
    BackendError err;
    // A separate flag is needed because the status stays 0 when no server ever answered, so it
    // cannot show that the call has ended.
    bool failed = false;
    client.Call("GetUserData", Json::object(), {}, [&](const BackendError& e, const Json&) {
        err = e;
        failed = true;
    });
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return failed; }));
    EXPECT_EQ(err.httpStatus, 0);
    EXPECT_FALSE(err.message.empty());
}

// Unsupported and empty addresses fail like other requests, through the callback and with an error
// text. The callback must wait for Poll, so a caller can finish its own setup after Send returns.
TEST(HttpClient, OnlyHttpAndHttpsAndNeverInsideSend) {
    platform::HttpClient http;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", ""}) {
        SCOPED_TRACE(url);
        bool done = false;
        platform::HttpResponse got;
        http.Send({"GET", url, {}, "", 1000, 1000}, [&](const platform::HttpResponse& r) {
            got = r;
            done = true;
        });
        EXPECT_FALSE(done);
        http.Poll();
        // Asserted after a single poll: the rejection needs no network and must be ready by then.
        ASSERT_TRUE(done);
        EXPECT_EQ(got.status, 0);
        EXPECT_FALSE(got.error.empty());
    }
}

TEST(HttpClient, ASilentServerTimesOut) {
    // Listening but never answering: the connection completes from the backlog and then nothing comes.
    testsupport::LoopbackSocket silent(true);
    // Port 0 cannot be connected to, so the test stops here if the socket was not set up.
    ASSERT_NE(silent.port(), 0);
    platform::HttpClient http;
    platform::HttpResponse got;
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    http.Send({"POST", Base(silent.port()) + "/x", {}, "{}", 1000, 300},
              [&](const platform::HttpResponse& r) {
                  got = r;
                  done = true;
              });
    ASSERT_TRUE(PollUntil([&] { http.Poll(); }, [&] { return done; }));
    EXPECT_TRUE(got.timedOut);
    // The request gives 300 ms; three seconds leave room for a slow machine and still catch a
    // timeout that is not applied.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // A request that timed out must leave the pending list too, or it would stay there for ever.
    EXPECT_EQ(http.Pending(), 0u);
}

}  // namespace
