#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "frame/ui/PopUpWindow.h"

// Counts the maker's blog posts published since the player last opened the news, from the blog's list
// of posts, and remembers the newest date the player has seen (in the preferences).
class WordPressNewsChecker : public engine::Component {
  public:
    using OnUnreadNewsValueChangedHandler = engine::Event<WordPressNewsChecker*, int>;
    static inline const std::string PostsPath = "wp-json/wp/v2/posts";

    // False, with nothing asked, while the network is unreachable.
    bool CheckForNews();
    int UnreadNewsAmount() const { return unreadNewsAmount_; }
    void MarkAllNewsAsRead();
    // The address a check asks.
    static std::string NewsAddress();
    // Counts one answer of the blog (the body of the list of posts).
    void OnNewsDownloaded(const std::string& body);

    OnUnreadNewsValueChangedHandler OnUnreadNewsValueChanged;

  protected:
    void Start() override { unreadNewsAmount_ = 0; }

  private:
    engine::Routine download(std::string address);

    int unreadNewsAmount_ = 0;
    std::string downloadedLastNewsDate;
};

// The platform's in-app web view, where there is one: loads a page and reports its end and its own close
// control. This build has none on the desktop.
class WebView {
  public:
    virtual ~WebView() = default;
    virtual void Load(const std::string& url) = 0;
    virtual void Stop() = 0;
    virtual void Show(float seconds) = 0;
    // success, error message
    std::function<void(bool, const std::string&)> onLoadComplete;
    // Answers whether the view may close.
    std::function<bool()> onShouldClose;
};

// Opens a page for the game: in the in-app view where the platform has one, in the system browser
// elsewhere (this desktop build), or not at all, with a message, while offline. Only http and https
// addresses are opened, and never through a shell.
class WebViewManager : public engine::Component {
  public:
    static void OpenURL(const std::string& url);
    // Whether the platform has an in-app web view (false on the desktop).
    static bool HasInAppWebView();
    // The system browser; replaceable so tests see what would open. Returns whether it opened.
    static void SetSystemBrowser(std::function<bool(const std::string&)> browser);
    static bool OpenInSystemBrowser(const std::string& url);
    static bool IsOpenableAddress(const std::string& url);
};

// The pop-up hosting the in-app web view. Made by a scene that has such a view; its views come from the
// factory set for the platform.
class WebViewPopUpWindow : public PopUpWindow {
  public:
    static WebViewPopUpWindow* Instance();
    static void SetWebViewFactory(std::function<std::unique_ptr<WebView>()> factory);

    void Show(const std::string& urlToLoad, OnCloseWindowWithConfirmOptionHandler closeHandler = {});
    void OnCancelButtonClicked() override;
    WebView* CurrentView() const { return currentView_.get(); }

  protected:
    void StartUp() override;
    void OnDestroy() override;

  private:
    engine::Ref<engine::GameObject> holder_;
    std::shared_ptr<WebView> currentView_;
};
