/*
 * Turns events and user properties into JSON texts and posts them in batches from the frame loop.
 * LogEvent and SetUserProperty only queue; Update polls the HTTP client and calls Send when a
 * batch is due. Send moves entries from queue_ to inFlight_, and the reply either discards them or
 * puts them back at the front. While posting_ is set no second batch starts, so inFlight_ holds
 * one batch at most.
 */
#include "platform/analytics/HttpAnalyticsSink.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace platform {

using nlohmann::json;

HttpAnalyticsSink::HttpAnalyticsSink(HttpClient& http, HttpAnalyticsSinkOptions options,
                                     std::function<int64_t()> clock, std::function<int64_t()> wallClock)
    : http_(http), options_(std::move(options)), clock_(std::move(clock)), wallClock_(std::move(wallClock)) {
    // A batch size of 0 would take nothing from the queue, and a cap below the batch size would
    // keep a batch from ever filling: a cap of 10 with batches of 50 becomes 50.
    options_.batchSize = std::max<size_t>(1, options_.batchSize);
    options_.maxQueued = std::max(options_.maxQueued, options_.batchSize);
    retryWait_ = options_.firstRetryMs;
}

// A reply may come after the sink is gone. Its callback shares this flag and returns before it
// touches any member.
HttpAnalyticsSink::~HttpAnalyticsSink() {
    *alive_ = false;
}

AnalyticsDependencyStatus HttpAnalyticsSink::CheckDependencies() {
    if (options_.url.empty()) return AnalyticsDependencyStatus::UnavailableMissing;
    if (options_.url.rfind("http://", 0) != 0 && options_.url.rfind("https://", 0) != 0)
        return AnalyticsDependencyStatus::UnavailableInvalid;
    return AnalyticsDependencyStatus::Available;
}

void HttpAnalyticsSink::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    json params = json::array();
    for (const AnalyticsParameter& p : parameters) {
        json entry{{"name", p.name}};
        if (const auto* s = std::get_if<std::string>(&p.value))
            entry["string"] = *s;
        else if (const auto* i = std::get_if<std::int64_t>(&p.value))
            entry["int"] = *i;
        else
            entry["double"] = std::get<double>(p.value);
        params.push_back(std::move(entry));
    }
    Enqueue(json{{"kind", "event"}, {"name", name}, {"time", wallClock_()}, {"params", params}}.dump());
}

void HttpAnalyticsSink::SetUserProperty(const std::string& name, const std::string& value) {
    Enqueue(json{{"kind", "property"}, {"name", name}, {"time", wallClock_()}, {"value", value}}.dump());
}

void HttpAnalyticsSink::Enqueue(std::string entryJson) {
    // The flush interval is counted from the entry that ends an empty queue; later ones do not
    // extend it.
    if (queue_.empty()) oldestQueuedAt_ = clock_();
    queue_.push_back(std::move(entryJson));
    // Entries in flight count towards the cap but cannot be dropped. With a cap of 50 and 50 in
    // flight, a new entry is itself dropped at once.
    while (Queued() > options_.maxQueued && !queue_.empty()) {
        queue_.pop_front();
        engine::Log::Warning("Analytics queue full: the oldest entry was dropped.");
    }
}

void HttpAnalyticsSink::Update() {
    // Polling comes first because the reply callback clears posting_, so the next batch can leave
    // in the same frame.
    http_.Poll();
    if (posting_ || queue_.empty() || CheckDependencies() != AnalyticsDependencyStatus::Available) return;
    const int64_t now = clock_();
    // The retry wait also holds back full batches and requested flushes; the request stays set
    // until Send.
    if (now < nextTryAt_) return;
    const bool full = queue_.size() >= options_.batchSize;
    const bool waited = now - oldestQueuedAt_ >= options_.flushIntervalMs;
    if (full || waited || flushRequested_) Send();
}

void HttpAnalyticsSink::Send() {
    flushRequested_ = false;
    const size_t count = std::min(options_.batchSize, queue_.size());
    json events = json::array();
    for (size_t i = 0; i < count; ++i) {
        inFlight_.push_back(std::move(queue_.front()));
        queue_.pop_front();
        // Parsed back so that the entries go out as JSON objects and not as quoted strings.
        events.push_back(json::parse(inFlight_.back()));
    }
    oldestQueuedAt_ = clock_();
    posting_ = true;
    HttpRequest request;
    request.method = "POST";
    request.url = options_.url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = json{{"events", events}}.dump();
    request.timeoutMs = options_.timeoutMs;
    http_.Send(std::move(request), [this, alive = alive_](const HttpResponse& response) {
        if (!*alive) return;
        posting_ = false;
        if (response.status >= 200 && response.status < 300) {
            inFlight_.clear();
            retryWait_ = options_.firstRetryMs;
            nextTryAt_ = 0;
            return;
        }
        // Other statuses, 0 and 5xx among them, fall through to the requeue. It walks the batch
        // backwards: batch a, b before queue c gives a, b, c again.
        if (response.status >= 400 && response.status < 500) {
            engine::Log::Warning("Analytics batch refused by the server (" + std::to_string(response.status) +
                                 "); " + std::to_string(inFlight_.size()) + " entries dropped.");
            inFlight_.clear();
            return;
        }
        // Back to the front of the queue, in their order, for the next try.
        for (auto it = inFlight_.rbegin(); it != inFlight_.rend(); ++it) queue_.push_front(std::move(*it));
        inFlight_.clear();
        while (queue_.size() > options_.maxQueued) {
            queue_.pop_front();
            engine::Log::Warning("Analytics queue full: the oldest entry was dropped.");
        }
        nextTryAt_ = clock_() + retryWait_;
        // With the default options the waits run 5, 10, 20, 40, 80, 160 and then 300 seconds,
        // until a success resets them.
        retryWait_ = std::min(retryWait_ * 2, options_.maxRetryMs);
    });
}

}  // namespace platform
