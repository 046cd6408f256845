#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"

namespace platform {

// A failed backend call: the server's "Error", "ErrorMessage" and "ErrorDetails" (field to message keys),
// or a transport failure (code 0) with its reason.
struct BackendError {
    int code = 0;
    int httpStatus = 0;
    std::string message;
    std::map<std::string, std::vector<std::string>> details;
};

// The game backend's client calls ("POST <base>/backend/Client/<Operation>"). Replies and errors arrive
// from Poll, on the thread that polls (the main thread); the custom data given with a call comes back
// with its answer. A login or sign-up reply's ticket is kept and sent with every later call. Bodies
// are never logged.
class BackendClient {
  public:
    using Json = nlohmann::json;
    using OnReply = std::function<void(const Json& data, const Json& customData)>;
    using OnError = std::function<void(const BackendError& error, const Json& customData)>;

    BackendClient(HttpClient& http, std::string baseUrl);
    void Call(const std::string& operation, const Json& body, OnReply onReply, OnError onError,
              Json customData = nullptr);
    void Poll();

    bool HasTicket() const { return !ticket_.empty(); }
    void ClearTicket() { ticket_.clear(); }
    const std::string& BaseUrl() const { return baseUrl_; }
    // How long a refused connection is tried again (the server may be starting).
    void SetRetryWindowMs(int64_t ms) { retryWindowMs_ = ms; }

  private:
    struct Pending {
        std::string operation;
        std::string body;
        OnReply onReply;
        OnError onError;
        Json customData;
        int64_t firstTryMs = 0;
        int64_t retryAtMs = 0;
    };
    void Send(Pending p);
    void Finish(Pending& p, const HttpResponse& r);

    HttpClient& http_;
    std::string baseUrl_;
    std::string ticket_;
    int64_t retryWindowMs_ = 10000;
    std::vector<Pending> waiting_;  // refused, to try again
};

}  // namespace platform
