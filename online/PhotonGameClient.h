#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "platform/realtime/RealtimeClient.h"
#include "platform/wire/Value.h"

// The records the game lists carry; their definitions live with the online records.
class RoomGameInfo;
struct InvitationToRoomBasicInfo;
class MultiplayerNotification;

// One answer of the game's web service, as the room service hands it back.
struct WebRpcResponse {
    std::string name;
    int32_t returnCode = 0;
    std::string message;
    std::optional<wire::Value> parameters;
};

// The game's client of the room service: the library client, listening to itself, with the game's
// reactions to operation responses, room events and connection statuses raised as events. Callers use
// the library's operations on it directly. Everything here runs inside Service(), on the thread that
// services the client; Service(true) only sends.
class PhotonGameClient : public realtime::RealtimeClient, public realtime::RealtimeListener {
  public:
    template <typename... Args>
    using ClientEvent = engine::Event<PhotonGameClient*, Args...>;

    using OnGameListUpdateHandler = ClientEvent<const std::vector<RoomGameInfo>&>::Handler;
    using OnInvitationsListUpdateHandler =
        ClientEvent<const std::vector<InvitationToRoomBasicInfo>&>::Handler;
    using OnGlobalChatHistoryRecivedHandler = ClientEvent<const wire::Array&>::Handler;
    using OnKickedActorsListRecivedHandler = ClientEvent<const std::vector<int32_t>&>::Handler;
    using OnJoinToRoomHandler = ClientEvent<const wire::Frame&>::Handler;
    using OnJoinToRoomFailedHandler = ClientEvent<int32_t, const std::string&>::Handler;
    using OnOtherPlayerJoinToRoomHandler = ClientEvent<const wire::Frame&>::Handler;
    using OnOtherPlayerLeaveRoomHandler = ClientEvent<const wire::Frame&>::Handler;
    using OnOtherPlayerAbandonRoomHandler = ClientEvent<const wire::Frame&>::Handler;
    using OnPropertiesUpdatedHandler = ClientEvent<const wire::Frame&>::Handler;
    using OnCustomSteamEventHandler = ClientEvent<const wire::Frame&>::Handler;
    using OnErrorEstablishingPhotonConnectionHandler = ClientEvent<>::Handler;
    using OnFriendsInfoUpdatedHandler = ClientEvent<const std::vector<realtime::FriendInfo>&>::Handler;
    using OnLastActiveUsersIDsListRecivedHandler = ClientEvent<const std::vector<std::string>&>::Handler;
    using OnInviteToRoomResponseRecivedHandler = ClientEvent<const std::string&, bool>::Handler;
    using OnNotificationsListRecivedHandler =
        ClientEvent<const std::vector<MultiplayerNotification>&>::Handler;
    using OnDisconnectHandler = ClientEvent<>::Handler;

    ClientEvent<const std::vector<RoomGameInfo>&> OnSavedGamesListUpdate;
    ClientEvent<const std::vector<RoomGameInfo>&> OnOpenSavedGamesListUpdate;
    ClientEvent<const std::vector<InvitationToRoomBasicInfo>&> OnInvitationsListUpdate;
    ClientEvent<const wire::Array&> OnGlobalChatHistoryRecived;
    ClientEvent<const std::vector<int32_t>&> OnKickedActorsListRecived;
    ClientEvent<const wire::Frame&> OnJoinToRoom;
    ClientEvent<int32_t, const std::string&> OnJoinToRoomFailed;
    ClientEvent<const wire::Frame&> OnOtherPlayerJoinToRoom;
    ClientEvent<const wire::Frame&> OnOtherPlayerLeaveRoom;
    ClientEvent<const wire::Frame&> OnOtherPlayerAbandonRoom;
    ClientEvent<const wire::Frame&> OnPropertiesUpdated;
    ClientEvent<const wire::Frame&> OnCustomEvent;
    ClientEvent<> OnErrorEstablishingPhotonConnection;
    ClientEvent<const std::vector<realtime::FriendInfo>&> OnFriendsInfoUpdated;
    ClientEvent<const std::vector<std::string>&> OnLastActiveUsersIDsListRecived;
    ClientEvent<const std::string&, bool> OnInviteToRoomResponseRecived;
    ClientEvent<const std::vector<MultiplayerNotification>&> OnNotificationsListRecived;
    ClientEvent<> OnDisconnect;

