#pragma once

#include <cstdint>

// The room protocol's numbers, shared by client and server. The operation, event, parameter and
// return codes the game relies on stand as the game reads them; the rest are this protocol's own.
namespace wire {

constexpr const char* kRealtimePath = "/realtime";
constexpr const char* kAppVersion = "1.2.5";

namespace op {
constexpr uint8_t Authenticate = 230;
constexpr uint8_t JoinLobby = 229;
constexpr uint8_t LeaveLobby = 228;
constexpr uint8_t CreateRoom = 227;
constexpr uint8_t JoinRoom = 226;
constexpr uint8_t JoinRandomRoom = 225;
constexpr uint8_t FindFriends = 222;
constexpr uint8_t WebRpc = 219;
constexpr uint8_t LeaveRoom = 254;
constexpr uint8_t RaiseEvent = 253;
constexpr uint8_t SetProperties = 252;
}  // namespace op

namespace ev {
constexpr uint8_t Join = 255;
constexpr uint8_t Leave = 254;
constexpr uint8_t PropertiesChanged = 253;
constexpr uint8_t RoomList = 230;
constexpr uint8_t RoomListUpdate = 229;
constexpr uint8_t MaxCustom = 199;
}  // namespace ev

namespace key {
constexpr uint8_t RoomName = 255;
constexpr uint8_t ActorNr = 254;
constexpr uint8_t TargetActorNr = 253;
constexpr uint8_t ActorList = 252;
constexpr uint8_t Properties = 251;
constexpr uint8_t ActorProperties = 249;
constexpr uint8_t RoomProperties = 248;
constexpr uint8_t ReceiverGroup = 246;
constexpr uint8_t Data = 245;
constexpr uint8_t EventCode = 244;
constexpr uint8_t WebFlags = 234;
constexpr uint8_t IsInactive = 233;
constexpr uint8_t ExpectedValues = 231;
constexpr uint8_t UserId = 225;
constexpr uint8_t ApplicationId = 224;
constexpr uint8_t RoomList = 222;
constexpr uint8_t AppVersion = 220;
constexpr uint8_t AuthValues = 214;
constexpr uint8_t RejoinOnly = 212;
constexpr uint8_t Password = 211;
constexpr uint8_t RpcName = 209;
constexpr uint8_t RpcParams = 208;
constexpr uint8_t MasterActorNr = 203;
constexpr uint8_t FriendIds = 1;
constexpr uint8_t FriendOnline = 1;
constexpr uint8_t FriendRooms = 2;
}  // namespace key

// Byte keys inside a room's property table: the room's own settings beside the game's text keys.
namespace roomkey {
constexpr uint8_t MaxPlayers = 255;
constexpr uint8_t IsOpen = 254;
constexpr uint8_t IsVisible = 253;
constexpr uint8_t PlayerCount = 252;
constexpr uint8_t Removed = 251;
constexpr uint8_t LobbyKeys = 250;
constexpr uint8_t MasterActor = 248;
constexpr uint8_t EmptyRoomTtl = 245;
}  // namespace roomkey

// Byte keys inside an actor's table.
namespace actorkey {
constexpr uint8_t Nickname = 255;
constexpr uint8_t ActorNr = 254;
constexpr uint8_t UserId = 253;
constexpr uint8_t IsInactive = 233;
}  // namespace actorkey

// Byte keys of one row of the lobby's room list.
namespace lobbykey {
constexpr uint8_t Name = 1;
constexpr uint8_t MaxPlayers = 2;
constexpr uint8_t PlayerCount = 3;
constexpr uint8_t Removed = 4;
constexpr uint8_t Properties = 5;
}  // namespace lobbykey

namespace receivers {
constexpr int32_t Others = 0;
constexpr int32_t All = 1;
}  // namespace receivers

namespace rc {
constexpr int32_t Ok = 0;
constexpr int32_t InternalError = -1;
constexpr int32_t InvalidOperation = -2;
constexpr int32_t NotAllowedInState = -3;
constexpr int32_t InvalidArgument = -4;
constexpr int32_t WebServiceUnavailable = -5;
constexpr int32_t CasRefused = -6;
constexpr int32_t InvalidAuthentication = 32767;
constexpr int32_t GameIdExists = 32766;
constexpr int32_t GameFull = 32765;
constexpr int32_t GameClosed = 32764;
constexpr int32_t GameDoesNotExist = 32758;
constexpr int32_t AuthenticationExpired = 32753;
constexpr int32_t AlreadyActive = 32746;
constexpr int32_t RejoinerNotFound = 32748;
constexpr int32_t WrongPassword = 32700;
}  // namespace rc

// Close codes of the WebSocket.
namespace closecode {
constexpr uint16_t BadPayload = 1007;
constexpr uint16_t PolicyViolation = 1008;
constexpr uint16_t TooBig = 1009;
constexpr uint16_t InternalError = 1011;
}  // namespace closecode

}  // namespace wire
