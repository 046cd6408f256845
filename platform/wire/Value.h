#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wire {

struct Null {
    bool operator==(const Null&) const = default;
    auto operator<=>(const Null&) const = default;
};
using Bytes = std::vector<uint8_t>;

// A table key is either text or a byte; the two kinds never compare equal.
using Key = std::variant<uint8_t, std::string>;

class Value;
using Table = std::map<Key, Value>;
using Array = std::vector<Value>;

// A typed value of a property, parameter or payload. The alternatives stay apart on the wire:
// an int32 written comes back an int32, never an int64 or a double.
class Value {
  public:
    using Storage =
        std::variant<Null, bool, int32_t, int64_t, float, double, std::string, Bytes, Table, Array>;

    Value() = default;
    Value(Null) {}
    Value(bool v) : v_(v) {}
    Value(int32_t v) : v_(v) {}
    Value(int64_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Bytes v) : v_(std::move(v)) {}
    Value(Table v) : v_(std::move(v)) {}
    Value(Array v) : v_(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<Null>(v_); }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(v_);
    }
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&v_);
    }
    template <class T>
    T* Get() {
        return std::get_if<T>(&v_);
    }
    const Storage& Raw() const { return v_; }

    bool operator==(const Value& other) const { return v_ == other.v_; }

  private:
    Storage v_;
};

enum class FrameKind : uint8_t { Request = 1, Response = 2, Event = 3 };

// One message of the room or chat protocol: an operation request, its response, or an event.
struct Frame {
    FrameKind kind = FrameKind::Request;
    uint8_t code = 0;
    int32_t returnCode = 0;
    std::string message;
    std::map<uint8_t, Value> params;

    const Value* Param(uint8_t key) const {
        auto it = params.find(key);
        return it == params.end() ? nullptr : &it->second;
    }
    bool operator==(const Frame&) const = default;
};

struct Limits {
    size_t maxFrameBytes = 1u << 20;
    size_t maxTableKeys = 512;
    // Containers nested this deep are refused (a table directly in a parameter is at depth 1).
    int maxDepth = 8;
};

struct DecodeResult {
    std::optional<Frame> frame;
    std::string error;
};

std::string Encode(const Frame& frame);
DecodeResult Decode(std::span<const uint8_t> bytes, const Limits& limits = {});
DecodeResult Decode(std::string_view bytes, const Limits& limits = {});

// Encodes one value on its own (stored properties); DecodeValue applies the same limits as frames.
std::string EncodeValue(const Value& value);
std::optional<Value> DecodeValue(std::string_view bytes, const Limits& limits = {});

// Short text form for logs and test failures: types are shown, byte arrays only by length.
std::string Describe(const Value& value);

// Convenience readers; nullopt when absent or of another type.
std::optional<int64_t> AsInteger(const Value* v);
std::optional<bool> AsBool(const Value* v);
std::optional<std::string> AsString(const Value* v);

}  // namespace wire
