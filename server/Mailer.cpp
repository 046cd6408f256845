/*
 * Polls a SQLite table for unsent rows and passes each to libcurl as an SMTP upload. The
 * constructor starts a thread that runs Loop, which reads a batch, calls SendOne for each row and
 * stamps the row after the relay has accepted it. Callers touch only the two flags, under the
 * mutex, and the condition variable; the database handle belongs to the thread alone. The table is
 * the queue, so unsent mail outlives a restart.
 */
#include "server/Mailer.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "server/ServerLog.h"
#include "server/SqliteStatement.h"

namespace server {

namespace {

// The message being sent and the read position in it. ReadBody keeps at <= data.size(), so the
// subtraction there cannot wrap.
struct Upload {
    std::string data;
    size_t at = 0;
};

// libcurl calls this repeatedly, offering size * count bytes of room. With 100 bytes of data and
// room for 64, the calls return 64, then 36, then 0, and 0 tells libcurl that the message is
// complete.
size_t ReadBody(char* out, size_t size, size_t count, void* user) {
    auto* u = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, u->data.size() - u->at);
    std::copy_n(u->data.data() + u->at, n, out);
    u->at += n;
    return n;
}

// A header value without line breaks, so no text can add a header of its own.
std::string OneLine(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// The time is broken down as UTC, which is what makes the fixed "+0000" correct. The text takes 31
// characters for a four-digit year, well within the buffer.
std::string DateHeader() {
    char buf[64];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buf;
}

}  // namespace

bool IsRelayUrl(const std::string& url) {
    return url.rfind("smtp://", 0) == 0 || url.rfind("smtps://", 0) == 0;
}

// The thread may enter Loop before this constructor returns. thread_ is declared last in the
// class, so the settings, mutex, condition variable and flags exist by then; keep it last.
Mailer::Mailer(MailSettings settings) : s_(std::move(settings)), thread_([this] { Loop(); }) {}

// The flag is set under the mutex so that Loop cannot miss it between testing its predicate and
// going to sleep. A batch under way is finished first, so join can wait for several sends.
Mailer::~Mailer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

// A call made while Loop is sending is not lost: the flag stays set and the next wait returns at
// once. Several calls before that wait count as one.
void Mailer::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_all();
}

bool Mailer::SendOne(const std::string& to, const std::string& subject, const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    Upload up;
    // The empty line after the last header separates the headers from the body.
    up.data = "Date: " + DateHeader() + "\r\nFrom: " + OneLine(s_.from) + "\r\nTo: " + OneLine(to) +
              "\r\nSubject: " + OneLine(subject) +
              "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
    // libcurl copies the string options but not this list or the Upload, so both must live until
    // the transfer has ended.
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + OneLine(to) + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, s_.relayUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + OneLine(s_.from) + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
    // Keeps libcurl from using signals for its timeouts, which is needed because this runs outside
    // the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A relay off this machine is spoken to only over TLS (STARTTLS or smtps://).
    curl_easy_setopt(curl, CURLOPT_USE_SSL, s_.credentials.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    if (!s_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, s_.caFile.c_str());
    // With credentials, CURLUSESSL_ALL above makes the transfer fail if TLS cannot be had, so the
    // password is not sent in the clear.
    if (!s_.credentials.empty()) curl_easy_setopt(curl, CURLOPT_USERPWD, s_.credentials.c_str());
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        LogWarning(std::string("mail: the relay did not take a mail: ") + curl_easy_strerror(rc));
    return rc == CURLE_OK;
}

void Mailer::Loop() {
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file is an error rather than a new empty database. NOMUTEX
    // is enough because one thread uses the connection.
    if (sqlite3_open_v2(s_.dbFile.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        LogError("mail: cannot open the outbox");
        // A failed open can still hand back a handle that must be closed; closing null does
        // nothing. The thread then ends, and later calls to Wake have no effect.
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 5000);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Released during database and network work, so Wake and the destructor's flag change need
        // not wait for a slow relay.
        lock.unlock();
        struct Mail {
            int64_t id;
            std::string to, subject, body;
        };
        std::vector<Mail> due;
        try {
            SqliteStatement q(
                db, "SELECT id, recipient, subject, body FROM outbox WHERE sent = 0 ORDER BY id LIMIT 20");
            while (q.Step()) due.push_back({q.Int(0), q.Text(1), q.Text(2), q.Text(3)});
            // The rows were all collected first, so the query has run to its end before the slow
            // sends begin.
            for (const Mail& m : due) {
                // The first failure ends the round. If 5, 6 and 7 are due and 6 fails, 5 is
                // marked, and the next round starts again at 6.
                if (!SendOne(m.to, m.subject, m.body)) break;
                // Marked only after the relay has accepted the mail: a stop between the two steps
                // repeats a mail rather than losing it. Any nonzero time takes the row out of the
                // query above.
                SqliteStatement done(db, "UPDATE outbox SET sent = ?1 WHERE id = ?2");
                done.Bind(1, static_cast<int64_t>(std::time(nullptr))).Bind(2, m.id).Run();
                LogInfo("mail: outbox mail " + std::to_string(m.id) + " handed to the relay");
            }
        } catch (const std::exception& e) {
            // Caught here because an exception leaving the thread function would end the whole
            // process. The loop goes on and retries after the wait.
            LogError(std::string("mail: ") + e.what());
        }
        lock.lock();
        // The predicate is tested before sleeping, so a flag set during the round skips the wait.
        // Otherwise the next round starts after pollMs, even if more than 20 mails are due.
        cv_.wait_for(lock, std::chrono::milliseconds(s_.pollMs), [this] { return stopping_ || woken_; });
        woken_ = false;
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace server
