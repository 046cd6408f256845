#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>  // ahead of Boost.Asio in the source: its coroutine header needs std::exchange
#include <vector>

#include "platform/wire/Value.h"

namespace realtime {

// The client's connection state, with the values the online facade acts on (JoinedLobby 4,
// Disconnected 14, ConnectedToMasterserver 15).
enum class ClientState : int {
    PeerCreated = 0,
    ConnectingToMasterserver = 1,
    Authenticating = 2,
    JoinedLobby = 4,
    Joining = 6,
    Joined = 9,
    Leaving = 11,
    Disconnecting = 13,
    Disconnected = 14,
    ConnectedToMasterserver = 15,
};

// Connection statuses reported to the listener.
namespace status {
constexpr int SecurityExceptionOnConnect = 1022;
constexpr int ExceptionOnConnect = 1023;
constexpr int Connect = 1024;
constexpr int Disconnect = 1025;
constexpr int Exception = 1026;
constexpr int TimeoutDisconnect = 1040;
constexpr int DisconnectByServerLogic = 1043;
}  // namespace status

struct RoomInfo {
    std::string name;
    int32_t maxPlayers = 0;
    int32_t playerCount = 0;
    bool removed = false;
    wire::Table props;  // the lobby-listed keys only
};

struct Player {
    int32_t nr = 0;
    std::string userId;
    std::string nickname;
    bool inactive = false;
    wire::Table props;
};

struct Room {
    std::string name;
    wire::Table props;  // the game's text keys
    int32_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    std::vector<std::string> lobbyKeys;
    int32_t masterActor = 0;
    std::map<int32_t, Player> players;
};

struct FriendInfo {
    std::string userId;
    bool online = false;
    std::string room;
};

struct ConnectOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 7750;
    bool tls = false;
    std::string caFile;  // with tls: the certificate authority to trust (else the system's)
    std::string appId;
    std::string appVersion = "1.2.5";
    std::string username;
    std::string token;
};

// Everything arrives here on the thread that calls Service().
class RealtimeListener {
  public:
    virtual ~RealtimeListener() = default;
    virtual void OnStateChanged(ClientState from, ClientState to) {}
    virtual void OnStatusChanged(int statusCode) {}
    virtual void OnOperationResponse(const wire::Frame& response) {}
    virtual void OnEvent(const wire::Frame& event) {}
    // The whole lobby list after each change; rooms just removed come once more, marked removed.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {}
    virtual void OnFriendListUpdate(const std::vector<FriendInfo>& friends) {}
};

// The room service's client. A network thread of its own keeps the WebSocket (and answers pings
// while the main thread is busy); Service() hands what arrived to the listener. The Op calls may come
// from any thread; each answers whether the request was accepted for sending.
class RealtimeClient {
  public:
    explicit RealtimeClient(RealtimeListener* listener = nullptr);
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    // The listener Service() reports to; set it before Connect.
    void SetListener(RealtimeListener* listener);
    bool Connect(const ConnectOptions& options);
    void Disconnect();
    // Dispatches what arrived to the listener, then sends what is held (SetHoldOutgoing).
    void Service();
    // Holding on: requests wait in the client, in order, until SendOutgoingCommands() or Service()
    // passes them to the network thread, so that one owner decides when traffic leaves. Off (the default):
    // each request goes at once.
    void SetHoldOutgoing(bool hold);
    // Passes the held requests on and dispatches nothing. Safe from any thread.
    void SendOutgoingCommands();
    size_t HeldCount() const;
    // "host:port" of the last Connect.
    std::string ServerAddress() const;
    // Inside a listener call from Service(): when the network thread took that frame off the socket.
    std::chrono::steady_clock::time_point ReceivedAt() const { return receivedAt_; }

    ClientState State() const;
    bool IsConnected() const;
    bool InRoom() const;
    std::optional<Room> CurrentRoom() const;
    int32_t LocalActorNr() const;
    std::string UserId() const;
    std::vector<RoomInfo> RoomList() const;

    bool OpJoinLobby();
    bool OpLeaveLobby();
    bool OpCreateRoom(const std::string& name, const wire::Table& props, int32_t maxPlayers,
                      const std::vector<std::string>& lobbyKeys, const std::string& password = {},
                      const std::string& nickname = {});
    bool OpJoinRoom(const std::string& name, const std::string& password = {}, bool rejoinOnly = false,
                    const std::string& nickname = {});
    bool OpLeaveRoom(bool becomeInactive);
    // Plain when expected is empty (applied to the local copy at once); check-and-set otherwise.
    bool OpSetRoomProperties(const wire::Table& props, const wire::Table& expected = {},
                             bool webForward = false);
    bool OpSetLocalPlayerProperties(const wire::Table& props, bool webForward = false);
    bool OpSetOpen(bool open);
    bool OpSetVisible(bool visible);
    bool OpSetLobbyKeys(const std::vector<std::string>& keys);
    bool OpSetMaster(int32_t actorNr);
    bool OpRaiseEvent(uint8_t code, const wire::Value& data, bool toAll = false, bool webForward = false);
    bool OpWebRpc(const std::string& name, const wire::Value& params);
    bool OpFindFriends(const std::vector<std::string>& userIds);

  private:
    struct Net;
    struct Incoming {
        enum class Kind { Frame, Connected, Failed, Closed } kind;
        wire::Frame frame;
        int status = 0;
        std::chrono::steady_clock::time_point arrived{};
    };
    bool Send(wire::Frame frame);
    bool SendInRoom(wire::Frame frame);
    void SetState(ClientState s, std::vector<std::pair<ClientState, ClientState>>& changes);
    void Apply(const Incoming& in);
    void ApplyProps(wire::Table& target, const wire::Table& changes);
    void PushIncoming(Incoming in);
    void StopNet();

    RealtimeListener* listener_;
    mutable std::mutex mutex_;
    // Guards net_ and the held requests; taken after mutex_ where both are needed, never before.
    mutable std::mutex outMutex_;
    bool holdOutgoing_ = false;
    std::vector<std::string> held_;
    std::deque<Incoming> incoming_;
    std::chrono::steady_clock::time_point receivedAt_{};  // Service() thread only
    ClientState state_ = ClientState::PeerCreated;
    bool lobbyWanted_ = false;
    std::string userId_;
    std::optional<Room> room_;
    int32_t actor_ = 0;
    std::map<std::string, RoomInfo> lobby_;
    std::vector<std::string> friendRequest_;
    ConnectOptions options_;
    std::shared_ptr<Net> net_;
    std::thread thread_;
};

}  // namespace realtime
