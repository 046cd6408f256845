/*
 * Counts blog posts newer than a stored date and opens web addresses for the game. A check builds
 * the query from that date, downloads the list in a coroutine and passes the body to the counting
 * step, which keeps the newest date in memory until the news is marked read. Opening an address
 * goes to the pop-up's in-app view or to the system browser, and both paths apply the same address
 * test. The browser hook, the current pop-up and the view factory are static state shared by all
 * callers.
 */
#include "services/WordPressNewsChecker.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "rules/LocalizationTable.h"
#include "services/MakerWebService.h"
#include "services/PlatformHelper.h"

namespace {

// Function-local, so it exists from the first call, whatever the order of static initialisation.
std::function<bool(const std::string&)>& Browser() {
    static std::function<bool(const std::string&)> browser;
    return browser;
}

engine::Ref<WebViewPopUpWindow>& WebViewInstance() {
    static engine::Ref<WebViewPopUpWindow> instance;
    return instance;
}

std::function<std::unique_ptr<WebView>()>& WebViewFactory() {
    static std::function<std::unique_ptr<WebView>()> factory;
    return factory;
}

}  // namespace

std::string WordPressNewsChecker::NewsAddress() {
    std::string address = MakerWebService::Current().blogBase + PostsPath;
    const std::string last = GlobalPrefs::LastNewsDate();
    if (!last.empty()) address += "?after=" + MakerWebService::EscapeQueryValue(last);
    return address;
}

bool WordPressNewsChecker::CheckForNews() {
    const std::string address = NewsAddress();
    if (!PlatformHelper::Current().isConnectedToNetwork()) return false;
    StartRoutine(download(address));
    return true;
}

// The address is taken by value: the coroutine's frame owns it across the wait, after the caller's
// string is gone.
engine::Routine WordPressNewsChecker::download(std::string address) {
    auto call = MakerWebService::Get(address);
    co_await MakerWebService::Wait(call);
    if (call->Failed()) {
        engine::Log::Error("Błąd pobrania danych z wordpress: " + call->ErrorText());
        co_return;
    }
    OnNewsDownloaded(call->response.body);
}

void WordPressNewsChecker::OnNewsDownloaded(const std::string& body) {
    // With exceptions off, malformed text gives a discarded value, which counts as zero posts.
    const nlohmann::json posts = nlohmann::json::parse(body, nullptr, false);
    downloadedLastNewsDate.clear();
    int count = !posts.is_discarded() && posts.is_array() ? static_cast<int>(posts.size()) : 0;
    // WordPress lists posts newest first by default, so the first entry's date stands for the
    // whole answer.
    if (count > 0 && count != unreadNewsAmount_ && posts[0].is_object()) {
        auto date = posts[0].find("date");
        if (date != posts[0].end() && date->is_string() && !date->get<std::string>().empty())
            downloadedLastNewsDate = date->get<std::string>();
    }
    engine::Log::Info(downloadedLastNewsDate);
    // With no stored date there is nothing to compare with, so the first answer only sets the
    // starting point: ten posts store the first one's date, count becomes 0 and no event is
    // raised. If a later check returns three posts, 3 differs from 0 and the event carries 3.
    if (GlobalPrefs::LastNewsDate().empty() && !downloadedLastNewsDate.empty()) {
        GlobalPrefs::LastNewsDate(downloadedLastNewsDate);
        count = 0;
    }
    if (count != unreadNewsAmount_ && !downloadedLastNewsDate.empty()) {
        unreadNewsAmount_ = count;
        OnUnreadNewsValueChanged.Raise(this, count);
    }
}

void WordPressNewsChecker::MarkAllNewsAsRead() {
    if (unreadNewsAmount_ <= 0) return;
    unreadNewsAmount_ = 0;
    // An answer without a date keeps the stored one.
    if (!downloadedLastNewsDate.empty()) GlobalPrefs::LastNewsDate(downloadedLastNewsDate);
    OnUnreadNewsValueChanged.Raise(this, 0);
}

