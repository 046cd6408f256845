#pragma once

#include <cstdint>
#include <string>

#include "platform/wire/Value.h"

// One row of the room service's lobby list as the records read it: the room client fills it from the
// lobby's room list (only the lobby-listed custom properties reach a lobby client).
struct LobbyRoomEntry {
    std::string Name;
    int32_t PlayerCount = 0;  // human members, active or not
    int32_t MaxPlayers = 0;
    wire::Table CustomProperties;
};
