/*
 * Checks an address's form before handing it to Opener if one is set, or otherwise to SDL; the
 * three page addresses come from build macros.
 */
#include "menus/WebLinks.h"

#include <SDL.h>

#include "engine/Log.h"

#ifndef GAME_WEBSITE_URL
#define GAME_WEBSITE_URL ""
#endif
#ifndef GAME_FACEBOOK_URL
#define GAME_FACEBOOK_URL ""
#endif
#ifndef GAME_TWITTER_URL
#define GAME_TWITTER_URL ""
#endif

namespace WebLinks {

bool IsOpenable(const std::string& url) {
    std::size_t rest = 0;
    if (url.rfind("https://", 0) == 0) {
        rest = 8;
    } else if (url.rfind("http://", 0) == 0) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() <= rest || url[rest] == '/') return false;  // no host
    for (unsigned char ch : url) {
        if (ch <= 0x20 || ch == 0x7F) return false;
    }
    return true;
}

bool Open(const std::string& url) {
    if (!IsOpenable(url)) {
        if (!url.empty()) engine::Log::Warning("Not an http or https address; not opened: " + url);
        return false;
    }
    if (Opener) {
        Opener(url);
    } else if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning(std::string("Could not open the address: ") + SDL_GetError());
    }
    // True means the address was accepted: a failed SDL launch is logged and still ends here.
    return true;
}

std::string WebsiteAddress() {
    return GAME_WEBSITE_URL;
}
std::string FacebookAddress() {
    return GAME_FACEBOOK_URL;
}
std::string TwitterAddress() {
    return GAME_TWITTER_URL;
}

}  // namespace WebLinks
