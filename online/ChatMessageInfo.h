#pragma once

#include <cstdint>
#include <string>

#include "rules/Enums.h"

// One chat message as the online layer hands it to the interface.
struct ChatMessageInfo {
    std::string SenderName;
    std::string Message;
    std::string UserID;
    int64_t Time = 0;  // game clock milliseconds
    bool IsSenderLocal = false;
    PlayerColor SenderColor = PlayerColor::NoColor;
    bool Checked = false;  // name and text have been through the filter

    ChatMessageInfo GetCopy() const { return *this; }
};
