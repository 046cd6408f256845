/*
 * Turns room events into a byte code and a wire value and back; PayloadKindOf alone decides which
 * payload each code carries. Parse uses it to refuse a mismatched payload on the way in. IsValid
 * uses it to test an event built here, because WithInt and WithText store what they are given
 * without checking it against the code.
 */
#include "online/RoomEvent.h"

#include "platform/wire/Codes.h"

std::optional<CustomGameEventCode> RoomEvent::CodeFromByte(uint8_t code) {
    // Checked before the cast because the codes have a gap: 16 passes, 17 to 19 give none, 20
    // passes.
    if ((code >= 10 && code <= 16) || code == 20) return static_cast<CustomGameEventCode>(code);
    return std::nullopt;
}

RoomEvent::PayloadKind RoomEvent::PayloadKindOf(CustomGameEventCode code) {
    switch (code) {
        case CustomGameEventCode::GameStarts:
            return PayloadKind::None;
        case CustomGameEventCode::MoveCompleteTurn:
        case CustomGameEventCode::ChatMsg:
            return PayloadKind::Text;
        // MoveBid, EndBid, SelectFirstPlayer, Surrender and ConvertedToAI; a new code also lands
        // here unless it gets its own case.
        default:
            return PayloadKind::Int;
    }
}

RoomEvent::Delivery RoomEvent::DeliveryOf(CustomGameEventCode code) {
    Delivery d;
    // A chat line also goes back to its sender; the other codes reach only the other members.
    d.receivers = code == CustomGameEventCode::ChatMsg ? wire::receivers::All : wire::receivers::Others;
    d.webForwarded = code == CustomGameEventCode::GameStarts;
    return d;
}

RoomEvent RoomEvent::GameStarts() {
    return RoomEvent{};
}

RoomEvent RoomEvent::WithInt(CustomGameEventCode code, int32_t value) {
    RoomEvent e;
    e.code_ = code;
    e.payload_ = value;
    return e;
}

RoomEvent RoomEvent::WithText(CustomGameEventCode code, std::string text) {
    RoomEvent e;
    e.code_ = code;
    e.payload_ = std::move(text);
    return e;
}

std::optional<RoomEvent> RoomEvent::Parse(uint8_t byte, const wire::Value* data, const wire::Value* sender) {
    auto code = CodeFromByte(byte);
    if (!code) return std::nullopt;
    RoomEvent e;
    e.code_ = *code;
    // A missing or non-int sender does not refuse the event; SenderActor then stays 0.
    if (const int32_t* s = sender ? sender->Get<int32_t>() : nullptr) e.sender_ = *s;
    switch (PayloadKindOf(*code)) {
        case PayloadKind::None:
            // Data that came with GameStarts is ignored, so the payload stays empty and IsValid
            // holds.
            break;
        case PayloadKind::Int: {
            const int32_t* v = data ? data->Get<int32_t>() : nullptr;
            if (!v) return std::nullopt;
            e.payload_ = *v;
            break;
        }
        case PayloadKind::Text: {
            const std::string* v = data ? data->Get<std::string>() : nullptr;
            if (!v) return std::nullopt;
            e.payload_ = *v;
            break;
        }
    }
    return e;
}

std::optional<int32_t> RoomEvent::Int() const {
    if (const int32_t* v = std::get_if<int32_t>(&payload_)) return *v;
    return std::nullopt;
}

std::optional<std::string> RoomEvent::Text() const {
    if (const std::string* v = std::get_if<std::string>(&payload_)) return *v;
    return std::nullopt;
}

wire::Value RoomEvent::Payload() const {
    if (const int32_t* v = std::get_if<int32_t>(&payload_)) return wire::Value(*v);
    if (const std::string* v = std::get_if<std::string>(&payload_)) return wire::Value(*v);
    return wire::Value();
}

// WithInt(ChatMsg, 5) fails here: the code asks for text and the variant holds an int.
bool RoomEvent::IsValid() const {
    switch (PayloadKindOf(code_)) {
        case PayloadKind::None:
            return std::holds_alternative<std::monostate>(payload_);
        case PayloadKind::Int:
            return std::holds_alternative<int32_t>(payload_);
        case PayloadKind::Text:
            return std::holds_alternative<std::string>(payload_);
    }
    return false;
}
