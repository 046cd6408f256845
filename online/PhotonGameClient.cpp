/*
 * Turns what the room service reports into the game's own events, log lines and changes of the
 * room list. Init must run before ConnectToMaster, since it stores the application id and
 * registers the object as listener of its own library client. From then on the callbacks sort
 * operation responses by operation code, room events by event code and actor number, and
 * connection statuses by kind. Joining takes two paths: a refusal is raised from the operation
 * response, success from the join event that carries the local actor number.
 */
#include "online/PhotonGameClient.h"

#include "engine/Log.h"
#include "online/RoomProperties.h"
#include "platform/wire/Codes.h"

namespace {

namespace status = realtime::status;
namespace key = wire::key;

// Statuses the library may report beside the ones it names.
constexpr int kExceptionOnReceive = 1039;
constexpr int kDisconnectByServerTimeout = 1041;
constexpr int kDisconnectByServerUserLimit = 1042;
constexpr int kDisconnectByServerReasonUnknown = 1044;

// Serves the log text only; a code without a name here is printed as its number.
std::string StatusName(int code) {
    switch (code) {
        case status::SecurityExceptionOnConnect:
            return "SecurityExceptionOnConnect";
        case status::ExceptionOnConnect:
            return "ExceptionOnConnect";
        case status::Connect:
            return "Connect";
        case status::Disconnect:
            return "Disconnect";
        case status::Exception:
            return "Exception";
        case kExceptionOnReceive:
            return "ExceptionOnReceive";
        case status::TimeoutDisconnect:
            return "TimeoutDisconnect";
        case kDisconnectByServerTimeout:
            return "DisconnectByServerTimeout";
        case kDisconnectByServerUserLimit:
            return "DisconnectByServerUserLimit";
        case status::DisconnectByServerLogic:
            return "DisconnectByServerLogic";
        case kDisconnectByServerReasonUnknown:
            return "DisconnectByServerReasonUnknown";
        default:
            return std::to_string(code);
    }
}

// The range from 1039 to 1044 includes both ends, so a code inside it counts as an error even when
// StatusName has no name for it.
bool IsConnectionError(int code) {
    return code == status::Exception ||
           (code >= kExceptionOnReceive && code <= kDisconnectByServerReasonUnknown);
}

// A parameter that is absent or can't be read as text becomes empty text, so callers can put the
// result straight into a log line.
std::string TextParam(const wire::Frame& f, uint8_t k) {
    return wire::AsString(f.Param(k)).value_or("");
}

// The reliable channel under this client is a stream: it never resends a command itself.
constexpr int kResentReliableCommands = 0;

}  // namespace

PhotonGameClient::PhotonGameClient() = default;

PhotonGameClient::~PhotonGameClient() {
    // The library client outlives this part of the object by a moment: it must not call back into it.
    SetListener(nullptr);
}

void PhotonGameClient::Init(const std::string& photonAppID, const std::string& appVersion,
                            RoomNamesForFilter userNamesProfanityHelper) {
    appId_ = photonAppID;
    appVersion_ = appVersion;
    userNamesProfanityHelper_ = std::move(userNamesProfanityHelper);
    SetListener(this);
    SetHoldOutgoing(true);
}

// The options come by value: id and version are overwritten in the local copy, whatever the caller
// had put there, and the caller's own object stays as it was.
bool PhotonGameClient::ConnectToMaster(realtime::ConnectOptions options) {
    options.appId = appId_;
    options.appVersion = appVersion_;
    return Connect(options);
}

// The call without an argument is the library's full service. The class needs its
// using-declaration for that, because this overload would otherwise hide the inherited one.
void PhotonGameClient::Service(bool backgroundCall) {
    if (backgroundCall)
        SendOutgoingCommands();
    else
        Service();
}

void PhotonGameClient::OnStateChanged(realtime::ClientState from, realtime::ClientState to) {
    // The hook is optional, and calling an empty std::function would throw.
    if (StateChanged) StateChanged(from, to);
}

