#include "menus/MenuServices.h"

#include <SDL.h>

#include <memory>

#include "engine/Log.h"

std::string PromotionInfo::GetLocalizationKeyForCrossPromoType(::CrossPromoType type) {
    switch (type) {
        case ::CrossPromoType::Sale:
            return "PushSaleTitle";
        case ::CrossPromoType::New:
            return "NEW!";
        default:
            return "";
    }
}

CrosspromotionManager& CrosspromotionManager::Instance() {
    static CrosspromotionManager instance;
    return instance;
}

PromotionInfoList CrosspromotionManager::BuiltIn() {
    PromotionInfo entry;
    entry.GameTitle = "Ferrowind";
    entry.MainImageURL = "promo_ferrowind";
    entry.IconURL = "promo_ferrowind_icon";
    entry.IsStoreURL = true;
    return PromotionInfoList{{entry}};
}

const PromotionInfoList& CrosspromotionManager::GetCurrentPromotionInfo() const {
    return hasDownloaded_ ? downloaded_ : builtIn_;
}

void CrosspromotionManager::SetDownloaded(PromotionInfoList list) {
    downloaded_ = std::move(list);
    hasDownloaded_ = true;
    OnCrosspromotionInfoDownloaded.Raise(downloaded_);
}

WordPressNewsChecker& WordPressNewsChecker::Instance() {
    static WordPressNewsChecker instance;
    return instance;
}

void WordPressNewsChecker::MarkAllNewsAsRead() {
    if (unread_ <= 0) return;
    unread_ = 0;
    OnUnreadNewsValueChanged.Raise(0);
}

void WordPressNewsChecker::SetUnreadNewsAmount(int amount) {
    unread_ = amount < 0 ? 0 : amount;
    OnUnreadNewsValueChanged.Raise(unread_);
}

namespace WebViewManager {
namespace {
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
}  // namespace

bool IsOpenableURL(const std::string& url) {
    const auto startsWith = [&url](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    std::size_t hostStart = 0;
    if (startsWith("https://"))
        hostStart = 8;
    else if (startsWith("http://"))
        hostStart = 7;
    else
        return false;
    // A host must follow, and no whitespace or control character may hide in the address.
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        engine::Log::Warning("WebViewManager: not an http(s) address, not opened: \"" + url.substr(0, 200) +
                             "\"");
        return false;
    }
    if (Opener()) return Opener()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning(std::string("WebViewManager: the system could not open the address: ") +
                             SDL_GetError());
        return false;
    }
    return true;
}

void SetOpener(std::function<bool(const std::string&)> opener) {
    Opener() = std::move(opener);
}
}  // namespace WebViewManager

namespace {
std::unique_ptr<MultiplayerHelper>& Facade() {
    static std::unique_ptr<MultiplayerHelper> instance;
    return instance;
}
std::unique_ptr<SessionManager>& Session() {
    static std::unique_ptr<SessionManager> instance;
    return instance;
}
}  // namespace

MultiplayerHelper& MultiplayerHelper::Instance() {
    if (!Facade()) Facade() = std::make_unique<MultiplayerHelper>();
    return *Facade();
}

bool MultiplayerHelper::IsInstanceActive() {
    return Facade() != nullptr;
}

SessionManager& SessionManager::Instance() {
    if (!Session()) Session() = std::make_unique<SessionManager>();
    return *Session();
}

bool SessionManager::IsInstanceActive() {
    return Session() != nullptr;
}
