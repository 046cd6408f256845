/*
 * Exercises the version, promotions, posts, feedback and analytics routes of WebServices, mostly
 * by calling Handle directly without a socket. The fixture writes content files to a temporary
 * folder and builds the service on them. Tests then compare the reply with what they expect and,
 * where the route stores something, read the service's SQLite file through Rows. One test sends
 * real HTTP requests to a running TestServer instead, which brings in the port, the routing and
 * the body limits.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "server/ServerFixture.h"
#include "server/WebServices.h"

namespace {

namespace http = boost::beast::http;
using nlohmann::json;
using server::FormFields;
using server::WebServices;

// Rows of one query on a database file, every column as text.
std::vector<std::vector<std::string>> Rows(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // These are EXPECT checks because ASSERT macros work only in functions that return void.
    // Opening read-only also makes a missing file an error instead of creating an empty database.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::vector<std::string>> rows;
    // A failed prepare leaves st null, so the loop is skipped and the caller gets no rows.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // The text is copied at once, because SQLite's pointer is good only until the next
            // step. A NULL column becomes an empty string, so the two look alike to callers.
            row.emplace_back(p ? p : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

class WebServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = servertest::TempDir("web");
        std::filesystem::create_directories(dir / "content" / "pictures");
        Write("version.json", R"({"CurrentVersion":"1.3.0","LastCompatibleVersion":"1.2.0"})");
        // Thirteen posts fill one page of ten and leave three for the second.
        Write("posts.json", PostsJson(13));
        // The bare 7 is an entry that is not an object, and it must not spoil the list.
        // MainImageURL carries the picture: prefix that the service turns into a full address;
        // IconURL does not, and must come through unchanged.
        Write("promotions.json",
              R"({"PromotionsList":[{"GameTitle":"Other","MainImageURL":"picture:other.png",
                  "IconURL":"ic_sprite","CrossPromoType":2}, 7]})");
        std::ofstream(dir / "content" / "pictures" / "other.png", std::ios::binary) << "\x89PNG fake";
        Make(1);
    }
    void TearDown() override {
        web.reset();
        std::filesystem::remove_all(dir);
    }
    // May be called again within a test. The old service is destroyed before the new one opens the
    // same database file, and the rows already stored stay there.
    void Make(int onlineState) {
        web.reset();
        server::WebSettings s;
        s.dbFile = (dir / "web.sqlite").string();
        s.contentDir = (dir / "content").string();
        s.onlineState = onlineState;
        web = std::make_unique<WebServices>(s);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "content" / name, std::ios::binary) << text;
    }
    // Posts dated on the first of successive months of 2026, oldest first in the file.
    static std::string PostsJson(int count) {
        json posts = json::array();
        for (int i = 1; i <= count; ++i) {
            char date[32];
            // The month wraps after twelve posts: post 12 gets 2026-12-01, and post 13 gets year
            // 26 + 12 / 12 = 27 and month 12 % 12 + 1 = 1, so 2027-01-01.
            std::snprintf(date, sizeof date, "20%02d-%02d-01T12:00:00", 26 + (i - 1) / 12, (i - 1) % 12 + 1);
            posts.push_back({{"id", i}, {"date", date}});
        }
        return posts.dump();
    }
    // Sends the fields as an encoded form. The host given here comes back in the picture addresses
    // of the promotions.
    server::WebReply Post(std::string_view path, const FormFields& form) {
        return web->Handle("POST", path, "127.0.0.1:7750", server::EncodeForm(form));
    }
    std::string Db() const { return (dir / "web.sqlite").string(); }

    std::filesystem::path dir;
    std::unique_ptr<WebServices> web;
};

TEST_F(WebServicesTest, FormsRoundTripAndMalformedOnesAreRefused) {
    // The values hold the characters that have a meaning in a form, an empty text and a line
    // break, and one name is not ASCII.
    const FormFields fields{{"desc", "a b&c=d%"}, {"log", ""}, {"żółw", "\n"}};
    EXPECT_EQ(server::ParseForm(server::EncodeForm(fields)), fields);
    // In turn: a cut-off escape, an escape without hex digits, an empty name, a pair without an
    // equals sign and an empty pair between two ampersands.
    for (const char* bad : {"a=%4", "a=%zz", "=x", "novalue", "a=1&&b=2"})
        EXPECT_FALSE(server::ParseForm(bad).has_value()) << bad;
}

TEST_F(WebServicesTest, VersionStatesFromTheContentAndTheOperatorSetting) {
    struct Case {
        const char* client;
        int onlineSetting;
        int clientState, onlineState;
    };
    // The content names 1.3.0 as current and 1.2.0 as last compatible. An equal version gives
    // state 1, an older one down to and including 1.2.0 gives 2, a newer one 3, one below 1.2.0
    // gives 4 and an unreadable one 0. The online state repeats the operator's setting except in
    // the case of 1.1.9, where 4 overrides the setting 1.
    const std::vector<Case> cases{
        {"1.3.0", 1, 1, 1}, {"1.2.7", 1, 2, 1}, {"1.2.0", 3, 2, 3}, {"1.1.9", 1, 4, 4},
        {"1.4", 2, 3, 2},   {"", 1, 0, 1},      {"1.x", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        Make(c.onlineSetting);
        const auto reply = Post(
            WebServices::VersionPath,
            {{"platform", "2"}, {"game", "dunmarrow"}, {"language", "English"}, {"clientVersion", c.client}});
        ASSERT_EQ(reply.status, 200);
        const json answer = json::parse(reply.body);
        EXPECT_EQ(answer["CurrentVersion"], "1.3.0");
        EXPECT_EQ(answer["LastCompatibleVersion"], "1.2.0");
        EXPECT_EQ(answer["ClientVersion"], c.client);
        EXPECT_EQ(answer["ClientVersionState"], c.clientState);
        EXPECT_EQ(answer["OnlineMultiplayerState"], c.onlineState);
    }
    // The forms of all cases are here although Make rebuilt the service each time, and those with
    // an unreadable version were stored too.
    const auto forms = Rows(Db(), "SELECT path, fields FROM received_forms ORDER BY id");
    ASSERT_EQ(forms.size(), cases.size());
    EXPECT_EQ(forms[0][0], WebServices::VersionPath);
    // The fields are kept as an array of pairs, not as an object, so the order in which they were
    // sent is preserved.
    EXPECT_EQ(json::parse(forms[0][1]),
              json::parse(R"([["platform","2"],["game","dunmarrow"],["language","English"],)"
                          R"(["clientVersion","1.3.0"]])"));
}

TEST_F(WebServicesTest, PromotionsMakeTheirOwnPicturesAbsoluteAndServeOnlyTheFixedFolder) {
    const auto reply =
        Post(WebServices::PromoPath, {{"platform", "2"}, {"language", "English"}, {"game", "dunmarrow"}});
    ASSERT_EQ(reply.status, 200);
    const json list = json::parse(reply.body)["PromotionsList"];
    ASSERT_EQ(list.size(), 1u);  // the entry that is not an object is left out
    // The host and port are those that Post passed in.
    EXPECT_EQ(list[0]["MainImageURL"], "http://127.0.0.1:7750/assets/Common/Crosspromo/img/other.png");
    EXPECT_EQ(list[0]["IconURL"], "ic_sprite");

    const auto picture = web->Handle("GET", "/assets/Common/Crosspromo/img/other.png", "", "");
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.contentType, "image/png");
    EXPECT_EQ(picture.body, "\x89PNG fake");
    // version.json and posts.json do exist one level above the pictures folder, so a 404 shows
    // that neither the plain nor the percent-encoded dots lead out of it.
    for (const char* bad : {"../version.json", "..", "%2e%2e/posts.json", "missing.png", ""})
        EXPECT_EQ(web->Handle("GET", std::string(WebServices::PicturesPrefix) + bad, "", "").status, 404)
            << bad;
    // A Host header that is not a plain host name does not reach the addresses.
    const json odd = json::parse(web->Handle("POST", WebServices::PromoPath, "evil\"/x", "").body);
    EXPECT_EQ(odd["PromotionsList"][0]["MainImageURL"],
              "http://127.0.0.1/assets/Common/Crosspromo/img/other.png");
}

TEST_F(WebServicesTest, PostsAfterADateNewestFirstTenAPage) {
    // Returns the dates in the order of the reply, so callers can check the sorting as well as the
    // selection.
    auto dates = [&](const std::string& query) {
        const auto reply = web->Handle("GET", std::string(WebServices::PostsPath) + query, "", "");
        EXPECT_EQ(reply.status, 200) << query;
        std::vector<std::string> out;
        for (const json& p : json::parse(reply.body)) out.push_back(p["date"]);
        return out;
    };
    // The newest ten of thirteen posts are numbers 13 down to 4, that is January 2027 back to
    // April 2026. Posts 3 to 1 are left for page 2.
    const auto all = dates("");
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front(), "2027-01-01T12:00:00");
    EXPECT_EQ(all.back(), "2026-04-01T12:00:00");
    EXPECT_EQ(dates("?page=2").size(), 3u);
    // The limit is exclusive: the post dated exactly 2026-10-01 is missing from the result. The
    // escaped colons are decoded before the date is read.
    EXPECT_EQ(
        dates("?after=2026-10-01T12%3A00%3A00"),
        (std::vector<std::string>{"2027-01-01T12:00:00", "2026-12-01T12:00:00", "2026-11-01T12:00:00"}));
    // A date later than all posts is a valid query with an empty answer, not an error.
    EXPECT_TRUE(dates("?after=2030-01-01T00:00:00").empty());
    for (const char* bad : {"?after=yesterday", "?page=0", "?page=x", "?after=%zz"})
        EXPECT_EQ(web->Handle("GET", std::string(WebServices::PostsPath) + bad, "", "").status, 400) << bad;
    EXPECT_EQ(web->Handle("POST", WebServices::PostsPath, "", "").status, 405);
}

// Builds a complete report of twelve fields. Their order matters to the callers: desc must stay
// first and roomID last, at index 11, because tests change or check them by position.
FormFields Report(const std::string& log, const std::string& autoFlag = "FALSE") {
    return {{"desc", "It froze"},
            {"log", log},
            {"game", "dunmarrow"},
            {"auto", autoFlag},
            {"title", ""},
            {"platform", "GooglePlay"},
            {"clientVersion", "1.2.5"},
            {"device", "Desktop"},
            {"networkMode", "Local"},
            {"userID", ""},
            {"userEmail", ""},
            {"roomID", ""}};
}

TEST_F(WebServicesTest, FeedbackReportsAreStoredWithTheirFieldOrderAndBadOnesRefused) {
    // The log is exactly as long as allowed, so this report must pass, while one more byte in the
    // cases below gives 413.
    const std::string log(WebServices::MaxFeedbackLogBytes, 'L');
    ASSERT_EQ(Post(WebServices::FeedbackPath, Report(log)).status, 200);
    const auto rows =
        Rows(Db(), "SELECT descr, length(log), auto, platform, field_order FROM feedback_reports");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "It froze");
    EXPECT_EQ(rows[0][1], std::to_string(log.size()));
    EXPECT_EQ(rows[0][2], "FALSE");
    EXPECT_EQ(rows[0][3], "GooglePlay");
    EXPECT_EQ(json::parse(rows[0][4])[11], "roomID");

    // Removes roomID, the last field. An empty value is fine, as the accepted report shows, but an
    // absent field is not.
    FormFields missing = Report("");
    missing.pop_back();
    FormFields repeated = Report("");
    repeated.push_back({"desc", "again"});
    FormFields unknown = Report("");
    unknown.push_back({"extra", "x"});
    struct Case {
        const char* name;
        FormFields form;
        int status;
    };
    const std::vector<Case> cases{{"log over 2 MiB", Report(log + "L"), 413},
                                  {"missing field", missing, 400},
                                  {"repeated field", repeated, 400},
                                  {"unknown field", unknown, 400},
                                  {"bad auto flag", Report("", "maybe"), 400}};
    for (const Case& c : cases) EXPECT_EQ(Post(WebServices::FeedbackPath, c.form).status, c.status) << c.name;
    EXPECT_EQ(web->Handle("POST", WebServices::FeedbackPath, "", "desc=%zz").status, 400);
    // Just the first report is stored; none of the refused ones left a row.
    EXPECT_EQ(Rows(Db(), "SELECT id FROM feedback_reports").size(), 1u);
}

TEST_F(WebServicesTest, AnalyticsBatchesStoreTypedValuesAndMalformedOnesStoreNothing) {
    // nlohmann::json reads a brace list as an object when each element is a pair that starts with
    // a string, and otherwise as an array. So events and params become arrays of objects here.
    const json batch{{"events",
                      {{{"kind", "event"},
                        {"name", "End_Game"},
                        {"time", 1700000000000},
                        {"params",
                         {{{"name", "Online_Game"}, {"string", "False"}},
                          {{"name", "Game_Duration"}, {"int", 12}},
                          {{"name", "Ratio"}, {"double", 0.5}}}}},
                       {{"kind", "property"}, {"name", "Language"}, {"value", "Polish"}}}}};
    const auto ok = web->Handle("POST", WebServices::AnalyticsPath, "", batch.dump());
    ASSERT_EQ(ok.status, 200) << ok.body;
    const auto rows =
        Rows(Db(), "SELECT batch, kind, name, client_ms, params FROM analytics_events ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "event");
    EXPECT_EQ(rows[0][2], "End_Game");
    // The time in milliseconds does not fit into 32 bits and must come back unshortened.
    EXPECT_EQ(rows[0][3], "1700000000000");
    const json params = json::parse(rows[0][4]);
    // The stored JSON must keep the type of each value: the text "False" does not become a
    // boolean, nor 12 a floating-point number.
    EXPECT_TRUE(params[0]["string"].is_string());
    EXPECT_TRUE(params[1]["int"].is_number_integer());
    EXPECT_TRUE(params[2]["double"].is_number_float());
    EXPECT_EQ(rows[1][1], "property");
    // A property shares the table with the events; its value goes into the first element of
    // params.
    EXPECT_EQ(json::parse(rows[1][4])[0]["value"], "Polish");

    // json::array is spelled out because braces around a single json value may be taken as a copy
    // of that value instead of a list.
    auto withEvent = [](json event) { return json{{"events", json::array({event})}}.dump(); };
    const json good{{"kind", "event"}, {"name", "Start_Game"}};
    json tooMany{{"events", json::array()}};
    // The loop includes the limit itself, so the batch is one event too long.
    for (int i = 0; i <= static_cast<int>(WebServices::MaxAnalyticsEvents); ++i)
        tooMany["events"].push_back(good);
    // After the text that is not JSON come a top level that is not an object, no events, too many
    // events and a name with a space and an exclamation mark. The rest have an unknown kind, an
    // int sent as text, an unsupported value type, two values in one parameter, a time that is not
    // a number and a property whose value is not text.
    const std::vector<std::string> bad{
        "not json",
        "[]",
        R"({"events":[]})",
        tooMany.dump(),
        // one good event beside a bad one stores neither
        json{{"events", {good, {{"kind", "event"}, {"name", "bad name!"}}}}}.dump(),
        withEvent({{"kind", "other"}, {"name", "X"}}),
        withEvent({{"kind", "event"}, {"name", "X"}, {"params", {{{"name", "n"}, {"int", "3"}}}}}),
        withEvent({{"kind", "event"}, {"name", "X"}, {"params", {{{"name", "n"}, {"bool", true}}}}}),
        withEvent(
            {{"kind", "event"}, {"name", "X"}, {"params", {{{"name", "n"}, {"int", 1}, {"string", "s"}}}}}),
        withEvent({{"kind", "event"}, {"name", "X"}, {"time", "noon"}}),
        withEvent({{"kind", "property"}, {"name", "Language"}, {"value", 3}}),
    };
    for (const std::string& body : bad)
        EXPECT_EQ(web->Handle("POST", WebServices::AnalyticsPath, "", body).status, 400)
            << body.substr(0, 80);
    // These are still the two rows of the valid batch.
    EXPECT_EQ(Rows(Db(), "SELECT id FROM analytics_events").size(), 2u);
}

// The routes on the real port: a report log of 2 MiB gets past the server's usual body limit.
TEST(WebServicesServerTest, RoutesAnswerOnTheServersPort) {
    servertest::TestServer srv;
    // Opens a new connection for each request and returns the status with the body.
    auto call = [&](http::verb verb, const std::string& target, const std::string& body) {
        boost::asio::io_context io;
        boost::beast::tcp_stream stream(io);
        stream.connect(
            boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), srv.Port()));
        http::request<http::string_body> req(verb, target, 11);
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::content_type, "application/x-www-form-urlencoded");
        req.body() = body;
        // Sets the Content-Length from the body, so it has to follow the assignment.
        req.prepare_payload();
        // A refused body may be cut off by the server's answer: the write may fail, the answer still reads.
        boost::system::error_code ec;
        http::write(stream, req, ec);
        boost::beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(8u << 20);
        http::read(stream, buffer, parser, ec);
        return std::make_pair(static_cast<int>(parser.get().result_int()), parser.get().body());
    };
    const auto version = call(http::verb::post, std::string(WebServices::VersionPath), "clientVersion=1.2.5");
    EXPECT_EQ(version.first, 200);
    EXPECT_EQ(json::parse(version.second)["OnlineMultiplayerState"], 1);
    EXPECT_EQ(call(http::verb::get, std::string(WebServices::PostsPath), "").first, 200);
    // A percent sign takes three bytes when encoded, so this log is the worst case: 2 MiB of text
    // become a body of about 6 MiB.
    EXPECT_EQ(call(http::verb::post, std::string(WebServices::FeedbackPath),
                   server::EncodeForm(Report(std::string(WebServices::MaxFeedbackLogBytes, '%'))))
                  .first,
              200);
    // A body of 2 MiB sent to another route is still refused, so the larger limit does not hold
    // for the whole server.
    EXPECT_EQ(
        call(http::verb::post, "/backend/Client/LoginWithEmailAddress", std::string(2u << 20, 'x')).first,
        413);
    const auto rows = Rows((srv.Dir() / "data" / "webservices.sqlite").string(),
                           "SELECT length(log) FROM feedback_reports");
    ASSERT_EQ(rows.size(), 1u);
    // The length is that of the decoded log, not of the three times longer encoded one.
    EXPECT_EQ(rows[0][0], std::to_string(WebServices::MaxFeedbackLogBytes));
}

}  // namespace

namespace {

TEST_F(WebServicesTest, FieldsThatAreNotUtf8AreStoredAndEchoedReplaced) {
    // Both bytes are invalid where they stand: e9 lacks the bytes that should follow it, and ff
    // never occurs in UTF-8.
    const FormFields form{{"clientVersion", "1.3\xe9"}, {"n\xff", "v"}};
    const auto reply = Post(WebServices::VersionPath, form);
    ASSERT_EQ(reply.status, 200);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. JSON text has to be UTF-8,
    // so the raw byte could not be echoed.
    EXPECT_EQ(json::parse(reply.body)["ClientVersion"], "1.3\xEF\xBF\xBD");
    EXPECT_EQ(Rows(Db(), "SELECT id FROM received_forms").size(), 1u);
    // c3 opens a two-byte sequence that never ends. The report is accepted all the same.
    FormFields report = Report("\xc3");
    report[0].second = "\xff\xfe";
    EXPECT_EQ(Post(WebServices::FeedbackPath, report).status, 200);
}

}  // namespace
