#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "platform/http/HttpClient.h"

// Where the maker's web services live (settings that point at our server) and the one HTTP client
// their clients share. Requests run on the caller's routines: a request's wait polls the client.
class MakerWebService {
  public:
    struct Settings {
        std::string host = "http://127.0.0.1:7750/";           // the maker's web host, with its last "/"
        std::string blogBase = "http://127.0.0.1:7750/";       // the blog's base address
        std::string blogPage = "http://127.0.0.1:7750/blog/";  // what the news button opens
        std::string appStoreURL = "http://127.0.0.1:7750/store/dunmarrow";
        std::string ferrowindAppStoreURL = "http://127.0.0.1:7750/store/ferrowind";
        long timeoutMs = 15000;  // every request ends by then, in its failure path
    };

    static const Settings& Current();
    static void SetSettings(Settings settings);
    static platform::HttpClient& Http();

    using Form = std::vector<std::pair<std::string, std::string>>;
    static std::string EncodeForm(const Form& form);
    // Percent-encoding of one query value.
    static std::string EscapeQueryValue(const std::string& value);

    // One request in flight; Wait() is the awaitable that ends when the answer (or failure) is in.
    struct Call {
        bool done = false;
        platform::HttpResponse response;
        bool Failed() const { return response.status < 200 || response.status >= 300; }
        // The error text of a failure: the transport's, or the HTTP status.
        std::string ErrorText() const;
    };
    static std::shared_ptr<Call> Send(platform::HttpRequest request);
    static std::shared_ptr<Call> PostForm(const std::string& url, const Form& form);
    static std::shared_ptr<Call> Get(const std::string& url);
    static engine::Wait Wait(std::shared_ptr<Call> call);
};
