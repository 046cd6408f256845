/*
 * Answers the game client's web requests: version check, promotions with their pictures, feedback
 * reports, news posts and analytics batches. Handle picks the handler by path and method, parses
 * the body as a form where one is expected, and turns exceptions into a 500 reply. What clients
 * send is written to a SQLite database through one connection that the handlers share under a
 * mutex. What they get back comes largely from JSON files in the content folder, read anew for
 * each request, so an edited file takes effect without a restart.
 */
#include "server/WebServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "server/ServerLog.h"
#include "server/SqliteStatement.h"

namespace server {

using nlohmann::json;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The size is checked before anything is read, so a file over the limit costs no memory; one of
// exactly maxBytes still passes. An empty file gives an empty string, which differs from the
// nullopt for a file that is missing or cannot be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// "1.4.2" as numbers; none for anything else.
std::optional<std::vector<long>> ParseVersion(const std::string& text) {
    std::vector<long> parts;
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // Refuses an empty part, so "", "1..2" and "1." all fail; the loop runs with i equal to
        // the size to catch that last dot. Six digits at most keep std::stol within the range of a
        // long.
        if (j == i || j - i > 6) return std::nullopt;
        parts.push_back(std::stol(text.substr(i, j - i)));
        if (j == text.size()) break;
        if (text[j] != '.') return std::nullopt;
        i = j + 1;
    }
    if (parts.empty() || parts.size() > 4) return std::nullopt;
    parts.resize(4, 0);
    return parts;
}

// ClientVersionState: 0 unknown, 1 latest, 2 old, 3 unpublished, 4 update required.
int ClientStateFor(const std::string& client, const std::string& current, const std::string& lastCompatible) {
    const auto c = ParseVersion(client), cur = ParseVersion(current), last = ParseVersion(lastCompatible);
    // One unreadable version makes the state unknown. With current 1.5.0 and last compatible
    // 1.4.0, client 1.5.0 gives 1, 1.6.0 gives 3, 1.4.2 gives 2 and 1.3.9 gives 4. The order of
    // the tests matters, since 1.6.0 would also pass the one for state 2.
    if (!c || !cur || !last) return 0;
    if (*c == *cur) return 1;
    if (*c > *cur) return 3;
    if (*c >= *last) return 2;
    return 4;
}

bool IsPlainName(std::string_view name) {
    // With no slash, backslash or colon allowed and no leading dot, a name cannot be ".." or a
    // path, so joined to a folder it stays directly inside it.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.';
    });
}

// Only what a host name and port may hold; anything else falls back to the loopback address.
bool IsPlainHost(std::string_view host) {
    // Colons and brackets are let through for ports and IPv6 addresses. Quotes, slashes and spaces
    // are not, as the host becomes part of the picture addresses sent to the client.
    if (host.empty() || host.size() > 255) return false;
    return std::all_of(host.begin(), host.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == ':' ||
               ch == '[' || ch == ']';
    });
}

bool IsEventName(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

// Text a client sent need not be UTF-8: it is stored and echoed with bad bytes replaced.
WebReply Error(int status, const std::string& message) {
    return {status, json{{"error", message}}.dump(-1, ' ', false, json::error_handler_t::replace)};
}

// The twelve fields of a report, in the order the client sends them.
const std::vector<std::string> kFeedbackFields{"desc",        "log",      "game",          "auto",
                                               "title",       "platform", "clientVersion", "device",
                                               "networkMode", "userID",   "userEmail",     "roomID"};

}  // namespace

