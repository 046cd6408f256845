#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AnalyticsSink.h"
#include "platform/http/HttpClient.h"

namespace platform {

struct HttpAnalyticsSinkOptions {
    // The server's "POST /analytics/batch" address; empty: analytics is switched off (not ready).
    std::string url;
    size_t maxQueued = 1000;          // beyond it the oldest entry goes, with a warning
    size_t batchSize = 50;            // a full batch goes out at once
    int64_t flushIntervalMs = 10000;  // a part batch waits at most this long
    int64_t firstRetryMs = 5000;      // after a failed post; doubles up to maxRetryMs
    int64_t maxRetryMs = 300000;
    long timeoutMs = 10000;
};

// The analytics sink of this build: events and user properties queue up in memory (bounded, the oldest
// dropped with a warning) and go to our server in batches, one post in flight at a time. A post the server
// could not take for a passing reason (no answer, 5xx) is retried later with the same entries; one it
// refused as malformed (4xx) is dropped with a warning, as resending it cannot help.
class HttpAnalyticsSink final : public AnalyticsSink {
  public:
    // clock: milliseconds, for the flush interval and the retry wait; wallClock: stamps each entry.
    HttpAnalyticsSink(HttpClient& http, HttpAnalyticsSinkOptions options, std::function<int64_t()> clock,
                      std::function<int64_t()> wallClock);
    ~HttpAnalyticsSink() override;

    AnalyticsDependencyStatus CheckDependencies() override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    // Once a frame: moves the post in flight on and sends the next batch when one is due.
    void Update();
    // Sends what is queued at the next Update, without waiting for the interval.
    void FlushSoon() { flushRequested_ = true; }

    size_t Queued() const { return queue_.size() + inFlight_.size(); }
    bool PostInFlight() const { return posting_; }

  private:
    void Enqueue(std::string entryJson);
    void Send();

    HttpClient& http_;
    HttpAnalyticsSinkOptions options_;
    std::function<int64_t()> clock_, wallClock_;
    std::deque<std::string> queue_;      // each entry as its JSON text
    std::vector<std::string> inFlight_;  // the batch being posted, ahead of the queue
    bool posting_ = false;
    bool flushRequested_ = false;
    int64_t oldestQueuedAt_ = 0;
    int64_t nextTryAt_ = 0;
    int64_t retryWait_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
