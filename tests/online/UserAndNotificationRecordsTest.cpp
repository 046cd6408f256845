/*
 * Builds user and notification records from hand-made structs, JSON and wire tables, and checks
 * which fields come out. The user tests follow the fallbacks for the shown name and the merging of
 * a friend entry with its online state. The notification tests follow the reading of loosely typed
 * fields and the id made from room and type. No server or engine is involved.
 */
#include <gtest/gtest.h>

#include "online/MultiplayerNotification.h"
#include "online/MultiplayerUserInfo.h"

using nlohmann::json;
using wire::Key;
using wire::Table;
using wire::Value;

TEST(MultiplayerUserInfoTest, DisplayNameFallsBackToUserNameThenFirstSocialWord) {
    struct Case {
        const char* username;
        const char* fullName;
        const char* shown;
    };
    // The user name wins when present; otherwise the full name is cut at the first space, so
    // "Alpha Beta" gives "Alpha". A single word is taken whole, and with both empty the shown name
    // is empty too.
    for (const Case& c : {Case{"u1", "Alpha Beta", "u1"}, Case{"", "Alpha Beta", "Alpha"},
                          Case{"", "Gamma", "Gamma"}, Case{"", "", ""}}) {
        // The empty first field is the profile's own display name, which leaves the choice to the
        // fallbacks.
        const MultiplayerUserInfo::PlayfabProfile profile{"", "id1", std::nullopt, std::nullopt};
        const MultiplayerUserInfo::FacebookInfo fb{c.fullName};
        const MultiplayerUserInfo user(nullptr, &profile, &fb, c.username);
        EXPECT_EQ(user.DisplayName, c.shown) << c.username << "/" << c.fullName;
        EXPECT_EQ(user.PlayfabID, "id1");
        EXPECT_FALSE(user.IsOnline);
    }
}

// The second statistic has its value as a text, so it is dropped while the first is kept; one bad
// item does not lose the list.
TEST(MultiplayerUserInfoTest, FriendEntryMergesWithOnlineState) {
    const json entry = json::parse(R"({"Username": "ann", "FacebookInfo": {"FullName": "Ann Lee"},
        "Profile": {"DisplayName": "", "PlayerId": "id-ann", "LastLogin": "2026-01-02T03:04:05Z",
                    "Statistics": [{"Name": "Won", "Value": 3, "Version": 1},
                                   {"Name": "Bad", "Value": "3", "Version": 1}]}})");
    const MultiplayerUserInfo::PhotonFriendData online{"id-ann", true, "room7"};
    const MultiplayerUserInfo user(&online, &entry);
    EXPECT_EQ(user.DisplayName, "ann");
    EXPECT_EQ(user.LastLogin, "2026-01-02T03:04:05Z");
    ASSERT_TRUE(user.Statistics);
    EXPECT_EQ(*user.Statistics, (std::vector<MultiplayerUserInfo::Statistic>{{"Won", 3, 1}}));
    EXPECT_TRUE(user.IsInRoom());

    // Without a profile nobody can find the record by id.
    const json bare = json::parse(R"({"Username": "bob"})");
    const MultiplayerUserInfo noProfile(nullptr, &bare);
    EXPECT_TRUE(noProfile.PlayfabID.empty());
    // The entry does have a user name, but without a profile it is not used for the display name.
    EXPECT_TRUE(noProfile.DisplayName.empty());

    // The copy must own its statistics: changing its first value to 99 leaves the source at 3.
    MultiplayerUserInfo copy = user.GetCopy();
    copy.Statistics->front().Value = 99;
    EXPECT_EQ(user.Statistics->front().Value, 3);
}

// A text counts as a type only if all of it is a number: "7" is accepted, but "2 " with its
// trailing space is not. Numbers without a known type, such as 9, and flags give NoType, while 0
// is a real type and must not be taken for missing.
TEST(MultiplayerNotificationTest, TypeFromTextOrNumber) {
    struct Case {
        Value nid;
        PushNotificationType type;
    };
    const Case cases[] = {
        {Value("7"), PushNotificationType::InviteToRoom}, {Value(int32_t{9}), PushNotificationType::NoType},
        {Value("x"), PushNotificationType::NoType},       {Value(""), PushNotificationType::NoType},
        {Value("2 "), PushNotificationType::NoType},      {Value(int32_t{0}), PushNotificationType::Turn},
        {Value(true), PushNotificationType::NoType},
    };
    for (const Case& c : cases) {
        const Table entry{{Key(std::string("nid")), c.nid}};
        EXPECT_EQ(MultiplayerNotification(&entry).PushType, c.type) << wire::Describe(c.nid);
    }
}

TEST(MultiplayerNotificationTest, EntryFieldsAndId) {
    const Table entry{
        {Key(std::string("n")), Value("Alpha")},      {Key(std::string("rid")), Value("k2")},
        {Key(std::string("nid")), Value(int32_t{0})}, {Key(std::string("to")), Value(int64_t{77})},
        {Key(std::string("ns")), Value(true)},        {Key(std::string("nor")), Value("yes")},
        {Key(std::string("isn")), Value("Ann")}};
    const MultiplayerNotification n(&entry);
    EXPECT_EQ(n.RoomDisplayName, "Alpha");
    EXPECT_EQ(n.OriginTime, 77);
    EXPECT_TRUE(n.Sent);
    EXPECT_FALSE(n.Read);  // a text is no flag
    EXPECT_EQ(n.SenderDisplayName, "Ann");
    // The id is the room id, an underscore and the number of the type, here 0 from "nid".
    EXPECT_EQ(n.GetNotificationEntryID(), "k2_0");
    // A null table gives a record without a type, whose number in the id is -1. That keeps it
    // apart from type 0 in the same room.
    MultiplayerNotification none(static_cast<const Table*>(nullptr));
    none.RoomID = "k2";
    EXPECT_EQ(none.GetNotificationEntryID(), "k2_-1");
}
