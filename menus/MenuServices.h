#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"

// The least of the maker's web services that the main menu shows until their subsystems land: the
// cross-promotion list (the built-in one), the news counter (nothing unread), the web view (the system
// browser), the online facade (never connected) and the remembered login (renewal not possible).

enum class CrossPromoType { Regular = 0, Sale = 1, New = 2 };

struct PromotionInfo {
    std::string GameTitle;
    std::string Price;
    float Rating = 0;
    bool OnSale = false;
    std::string MainImageURL, IconURL, PromoURL;
    bool IsStoreURL = false;
    std::string GameDescription;
    ::CrossPromoType CrossPromoType = ::CrossPromoType::Regular;

    // "PushSaleTitle" for Sale, "NEW!" for New, empty for Regular.
    static std::string GetLocalizationKeyForCrossPromoType(::CrossPromoType type);
};

struct PromotionInfoList {
    std::vector<PromotionInfo> PromotionsList;
};

class CrosspromotionManager {
  public:
    static CrosspromotionManager& Instance();
    // The downloaded list when one is cached (none is in this build), else the built-in one.
    const PromotionInfoList& GetCurrentPromotionInfo() const;
    engine::Event<const PromotionInfoList&> OnCrosspromotionInfoDownloaded;
    // Tests and a later download: the cached list.
    void SetDownloaded(PromotionInfoList list);

  private:
    PromotionInfoList builtIn_ = BuiltIn();
    PromotionInfoList downloaded_;
    bool hasDownloaded_ = false;
    static PromotionInfoList BuiltIn();
};

class WordPressNewsChecker {
  public:
    static WordPressNewsChecker& Instance();
    int UnreadNewsAmount() const { return unread_; }
    void MarkAllNewsAsRead();
    // Tests and a later checker: a new count.
    void SetUnreadNewsAmount(int amount);
    engine::Event<int> OnUnreadNewsValueChanged;

  private:
    int unread_ = 0;
};

namespace WebViewManager {
// Only absolute http and https addresses are opened; anything else is refused with a warning. False when
// refused or when the system could not open it.
bool OpenURL(const std::string& url);
bool IsOpenableURL(const std::string& url);
// Tests: where addresses go instead of the system browser (none restores the browser).
void SetOpener(std::function<bool(const std::string&)> opener);
}  // namespace WebViewManager

// The online facade as the menus use it; online play is not built, so it never connects.
class MultiplayerHelper {
  public:
    static MultiplayerHelper& Instance();
    static bool IsInstanceActive();
    bool IsConnected() const { return false; }
    engine::Event<> OnUserDisconnected;
};

// The remembered login; nothing is remembered in this build, so a renewal is never possible.
class SessionManager {
  public:
    enum class RenewSessionResult { Started, NotPossible };
    static SessionManager& Instance();
    static bool IsInstanceActive();
    RenewSessionResult RenewSession(bool rejoinRoom) { return RenewSessionResult::NotPossible; }
    engine::Event<bool, const std::string&> OnRenewSessionnResult;
};
