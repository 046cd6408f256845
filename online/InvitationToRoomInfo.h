#pragma once

#include <memory>
#include <string>

#include "online/InvitationToRoomBasicInfo.h"
#include "online/RoomGameInfo.h"

// An invitation joined with the open room it invites to; the room record is shared with its list.
struct InvitationToRoomInfo {
    std::shared_ptr<::RoomGameInfo> RoomGameInfo;
    std::string SenderDisplayName;
    std::string SenderPlayfabID;

    InvitationToRoomInfo(std::shared_ptr<::RoomGameInfo> room, std::string senderDisplayName,
                         std::string senderPlayfabID)
        : RoomGameInfo(std::move(room)),
          SenderDisplayName(std::move(senderDisplayName)),
          SenderPlayfabID(std::move(senderPlayfabID)) {}
    // The sender texts stay empty without a basic record.
    InvitationToRoomInfo(std::shared_ptr<::RoomGameInfo> room, const InvitationToRoomBasicInfo* basic)
        : RoomGameInfo(std::move(room)) {
        if (basic) {
            SenderDisplayName = basic->SenderDisplayName;
            SenderPlayfabID = basic->SenderPlayfabID;
        }
    }
};