void PhotonGameClient::OnStatusChanged(int statusCode) {
    // The two failures to connect are tested ahead of the wider error check, so they raise
    // OnErrorEstablishingPhotonConnection and not OnDisconnect.
    if (statusCode == status::SecurityExceptionOnConnect) {
        engine::Log::Error("Error establishing a photon connection. StatusCode: " + StatusName(statusCode) +
                           ", ResentReliableCommands: " + std::to_string(kResentReliableCommands));
        OnErrorEstablishingPhotonConnection.Raise(this);
    } else if (statusCode == status::ExceptionOnConnect) {
        engine::Log::Warning("Exception on connection level. Is the server running? Is the address (" +
                             ServerAddress() + ") reachable?");
        OnErrorEstablishingPhotonConnection.Raise(this);
    } else if (statusCode == status::Disconnect) {
        // The open games and invitations stay for the windows that show them while offline.
        RoomInfoList.clear();
    } else if (IsConnectionError(statusCode)) {
        engine::Log::Error("Error on connection level. StatusCode: " + StatusName(statusCode) +
                           ", ResentReliableCommands: " + std::to_string(kResentReliableCommands));
        // Raised before the list is cleared, so handlers can still read the rooms last reported.
        OnDisconnect.Raise(this);
        RoomInfoList.clear();
    }
}

void PhotonGameClient::handleJoinOrCreate(const wire::Frame& response) {
    if (response.returnCode != wire::rc::Ok) {
        engine::Log::Info("Join or Create failed for: '" + TextParam(response, key::RoomName) +
                          "' Code: " + std::to_string(response.returnCode) + " Msg: " + response.message);
        OnJoinToRoomFailed.Raise(this, response.returnCode, response.message);
        return;
    }
    // An Ok answer alone does not mean that the client is in the room yet; in that case there is
    // no room to name and nothing is logged. Success is announced by OnEvent through OnJoinToRoom,
    // not from here.
    if (!InRoom()) return;
    const auto room = CurrentRoom();
    engine::Log::Info("Join or Create succes. Room Id: " + (room ? room->name : std::string()));
}

void PhotonGameClient::OnOperationResponse(const wire::Frame& operationResponse) {
    const wire::Frame& r = operationResponse;
    const std::string rc = std::to_string(r.returnCode);
    switch (r.code) {
        case wire::op::WebRpc: {
            WebRpcResponse reply;
            reply.name = TextParam(r, key::RpcName);
            reply.returnCode = r.returnCode;
            reply.message = r.message;
            // A missing parameter and an explicit null both leave the field as nullopt, so a
            // reader of the reply has one case to test.
            if (const wire::Value* p = r.Param(key::RpcParams); p && !p->IsNull()) reply.parameters = *p;
            OnWebRpcResponse(reply);
            break;
        }
        case wire::op::JoinRoom:
            engine::Log::Info("Join");
            handleJoinOrCreate(r);
            break;
        case wire::op::JoinRandomRoom:
        case wire::op::CreateRoom:
            handleJoinOrCreate(r);
            break;
        case wire::op::JoinLobby:
            engine::Log::Info("Joined to Lobby");
            break;
        case wire::op::LeaveLobby:
            // Only a confirmed leave empties the room list; after a refusal the list stays as it
            // was.
            if (r.returnCode == wire::rc::Ok) OnLeftLobby();
            break;
        case wire::op::SetProperties:
            if (r.returnCode == wire::rc::Ok) {
                engine::Log::Info("New room's/actor's properties set.");
            } else {
                // The current room may be absent by the time the refusal arrives, so the log line
                // falls back to an empty name.
                const auto room = CurrentRoom();
                engine::Log::Info("Update properties failed for room: '" +
                                  (room ? room->name : std::string()) + "' Code: " + rc +
                                  " Msg: " + r.message);
            }
            break;
        case wire::op::LeaveRoom:
            engine::Log::Info("Left room. Room Id: " + TextParam(r, key::RoomName));
            if (r.returnCode != wire::rc::Ok) engine::Log::Info("Error Code: " + rc + " Msg: " + r.message);
            break;
        default:
            break;
    }
}