// Decodes form text: '+' becomes a space and "%41" becomes 4 * 16 + 1 = 65, the letter A. An empty
// result can be a real empty value or a failure, so callers have to look at ok. The decoded bytes
// may include zeros or be invalid UTF-8.
std::string PercentDecodeOrEmpty(std::string_view text, bool& ok) {
    std::string out;
    out.reserve(text.size());
    ok = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must be there: "%4" has size 2, so i + 2 reaches the size and the
            // text is refused.
            if (i + 2 >= text.size()) {
                ok = false;
                return {};
            }
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) {
                ok = false;
                return {};
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits the body into name and value pairs, keeping their order and any repeats. An empty body is
// a form with no fields, while a pair without '=' or without a name fails the whole form. A
// trailing '&' fails too, since it leaves an empty last pair.
std::optional<FormFields> ParseForm(std::string_view body) {
    FormFields fields;
    if (body.empty()) return fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        // The first '=' divides the pair, so "a=b=c" has the value "b=c". Decoding comes after the
        // splitting, so an encoded '&' or '=' remains part of its text.
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        bool okName = false, okValue = false;
        std::string name = PercentDecodeOrEmpty(pair.substr(0, eq), okName);
        std::string value = PercentDecodeOrEmpty(pair.substr(eq + 1), okValue);
        if (!okName || !okValue) return std::nullopt;
        fields.emplace_back(std::move(name), std::move(value));
        if (end == body.size()) break;
        start = end + 1;
    }
    return fields;
}

// The reverse of ParseForm. A space is written as "%20" and a plus as "%2B", since a bare '+'
// would be read back as a space.
std::string EncodeForm(const FormFields& fields) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    auto put = [&](const std::string& text) {
        // The bytes are taken as unsigned so that those above 127 give valid indexes into hex and
        // a valid argument to isalnum.
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '&';
        put(fields[i].first);
        out += '=';
        put(fields[i].second);
    }
    return out;
}

struct WebServices::Impl {
    WebSettings settings;
    // Guards db, which is opened without SQLite's own locking. It is not recursive, so code
    // already holding it must not call RecordForm.
    std::mutex mutex;
    sqlite3* db = nullptr;

