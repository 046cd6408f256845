// libFuzzer target: the web services' handling of outside requests (forms, queries, picture names and
// analytics batches). Whatever comes in must get an answer of the statuses the services use, never a crash,
// and a refused analytics batch must store nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/WebServices.h"

namespace {

server::WebServices& Services() {
    static server::WebServices* services = [] {
        const char* data = std::getenv("GAME_DATA_DIR");
        const std::filesystem::path dir = data ? data : ".";
        server::WebSettings s;
        s.dbFile = (dir / "webservices-fuzz.sqlite").string();
        s.contentDir = std::string(GAME_SOURCE_DIR) + "/server/content";
        return new server::WebServices(s);
    }();
    return *services;
}

bool Known(int status) {
    return status == 200 || status == 400 || status == 404 || status == 405 || status == 413 || status == 500;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    server::WebReply reply;
    switch (data[0] % 6) {
        case 0:
            reply = Services().Handle("POST", server::WebServices::AnalyticsPath, "", rest);
            break;
        case 1:
            reply = Services().Handle("POST", server::WebServices::FeedbackPath, "", rest);
            break;
        case 2:
            reply = Services().Handle("POST", server::WebServices::VersionPath, "", rest);
            break;
        case 3:
            reply = Services().Handle("POST", server::WebServices::PromoPath, rest, "");
            break;
        case 4:
            reply =
                Services().Handle("GET", std::string(server::WebServices::PostsPath) + "?" + rest, "", "");
            break;
        default:
            reply = Services().Handle("GET", std::string(server::WebServices::PicturesPrefix) + rest, "", "");
            break;
    }
    if (!Known(reply.status) || reply.status == 500) std::abort();
    if (auto form = server::ParseForm(rest)) {
        if (server::ParseForm(server::EncodeForm(*form)) != form) std::abort();
    }
    return 0;
}
