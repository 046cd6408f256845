#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace server {

struct MailSettings {
    std::string dbFile;       // the SQLite file with the "outbox" table
    std::string relayUrl;     // smtp://host:port or smtps://host:port; empty: mail stays in the outbox
    std::string from;         // the sender address
    std::string credentials;  // "user:password" read from a file given by the operator; empty: none
    std::string caFile;       // for the relay's certificate; empty: the system's
    int64_t pollMs = 1000;
};

// Hands the outbox's unsent mail to an SMTP relay on a thread of its own; a mail that the relay refuses
// stays unsent and is tried again on the next round.
class Mailer {
  public:
    explicit Mailer(MailSettings settings);
    ~Mailer();
    Mailer(const Mailer&) = delete;
    Mailer& operator=(const Mailer&) = delete;
    // Sends at once instead of at the next round.
    void Wake();

  private:
    void Loop();
    bool SendOne(const std::string& to, const std::string& subject, const std::string& body);

    MailSettings s_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    bool woken_ = false;
    std::thread thread_;
};

// True for the relay addresses the mailer takes (smtp:// and smtps://).
bool IsRelayUrl(const std::string& url);

}  // namespace server
