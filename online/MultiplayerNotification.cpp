/*
 * Builds a notification from a web service table, field by field, so that a field that cannot be
 * read keeps its default, and derives a text id from the room and type.
 */
#include "online/MultiplayerNotification.h"

#include <charconv>

#include "online/RoomProperties.h"

using P = RoomProperties;

MultiplayerNotification::MultiplayerNotification(const MultiplayerNotification* other) {
    if (other) *this = *other;
}

MultiplayerNotification::MultiplayerNotification(const wire::Table* entry) {
    if (!entry) return;
    const wire::Table& t = *entry;
    if (auto v = P::ReadString(t, "n")) RoomDisplayName = *v;
    if (auto v = P::ReadString(t, RoomIdKey)) RoomID = *v;
    // The type may arrive as text or as a number. Text must be a whole number from first to last
    // character: "1" is parsed, while "1x" stops short of end and leaves NoType.
    if (auto text = P::ReadString(t, NotificationTypeIdKey)) {
        int64_t n = 0;
        const char* end = text->data() + text->size();
        auto [ptr, ec] = std::from_chars(text->data(), end, n);
        if (ec == std::errc() && ptr == end && !text->empty()) PushType = GetNotificationTypeFromValue(n);
    } else if (auto number = P::ReadInt(t, NotificationTypeIdKey)) {
        PushType = GetNotificationTypeFromValue(*number);
    }
    if (auto v = P::ReadLong(t, "to")) OriginTime = *v;
    if (auto v = P::ReadBool(t, NotificationsSentKey)) Sent = *v;
    if (auto v = P::ReadBool(t, NotificationReadKey)) Read = *v;
    if (auto v = P::ReadString(t, InvitationSenderNicknameKey)) SenderDisplayName = *v;
}

// Compared in 64 bits before the cast, so 4294967296 is out of range instead of wrapping to 0.
PushNotificationType MultiplayerNotification::GetNotificationTypeFromValue(int64_t value) {
    if (value < static_cast<int>(PushNotificationType::NoType) ||
        value > static_cast<int>(PushNotificationType::InviteToRoom))
        return PushNotificationType::NoType;
    return static_cast<PushNotificationType>(value);
}

std::string MultiplayerNotification::GetNotificationEntryID() const {
    return RoomID + "_" + std::to_string(static_cast<int>(PushType));
}
