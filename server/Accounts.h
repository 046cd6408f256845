#pragma once

#include <functional>
#include <memory>
#include <string>

namespace server {

// Error codes of the account backend's failure replies ("Error").
namespace backenderror {
constexpr int InvalidParams = 1000;
constexpr int EmailAddressNotAvailable = 1006;
constexpr int UsernameNotAvailable = 1009;
constexpr int NameNotAvailable = 1058;
// Ours.
constexpr int InvalidUsernameOrPassword = 1200;
constexpr int AccountLocked = 1201;
constexpr int NotAuthenticated = 1202;
constexpr int UnknownOperation = 1203;
constexpr int NotAllowed = 1204;
constexpr int NotFound = 1205;
constexpr int Internal = 1299;
}  // namespace backenderror

struct AccountSettings {
    std::string dbFile;  // SQLite file holding the account tables (migrated by the store)
    int hashIterations = 600000;
    std::string roomAppId, chatAppId;  // the application ids tokens are issued for
    std::string tokenKey;
    int64_t ticketLifetimeSeconds = 24 * 3600;
    bool customIdsEnabled = false;
    // Where the recovery mail's link points: this server as its players reach it.
    std::string publicUrl = "http://127.0.0.1:7750";
    // Called after a mail went into the outbox.
    std::function<void()> mailQueued;
};

struct BackendReply {
    int status = 200;  // HTTP status
    std::string body;  // JSON
};

// "POST /backend/Client/<Operation>": JSON in, JSON out. Handle is safe from several threads at once;
// password hashing runs outside the database lock.
class AccountBackend {
  public:
    explicit AccountBackend(AccountSettings settings);
    ~AccountBackend();
    // ticket: the "X-Authorization" header, empty when none came.
    BackendReply Handle(const std::string& operation, const std::string& body, const std::string& ticket);
    // The recovery link's form: "GET /backend/reset?token=..." and its "POST" (form-encoded "token",
    // "password"). HTML out; a token works once and within its hour.
    BackendReply ResetForm(const std::string& query);
    BackendReply Reset(const std::string& formBody);
    // Once the port is known.
    void SetPublicUrl(const std::string& url);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
