/*
 * Answers the game's account calls with JSON from an SQLite database and serves the password reset
 * page. Handle parses the body and gives it to Impl::Dispatch, which runs logins, sign-up and
 * recovery directly and checks the ticket before the other operations. A handler reads its input
 * through Fields, works on the shared state and returns the data part of the reply; to stop early
 * it throws a Failure, which Handle turns into an error reply. All calls share one connection and
 * one table of failed logins, so helpers such as FindBy and NewTicket expect the mutex to be held
 * already.
 */
#include "server/Accounts.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "server/Crypto.h"
#include "server/ServerLog.h"
#include "server/SqliteStatement.h"

namespace server {

using nlohmann::json;
namespace be = backenderror;

namespace {

// Thrown to end a call with an error reply. It does not derive from std::exception, so Handle
// needs a separate catch for it. The http value is sent both as the reply's status and as its
// "code" entry, while code goes out as "Error".
struct Failure {
    int http = 400;
    int code = be::InvalidParams;
    std::string message;
    json details;  // field name to a list of localisation keys, or null
};

// As this never returns, the code after a check may dereference the optional that the check
// tested. A lock_guard held by the caller is released as the exception unwinds.
[[noreturn]] void Fail(int code, std::string message, int http = 400, json details = nullptr) {
    throw Failure{http, code, std::move(message), std::move(details)};
}

// Owns the one SQLite connection. It is opened with SQLITE_OPEN_NOMUTEX, so SQLite does not
// serialise threads on it; Impl::mutex has to.
class Db {
  public:
    // The flags leave out SQLITE_OPEN_CREATE, so a missing file is an error and not a new, empty
    // database.
    explicit Db(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            // SQLite normally returns a handle even when opening fails. The message must be read
            // from it before it is closed; a null handle means that there was no memory for one.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open the account database " + file + ": " + why);
        }
        // A statement waits up to 5000 ms for a lock held by another connection before it fails as
        // busy.
        sqlite3_busy_timeout(db_, 5000);
        // SQLite enforces foreign keys only on connections that ask for it, so this has to be run
        // after each open.
        sqlite3_exec(db_, "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    }
    ~Db() { sqlite3_close(db_); }
    sqlite3* Raw() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

using Query = SqliteStatement;

// Folds case byte by byte. The username_key, email_key and name_key columns are written with this
// function and FindBy searches them with it, so a change here would stop existing rows from being
// found. The cast matters for bytes above 127: a negative char passed to tolower is undefined.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Reads a request's fields, collecting per-field problems as localisation keys.
class Fields {
  public:
    // Keeps a reference to the body, which must therefore outlive this object.
    explicit Fields(const json& body) : body_(body) {}
    // Gives the field's value, or nothing. Missing and null count alike, and are a problem only
    // for a required field. An optional field sent as "" comes back as an empty string, not as
    // nothing, so callers have to test for both. The length is counted in bytes.
    std::optional<std::string> Text(const char* name, size_t maxLength, bool required) {
        auto it = body_.find(name);
        if (it == body_.end() || it->is_null()) {
            if (required) Add(name, "MissingFieldKey");
            return std::nullopt;
        }
        if (!it->is_string()) {
            Add(name, "WrongTypeKey");
            return std::nullopt;
        }
        std::string v = it->get<std::string>();
        if (v.size() > maxLength) {
            Add(name, "TooLongKey");
            return std::nullopt;
        }
        if (v.empty() && required) {
            Add(name, "MissingFieldKey");
            return std::nullopt;
        }
        return v;
    }
    // A new field starts as a null entry, which push_back turns into an array, so one field can
    // collect several keys.
    void Add(const std::string& field, const std::string& key) { details_[field].push_back(key); }
    // Problems are only collected until this call, so that one reply can list them for several
    // fields. A handler must call it before it dereferences a required field: once it returns,
    // each of those holds a non-empty value.
    void Done() const {
        if (!details_.empty()) Fail(be::InvalidParams, "Invalid input parameters", 400, details_);
    }

  private:
    const json& body_;
    json details_ = json::object();
};

// The limit given to Text is wider than this one: a name of 21 to 100 bytes is answered with
// InvalidUsernameKey, a longer one with TooLongKey.
bool ValidUsername(const std::string& u) {
    if (u.size() < 3 || u.size() > 20) return false;
    return std::all_of(u.begin(), u.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// A rough shape check: exactly one @ with something on both sides, and no white space. "a@b"
// passes; "a@" fails because the @ at index 1 is the last of 2 bytes.
bool ValidEmail(const std::string& e) {
    const size_t at = e.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= e.size() || e.find('@', at + 1) != std::string::npos)
        return false;
    return std::none_of(e.begin(), e.end(),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The reset form repeats these limits in its label and input attributes, and Reset repeats them in
// its error page, so they have to change together.
bool ValidPassword(const std::string& p) {
    return p.size() >= 6 && p.size() <= 100;
}

// Any characters are accepted. The length is in bytes, so a character that takes several bytes in
// UTF-8 uses up more of the 75.
bool ValidDisplayName(const std::string& d) {
    return d.size() >= 3 && d.size() <= 75;
}

// The form of a recovery token: 32 random bytes written as 64 hex digits.
bool IsHexToken(const std::string& t) {
    return t.size() == 64 && std::all_of(t.begin(), t.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// application/x-www-form-urlencoded: the value of one field, empty when absent or malformed.
std::string FormField(const std::string& body, const std::string& name) {
    // Takes the first pair with this name and decodes its value only; names are compared as they
    // stand. For "password" in "token=ab&password=a%2Bb+c" the first pair does not match, at moves
    // to 9, and the second gives "a+b c". A missing final & makes find return npos, which min
    // turns into the end of the body.
    size_t at = 0;
    while (at <= body.size()) {
        const size_t end = std::min(body.find('&', at), body.size());
        const std::string pair = body.substr(at, end - at);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name) {
            std::string out;
            for (size_t i = eq + 1; i < pair.size(); ++i) {
                if (pair[i] == '+') {
                    out += ' ';
                } else if (pair[i] == '%' && i + 2 < pair.size() &&
                           std::isxdigit(static_cast<unsigned char>(pair[i + 1])) &&
                           std::isxdigit(static_cast<unsigned char>(pair[i + 2]))) {
                    // Both characters were just checked to be hex digits, so stoi cannot throw
                    // here.
                    out += static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else if (pair[i] == '%') {
                    // A % without two hex digits after it spoils the whole value, which the caller
                    // then sees like an absent field.
                    return {};
                } else {
                    out += pair[i];
                }
            }
            return out;
        }
        at = end + 1;
    }
    return {};
}

// Both texts go into the page unescaped, so callers must pass finished HTML.
std::string Page(const std::string& title, const std::string& content) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><meta name=\"viewport\" content=\"width=device-width\"></head><body><h1>" + title +
           "</h1>" + content + "</body></html>\n";
}

// The members stand in the column order of the SELECT statements in FindBy, which fills them by
// position.
struct Account {
    std::string id, username, email, displayName, passwordHash;
};

// Wrong passwords of one account, kept in memory only, so a restart forgets them. The number of
// locks survives the end of a lock and makes the next one longer; a successful login or a password
// reset drops the whole entry.
struct Attempts {
    std::deque<int64_t> failures;
    int64_t lockedUntil = 0;
    int locks = 0;
};

// Six wrong passwords within 60 seconds lock an account, for at most 3600 seconds.
constexpr int kMaxFailures = 6;
constexpr int64_t kFailureWindow = 60;
constexpr int64_t kMaxLock = 3600;

}  // namespace

// The state behind AccountBackend and its operations. The mutex is not recursive: operations that
// touch the database or the attempts take it themselves, while the helpers they call must not.
struct AccountBackend::Impl {
    AccountSettings s;
    std::mutex mutex;  // guards db and attempts
    Db db;
    std::map<std::string, Attempts> attempts;
    std::string dummyHash;

    // Members are initialised in the order of their declaration, so s is filled before db reads
    // the file name from it. The name has to come from s, as settings has been moved from by then.
    explicit Impl(AccountSettings settings) : s(std::move(settings)), db(s.dbFile) {
        // An unknown name is checked against this, so it costs what a known one does.
        dummyHash = HashPassword("no such account", s.hashIterations);
    }

    // The first argument is a key of this table, not a column name, and an unknown key makes at()
    // throw. The caller holds the mutex.
    std::optional<Account> FindBy(const char* column, const std::string& value) {
        static const std::map<std::string, std::string> sql = {
            {"id", "SELECT id, username, email, display_name, password_hash FROM accounts WHERE id = ?1"},
            {"username",
             "SELECT id, username, email, display_name, password_hash FROM accounts WHERE username_key = ?1"},
            {"email",
             "SELECT id, username, email, display_name, password_hash FROM accounts WHERE email_key = ?1"},
            {"name",
             "SELECT id, username, email, display_name, password_hash FROM accounts WHERE name_key = ?1"},
            {"custom",
             "SELECT id, username, email, display_name, password_hash FROM accounts WHERE custom_id = ?1"},
        };
        Query q(db.Raw(), sql.at(column).c_str());
        // Ids and custom ids are matched exactly; the other three are folded, because their key
        // columns hold folded text.
        q.Bind(1, std::string(column) == "id" || std::string(column) == "custom" ? value : Lower(value));
        if (!q.Step()) return std::nullopt;
        // Read by position: all five statements must select the same columns in the same order.
        return Account{q.Text(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4)};
    }

    // Login tickets and recovery tokens are stored under this hash, not as they were handed out.
    // The same input always gives the same hash, so a presented ticket is found by hashing it
    // again.
    std::string TicketHash(const std::string& ticket) const {
        return ToHex(HmacSha256("login-ticket", ticket));
    }

    // The ticket itself exists only in the returned string; the table gets its hash. 32 random
    // bytes make 64 hex digits, the length that Authenticate requires. Earlier tickets of the
    // account stay valid, so several devices can be logged in at once.
    std::string NewTicket(const std::string& account) {
        const std::string ticket = ToHex(RandomBytes(32));
        Query q(db.Raw(), "INSERT INTO tickets (hash, account, expires) VALUES (?1, ?2, ?3)");
        q.Bind(1, TicketHash(ticket)).Bind(2, account).Bind(3, Now() + s.ticketLifetimeSeconds).Run();
        return ticket;
    }

    // The account a ticket belongs to; a missing, unknown or expired one ends the call.
    std::string Authenticate(const std::string& ticket) {
        if (ticket.empty()) Fail(be::NotAuthenticated, "This call needs a login ticket", 401);
        if (ticket.size() != 64) Fail(be::NotAuthenticated, "The login ticket is not valid", 401);
        Query q(db.Raw(), "SELECT account, expires FROM tickets WHERE hash = ?1");
        q.Bind(1, TicketHash(ticket));
        if (!q.Step()) Fail(be::NotAuthenticated, "The login ticket is not valid", 401);
        // The expiry second itself is already too late: a ticket issued at 1000 for 600 seconds
        // works up to 1599 and is refused at 1600.
        if (q.Int(1) <= Now()) Fail(be::NotAuthenticated, "The login ticket has expired", 401);
        return q.Text(0);
    }

    // The e-mail address is included only when own is set, which callers do for the player's own
    // account.
    json AccountInfo(const Account& a, bool own) {
        json info = {
            {"PlayFabId", a.id}, {"Username", a.username}, {"TitleInfo", {{"DisplayName", a.displayName}}}};
        if (own) info["PrivateInfo"] = {{"Email", a.email}};
        return info;
    }

    json UserData(const std::string& account) {
        json data = json::object();
        Query q(db.Raw(), "SELECT key, value FROM user_data WHERE account = ?1 ORDER BY key");
        q.Bind(1, account);
        while (q.Step()) data[q.Text(0)] = {{"Value", q.Text(1)}};
        return data;
    }

    // Inserts the value or replaces the one already there. The ON CONFLICT clause needs a unique
    // index over account and key together. The caller holds the mutex, and UpdateUserData also
    // wraps several calls in one transaction.
    void PutUserData(const std::string& account, const std::string& key, const std::string& value) {
        Query q(db.Raw(),
                "INSERT INTO user_data (account, key, value) VALUES (?1, ?2, ?3)"
                " ON CONFLICT (account, key) DO UPDATE SET value = excluded.value");
        q.Bind(1, account).Bind(2, key).Bind(3, value).Run();
    }

    // The common end of both logins: issues a new ticket and adds the parts the client asked for.
    // The caller holds the mutex.
    json LoginReply(const Account& a, const json& body) {
        json payload = json::object();
        const json params =
            body.contains("InfoRequestParameters") && body["InfoRequestParameters"].is_object()
                ? body["InfoRequestParameters"]
                : json::object();
        // A part is wanted only if its flag is present and is true. The contains test must come
        // first, since operator[] on a const json object requires the key to exist.
        auto wants = [&](const char* k) { return params.contains(k) && params[k] == true; };
        if (wants("GetUserAccountInfo")) payload["AccountInfo"] = AccountInfo(a, true);
        if (wants("GetUserData")) payload["UserData"] = UserData(a.id);
        // No statistics are stored, so the list that was asked for is sent empty.
        if (wants("GetPlayerStatistics")) payload["PlayerStatistics"] = json::array();
        return {{"PlayFabId", a.id}, {"SessionTicket", NewTicket(a.id)}, {"InfoResultPayload", payload}};
    }

    // Records a wrong password; true when that locks the account.
    void NoteFailure(const std::string& account) {
        Attempts& at = attempts[account];
        const int64_t now = Now();
        // Times are appended in order, so the outdated ones are at the front and can be dropped
        // from there until one lies inside the window.
        at.failures.push_back(now);
        while (!at.failures.empty() && at.failures.front() <= now - kFailureWindow) at.failures.pop_front();
        if (static_cast<int>(at.failures.size()) >= kMaxFailures) {
            // The lock doubles with each earlier one: 60 seconds, then 120, 240, 480, 960 and
            // 1920. The seventh would be 60 << 6 = 3840 and is cut to 3600. Capping the shift at 6
            // keeps it in range however many locks follow.
            at.lockedUntil = now + std::min<int64_t>(kMaxLock, kFailureWindow << std::min(at.locks, 6));
            ++at.locks;
            // The count starts afresh after a lock, so it again takes six wrong passwords to cause
            // the next one.
            at.failures.clear();
            LogInfo("backend: account " + account + " locked after repeated wrong passwords");
        }
    }

    // Works in three steps: look up the account and its lock under the mutex, check the password
    // without it, then take the mutex again to record the outcome. The password check is slow by
    // design and would otherwise hold up every other call.
    json Login(const json& body) {
        Fields f(body);
        auto user = f.Text("Username", 100, true);
        auto pass = f.Text("Password", 200, true);
        // The result is dropped on purpose: the field is optional and only its type and length are
        // checked.
        f.Text("TitleId", 64, false);
        f.Done();
        std::optional<Account> a;
        {
            std::lock_guard lock(mutex);
            a = FindBy("username", *user);
            if (a) {
                const Attempts& at = attempts[a->id];
                // During a lock even the right password is refused, and the try is not counted, so
                // it does not prolong the lock.
                if (at.lockedUntil > Now())
                    Fail(be::AccountLocked, "Too many wrong passwords: the account is locked for a while",
                         429);
            }
        }
        // VerifyPassword must stay the left operand. With the account test first, an unknown name
        // would skip the hashing and be answered noticeably faster than a known one.
        const bool ok = VerifyPassword(*pass, a ? a->passwordHash : dummyHash) && a;
        std::lock_guard lock(mutex);
        if (!ok) {
            if (a) NoteFailure(a->id);
            Fail(be::InvalidUsernameOrPassword, "Invalid username or password", 401);
        }
        // A successful login forgets the earlier failures and locks, so the next lock is a short
        // one again.
        attempts.erase(a->id);
        return LoginReply(*a, body);
    }

    // Logs in by an id that the client supplies, without a password, and creates the account on
    // first use if the request asks for it. The setting customIdsEnabled switches the whole
    // operation off.
    json LoginCustom(const json& body) {
        Fields f(body);
        auto custom = f.Text("CustomId", 100, true);
        f.Text("TitleId", 64, false);
        f.Done();
        if (!s.customIdsEnabled) Fail(be::NotAllowed, "Custom id logins are not enabled on this server", 403);
        std::lock_guard lock(mutex);
        std::optional<Account> a = FindBy("custom", *custom);
        if (!a) {
            if (body.value("CreateAccount", false) != true) Fail(be::NotFound, "No account for this id", 404);
            // The new account has no username, which is what later lets AddUsernamePassword
            // complete it.
            Account n{ToHex(RandomBytes(8)), "", "", "", ""};
            Query q(db.Raw(),
                    "INSERT INTO accounts (id, custom_id, password_hash, created) VALUES (?1, ?2, '', ?3)");
            q.Bind(1, n.id).Bind(2, *custom).Bind(3, Now()).Run();
            a = n;
        }
        return LoginReply(*a, body);
    }

    // Creates an account with a username and logs it in at once by returning a ticket. The display
    // name is optional and may be sent empty. A field that Text has already rejected is empty
    // here, so the checks below do not report it a second time.
    json Register(const json& body) {
        Fields f(body);
        auto user = f.Text("Username", 100, true);
        auto name = f.Text("DisplayName", 200, false);
        auto email = f.Text("Email", 254, true);
        auto pass = f.Text("Password", 200, true);
        f.Text("TitleId", 64, false);
        if (user && !ValidUsername(*user)) f.Add("Username", "InvalidUsernameKey");
        if (email && !ValidEmail(*email)) f.Add("Email", "InvalidEmailKey");
        if (pass && !ValidPassword(*pass)) f.Add("Password", "InvalidPasswordKey");
        if (name && !name->empty() && !ValidDisplayName(*name)) f.Add("DisplayName", "InvalidDisplayNameKey");
        f.Done();
        // Hashing is slow, so it is done before the mutex is taken. The price is a wasted hash
        // when the name turns out to be taken.
        const std::string hash = HashPassword(*pass, s.hashIterations);
        std::lock_guard lock(mutex);
        if (FindBy("username", *user)) Fail(be::UsernameNotAvailable, "Username not available");
        if (FindBy("email", *email)) Fail(be::EmailAddressNotAvailable, "Email address not available");
        const std::string display = name ? *name : "";
        // Accounts without a display name do not compete for one, so the search is skipped for the
        // empty name.
        if (!display.empty() && FindBy("name", display)) Fail(be::NameNotAvailable, "Name not available");
        const std::string id = ToHex(RandomBytes(8));
        Query q(db.Raw(),
                "INSERT INTO accounts (id, username, username_key, email, email_key, display_name, name_key,"
                " password_hash, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        q.Bind(1, id).Bind(2, *user).Bind(3, Lower(*user)).Bind(4, *email).Bind(5, Lower(*email));
        q.Bind(6, display).BindNullable(7, Lower(display)).Bind(8, hash).Bind(9, Now());
        // The lookups above choose the precise message; a false result from the insert itself is
        // answered as a taken username.
        if (!q.RunUnique()) Fail(be::UsernameNotAvailable, "Username not available");
        LogInfo("backend: account " + id + " signed up");
        return {{"PlayFabId", id}, {"SessionTicket", NewTicket(id)}, {"Username", *user}};
    }

    // Gives a username, e-mail address and password to an account that has no username yet, such
    // as one made by a custom id login. The custom id is left in place, so that login keeps
    // working.
    json AddUsernamePassword(const std::string& me, const json& body) {
        Fields f(body);
        auto user = f.Text("Username", 100, true);
        auto email = f.Text("Email", 254, true);
        auto pass = f.Text("Password", 200, true);
        if (user && !ValidUsername(*user)) f.Add("Username", "InvalidUsernameKey");
        if (email && !ValidEmail(*email)) f.Add("Email", "InvalidEmailKey");
        if (pass && !ValidPassword(*pass)) f.Add("Password", "InvalidPasswordKey");
        f.Done();
        const std::string hash = HashPassword(*pass, s.hashIterations);
        std::lock_guard lock(mutex);
        auto self = FindBy("id", me);
        // The ticket was checked under an earlier hold of the mutex, so the account is looked up
        // again before it is changed.
        if (!self) Fail(be::NotAuthenticated, "The account is gone", 401);
        if (!self->username.empty()) Fail(be::NotAllowed, "The account already has a username", 403);
        // A match on the player's own row is no clash; only another account's row is.
        if (auto other = FindBy("username", *user); other && other->id != me)
            Fail(be::UsernameNotAvailable, "Username not available");
        if (auto other = FindBy("email", *email); other && other->id != me)
            Fail(be::EmailAddressNotAvailable, "Email address not available");
        Query q(db.Raw(),
                "UPDATE accounts SET username = ?2, username_key = ?3, email = ?4, email_key = ?5,"
                " password_hash = ?6 WHERE id = ?1");
        q.Bind(1, me)
            .Bind(2, *user)
            .Bind(3, Lower(*user))
            .Bind(4, *email)
            .Bind(5, Lower(*email))
            .Bind(6, hash);
        if (!q.RunUnique()) Fail(be::UsernameNotAvailable, "Username not available");
        return {{"Username", *user}};
    }

    // Stores a recovery token and queues the mail that carries it. The table gets only the token's
    // hash; Reset hashes the token that comes back to find the row.
    json Recovery(const json& body) {
        Fields f(body);
        auto email = f.Text("Email", 254, true);
        f.Text("TitleId", 64, false);
        if (email && !ValidEmail(*email)) f.Add("Email", "InvalidEmailKey");
        f.Done();
        std::lock_guard lock(mutex);
        auto a = FindBy("email", *email);
        if (!a) Fail(be::NotFound, "No account has this e-mail address", 404);
        const std::string token = ToHex(RandomBytes(32));
        Query r(db.Raw(), "INSERT INTO recovery (hash, account, expires) VALUES (?1, ?2, ?3)");
        // The 3600 seconds are the hour that the mail text promises, so the two have to change
        // together.
        r.Bind(1, TicketHash(token)).Bind(2, a->id).Bind(3, Now() + 3600).Run();
        Query o(db.Raw(), "INSERT INTO outbox (recipient, subject, body, created) VALUES (?1, ?2, ?3, ?4)");
        o.Bind(1, a->email)
            .Bind(2, "Your account")
            .Bind(3, "Someone asked to reset the password of your account " + a->username +
                         ". To choose a new password, open this link within an hour:\r\n\r\n" + s.publicUrl +
                         "/backend/reset?token=" + token +
                         "\r\n\r\nIf it was not you, ignore this mail; your password stays as it is.\r\n")
            .Bind(4, Now())
            .Run();
        // Called once the mail is in the outbox, and with the mutex still held: a callback that
        // called back into this backend would deadlock.
        if (s.mailQueued) s.mailQueued();
        return json::object();
    }

    // Changes the display name, which must be unique regardless of case.
    json DisplayName(const std::string& me, const json& body) {
        Fields f(body);
        auto name = f.Text("DisplayName", 200, true);
        if (name && !ValidDisplayName(*name)) f.Add("DisplayName", "InvalidDisplayNameKey");
        f.Done();
        std::lock_guard lock(mutex);
        // A player may change the case of their own name: "Anna" to "ANNA" finds their own row,
        // which is allowed.
        if (auto other = FindBy("name", *name); other && other->id != me)
            Fail(be::NameNotAvailable, "Name not available");
        Query q(db.Raw(), "UPDATE accounts SET display_name = ?2, name_key = ?3 WHERE id = ?1");
        q.Bind(1, me).Bind(2, *name).Bind(3, Lower(*name));
        if (!q.RunUnique()) Fail(be::NameNotAvailable, "Name not available");
        return {{"DisplayName", *name}};
    }

    // Looks up an account by the first non-empty field in the order id, username, e-mail, display
    // name; the others are then ignored, even if they name someone else. The caller holds the
    // mutex.
    std::optional<Account> FindOther(const json& body) {
        Fields f(body);
        auto email = f.Text("Email", 254, false);
        auto id = f.Text("PlayFabId", 64, false);
        auto name = f.Text("TitleDisplayName", 200, false);
        auto user = f.Text("Username", 100, false);
        f.Done();
        if (id && !id->empty()) return FindBy("id", *id);
        if (user && !user->empty()) return FindBy("username", *user);
        if (email && !email->empty()) return FindBy("email", *email);
        if (name && !name->empty()) return FindBy("name", *name);
        return std::nullopt;
    }

    json GetAccountInfo(const std::string& me, const json& body) {
        std::lock_guard lock(mutex);
        std::optional<Account> a = FindOther(body);
        // Tests whether the fields are present, not what they hold. A request with none of them
        // means the player's own account, while one with an empty Username names nobody and is
        // answered as not found.
        const bool none = !body.contains("Email") && !body.contains("PlayFabId") &&
                          !body.contains("TitleDisplayName") && !body.contains("Username");
        if (none) a = FindBy("id", me);
        if (!a) Fail(be::NotFound, "No such account", 404);
        return {{"AccountInfo", AccountInfo(*a, a->id == me)}};
    }

    // Gives the chosen parts of the information on any account, named by its id. The e-mail
    // address is added only when that account is the caller's own.
    json CombinedInfo(const std::string& me, const json& body) {
        Fields f(body);
        auto id = f.Text("PlayFabId", 64, true);
        const auto it = body.find("InfoRequestParameters");
        if (it != body.end() && !it->is_object()) f.Add("InfoRequestParameters", "WrongTypeKey");
        f.Done();
        const json params = it != body.end() ? *it : json::object();
        auto wants = [&](const char* k) { return params.contains(k) && params[k] == true; };
        std::lock_guard lock(mutex);
        const std::optional<Account> a = FindBy("id", *id);
        if (!a) Fail(be::NotFound, "No such account", 404);
        json payload = json::object();
        if (wants("GetUserAccountInfo")) payload["AccountInfo"] = AccountInfo(*a, a->id == me);
        // No statistics are kept yet: the lists are there and empty.
        if (wants("GetPlayerProfile"))
            payload["PlayerProfile"] = {
                {"PlayerId", a->id}, {"DisplayName", a->displayName}, {"Statistics", json::array()}};
        if (wants("GetPlayerStatistics")) payload["PlayerStatistics"] = json::array();
        return {{"PlayFabId", a->id}, {"InfoResultPayload", payload}};
    }

    // Adds or removes a push token of the player; the flag picks the statement, and both take the
    // same two parameters. Repeating either call does no harm: a known token is not added twice,
    // and removing an unknown one succeeds.
    json PushDevice(const std::string& me, const json& body, bool add) {
        Fields f(body);
        auto token = f.Text("DeviceToken", 4096, true);
        if (add) {
            const auto it = body.find("SendPushNotificationConfirmation");
            if (it != body.end() && !it->is_boolean())
                f.Add("SendPushNotificationConfirmation", "WrongTypeKey");
        }
        f.Done();
        std::lock_guard lock(mutex);
        Query q(db.Raw(),
                add ? "INSERT INTO push_devices (account, token) VALUES (?1, ?2) ON CONFLICT DO NOTHING"
                    : "DELETE FROM push_devices WHERE account = ?1 AND token = ?2");
        q.Bind(1, me).Bind(2, *token).Run();
        return json::object();
    }

    // Sets the given entries and leaves the player's other entries as they are. Up to 64 entries
    // are accepted, with keys of 1 to 64 bytes and text values of up to 10000 bytes; a single bad
    // entry rejects the whole request before anything is written.
    json UpdateUserData(const std::string& me, const json& body) {
        Fields f(body);
        auto it = body.find("Data");
        if (it == body.end() || !it->is_object()) {
            f.Add("Data", it == body.end() ? "MissingFieldKey" : "WrongTypeKey");
        } else {
            if (it->size() > 64) f.Add("Data", "TooLongKey");
            for (const auto& [k, v] : it->items())
                if (k.empty() || k.size() > 64 || !v.is_string() || v.get<std::string>().size() > 10000)
                    f.Add("Data", "InvalidValueKey");
        }
        // Also guards the iterator: if Data was missing or not an object, this throws before the
        // loop below can use it.
        f.Done();
        std::lock_guard lock(mutex);
        // The entries are written in one transaction, so a failure part of the way through leaves
        // the old values.
        sqlite3_exec(db.Raw(), "BEGIN", nullptr, nullptr, nullptr);
        try {
            for (const auto& [k, v] : it->items()) PutUserData(me, k, v.get<std::string>());
            sqlite3_exec(db.Raw(), "COMMIT", nullptr, nullptr, nullptr);
        } catch (...) {
            sqlite3_exec(db.Raw(), "ROLLBACK", nullptr, nullptr, nullptr);
            // Rethrown after the rollback so that Handle still logs the error and answers it.
            throw;
        }
        return {{"DataVersion", 0}};
    }

    // Creates a group owned by the player. The lookup and the insert run under one hold of the
    // mutex, so no other call can claim the id between them.
    json CreateSharedGroup(const std::string& me, const json& body) {
        Fields f(body);
        auto id = f.Text("SharedGroupId", 200, true);
        f.Done();
        std::lock_guard lock(mutex);
        Query find(db.Raw(), "SELECT owner FROM shared_groups WHERE id = ?1");
        find.Bind(1, *id);
        if (find.Step()) {
            // Repeating a first login must work: the owner's own group is there already.
            if (find.Text(0) != me) Fail(be::NotAllowed, "The group belongs to another player", 403);
        } else {
            Query q(db.Raw(), "INSERT INTO shared_groups (id, owner) VALUES (?1, ?2)");
            q.Bind(1, *id).Bind(2, me).Run();
        }
        return {{"SharedGroupId", *id}};
    }

    // Knows a single function, which stores a version text of up to 16 bytes as the player's
    // InitVersion entry. UserData returns that entry like any other.
    json ExecuteCloudScript(const std::string& me, const json& body) {
        Fields f(body);
        auto fn = f.Text("FunctionName", 100, true);
        f.Done();
        if (*fn != "SetInitVersionNumber") Fail(be::NotFound, "No such server function", 404);
        const auto it = body.find("FunctionParameter");
        if (it == body.end() || !it->is_object() || !it->contains("InitVersion") ||
            !(*it)["InitVersion"].is_string() || (*it)["InitVersion"].get<std::string>().size() > 16)
            Fail(be::InvalidParams, "Invalid input parameters", 400,
                 json{{"FunctionParameter", {"InvalidValueKey"}}});
        std::lock_guard lock(mutex);
        PutUserData(me, "InitVersion", (*it)["InitVersion"].get<std::string>());
        return {{"FunctionName", *fn}, {"FunctionResult", nullptr}};
    }

    // Friendship is stored in one direction: these are the players that this one added, not those
    // who added them. The join leaves out entries whose account no longer exists, and the id in
    // the sort order keeps players with equal names in a fixed order.
    json Friends(const std::string& me) {
        std::lock_guard lock(mutex);
        json list = json::array();
        Query q(db.Raw(),
                "SELECT a.id, a.username, a.display_name FROM friends f JOIN accounts a ON a.id = f.friend"
                " WHERE f.account = ?1 ORDER BY a.display_name, a.id");
        q.Bind(1, me);
        while (q.Step())
            list.push_back(
                {{"FriendPlayFabId", q.Text(0)}, {"Username", q.Text(1)}, {"TitleDisplayName", q.Text(2)}});
        return {{"Friends", list}};
    }

    // Accepts one of four ways to name the other player and uses the first non-empty one, in the
    // order id, username, e-mail, display name.
    json AddFriend(const std::string& me, const json& body) {
        Fields f(body);
        auto email = f.Text("FriendEmail", 254, false);
        auto id = f.Text("FriendPlayFabId", 64, false);
        auto name = f.Text("FriendTitleDisplayName", 200, false);
        auto user = f.Text("FriendUsername", 100, false);
        // This check makes the last branch below valid: when the other three are empty, the
        // display name must be there, so it can be dereferenced.
        if ((!email || email->empty()) && (!id || id->empty()) && (!name || name->empty()) &&
            (!user || user->empty()))
            f.Add("FriendPlayFabId", "MissingFieldKey");
        f.Done();
        std::lock_guard lock(mutex);
        std::optional<Account> other;
        if (id && !id->empty())
            other = FindBy("id", *id);
        else if (user && !user->empty())
            other = FindBy("username", *user);
        else if (email && !email->empty())
            other = FindBy("email", *email);
        else
            other = FindBy("name", *name);
        if (!other) Fail(be::NotFound, "No such player", 404);
        if (other->id == me) Fail(be::NotAllowed, "A player cannot befriend themselves", 400);
        Query q(db.Raw(), "INSERT INTO friends (account, friend) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        q.Bind(1, me).Bind(2, other->id).Run();
        // Reads the change count of the insert just run: 1 for a new friend, 0 when the row
        // existed. It belongs to the connection, so the mutex must be held and no other statement
        // may come between.
        return {{"Created", sqlite3_changes(db.Raw()) > 0}};
    }

    // Removes only this player's entry; the other player's list is untouched. An id that is not in
    // the list still succeeds.
    json RemoveFriend(const std::string& me, const json& body) {
        Fields f(body);
        auto id = f.Text("FriendPlayFabId", 64, true);
        f.Done();
        std::lock_guard lock(mutex);
        Query q(db.Raw(), "DELETE FROM friends WHERE account = ?1 AND friend = ?2");
        q.Bind(1, me).Bind(2, *id).Run();
        return json::object();
    }

    // Issues a token for the room or chat service to a player who is already authenticated. It
    // touches neither the database nor the attempts, so it takes no mutex.
    json PhotonToken(const std::string& me, const json& body) {
        Fields f(body);
        auto app = f.Text("PhotonApplicationId", 100, true);
        f.Done();
        // Only the configured application ids are accepted; an empty chatAppId means that the room
        // id is the only one.
        if (*app != s.roomAppId && (s.chatAppId.empty() || *app != s.chatAppId))
            Fail(be::InvalidParams, "Unknown application id", 400,
                 json{{"PhotonApplicationId", {"InvalidValueKey"}}});
        return {{"PhotonCustomAuthenticationToken", IssueRoomToken(s.tokenKey, *app, me, Now() + 3600)}};
    }

    // Picks the handler for an operation. The first four work without a ticket; the rest run for
    // the account the ticket belongs to.
    json Dispatch(const std::string& op, const json& body, const std::string& ticket) {
        if (op == "LoginWithPlayFab") return Login(body);
        if (op == "LoginWithCustomID") return LoginCustom(body);
        if (op == "RegisterPlayFabUser") return Register(body);
        if (op == "SendAccountRecoveryEmail") return Recovery(body);
        static const char* const authed[] = {"AddUsernamePassword",
                                             "UpdateUserTitleDisplayName",
                                             "GetAccountInfo",
                                             "GetUserData",
                                             "UpdateUserData",
                                             "GetPlayerStatistics",
                                             "CreateSharedGroup",
                                             "ExecuteCloudScript",
                                             "GetFriendsList",
                                             "AddFriend",
                                             "RemoveFriend",
                                             "GetPhotonAuthenticationToken",
                                             "GetPlayerCombinedInfo",
                                             "AndroidDevicePushNotificationRegistration",
                                             "RemoveDevicePushNotificationRegistration",
                                             "SignOut"};
        // An unknown name is refused before the ticket is looked at, so it gives 404 even without
        // a login.
        if (std::find(std::begin(authed), std::end(authed), op) == std::end(authed))
            Fail(be::UnknownOperation, "Unknown operation", 404);
        std::string me;
        {
            // The inner block releases the mutex before a handler is called. The handlers lock it
            // themselves, and locking it twice on one thread would deadlock.
            std::lock_guard lock(mutex);
            me = Authenticate(ticket);
        }
        if (op == "GetPlayerCombinedInfo") return CombinedInfo(me, body);
        if (op == "AndroidDevicePushNotificationRegistration") return PushDevice(me, body, true);
        if (op == "RemoveDevicePushNotificationRegistration") return PushDevice(me, body, false);
        if (op == "SignOut") {
            std::lock_guard lock(mutex);
            // Ends only the session of this ticket; the player's other tickets stay valid.
            Query q(db.Raw(), "DELETE FROM tickets WHERE hash = ?1");
            q.Bind(1, TicketHash(ticket)).Run();
            return json::object();
        }
        if (op == "AddUsernamePassword") return AddUsernamePassword(me, body);
        if (op == "UpdateUserTitleDisplayName") return DisplayName(me, body);
        if (op == "GetAccountInfo") return GetAccountInfo(me, body);
        if (op == "GetUserData") {
            std::lock_guard lock(mutex);
            return {{"Data", UserData(me)}, {"DataVersion", 0}};
        }
        if (op == "UpdateUserData") return UpdateUserData(me, body);
        if (op == "GetPlayerStatistics") return {{"Statistics", json::array()}};
        if (op == "CreateSharedGroup") return CreateSharedGroup(me, body);
        if (op == "ExecuteCloudScript") return ExecuteCloudScript(me, body);
        if (op == "GetFriendsList") return Friends(me);
        if (op == "AddFriend") return AddFriend(me, body);
        if (op == "RemoveFriend") return RemoveFriend(me, body);
        // Reached only by GetPhotonAuthenticationToken, the one name left from the list. A name
        // added to the list without a branch of its own above would end up here.
        return PhotonToken(me, body);
    }
};

// Recovery reads the address under the mutex while it builds the mail, so it is replaced under the
// mutex too.
void AccountBackend::SetPublicUrl(const std::string& url) {
    std::lock_guard lock(impl_->mutex);
    impl_->s.publicUrl = url;
}

// Shows the form behind the link in the mail. It does not look the token up, so opening the page
// does not use it up; a used or expired token is noticed only when the form is sent.
BackendReply AccountBackend::ResetForm(const std::string& query) {
    const std::string token = FormField(query, "token");
    // The token is written into the HTML below as it stands, so this check has to come first: it
    // lets through nothing but hex digits.
    if (!IsHexToken(token))
        return {400, Page("Password reset",
                          "<p>This link is not valid. Ask the game for a new recovery mail.</p>")};
    return {
        200,
        Page("Password reset",
             "<form method=\"post\" action=\"/backend/reset\">"
             "<input type=\"hidden\" name=\"token\" value=\"" +
                 token +
                 "\"><p><label>New password (6 to 100 characters) "
                 "<input type=\"password\" name=\"password\" minlength=\"6\" maxlength=\"100\" "
                 "required></label></p><p><button type=\"submit\">Change the password</button></p></form>")};
}

// Handles the sent form: uses up the token and, if it was still good, sets the new password. The
// form checks and the slow hashing come before the mutex is taken.
BackendReply AccountBackend::Reset(const std::string& formBody) {
    const std::string token = FormField(formBody, "token");
    const std::string password = FormField(formBody, "password");
    if (!IsHexToken(token))
        return {400, Page("Password reset",
                          "<p>This link is not valid. Ask the game for a new recovery mail.</p>")};
    if (!ValidPassword(password))
        return {400, Page("Password reset",
                          "<p>The password must have 6 to 100 characters. Go back and try again.</p>")};
    const std::string hash = HashPassword(password, impl_->s.hashIterations);
    std::lock_guard lock(impl_->mutex);
    sqlite3* db = impl_->db.Raw();
    try {
        // Takes the write lock at the start, so reading the token and deleting it are one step
        // even towards other connections, and a token cannot be used twice. The new password and
        // the end of the sessions are committed together with it.
        Query begin(db, "BEGIN IMMEDIATE");
        begin.Run();
        Query find(db, "SELECT account, expires FROM recovery WHERE hash = ?1");
        find.Bind(1, impl_->TicketHash(token));
        std::string account;
        // For an unknown or expired token the account stays empty. The transaction is still
        // committed, so that the deletion of an expired token lasts.
        if (find.Step() && find.Int(1) > Now()) account = find.Text(0);
        // Used or not, a presented token is gone.
        Query del(db, "DELETE FROM recovery WHERE hash = ?1");
        del.Bind(1, impl_->TicketHash(token)).Run();
        if (!account.empty()) {
            Query set(db, "UPDATE accounts SET password_hash = ?1 WHERE id = ?2");
            set.Bind(1, hash).Bind(2, account).Run();
            // Sessions of the old password end.
            Query tickets(db, "DELETE FROM tickets WHERE account = ?1");
            tickets.Bind(1, account).Run();
            // Lifts a running lock, so the player can log in with the new password right away.
            impl_->attempts.erase(account);
        }
        Query commit(db, "COMMIT");
        commit.Run();
        if (account.empty())
            return {
                400,
                Page("Password reset",
                     "<p>This link has been used or has expired. Ask the game for a new recovery mail.</p>")};
        LogInfo("backend: account " + account + " chose a new password through the recovery link");
        return {200,
                Page("Password reset", "<p>Your password has been changed. Log in with it in the game.</p>")};
    } catch (const std::exception& e) {
        // Without this the connection would stay inside the transaction and the next BEGIN would
        // fail.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        LogError(std::string("backend: reset failed: ") + e.what());
        return {500,
                Page("Password reset", "<p>The server could not change the password. Try again later.</p>")};
    }
}

// Opens the database, so this throws when the file cannot be opened.
AccountBackend::AccountBackend(AccountSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
AccountBackend::~AccountBackend() = default;

// Turns each outcome into a JSON reply: data on success, code and message on failure, with
// ErrorDetails only when there are any.
BackendReply AccountBackend::Handle(const std::string& operation, const std::string& body,
                                    const std::string& ticket) {
    auto failure = [](const Failure& f) {
        json out = {{"code", f.http}, {"status", "Error"}, {"Error", f.code}, {"ErrorMessage", f.message}};
        if (!f.details.is_null()) out["ErrorDetails"] = f.details;
        return BackendReply{f.http, out.dump()};
    };
    try {
        // With exceptions turned off, a syntax error gives a discarded value, which is answered as
        // a bad request and not as a server error.
        json parsed = json::parse(body, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object())
            Fail(be::InvalidParams, "The request body is not a JSON object", 400,
                 json{{"Body", {"InvalidJsonKey"}}});
        json data = impl_->Dispatch(operation, parsed, ticket);
        return BackendReply{200, json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump()};
    } catch (const Failure& f) {
        return failure(f);
    } catch (const std::exception& e) {
        // The reason goes to the log only; the client gets a general message.
        LogError("backend: " + operation + " failed: " + e.what());
        return failure(Failure{500, be::Internal, "The server could not complete the request", nullptr});
    }
}

}  // namespace server