    explicit Impl(WebSettings s) : settings(std::move(s)) {
        if (sqlite3_open_v2(settings.dbFile.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            // The destructor does not run when a constructor throws, so the handle is closed here,
            // after its message has been copied out.
            sqlite3_close(db);
            throw std::runtime_error("cannot open the web services database " + settings.dbFile + ": " + why);
        }
        sqlite3_busy_timeout(db, 5000);
        char* err = nullptr;
        const char* schema =
            "CREATE TABLE IF NOT EXISTS analytics_events (id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " batch INTEGER NOT NULL, received_ms INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL,"
            " client_ms INTEGER, params TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS feedback_reports (id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " received_ms INTEGER NOT NULL, field_order TEXT NOT NULL, descr TEXT, log TEXT, game TEXT,"
            " auto TEXT, title TEXT, platform TEXT, client_version TEXT, device TEXT, network_mode TEXT,"
            " user_id TEXT, user_email TEXT, room_id TEXT);"
            "CREATE TABLE IF NOT EXISTS received_forms (id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " received_ms INTEGER NOT NULL, path TEXT NOT NULL, fields TEXT NOT NULL);";
        if (sqlite3_exec(db, schema, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : "?";
            sqlite3_free(err);
            sqlite3_close(db);
            throw std::runtime_error("cannot set up the web services database: " + why);
        }
    }
    ~Impl() { sqlite3_close(db); }

    // Takes no lock itself; the caller must hold the mutex.
    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : "?";
            sqlite3_free(err);
            throw StoreError(why);
        }
    }

    // Keeps the form as a list of pairs and not as an object, so that order and repeated names
    // survive: "a=1&a=2" is stored as [["a","1"],["a","2"]]. The list is built before the mutex is
    // taken, which leaves the text dump and the insert under it.
    void RecordForm(std::string_view path, const FormFields& fields) {
        json list = json::array();
        for (const auto& [name, value] : fields) list.push_back(json::array({name, value}));
        std::lock_guard lock(mutex);
        SqliteStatement st(db, "INSERT INTO received_forms (received_ms, path, fields) VALUES (?1, ?2, ?3)");
        st.Bind(1, NowMs())
            .Bind(2, std::string(path))
            .Bind(3, list.dump(-1, ' ', false, json::error_handler_t::replace));
        st.Run();
    }

    // Reads one JSON file of up to 4 MiB from the content folder. A missing, oversized or
    // malformed file gives nullopt without an exception, and the callers then go on with an empty
    // object or array.
    std::optional<json> Content(const char* name) {
        const auto text = ReadFile(std::filesystem::path(settings.contentDir) / name, 4u << 20);
        if (!text) return std::nullopt;
        json parsed = json::parse(*text, nullptr, false);
        if (parsed.is_discarded()) return std::nullopt;
        return parsed;
    }

    WebReply Version(const FormFields& form) {
        // Recorded before the answer is worked out, so a database failure here ends the request
        // with a 500 reply.
        RecordForm(VersionPath, form);
        std::string clientVersion;
        // A repeated field takes its last value; a missing one leaves the text empty, which gives
        // state 0.
        for (const auto& [name, value] : form)
            if (name == "clientVersion") clientVersion = value;
        const json content = Content("version.json").value_or(json::object());
        auto text = [&](const char* key) {
            auto it = content.find(key);
            // The fallback makes any real version newer than the current one: without
            // version.json, client 1.4.2 is compared with 0.0.0 and gets state 3.
            return it != content.end() && it->is_string() ? it->get<std::string>() : std::string("0.0.0");
        };
        const std::string current = text("CurrentVersion"), last = text("LastCompatibleVersion");
        const int clientState = ClientStateFor(clientVersion, current, last);
        // A client too old to play with the others may not play online whatever the operator says.
        const int onlineState = clientState == 4 ? 4 : settings.onlineState;
        std::string description;
        if (auto it = content.find("UpdateDescription"); it != content.end() && it->is_string())
            description = it->get<std::string>();
        json answer{{"CurrentVersion", current},
                    {"ClientVersion", clientVersion},
                    {"LastCompatibleVersion", last},
                    {"ClientVersionState", clientState},
                    {"OnlineMultiplayerState", onlineState},
                    {"UpdateDescription", description}};
        return {200, answer.dump(-1, ' ', false, json::error_handler_t::replace)};
    }

    WebReply Promotions(const FormFields& form, std::string_view host) {
        RecordForm(PromoPath, form);
        json content = Content("promotions.json").value_or(json::object());
        json list = json::array();
        // Built from the host the caller passed in, so the client fetches pictures from the
        // address it already uses.
        const std::string base =
            "http://" + std::string(IsPlainHost(host) ? host : "127.0.0.1") + std::string(PicturesPrefix);
        if (auto it = content.find("PromotionsList"); it != content.end() && it->is_array()) {
            // Each entry is a copy, so it can be changed and then moved into the answer. Entries
            // that are not objects are left out, and fields other than the two picture addresses
            // go through as they are.
            for (json entry : *it) {
                if (!entry.is_object()) continue;
                // Pictures named "picture:<file>" are this server's own, from the fixed folder.
                for (const char* key : {"MainImageURL", "IconURL"}) {
                    auto field = entry.find(key);
                    if (field == entry.end() || !field->is_string()) continue;
                    const std::string value = field->get<std::string>();
                    // The prefix is 8 characters long, so "picture:a.png" becomes base followed by
                    // "a.png". Any other address is kept.
                    if (value.rfind("picture:", 0) == 0) *field = base + value.substr(8);
                }
                list.push_back(std::move(entry));
            }
        }
        return {200, json{{"PromotionsList", list}}.dump(-1, ' ', false, json::error_handler_t::replace)};
    }

    WebReply Picture(std::string_view name) {
        // The name is taken from the path without percent-decoding, and '%' is not a plain
        // character, so an encoded name gets a 404.
        if (!IsPlainName(name)) return Error(404, "not found");
        const auto dir = std::filesystem::path(settings.contentDir) / "pictures";
        const auto bytes = ReadFile(dir / std::string(name), 8u << 20);
        if (!bytes) return Error(404, "not found");
        // The type comes from the last four characters, compared case by case: "a.png" is a PNG,
        // while "a.PNG" and any unknown ending are sent as JPEG.
        const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
        const bool svg = name.size() > 4 && name.substr(name.size() - 4) == ".svg";
        return {200, *bytes, png ? "image/png" : svg ? "image/svg+xml" : "image/jpeg"};
    }

    WebReply Feedback(const FormFields& form) {
        // The map sorts its keys, so the order in which the fields arrived is kept separately and
        // stored with the report.
        json order = json::array();
        std::map<std::string, std::string> values;
        for (const auto& [name, value] : form) {
            order.push_back(name);
            if (std::find(kFeedbackFields.begin(), kFeedbackFields.end(), name) == kFeedbackFields.end())
                return Error(400, "unknown field");
            if (!values.emplace(name, value).second) return Error(400, "repeated field");
        }
        // Unknown and repeated names have been refused by now, so an equal count means that each
        // expected field is there. The lookups by operator[] below rely on that, as they would
        // otherwise add empty entries.
        if (values.size() != kFeedbackFields.size()) return Error(400, "missing fields");
        if (values["log"].size() > MaxFeedbackLogBytes) return Error(413, "log too large");
        if (values["auto"] != "TRUE" && values["auto"] != "FALSE") return Error(400, "bad auto flag");
        // The log has its own limit above; the other fields may hold up to 64 KiB each.
        for (const auto& [name, value] : values)
            if (name != "log" && value.size() > (64u << 10)) return Error(400, "field too long");
        // Declared before the statement, so the statement is finalized while the mutex is still
        // held.
        std::lock_guard lock(mutex);
        SqliteStatement st(db,
                           "INSERT INTO feedback_reports (received_ms, field_order, descr, log, game, auto,"
                           " title, platform, client_version, device, network_mode, user_id, user_email,"
                           " room_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
        st.Bind(1, NowMs()).Bind(2, order.dump(-1, ' ', false, json::error_handler_t::replace));
        // Parameters 1 and 2 are the time and the field order, so field 0 goes to ?3 and field 11
        // to ?14. The column list above has to follow the order of kFeedbackFields.
        for (size_t i = 0; i < kFeedbackFields.size(); ++i)
            st.Bind(static_cast<int>(i) + 3, values[kFeedbackFields[i]]);
        st.Run();
        LogInfo("feedback report stored (" + std::to_string(values["log"].size()) + " bytes of log)");
        return {200, "Report received"};
    }

    // Lists posts newest first, one page at a time, optionally only those later than a given date.
    // Without a query it gives the first page; query names other than "after" and "page" are
    // ignored, but a query that does not parse is refused.
    WebReply Posts(std::string_view query) {
        std::string after;
        long page = 1;
        if (!query.empty()) {
            const auto fields = ParseForm(query);
            if (!fields) return Error(400, "bad query");
            for (const auto& [name, value] : *fields) {
                if (name == "after") {
                    after = value;
                } else if (name == "page") {
                    // Checked by hand because std::stol would accept signs and leading spaces and
                    // throw on overflow. The limit of six digits caps the page at 999999.
                    if (value.empty() || value.size() > 6 ||
                        !std::all_of(value.begin(), value.end(),
                                     [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
                        return Error(400, "bad page");
                    page = std::stol(value);
                    if (page < 1) return Error(400, "bad page");
                }
            }
        }
        // The blog's dates: "YYYY-MM-DDTHH:MM:SS", so text order is time order.
        if (!after.empty() && (after.size() != 19 || after[4] != '-' || after[7] != '-' || after[10] != 'T' ||
                               after[13] != ':' || after[16] != ':'))
            return Error(400, "bad date");
        json content = Content("posts.json").value_or(json::array());
        std::vector<json> posts;
        if (content.is_array())
            for (const json& post : content) {
                if (!post.is_object()) continue;
                auto date = post.find("date");
                if (date == post.end() || !date->is_string()) continue;
                // The comparison is strict, so a client that passes the date of its newest post
                // does not get that post again.
                if (!after.empty() && date->get<std::string>() <= after) continue;
                posts.push_back(post);
            }
        // Reading "date" without a check is possible because the loop above let through only posts
        // where it is a string. The sort is stable, so posts with equal dates keep their order in
        // the file.
        std::stable_sort(posts.begin(), posts.end(), [](const json& a, const json& b) {
            return a["date"].get<std::string>() > b["date"].get<std::string>();
        });
        json pageOut = json::array();
        // Page 1 starts at index 0 and page 3 at 2 * PostsPerPage. A page past the end gives an
        // empty array and not an error.
        const size_t first = static_cast<size_t>(page - 1) * PostsPerPage;
        for (size_t i = first; i < posts.size() && i < first + PostsPerPage; ++i) pageOut.push_back(posts[i]);
        return {200, pageOut.dump(-1, ' ', false, json::error_handler_t::replace)};
    }

    // Checks the whole batch and collects its rows before touching the database, so one bad event
    // refuses the batch and nothing of it is stored.
    WebReply Analytics(const std::string& body) {
        const json batch = json::parse(body, nullptr, false);
        if (batch.is_discarded() || !batch.is_object()) return Error(400, "not a batch");
        auto events = batch.find("events");
        if (events == batch.end() || !events->is_array() || events->empty() ||
            events->size() > MaxAnalyticsEvents)
            return Error(400, "not a batch");
        struct Row {
            std::string kind, name, params;
            std::optional<int64_t> clientMs;
        };
        std::vector<Row> rows;
        for (const json& e : *events) {
            if (!e.is_object()) return Error(400, "bad event");
            Row row;
            auto kind = e.find("kind");
            auto name = e.find("name");
            if (kind == e.end() || !kind->is_string() || name == e.end() || !name->is_string())
                return Error(400, "bad event");
            row.kind = kind->get<std::string>();
            row.name = name->get<std::string>();
            if (!IsEventName(row.name)) return Error(400, "bad event name");
            // The client's time is optional, but if given it has to be an integer; without it the
            // column stays NULL.
            if (auto t = e.find("time"); t != e.end()) {
                if (!t->is_number_integer()) return Error(400, "bad time");
                row.clientMs = t->get<int64_t>();
            }
            json params = json::array();
            if (row.kind == "event") {
                auto list = e.find("params");
                if (list != e.end()) {
                    if (!list->is_array() || list->size() > 25) return Error(400, "bad parameters");
                    for (const json& p : *list) {
                        // Exactly two members are allowed, the name and one value, so a parameter
                        // with both "int" and "string" is refused.
                        if (!p.is_object() || p.size() != 2) return Error(400, "bad parameter");
                        auto pname = p.find("name");
                        if (pname == p.end() || !pname->is_string() ||
                            !IsEventName(pname->get<std::string>()))
                            return Error(400, "bad parameter");
                        // Rebuilt from the checked members rather than copied. A string over 100
                        // bytes matches none of the branches below and ends in the error. An
                        // integer given as "double" is accepted and stored as a double.
                        json stored{{"name", *pname}};
                        if (auto s = p.find("string"); s != p.end() && s->is_string() && s->size() <= 100)
                            stored["string"] = *s;
                        else if (auto i = p.find("int"); i != p.end() && i->is_number_integer())
                            stored["int"] = *i;
                        else if (auto d = p.find("double"); d != p.end() && d->is_number())
                            stored["double"] = d->get<double>();
                        else
                            return Error(400, "bad parameter value");
                        params.push_back(std::move(stored));
                    }
                }
            } else if (row.kind == "property") {
                // A property carries one value of at most 36 bytes, stored as a list with one
                // object so that the column holds an array for both kinds.
                auto value = e.find("value");
                if (value == e.end() || !value->is_string() || value->size() > 36)
                    return Error(400, "bad property");
                params.push_back(json{{"value", *value}});
            } else {
                return Error(400, "bad kind");
            }
            row.params = params.dump(-1, ' ', false, json::error_handler_t::replace);
            rows.push_back(std::move(row));
        }
        std::lock_guard lock(mutex);
        // Taken once, so all rows of a batch share the same receipt time as well as the same batch
        // number.
        const int64_t now = NowMs();
        Exec("BEGIN IMMEDIATE");
        try {
            // With 7 as the highest batch this gives 8, and on an empty table 1. The write lock is
            // already held, so no other connection can take the same number before the commit.
            SqliteStatement next(db, "SELECT COALESCE(MAX(batch), 0) + 1 FROM analytics_events");
            next.Step();
            const int64_t batchId = next.Int(0);
            SqliteStatement insert(db,
                                   "INSERT INTO analytics_events (batch, received_ms, kind, name, client_ms,"
                                   " params) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
            for (const Row& row : rows) {
                insert.Reset().Bind(1, batchId).Bind(2, now).Bind(3, row.kind).Bind(4, row.name);
                // Reset has cleared the old bindings, so a row without a client time gets NULL and
                // not the time of the row before it.
                if (row.clientMs) insert.Bind(5, *row.clientMs);
                insert.Bind(6, row.params);
                insert.Run();
            }
            Exec("COMMIT");
        } catch (...) {
            // Both statements were destroyed on leaving the try block, so none is open during the
            // rollback. The error then goes on to Handle.
            Exec("ROLLBACK");
            throw;
        }
        return {200, json{{"stored", rows.size()}}.dump(-1, ' ', false, json::error_handler_t::replace)};
    }
};

// The constructor and destructor are defined here because unique_ptr needs the complete Impl to
// delete it.
WebServices::WebServices(WebSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
WebServices::~WebServices() = default;

// Compares the path without its query, so "?page=2" after the posts path changes nothing; find
// returns npos when there is no '?', and substr then takes the whole target. Pictures match by
// prefix, and whether the file exists is left to Handle.
bool WebServices::Serves(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    return path == VersionPath || path == PromoPath || path == FeedbackPath || path == PostsPath ||
           path == AnalyticsPath || path.rfind(PicturesPrefix, 0) == 0;
}

// Feedback has a limit of its own because it carries a log; other targets, known or not, get 1
// MiB. Handle does not apply this limit itself, so the caller has to.
size_t WebServices::BodyLimit(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    return path == FeedbackPath ? MaxFeedbackBodyBytes : (1u << 20);
}

WebReply WebServices::Handle(std::string_view method, std::string_view target, std::string_view host,
                             const std::string& body) {
    const size_t q = target.find('?');
    const std::string_view path = target.substr(0, q);
    const std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
    try {
        if (path == PostsPath || path.rfind(PicturesPrefix, 0) == 0) {
            if (method != "GET") return Error(405, "GET only");
            if (path == PostsPath) return impl_->Posts(query);
            return impl_->Picture(path.substr(PicturesPrefix.size()));
        }
        // The method is tested before the path is known to exist, so a GET for an unknown path
        // gives 405, while a POST to one gives 404 if its body parses as a form.
        if (method != "POST") return Error(405, "POST only");
        // Has to come before ParseForm, because this body is JSON and would be refused as a form.
        if (path == AnalyticsPath) return impl_->Analytics(body);
        const auto form = ParseForm(body);
        if (!form) return Error(400, "bad form");
        if (path == VersionPath) return impl_->Version(*form);
        if (path == PromoPath) return impl_->Promotions(*form, host);
        if (path == FeedbackPath) return impl_->Feedback(*form);
    } catch (const std::exception& e) {
        // The details go to the log, while the client gets a general message.
        LogError(std::string("web services: ") + e.what());
        return Error(500, "server error");
    }
    return Error(404, "not found");
}

}  // namespace server
