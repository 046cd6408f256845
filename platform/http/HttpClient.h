#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "POST";
    std::string url;  // http:// or https:// only
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long connectTimeoutMs = 5000;
    long timeoutMs = 15000;  // the whole exchange
};

struct HttpResponse {
    long status = 0;  // 0 when no answer came
    std::string body;
    bool refused = false;  // nothing listened at the address
    bool timedOut = false;
    std::string error;  // empty when an answer came
};

// Requests on libcurl's multi interface, never blocking: Poll (once a frame) moves them on and calls
// each completion on the polling thread. One thread uses a client.
class HttpClient {
  public:
    // caFile: a PEM bundle that replaces the system's trusted authorities; empty keeps the system's.
    explicit HttpClient(std::string caFile = "");
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    using Done = std::function<void(const HttpResponse&)>;
    // Every request ends in exactly one call of done, from a later Poll; a refused URL too.
    uint64_t Send(HttpRequest request, Done done);
    void Poll();
    size_t Pending() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
