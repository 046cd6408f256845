#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A social network's answer: an error text (empty on success) and the result's fields.
struct SocialResult {
    std::string error;
    std::map<std::string, std::string> result;
};

// The social network's client library; callbacks arrive on the main thread.
class SocialLogin {
  public:
    virtual ~SocialLogin() = default;
    // Whether the library knows the running platform.
    virtual bool IsAvailable() const = 0;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual bool IsLoggedIn() const = 0;
    // The current access token's text, none without one.
    virtual std::optional<std::string> AccessToken() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialResult&)> done) = 0;
    virtual void GraphGet(const std::string& query, std::function<void(const SocialResult&)> done) = 0;
    virtual void FeedShare(const std::string& linkUrl, const std::string& linkName,
                           const std::string& caption, const std::string& description,
                           const std::string& pictureUrl, std::function<void(const SocialResult&)> done) = 0;
    virtual void LogOut() = 0;
};

// No social network on the desktop.
class UnavailableSocialLogin final : public SocialLogin {
  public:
    bool IsAvailable() const override { return false; }
    void Init(std::function<void()>) override {}
    bool IsLoggedIn() const override { return false; }
    std::optional<std::string> AccessToken() const override { return std::nullopt; }
    void LogInWithReadPermissions(const std::vector<std::string>&,
                                  std::function<void(const SocialResult&)>) override {}
    void GraphGet(const std::string&, std::function<void(const SocialResult&)>) override {}
    void FeedShare(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, std::function<void(const SocialResult&)>) override {}
    void LogOut() override {}
};

}  // namespace platform
