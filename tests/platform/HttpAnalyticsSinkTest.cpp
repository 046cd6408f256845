/*
 * Sends analytics entries through the sink to a test server and reads back from the server's
 * database what was stored. The sink takes its time from a variable of the fixture, so intervals
 * and retry delays pass by adding to a number, while the posts themselves run in real time.
 * Entries are queued by the log calls and leave during Update, which is why the tests alternate
 * between moving the clock and settling. Covered are typing, batching, overflow, retries and
 * refusals.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/Log.h"
#include "platform/analytics/HttpAnalyticsSink.h"
#include "server/ServerFixture.h"
#include "tests/support/LoopbackSocket.h"

namespace {

using nlohmann::json;
using platform::AnalyticsDependencyStatus;
using platform::HttpAnalyticsSink;
using platform::HttpAnalyticsSinkOptions;

// What the server stored: kind, name and parameters of each entry, in order.
std::vector<std::tuple<std::string, std::string, json>> Stored(const servertest::TestServer& srv) {
    const std::string file = (srv.Dir() / "data" / "webservices.sqlite").string();
    sqlite3* db = nullptr;
    // A second, read-only connection to the database file that the running server uses, so looking
    // cannot change what was stored.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::vector<std::tuple<std::string, std::string, json>> rows;
    if (sqlite3_prepare_v2(db, "SELECT kind, name, params FROM analytics_events ORDER BY id", -1, &st,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                              reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                              json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))));
    // The statement has to be finalized before the close, which would otherwise refuse with a busy
    // result.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> StoredNames(const servertest::TestServer& srv) {
    std::vector<std::string> names;
    for (const auto& row : Stored(srv)) names.push_back(std::get<1>(row));
    return names;
}

class HttpAnalyticsSinkTest : public ::testing::Test {
  protected:
    // The first clock reads the fixture's variable at each call, so a test can move it under a
    // living sink; the second is fixed. The lambda holds a pointer to the fixture, so a sink must
    // not outlive it.
    std::unique_ptr<HttpAnalyticsSink> Make(HttpAnalyticsSinkOptions options) {
        return std::make_unique<HttpAnalyticsSink>(
            http, std::move(options), [this] { return now; }, [] { return int64_t{1700000000000}; });
    }
    HttpAnalyticsSinkOptions To(const servertest::TestServer& srv) const {
        HttpAnalyticsSinkOptions o;
        o.url = "http://127.0.0.1:" + std::to_string(srv.Port()) + "/analytics/batch";
        return o;
    }
    // Updates until the post in flight has ended (real time: the server runs on its own thread).
    void Settle(HttpAnalyticsSink& sink) {
        // This first update is the one that can start a post; without it the loop would see
        // nothing in flight and end at once.
        sink.Update();
        // Allows at least 2.5 seconds of real time. The fixture's clock stands still meanwhile, so
        // waiting here never makes an interval or retry due.
        for (int i = 0; i < 500 && sink.PostInFlight(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sink.Update();
        }
        ASSERT_FALSE(sink.PostInFlight());
    }

    // Belongs to the fixture and so outlives the sinks, which are locals of the test bodies.
    platform::HttpClient http;
    int64_t now = 1000;
};

TEST_F(HttpAnalyticsSinkTest, ReadyOnlyWithAnHttpAddress) {
    struct Case {
        const char* url;
        AnalyticsDependencyStatus status;
    };
    // Tells a missing address from one with the wrong scheme. The https case needs no reachable
    // server, as the answer depends on the address alone.
    for (const Case& c :
         {Case{"", AnalyticsDependencyStatus::UnavailableMissing},
          Case{"file:///tmp/x", AnalyticsDependencyStatus::UnavailableInvalid},
          Case{"https://example.org/analytics/batch", AnalyticsDependencyStatus::Available}}) {
        HttpAnalyticsSinkOptions o;
        o.url = c.url;
        EXPECT_EQ(Make(o)->CheckDependencies(), c.status) << c.url;
    }
}

TEST_F(HttpAnalyticsSinkTest, EventsReachTheServerWithTheirTypes) {
    servertest::TestServer srv;
    auto sink = Make(To(srv));
    // The values are given exact types because the type decides the key under which each one is
    // stored: "string", "int" or "double". The order of the parameters is kept as well.
    sink->LogEvent(
        "End_Game",
        {{"Online_Game", std::string("False")}, {"Game_Duration", std::int64_t{12}}, {"Ratio", 0.25}});
    sink->SetUserProperty("Language", "Polish");
    sink->FlushSoon();
    Settle(*sink);
    EXPECT_EQ(sink->Queued(), 0u);
    const auto rows = Stored(srv);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<0>(rows[0]), "event");
    const json& params = std::get<2>(rows[0]);
    EXPECT_EQ(params[0], (json{{"name", "Online_Game"}, {"string", "False"}}));
    EXPECT_EQ(params[1], (json{{"name", "Game_Duration"}, {"int", 12}}));
    EXPECT_EQ(params[2], (json{{"name", "Ratio"}, {"double", 0.25}}));
    EXPECT_EQ(std::get<0>(rows[1]), "property");
    // A user property is stored like an event, with its value in the first parameter.
    EXPECT_EQ(std::get<2>(rows[1])[0]["value"], "Polish");
}

// Seven entries with a batch size of three make two full batches, which go without waiting, and a
// rest of one. The rest leaves when the interval of 10000 ms is complete and not a millisecond
// earlier.
TEST_F(HttpAnalyticsSinkTest, FullBatchesGoAtOnceAPartBatchAfterTheInterval) {
    servertest::TestServer srv;
    HttpAnalyticsSinkOptions o = To(srv);
    o.batchSize = 3;
    o.flushIntervalMs = 10000;
    auto sink = Make(o);
    for (int i = 0; i < 7; ++i) sink->LogEvent("E" + std::to_string(i), {});
    Settle(*sink);
    // One post is in flight at a time, so the second batch gets a settling of its own.
    Settle(*sink);
    EXPECT_EQ(StoredNames(srv), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E4", "E5"}));
    // One millisecond short of the interval: E6 must still be in the queue.
    now += 9999;
    Settle(*sink);
    EXPECT_EQ(sink->Queued(), 1u);
    now += 1;
    Settle(*sink);
    EXPECT_EQ(sink->Queued(), 0u);
    EXPECT_EQ(StoredNames(srv).back(), "E6");
}

TEST_F(HttpAnalyticsSinkTest, TheQueueDropsItsOldestWithAWarning) {
    servertest::TestServer srv;
    HttpAnalyticsSinkOptions o = To(srv);
    o.batchSize = 5;
    o.maxQueued = 5;
    auto sink = Make(o);
    engine::LogCapture log;
    // No update runs in between, so nothing leaves the queue. The sixth and seventh entries push
    // out E0 and E1, with one warning for each.
    for (int i = 0; i < 7; ++i) sink->LogEvent("E" + std::to_string(i), {});
    EXPECT_EQ(sink->Queued(), 5u);
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>(2, "Analytics queue full: the oldest entry was dropped.")));
    // The five entries left are exactly one full batch, so they go without FlushSoon.
    Settle(*sink);
    EXPECT_EQ(StoredNames(srv), (std::vector<std::string>{"E2", "E3", "E4", "E5", "E6"}));
}

TEST_F(HttpAnalyticsSinkTest, AFailedPostIsRetriedLaterAndARefusedOneDropped) {
    HttpAnalyticsSinkOptions down;
    { down.url = "http://127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) + "/analytics/batch"; }
    // A known delay for the first retry lets the clock be moved to just before it and then onto
    // it.
    down.firstRetryMs = 5000;
    auto sink = Make(down);
    sink->LogEvent("Kept", {});
    sink->FlushSoon();
    Settle(*sink);
    // The post failed without an answer from a server, so the entry is kept for another attempt.
    EXPECT_EQ(sink->Queued(), 1u);
    now += 4999;
    // Asking for an early flush must not shorten the retry delay, or frequent flushes would keep
    // hitting a server that is down.
    sink->FlushSoon();
    sink->Update();
    EXPECT_FALSE(sink->PostInFlight());  // still waiting out the retry
    now += 1;
    sink->Update();
    EXPECT_TRUE(sink->PostInFlight());
    Settle(*sink);
    EXPECT_EQ(sink->Queued(), 1u);

    servertest::TestServer srv;
    auto refusing = Make(To(srv));
    engine::LogCapture log;
    // The server rejects this name with a 400. Sending the same batch again would get the same
    // answer, so the sink drops it with a warning instead of blocking the entries behind it.
    refusing->LogEvent("not a name!", {});
    refusing->FlushSoon();
    Settle(*refusing);
    EXPECT_EQ(refusing->Queued(), 0u);
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{"Analytics batch refused by the server (400); 1 entries dropped."}));
    EXPECT_TRUE(Stored(srv).empty());
}

}  // namespace