    // The rooms of the lobby as last reported, removed ones taken out.
    std::vector<realtime::RoomInfo> RoomInfoList;

    // The web service's call names and the game id parameter.
    static inline const std::string GetNotificationServerHandlerName = "GetNotifications";
    static inline const std::string SetReadNotificationsServerHandlerName = "SetReadNotifications";
    static inline const std::string GetGameListServerHandlerName = "GetGameList";
    static inline const std::string GetOpenGameListServerHandelrName = "GetOpenGameList";
    static inline const std::string GetPlayersInvitationsListServerHandelrName = "GetInvitations";
    static inline const std::string GetGameDetailsServerHandelrName = "GetGameDetails";
    static inline const std::string DeleteGameServerHandelrName = "DeleteGame";
    static inline const std::string DeleteGameFromUsersSavedGamesListServerHandelrName =
        "DeleteGameFromUserGamesList";
    static inline const std::string DeleteGameFromOpenGamesListServerHandelrName =
        "DeleteGameFromOpenGamesList";
    static inline const std::string GetGlobalChatHistoryServerHandelrName = "GetGlobalChatHistory";
    static inline const std::string SendNotificationServerHandelrName = "SendNotif";
    static inline const std::string SetEmailNewsEnabledServerHandelrName = "SetEmailNewsEnabled";
    static inline const std::string ArchieveGlobalChatMessageServerHandelrName = "ArchieveGlobalChatMessage";
    static inline const std::string GetKickedActorsInGameServerHandelrName = "GetKickedActorsInGame";
    static inline const std::string SaveUserToLastUsersServerHandelrName = "SaveUserToLastUsers";
    static inline const std::string GetLastActiveUsersServerHandlerName = "GetLastUsers";
    static inline const std::string InvitePlayerToRoomServerHandelrName = "InviteToRoom";
    static inline const std::string RejectInvitationServerHandelrName = "RejectInvitation";
    static inline const std::string GameIDRequestParameterName = "GameId";

    // Takes lobby room names for the text filter (the shared cache of filtered names).
    using RoomNamesForFilter = std::function<void(const std::string& name)>;

    PhotonGameClient();
    ~PhotonGameClient() override;

    // Keeps the application id and version for every connection, makes the client its own listener and
    // holds outgoing traffic until it is serviced. userNamesProfanityHelper may be empty.
    void Init(const std::string& photonAppID, const std::string& appVersion,
              RoomNamesForFilter userNamesProfanityHelper = {});
    // Connects with the options' server and custom authentication, under the application id and version
    // of Init.
    bool ConnectToMaster(realtime::ConnectOptions options);
    // The servicer's call: the full service on the main thread, only the held sends on the background one.
    void Service(bool backgroundCall);
    using realtime::RealtimeClient::Service;

    const std::string& AppId() const { return appId_; }
    const std::string& AppVersion() const { return appVersion_; }
    // The library's state changes, for the facade to follow.
    std::function<void(realtime::ClientState from, realtime::ClientState to)> StateChanged;

    // The library's callbacks (public so that a test can hand in what a faulty server might send).
    void OnStateChanged(realtime::ClientState from, realtime::ClientState to) override;
    void OnStatusChanged(int statusCode) override;
    void OnOperationResponse(const wire::Frame& operationResponse) override;
    void OnEvent(const wire::Frame& photonEvent) override;
    void OnRoomListUpdate(const std::vector<realtime::RoomInfo>& roomList) override;
    void OnFriendListUpdate(const std::vector<realtime::FriendInfo>& friendList) override;

  protected:
    // Every web-call answer comes here.
    virtual void OnWebRpcResponse(const WebRpcResponse& response);
    void OnLeftLobby();

  private:
    void handleJoinOrCreate(const wire::Frame& response);

    std::string appId_;
    std::string appVersion_ = "1.2.5";
    RoomNamesForFilter userNamesProfanityHelper_;
};
