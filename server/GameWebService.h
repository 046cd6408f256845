#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/wire/Value.h"
#include "server/RoomEngine.h"

namespace server {

// The game's web service behind the room service: the per-account lists (saved and open games,
// invitations, recent players, notifications, the news choice), the actors removed from started games
// and the global chat archive. It learns of rooms from their members' arrivals and departures and from
// the web-forwarded writes and events; everything it keeps comes from clients, so every call checks its
// parameters, types and sizes and that the caller belongs to the room it names. Kept in memory: the
// lists start empty with every run of the server. Called on the room engine's thread only.
class GameWebService : public WebHooks {
  public:
    static constexpr size_t MaxTextLength = 256;
    static constexpr size_t MaxChatMessageLength = 1024;
    static constexpr size_t ChatArchiveSize = 100;
    static constexpr size_t MaxNotificationsPerUser = 100;
    static constexpr size_t MaxInvitationsPerUser = 100;
    static constexpr size_t MaxRecentUsers = 50;
    static constexpr size_t MaxReadMarks = 200;
    static constexpr int32_t MinPushType = -1;
    static constexpr int32_t MaxPushType = 7;
    static constexpr int32_t InvitePushType = 7;

    // nowMs: the game clock (milliseconds since 2016-01-01 UTC); the real one unless a test sets its own.
    explicit GameWebService(std::function<int64_t()> nowMs = {});

    void Call(const std::string& userId, const std::string& name, const wire::Value& params,
              Reply reply) override;
    void ForwardedWrite(const std::string& room, int32_t actor, int32_t target,
                        const wire::Table& props) override;
    void ForwardedEvent(const std::string& room, int32_t actor, uint8_t code,
                        const wire::Value& data) override;
    void MemberJoined(const std::string& room, int32_t actor, const std::string& userId,
                      const std::string& nickname, int32_t maxPlayers, const wire::Table& roomProps) override;
    void MemberLeft(const std::string& room, int32_t actor, bool forGood) override;
    void RoomRemoved(const std::string& room) override;

    // The game clock at this moment.
    static int64_t GameClockNowMs();

  private:
    struct Member {
        std::string userId;
        std::string nickname;
        bool active = true;
    };
    struct GameRoom {
        wire::Table props;  // the mirrored room properties, without the saved game and the chat
        std::map<int32_t, Member> members;
        std::vector<int32_t> kicked;
        int32_t maxPlayers = 0;
        bool started = false;
    };
    struct Notification {
        std::string room, roomDisplayName, senderDisplayName;
        int32_t type = -1;
        int64_t originTime = 0;
        bool sent = false, read = false;
    };
    struct Invitation {
        std::string senderId, senderDisplayName;
    };
    struct User {
        std::string displayName;
        int64_t lastSeen = 0;
        bool emailNews = false;
        std::set<std::string> hiddenSaved, hiddenOpen;
        std::map<std::string, Invitation> invitations;
        std::vector<Notification> notifications;  // oldest first
    };
    struct ChatEntry {
        std::string name, message, userId;
    };

    wire::Table GameList(const std::string& userId, bool open) const;
    wire::Table GameRecord(const GameRoom& room, int32_t actor, bool member) const;
    const Member* MemberOf(const GameRoom& room, const std::string& userId, int32_t* actor = nullptr) const;
    void AddNotification(User& user, Notification n);
    void MirrorProps(GameRoom& room, const wire::Table& props);

    std::function<int64_t()> nowMs_;
    std::map<std::string, GameRoom> rooms_;
    std::map<std::string, User> users_;
    std::map<int64_t, ChatEntry> chat_;
};

}  // namespace server
