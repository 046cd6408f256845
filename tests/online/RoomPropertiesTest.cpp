/*
 * Checks the functions that interpret a room's property table and the validation of custom room
 * events. The readers give a value only when the key is present with exactly the expected wire
 * type, and the rules for a live game, a started game and an actor's colour are tried on small
 * tables built with Props(). On the event side, Parse() yields an event only if the payload suits
 * the code, while DeliveryOf() derives receivers and web forwarding from the code alone. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "online/RoomEvent.h"
#include "online/RoomProperties.h"

using wire::Table;
using wire::Value;

namespace {

Table Props(std::initializer_list<std::pair<const char*, Value>> entries) {
    Table t;
    for (const auto& [k, v] : entries) t[wire::Key(std::string(k))] = v;
    return t;
}

}  // namespace

TEST(RoomPropertiesTest, FamilyKeysRoundTripAndRefuseLookAlikes) {
    // Key() and FamilyNumber() are inverses: 3 becomes "pc3" and is read back as 3. Only the
    // spelling Key() would write is accepted, so "0" is fine but "pc03" is refused, as is
    // "r99999999999", whose number is too large for 32 bits.
    EXPECT_EQ(RoomProperties::Key(RoomProperties::PlayerColorKey, 3), "pc3");
    EXPECT_EQ(RoomProperties::FamilyNumber("pc3", "pc"), 3);
    EXPECT_EQ(RoomProperties::FamilyNumber("aiai0", "aiai"), 0);
    struct Case {
        const char* key;
        const char* prefix;
    };
    // "aipn1" is not a member of the "aip" family's numbers, nor "pc" of itself.
    for (const Case& c : {Case{"pc", "pc"}, Case{"pc03", "pc"}, Case{"pc-1", "pc"}, Case{"pc+1", "pc"},
                          Case{"aipn1", "aip"}, Case{"r99999999999", "r"}, Case{"x3", "pc"}})
        EXPECT_FALSE(RoomProperties::FamilyNumber(c.key, c.prefix)) << c.key;
}

TEST(RoomPropertiesTest, ReadersTreatAnotherTypeAsAbsent) {
    // No reader converts between types, even where the number would fit: the 64-bit 3 under "m" is
    // refused as an int. Whoever writes a property must therefore use the exact type its reader
    // expects; "i1" is the matching case.
    const Table t = Props({{"m", Value(int64_t{3})},
                           {"n", Value(int32_t{5})},
                           {"vgt", Value(int32_t{1})},
                           {"glm", Value(int32_t{7})},
                           {"stt", Value(2.5)},
                           {"i1", Value(int32_t{2})}});
    EXPECT_FALSE(RoomProperties::ReadInt(t, "m"));  // a 64-bit value where an int belongs
    EXPECT_FALSE(RoomProperties::ReadString(t, "n"));
    EXPECT_FALSE(RoomProperties::ReadBool(t, "vgt"));
    EXPECT_FALSE(RoomProperties::ReadLong(t, "glm"));
    EXPECT_FALSE(RoomProperties::ReadFloat(t, "stt"));  // a double where a float belongs
    EXPECT_EQ(RoomProperties::ReadInt(t, "i1"), 2);
    EXPECT_FALSE(RoomProperties::ReadInt(t, "missing"));
}

TEST(RoomPropertiesTest, LiveGameFromSgOrTurnTime) {
    struct Case {
        Table props;
        bool live;
    };
    // A boolean "sg" decides alone; otherwise a turn time above zero makes the game live. In the
    // last case the text "sg" is skipped and 30 decides.
    const Case cases[] = {
        {Props({{"sg", Value(true)}}), true},
        {Props({{"stt", Value(2.5f)}}), true},
        {Props({}), false},
        {Props({{"stt", Value(0.0f)}}), false},
        {Props({{"sg", Value(false)}, {"stt", Value(180.0f)}}), false},
        {Props({{"sg", Value("true")}, {"stt", Value(30.0f)}}), true},  // a text "sg" is no flag
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(RoomProperties::IsSynchronousGame(cases[i].props), cases[i].live) << i;
}

TEST(RoomPropertiesTest, GameStartedOnlyWithAPhase) {
    EXPECT_FALSE(RoomProperties::HasGameStarted(Props({})));
    // A phase of 0 counts the same as no phase at all, and 1 is enough to count as started. The
    // text "3" is ignored for its type.
    EXPECT_FALSE(RoomProperties::HasGameStarted(Props({{"gp", Value(int32_t{0})}})));
    EXPECT_FALSE(RoomProperties::HasGameStarted(Props({{"gp", Value("3")}})));
    EXPECT_TRUE(RoomProperties::HasGameStarted(Props({{"gp", Value(int32_t{1})}})));
}

TEST(RoomPropertiesTest, ColourOfActorScansTheFiveColours) {
    // The number in the key is the colour and the value is the actor, so actor 7 under "pc2" has
    // colour 2. "pc5" does hold actor 9, but the scan ends at "pc4" and does not find it.
    const Table t = Props({{"pc0", Value(int32_t{0})},
                           {"pc2", Value(int32_t{7})},
                           {"pc4", Value(int32_t{1000001})},
                           {"pc5", Value(int32_t{9})}});
    EXPECT_EQ(RoomProperties::ColorIndexOfActor(t, 7), 2);
    EXPECT_EQ(RoomProperties::ColorIndexOfActor(t, 1000001), 4);
    EXPECT_FALSE(RoomProperties::ColorIndexOfActor(t, 9));  // no sixth colour
    EXPECT_FALSE(RoomProperties::ColorIndexOfActor(t, 3));
}

TEST(RoomPropertiesTest, LobbyKeysAtJoinListOnlyWhatTheRoomHolds) {
    // Passing true puts "p" at the head of the list; with false it starts at "n".
    EXPECT_EQ(RoomProperties::LobbyKeysAtCreation(true).front(), "p");
    EXPECT_EQ(RoomProperties::LobbyKeysAtCreation(false).front(), "n");
    const auto joinKeys =
        RoomProperties::LobbyKeysAtJoin(Props({{"sg", Value(true)}, {"aic", Value(int32_t{1})}}));
    // The first five keys are listed although this table lacks them, while "sg" and "aic" are
    // there because the table holds them. Order counts, as whole vectors are compared.
    EXPECT_EQ(joinKeys, (std::vector<std::string>{"n", "m", "vgt", "vtgs", "vme", "sg", "aic"}));
}

TEST(RoomEventTest, PayloadsAreCheckedAgainstTheirCode) {
    const Value sender(int32_t{4});
    struct Case {
        uint8_t code;
        Value data;
        bool accepted;
    };
    // Code 10 goes with an empty value, 11 needs a 32-bit number, 14 and 20 accept text. Codes 9
    // and 17 are refused even with payloads that 10 and 11 accept.
    const Case cases[] = {
        {10, Value(), true},
        {11, Value(int32_t{3}), true},
        {11, Value("3"), false},
        {12, Value(int64_t{1}), false},
        {14, Value("turn"), true},
        {14, Value(int32_t{1}), false},
        {16, Value(), false},
        {20, Value("hello"), true},
        {17, Value(int32_t{1}), false},
        {9, Value(), false},
    };
    for (const Case& c : cases) {
        const auto e = RoomEvent::Parse(c.code, &c.data, &sender);
        // The cast makes a failure print the code as a number, since a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(e.has_value(), c.accepted) << int(c.code);
        // A refused event has nothing to dereference, so the checks on its content run only for
        // accepted ones.
        if (e) {
            EXPECT_EQ(e->SenderActor(), 4);
            EXPECT_TRUE(e->IsValid());
            EXPECT_EQ(e->Payload(), c.data);
        }
    }
    // Code 11 needs a number, so a null payload pointer is refused instead of being read.
    EXPECT_FALSE(RoomEvent::Parse(11, nullptr, nullptr));
}

TEST(RoomEventTest, OnlyChatReachesTheSenderAndOnlyTheStartIsForwarded) {
    for (uint8_t code : {10, 11, 12, 13, 14, 15, 16, 20}) {
        const auto d = RoomEvent::DeliveryOf(static_cast<CustomGameEventCode>(code));
        // Code 20 alone has receivers set to 1, the others 0; web forwarding is likewise true for
        // code 10 alone.
        EXPECT_EQ(d.receivers, code == 20 ? 1 : 0) << int(code);
        EXPECT_EQ(d.webForwarded, code == 10) << int(code);
    }
}
