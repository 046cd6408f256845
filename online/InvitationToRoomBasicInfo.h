/*
 * Holds three plain texts, empty until filled, from which InvitationToRoomInfo copies the sender's
 * name and id when it is built from this record.
 */
#pragma once

#include <string>

// One entry of the web service's invitations list.
struct InvitationToRoomBasicInfo {
    std::string RoomID;
    std::string SenderDisplayName;
    std::string SenderPlayfabID;

    InvitationToRoomBasicInfo() = default;
    InvitationToRoomBasicInfo(std::string roomID, std::string senderDisplayName, std::string senderPlayfabID)
        : RoomID(std::move(roomID)),
          SenderDisplayName(std::move(senderDisplayName)),
          SenderPlayfabID(std::move(senderPlayfabID)) {}
};
