#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

// A message from the device's push messaging service.
struct PushMessage {
    std::string from;
    std::optional<std::map<std::string, std::string>> data;
    struct Notification {
        std::string title, body;
    };
    std::optional<Notification> notification;
};

// The device's push messaging service: a registration token and the messages that arrive, both
// delivered on the main thread.
class PushMessaging {
  public:
    virtual ~PushMessaging() = default;
    virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
    virtual void OnMessageReceived(std::function<void(const PushMessage& message)> handler) = 0;
    virtual void RequestPermission() = 0;
};

// The desktop has no push service: no token ever comes, nor a message.
class NoPushMessaging final : public PushMessaging {
  public:
    void OnTokenReceived(std::function<void(const std::string&)>) override {}
    void OnMessageReceived(std::function<void(const PushMessage&)>) override {}
    void RequestPermission() override {}
};

}  // namespace platform
