#pragma once

#include <cstdint>
#include <string>

#include "platform/wire/Value.h"

// One human member of the room the local player is in, as the room client knows him.
struct RoomMember {
    int32_t ActorNumber = -1;
    std::string NickName;
    std::string UserId;  // the backend account id
    bool IsLocal = false;
    bool IsInactive = false;
};

// What the seat records read of the current room; the room client provides it.
class RoomMembers {
  public:
    virtual ~RoomMembers() = default;
    virtual const wire::Table& CustomProperties() const = 0;
    // Null when no member has that actor number.
    virtual const RoomMember* FindMember(int32_t actorNumber) const = 0;
};