bool WebViewManager::HasInAppWebView() {
    return false;
}

bool WebViewManager::IsOpenableAddress(const std::string& url) {
    auto starts = [&](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// An empty function brings back the SDL opener.
void WebViewManager::SetSystemBrowser(std::function<bool(const std::string&)> browser) {
    Browser() = std::move(browser);
}

bool WebViewManager::OpenInSystemBrowser(const std::string& url) {
    if (!IsOpenableAddress(url)) {
        engine::Log::Warning("Refused to open an address that is not http or https.");
        return false;
    }
    if (Browser()) return Browser()(url);
    // SDL starts the desktop's opener directly, with the address as one argument: no shell.
    return SDL_OpenURL(url.c_str()) == 0;
}

void WebViewManager::OpenURL(const std::string& url) {
    if (PlatformHelper::Current().isConnectedToNetwork()) {
        WebViewPopUpWindow* window = WebViewPopUpWindow::Instance();
        if (HasInAppWebView() && window) {
            window->Show(url);
            return;
        }
        OpenInSystemBrowser(url);
        return;
    }
    const LocalizationTable& texts = LocalizationTable::Current();
    if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance())
        box->Show(texts.Get("CouldNotConnectKey"), texts.Get("OperationFailedKey"));
}

WebViewPopUpWindow* WebViewPopUpWindow::Instance() {
    return WebViewInstance().get();
}

void WebViewPopUpWindow::SetWebViewFactory(std::function<std::unique_ptr<WebView>()> factory) {
    WebViewFactory() = std::move(factory);
}

void WebViewPopUpWindow::StartUp() {
    PopUpWindow::StartUp();
    WebViewInstance() = engine::Ref<WebViewPopUpWindow>(this);
}

void WebViewPopUpWindow::OnDestroy() {
    // A window started later may have taken the slot; only the current holder clears it.
    if (WebViewInstance().get() == this) WebViewInstance().reset();
    PopUpWindow::OnDestroy();
}

void WebViewPopUpWindow::Show(const std::string& urlToLoad,
                              OnCloseWindowWithConfirmOptionHandler closeHandler) {
    if (closeHandler) OnCloseWindowWithConfirmOption.Subscribe(std::move(closeHandler));
    if (!holder_) holder_ = engine::GameObject::Create("WebView");
    if (MessageLabel) MessageLabel->text = LocalizationTable::Current().Get("Loading");
    std::unique_ptr<WebView> made = WebViewFactory() ? WebViewFactory()() : nullptr;
    if (made && WebViewManager::IsOpenableAddress(urlToLoad)) {
        std::shared_ptr<WebView> view(std::move(made));
        // The callbacks are stored in the view itself, so a shared pointer in them would keep it
        // alive forever.
        std::weak_ptr<WebView> weak = view;
        currentView_ = view;
        view->onLoadComplete = [this, weak](bool success, const std::string& error) {
            auto v = weak.lock();
            // A late answer from a view that was cancelled or replaced must not touch the window.
            if (!v || v != currentView_) return;
            if (!success) {
                if (MessageLabel) MessageLabel->text = "Error: " + error;
                return;
            }
            if (MessageLabel) MessageLabel->text.clear();
            v->Show(0.4f);
            if (popUpCanvasGroup) popUpCanvasGroup->interactable = false;
        };
        view->onShouldClose = [this, weak] {
            auto v = weak.lock();
            if (v && v == currentView_) {
                // Cleared before closing, so later callbacks from this view are ignored; v keeps
                // it alive meanwhile.
                currentView_.reset();
                Close();
            }
            return true;
        };
        // Loading starts once both callbacks are set, so even an immediate completion is handled.
        view->Load(urlToLoad);
    }
    showWindow();
}

void WebViewPopUpWindow::OnCancelButtonClicked() {
    if (currentView_) {
        currentView_->Stop();
        currentView_.reset();
    }
    Close();
}
