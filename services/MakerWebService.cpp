/*
 * Sends form posts and GET requests through one shared HTTP client and lets routines wait for the
 * answers. Send hands back a Call that the client's callback fills in later; Wait polls the client
 * until that Call is done. Settings are read when a request is sent, so a changed timeout affects
 * later requests.
 */
#include "services/MakerWebService.h"

#include <cctype>

namespace {

MakerWebService::Settings& SettingsSlot() {
    static MakerWebService::Settings settings;
    return settings;
}

void Escape(std::string& out, const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127: byte 0xC3 becomes %C3. A
    // space becomes %20, not a plus sign.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

}  // namespace

const MakerWebService::Settings& MakerWebService::Current() {
    return SettingsSlot();
}

void MakerWebService::SetSettings(Settings settings) {
    SettingsSlot() = std::move(settings);
}

platform::HttpClient& MakerWebService::Http() {
    static platform::HttpClient client;
    return client;
}

std::string MakerWebService::EncodeForm(const Form& form) {
    std::string out;
    for (size_t i = 0; i < form.size(); ++i) {
        if (i) out += '&';
        Escape(out, form[i].first);
        out += '=';
        Escape(out, form[i].second);
    }
    return out;
}

std::string MakerWebService::EscapeQueryValue(const std::string& value) {
    std::string out;
    Escape(out, value);
    return out;
}

// A transport error comes first; otherwise status 503 gives "HTTP/1.1 503".
std::string MakerWebService::Call::ErrorText() const {
    if (!response.error.empty()) return response.error;
    return "HTTP/1.1 " + std::to_string(response.status);
}

std::shared_ptr<MakerWebService::Call> MakerWebService::Send(platform::HttpRequest request) {
    auto call = std::make_shared<Call>();
    // The setting is both default and ceiling: with 15000, a request for 0 or 20000 gets 15000,
    // and 5000 stays.
    if (request.timeoutMs <= 0 || request.timeoutMs > Current().timeoutMs)
        request.timeoutMs = Current().timeoutMs;
    // The callback shares ownership of the Call, so it stays valid even if the caller drops it.
    // done is set last, once the response is there.
    Http().Send(std::move(request), [call](const platform::HttpResponse& response) {
        call->response = response;
        call->done = true;
    });
    return call;
}

std::shared_ptr<MakerWebService::Call> MakerWebService::PostForm(const std::string& url, const Form& form) {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = EncodeForm(form);
    return Send(std::move(request));
}

std::shared_ptr<MakerWebService::Call> MakerWebService::Get(const std::string& url) {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = url;
    return Send(std::move(request));
}

engine::Wait MakerWebService::Wait(std::shared_ptr<Call> call) {
    // Polling happens here, on the waiting routine; a Call that is already done ends the wait
    // without it.
    auto finished = [call] {
        if (!call->done) Http().Poll();
        return call->done;
    };
    return engine::WaitUntil(finished);
}
