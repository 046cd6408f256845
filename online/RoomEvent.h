#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/wire/Value.h"

// The custom room events; the number is the event's byte code.
enum class CustomGameEventCode : uint8_t {
    GameStarts = 10,
    MoveBid = 11,
    EndBid = 12,
    SelectFirstPlayer = 13,
    MoveCompleteTurn = 14,
    Surrender = 15,
    ConvertedToAI = 16,
    ChatMsg = 20,
};

// One custom room event with its payload (carried under data key 245). Parse is the only way in from the
// wire and refuses a code the game does not use or a payload of the wrong type, so a handler sees only
// events it can act on.
class RoomEvent {
  public:
    static constexpr uint8_t DataKey = 245;
    static constexpr uint8_t SenderKey = 254;

    enum class PayloadKind { None, Int, Text };
    struct Delivery {
        int32_t receivers = 0;  // the room service's groups: 0 the others, 1 everybody
        bool webForwarded = false;
    };

    static std::optional<CustomGameEventCode> CodeFromByte(uint8_t code);
    static PayloadKind PayloadKindOf(CustomGameEventCode code);
    static Delivery DeliveryOf(CustomGameEventCode code);

    static RoomEvent GameStarts();
    static RoomEvent WithInt(CustomGameEventCode code, int32_t value);
    static RoomEvent WithText(CustomGameEventCode code, std::string text);
    // data: the value under key 245 (null when the event had none); sender: the value under key 254.
    static std::optional<RoomEvent> Parse(uint8_t code, const wire::Value* data, const wire::Value* sender);

    CustomGameEventCode Code() const { return code_; }
    // 0 (no actor) for an event made here rather than received.
    int32_t SenderActor() const { return sender_; }
    std::optional<int32_t> Int() const;
    std::optional<std::string> Text() const;
    // The payload as it goes under key 245: null, an int or a string.
    wire::Value Payload() const;
    bool IsValid() const;

  private:
    CustomGameEventCode code_ = CustomGameEventCode::GameStarts;
    int32_t sender_ = 0;
    std::variant<std::monostate, int32_t, std::string> payload_;
};
