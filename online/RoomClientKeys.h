#pragma once

// The room keys the room client reads itself, until the room protocol's full table joins them.
namespace roomclientkeys {

// The display name of a game, listed in the lobby.
inline constexpr const char* RoomOptionsDisplayNameKey = "n";

}  // namespace roomclientkeys