void PhotonGameClient::OnEvent(const wire::Frame& photonEvent) {
    const wire::Frame& e = photonEvent;
    // Codes up to MaxCustom belong to the game and are passed on whole, without a look at their
    // content. Above that, three service events are handled and the rest are ignored.
    if (e.code <= wire::ev::MaxCustom) {
        OnCustomEvent.Raise(this, e);
        return;
    }
    if (e.code != wire::ev::Join && e.code != wire::ev::Leave && e.code != wire::ev::PropertiesChanged)
        return;
    if (e.code == wire::ev::PropertiesChanged) {
        engine::Log::Info("Got properties via event.");
        // Handled before the actor number is read, so a property change without one still reaches
        // the listeners.
        OnPropertiesUpdated.Raise(this, e);
        return;
    }
    const auto actor = wire::AsInteger(e.Param(key::ActorNr));
    // Without the number a join or leave can't be told to be the local player's or another's, so
    // no event is raised for it.
    if (!actor) {
        engine::Log::Warning("room client: a join or leave event without an actor number, dropped");
        return;
    }
    const bool local = *actor == LocalActorNr();
    if (e.code == wire::ev::Join) {
        if (local) {
            engine::Log::Info("We have joined to room.");
            OnJoinToRoom.Raise(this, e);
        } else {
            engine::Log::Info("Other player has joined to room.");
            OnOtherPlayerJoinToRoom.Raise(this, e);
        }
        return;
    }
    // The client's own leave raises nothing here; the events below concern other players.
    if (local) return;
    // An inactive player has left but keeps his place in the room; otherwise he has abandoned it.
    // A missing flag counts as false and so as abandoning.
    if (wire::AsBool(e.Param(key::IsInactive)).value_or(false)) {
        engine::Log::Info("Room left by other player.");
        OnOtherPlayerLeaveRoom.Raise(this, e);
    } else {
        engine::Log::Info("Room ahandoned by other player.");
        OnOtherPlayerAbandonRoom.Raise(this, e);
    }
}

void PhotonGameClient::OnRoomListUpdate(const std::vector<realtime::RoomInfo>& roomList) {
    std::vector<realtime::RoomInfo> rooms = roomList;
    // Walks from the end so that an erase shifts only entries already visited: with B and C
    // removed from A, B, C, index 2 goes first, then 1, and A is still checked at 0. The test
    // before the decrement also ends the loop at once for an empty list.
    for (size_t i = rooms.size(); i-- > 0;)
        if (rooms[i].removed) rooms.erase(rooms.begin() + static_cast<std::ptrdiff_t>(i));
    if (userNamesProfanityHelper_)
        for (const realtime::RoomInfo& room : rooms) {
            auto name = room.props.find(std::string(RoomProperties::RoomOptionsDisplayNameKey));
            if (name == room.props.end()) continue;
            // Get gives a pointer that is null when the property holds another type, so such a
            // room stays in the list but hands no name to the filter.
            if (const std::string* text = name->second.Get<std::string>()) userNamesProfanityHelper_(*text);
        }
    // The new list replaces the old one as a whole; rooms from an earlier report are not merged
    // in.
    RoomInfoList = std::move(rooms);
}

void PhotonGameClient::OnFriendListUpdate(const std::vector<realtime::FriendInfo>& friendList) {
    OnFriendsInfoUpdated.Raise(this, friendList);
}

void PhotonGameClient::OnLeftLobby() {
    RoomInfoList.clear();
}

// Replies with a bad return code end in the log. The method is virtual, so a derived class can
// take the answers itself.
void PhotonGameClient::OnWebRpcResponse(const WebRpcResponse& response) {
    // The replies fill the game lists once those records exist; a failure is worth a line already.
    if (response.returnCode != wire::rc::Ok)
        engine::Log::Error("WebRpc failed! Code: " + std::to_string(response.returnCode) +
                           " Name: " + response.name + " Message: " + response.message);
}
