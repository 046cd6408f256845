#pragma once

#include <cstdint>
#include <string>

#include "online/PushNotificationType.h"
#include "platform/wire/Value.h"

// One notification the web service keeps for the signed-in account.
class MultiplayerNotification {
  public:
    static constexpr const char* NotificationsSentKey = "ns";
    static constexpr const char* NotificationTypeIdKey = "nid";
    static constexpr const char* RoomIdKey = "rid";
    static constexpr const char* NotificationReadKey = "nor";
    static constexpr const char* InvitationSenderNicknameKey = "isn";

    std::string RoomDisplayName;
    std::string RoomID;
    PushNotificationType PushType = PushNotificationType::NoType;
    int64_t OriginTime = 0;
    bool Sent = false;
    bool Read = false;
    std::string SenderDisplayName;

    MultiplayerNotification() = default;
    // A copy; the defaults without a source.
    explicit MultiplayerNotification(const MultiplayerNotification* other);
    // One entry of the notifications reply; the defaults without a table.
    explicit MultiplayerNotification(const wire::Table* entry);

    MultiplayerNotification GetCopy() const { return *this; }
    static PushNotificationType GetNotificationTypeFromValue(int64_t value);
    // The room id, "_" and the type's number: "k2_0".
    std::string GetNotificationEntryID() const;
};
