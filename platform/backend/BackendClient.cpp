/*
 * Posts named operations as JSON, keeps the session ticket and sorts each answer into the reply or
 * the error callback. Call packs everything into a Pending, Send builds a request from it, and
 * Finish gets it back with the response. A refused connection parks it in waiting_ until Poll
 * sends it again. Nothing moves on unless Poll is called.
 */
#include "platform/backend/BackendClient.h"

#include <chrono>

#include "engine/Log.h"

namespace platform {

namespace {

// A steady clock, so changes to the system time neither stretch nor cut the retry window.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Trailing slashes go because Send adds a path that starts with one.
BackendClient::BackendClient(HttpClient& http, std::string baseUrl)
    : http_(http), baseUrl_(std::move(baseUrl)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

void BackendClient::Call(const std::string& operation, const Json& body, OnReply onReply, OnError onError,
                         Json customData) {
    Pending p;
    p.operation = operation;
    // Invalid UTF-8 is replaced; the default handler would throw.
    p.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    p.onReply = std::move(onReply);
    p.onError = std::move(onError);
    p.customData = std::move(customData);
    p.firstTryMs = NowMs();
    Send(std::move(p));
}

void BackendClient::Send(Pending p) {
    HttpRequest req;
    req.url = baseUrl_ + "/backend/Client/" + p.operation;
    req.headers.emplace_back("Content-Type", "application/json");
    // Read at each send, so a repeated call carries the ticket held at that moment, not the one
    // from its first try.
    if (!ticket_.empty()) req.headers.emplace_back("X-Authorization", ticket_);
    req.body = p.body;
    http_.Send(std::move(req), [this, p = std::move(p)](const HttpResponse& r) mutable { Finish(p, r); });
}

void BackendClient::Finish(Pending& p, const HttpResponse& r) {
    // The window runs from the first try. With 10000 ms, a refusal at 9900 is tried again from
    // 10150 on, and a refusal then is reported as an error.
    if (r.refused && NowMs() - p.firstTryMs < retryWindowMs_) {
        p.retryAtMs = NowMs() + 250;
        waiting_.push_back(std::move(p));
        return;
    }
    BackendError err;
    err.httpStatus = static_cast<int>(r.status);
    if (r.status == 0) {
        err.message = r.error.empty() ? "no answer" : r.error;
        engine::Log::Warning("backend: " + p.operation + " got no answer: " + err.message);
        if (p.onError) p.onError(err, p.customData);
        return;
    }
    const Json parsed = Json::parse(r.body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        err.message = "the backend's answer is not JSON (HTTP " + std::to_string(r.status) + ")";
        engine::Log::Warning("backend: " + p.operation + ": " + err.message);
        if (p.onError) p.onError(err, p.customData);
        return;
    }
    // A 200 without a data object is handled as an error, with code 0 unless the answer carries
    // its own.
    if (r.status == 200 && parsed.contains("data") && parsed["data"].is_object()) {
        const Json& data = parsed["data"];
        // Stored before the callback runs, so calls made from it already carry the new ticket.
        if (data.contains("SessionTicket") && data["SessionTicket"].is_string())
            ticket_ = data["SessionTicket"].get<std::string>();
        if (p.onReply) p.onReply(data, p.customData);
        return;
    }
    if (parsed.contains("Error") && parsed["Error"].is_number_integer())
        err.code = parsed["Error"].get<int>();
    if (parsed.contains("ErrorMessage") && parsed["ErrorMessage"].is_string())
        err.message = parsed["ErrorMessage"].get<std::string>();
    // Values of the wrong type are skipped, and a field whose list holds no text gets no entry.
    if (parsed.contains("ErrorDetails") && parsed["ErrorDetails"].is_object())
        for (const auto& [field, list] : parsed["ErrorDetails"].items())
            if (list.is_array())
                for (const Json& m : list)
                    if (m.is_string()) err.details[field].push_back(m.get<std::string>());
    if (p.onError) p.onError(err, p.customData);
}

void BackendClient::Poll() {
    http_.Poll();
    const int64_t now = NowMs();
    // Due calls are taken out before they are sent, so the walk over waiting_ is finished when
    // requests start. The index stays put after an erase, as the next element moves into its
    // place.
    std::vector<Pending> due;
    for (size_t i = 0; i < waiting_.size();) {
        if (waiting_[i].retryAtMs <= now) {
            due.push_back(std::move(waiting_[i]));
            waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (Pending& p : due) Send(std::move(p));
}

}  // namespace platform
