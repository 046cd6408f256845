#pragma once

#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "platform/PushMessaging.h"

class PlayFabIntegration;

// Makes the device reachable by push: registers the messaging token with the backend as a push device of
// the signed-in player, keeps the registration state and logs the messages that arrive. Update runs its
// per-frame check on the main thread.
class PlayFabPushNotifications {
  public:
    enum class State : int { NotRegistered = 0, IsRegisteredForPush = 1, RegisteringInProgress = 2 };

    PlayFabPushNotifications(PlayFabIntegration& integration, platform::PushMessaging& messaging);
    ~PlayFabPushNotifications();
    PlayFabPushNotifications(const PlayFabPushNotifications&) = delete;
    PlayFabPushNotifications& operator=(const PlayFabPushNotifications&) = delete;

    static bool IsPushNotificationsSystemEnabledOnCurrentPlatform() { return true; }
    bool IsRegisteredForPushNotifications() const { return state_ == State::IsRegisteredForPush; }
    State CurrentState() const { return state_; }
    const std::string& LastMessage() const { return lastMsg_; }

    // now: seconds on any steady clock; failed registrations wait before the next try.
    void Update(double now);
    // True when a registration request went out.
    bool RegisterForPush();
    // Ends the registration on the server (sign-out): true when one was there; the state is NotRegistered
    // after.
    bool UnregisterForPush();
    void ClearRemoteNotifications() {}

    // The messaging token is process-wide, as the device has one.
    static const std::string& PushToken() { return fireBasePushToken; }

    engine::Event<PlayFabPushNotifications*, std::string, std::string> OnNewPushNotificationRecived;

    static constexpr double FirstRetrySeconds = 1.0;
    static constexpr double LongestRetrySeconds = 60.0;

  private:
    void OnToken(const std::string& token);
    void OnMessage(const platform::PushMessage& message);
    void SendRegistration();

    static inline std::string fireBasePushToken;
    PlayFabIntegration& integration_;
    State state_ = State::NotRegistered;
    std::string tokenToSendToServer_;
    std::string registeredToken_;
    std::string lastMsg_;
    int iosRemoteNotificationsCount_ = 0;
    double now_ = 0;
    double retryAt_ = 0;
    double retryDelay_ = 0;
    std::shared_ptr<bool> alive_;
};
