/*
 * Carries the device's messaging token to the backend and tracks the result in three states.
 * OnToken stores the token process-wide; once a player is signed in, Update copies it to
 * tokenToSendToServer_ and calls RegisterForPush, which leads to SendRegistration. A success reply
 * records the token the server accepted, while a failure returns to NotRegistered and sets the
 * time of the next try. UnregisterForPush clears everything but the process-wide token, so the
 * next sign-in can register without waiting for a new one. Messages take their own path through
 * OnMessage.
 */
#include "services/PlayFabPushNotifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "frame/PlatformVerifier.h"
#include "services/AnalyticsHelper.h"
#include "services/PlayFabIntegration.h"

using engine::Log;
using Json = nlohmann::json;

PlayFabPushNotifications::PlayFabPushNotifications(PlayFabIntegration& integration,
                                                   platform::PushMessaging& messaging)
    : integration_(integration), alive_(std::make_shared<bool>(true)) {
    // The handlers are set before permission is asked, so a token that follows finds its receiver.
    // They hold only a weak reference to alive_ because the messaging service may call them after
    // this object is gone.
    if (AnalyticsHelper::IsFirebaseAvailable()) {
        std::weak_ptr<bool> alive = alive_;
        messaging.OnTokenReceived([this, alive](const std::string& token) {
            if (auto a = alive.lock(); a && *a) OnToken(token);
        });
        messaging.OnMessageReceived([this, alive](const platform::PushMessage& m) {
            if (auto a = alive.lock(); a && *a) OnMessage(m);
        });
        messaging.RequestPermission();
        Log::Info("PlayfabPushNotifications: listen to Firebase events.");
    }
}

PlayFabPushNotifications::~PlayFabPushNotifications() {
    *alive_ = false;
}

void PlayFabPushNotifications::OnToken(const std::string& token) {
    Log::Info("PlayfabPushNotifications: received a registration token");
    fireBasePushToken = token;
    // A new token while registered replaces the old one on the server.
    if (state_ == State::IsRegisteredForPush && integration_.IsLoggedIn() && token != registeredToken_) {
        SendRegistration();
        return;
    }
    // A first token goes no further here: tokenToSendToServer_ is still empty, so RegisterForPush
    // returns false and the next Update does the work.
    RegisterForPush();
}

void PlayFabPushNotifications::Update(double now) {
    now_ = now;
    if (!integration_.IsLoggedIn() || state_ != State::NotRegistered) return;
    if (PlatformVerifier::IsCurrentPlatform(PlatformVerifier::PlatformType::iOS) ||
        !PlatformVerifier::IsCurrentPlatformAnyAndroidPlatform())
        return;
    if (fireBasePushToken.empty() || now < retryAt_) return;
    tokenToSendToServer_ = fireBasePushToken;
    RegisterForPush();
}

bool PlayFabPushNotifications::RegisterForPush() {
    if (!integration_.IsLoggedIn() || state_ != State::NotRegistered || tokenToSendToServer_.empty())
        return false;
    Log::Info("RegisterForPush called");
    if (!PlatformVerifier::IsCurrentPlatformAnyAndroidPlatform() ||
        PlatformVerifier::IsCurrentPlatform(PlatformVerifier::PlatformType::iOS))
        return true;
    if (fireBasePushToken.empty()) {
        Log::Info("Push Token was null or empty: ");
        return true;
    }
    SendRegistration();
    return true;
}

void PlayFabPushNotifications::SendRegistration() {
    const bool renewing = state_ == State::IsRegisteredForPush;
    // Leaving NotRegistered keeps Update from sending a second request on the next frame. A
    // renewal stays IsRegisteredForPush, since the old token still counts until the reply.
    if (!renewing) state_ = State::RegisteringInProgress;
    // A copy, so that the reply records the token that was sent even if OnToken has replaced the
    // shared one meanwhile.
    const std::string token = fireBasePushToken;
    std::weak_ptr<bool> alive = alive_;
    integration_.Send(
        "AndroidDevicePushNotificationRegistration",
        {{"DeviceToken", token}, {"SendPushNotificationConfirmation", false}},
        [this, alive, token](const Json&, const Json&) {
            if (auto a = alive.lock(); !a || !*a) return;
            // A sign-out while the request was on its way leaves the state unregistered.
            if (state_ == State::NotRegistered && !integration_.IsLoggedIn()) return;
            state_ = State::IsRegisteredForPush;
            registeredToken_ = token;
            retryDelay_ = 0;
            Log::Info("PUSH ENABLED!");
            Log::Info("PlayFab: Push Registration Successful");
        },
        [this, alive](const platform::BackendError& e, const Json&) {
            if (auto a = alive.lock(); !a || !*a) return;
            // This holds for a failed renewal too, which hands the new token back to Update for
            // another try.
            state_ = State::NotRegistered;
            registeredToken_.clear();
            // Failures wait, doubling, before the per-frame check tries again.
            retryDelay_ =
                retryDelay_ <= 0 ? FirstRetrySeconds : std::min(retryDelay_ * 2, LongestRetrySeconds);
            // Counted from the last Update: delays run 1, 2, 4, 8, 16, 32, then 60 seconds, so a
            // first failure at 10.0 allows the next try at 11.0.
            retryAt_ = now_ + retryDelay_;
            Log::Info("Error " + std::to_string(e.code) + ": " + e.message);
        });
}

bool PlayFabPushNotifications::UnregisterForPush() {
    const bool wasRegistered = state_ == State::IsRegisteredForPush;
    // Removes the token the server accepted, not the latest one received. The error handler
    // touches no members, so it needs no alive_ check.
    if (wasRegistered && !registeredToken_.empty())
        integration_.Send("RemoveDevicePushNotificationRegistration", {{"DeviceToken", registeredToken_}}, {},
                          [](const platform::BackendError& e, const Json&) {
                              Log::Info("Error " + std::to_string(e.code) + ": " + e.message);
                          });
    state_ = State::NotRegistered;
    registeredToken_.clear();
    tokenToSendToServer_.clear();
    // Clearing the wait lets the next player register at once.
    retryAt_ = 0;
    retryDelay_ = 0;
    return wasRegistered;
}

void PlayFabPushNotifications::OnMessage(const platform::PushMessage& message) {
    Log::Info("PlayFab: Received a new message from: " + message.from);
    lastMsg_.clear();
    if (message.data) {
        Json data = Json::object();
        for (const auto& [k, v] : *message.data) data[k] = v;
        lastMsg_ += "DATA: " + data.dump() + "\n";
        Log::Info("PlayFab: Received a message with data:");
        for (const auto& [k, v] : *message.data) Log::Info("PlayFab data element: " + k + "," + v);
    }
    if (message.notification) {
        Log::Info("PlayFab: Received a notification:");
        lastMsg_ += "TITLE: " + message.notification->title + "\n";
        lastMsg_ += "BODY: " + message.notification->body + "\n";
        // Raised for notifications only; a message with data alone changes lastMsg_ and the log.
        OnNewPushNotificationRecived.Raise(this, message.notification->title, message.notification->body);
    }
}
