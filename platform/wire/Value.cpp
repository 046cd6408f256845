/*
 * Converts frames and single values between the in-memory types and their protobuf messages,
 * prints values as text and reads scalars out of them. Encoding walks a value recursively and
 * applies no limits or text checks; those are enforced on reading. Decoding checks the byte size,
 * lets protobuf parse, checks the frame's header fields, then has one Reader rebuild the
 * parameters, so a refusal deep inside a table surfaces as the error of the whole frame. No state
 * is kept between calls, and a failed decode hands back no partial result.
 */
#include "platform/wire/Value.h"

#include <cstdio>

#include "platform/wire/wire.pb.h"

namespace wire {

namespace {

// Declared ahead because tables and values recurse into each other.
void ToProto(const Value& v, pb::Value* out);

// Entries go out in map order: byte keys ascending, then text keys, since a variant compares its
// alternative's index first.
void TableToProto(const Table& t, pb::Table* out) {
    for (const auto& [k, v] : t) {
        pb::Entry* e = out->add_entries();
        if (const auto* b = std::get_if<uint8_t>(&k)) {
            e->set_byte_key(*b);
        } else {
            e->set_string_key(std::get<std::string>(k));
        }
        // mutable_value() marks the value as present, which the reader insists on for each entry.
        ToProto(v, e->mutable_value());
    }
}

// Each C++ type picks its own protobuf kind, which is what keeps an int32 apart from an int64
// after a round trip. A type added to Value::Storage needs a branch here and a case in
// Reader::FromProto, as the chain has no final else to catch it.
void ToProto(const Value& v, pb::Value* out) {
    std::visit(
        [out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Null is written as a kind of its own, because a value with no kind set is refused on
            // reading.
            if constexpr (std::is_same_v<T, Null>)
                out->set_null_value(true);
            else if constexpr (std::is_same_v<T, bool>)
                out->set_bool_value(x);
            else if constexpr (std::is_same_v<T, int32_t>)
                out->set_int32_value(x);
            else if constexpr (std::is_same_v<T, int64_t>)
                out->set_int64_value(x);
            else if constexpr (std::is_same_v<T, float>)
                out->set_float_value(x);
            else if constexpr (std::is_same_v<T, double>)
                out->set_double_value(x);
            else if constexpr (std::is_same_v<T, std::string>)
                out->set_string_value(x);
            else if constexpr (std::is_same_v<T, Bytes>)
                // Through pointers of one type, so the copy is one block move, not a byte loop.
                out->set_bytes_value(reinterpret_cast<const char*>(x.data()), x.size());
            else if constexpr (std::is_same_v<T, Table>)
                TableToProto(x, out->mutable_table_value());
            else if constexpr (std::is_same_v<T, Array>) {
                // Taking the mutable array selects the kind even when there are no items, so an
                // empty array comes back as an array; the table branch works likewise.
                pb::Array* a = out->mutable_array_value();
                for (const Value& item : x) ToProto(item, a->add_items());
            }
        },
        v.Raw());
}

// Decodes each sequence to its code point and checks it, since the right bit pattern alone does
// not make valid UTF-8. Empty text and embedded zero bytes pass.
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte (0x80 to 0xBF) cannot start a character, and leads from 0xF8 up
            // do not exist in UTF-8.
            return false;
        }
        // i + extra is the index of the sequence's last byte, so it must be below n. A lone C3 at
        // the end of a one-byte text gives 0 + 1 >= 1 and is refused before the loop reads past
        // the text.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and becomes 3 * 64 +
            // 0x29 = 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms, surrogates and values beyond Unicode. E0 80 AF yields 0x2F,
        // which fits in one byte, and ED A0 80 yields the surrogate 0xD800.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Holds the limits and the first error for one decode. The limits are held by reference and must
// outlive the reader.
struct Reader {
    const Limits& limits;
    std::string error;

    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    // Writes out only on success: containers are built in a local and moved in at the end. depth
    // counts the containers already around this value, 0 for one directly in a parameter.
    bool FromProto(const pb::Value& in, Value& out, int depth) {
        switch (in.kind_case()) {
            case pb::Value::kNullValue:
                out = Null{};
                return true;
            case pb::Value::kBoolValue:
                out = in.bool_value();
                return true;
            case pb::Value::kInt32Value:
                out = static_cast<int32_t>(in.int32_value());
                return true;
            case pb::Value::kInt64Value:
                out = static_cast<int64_t>(in.int64_value());
                return true;
            case pb::Value::kFloatValue:
                out = in.float_value();
                return true;
            case pb::Value::kDoubleValue:
                out = in.double_value();
                return true;
            case pb::Value::kStringValue:
                if (!ValidUtf8(in.string_value())) return Fail("text is not UTF-8");
                out = in.string_value();
                return true;
            case pb::Value::kBytesValue: {
                const std::string& b = in.bytes_value();
                const auto* p = reinterpret_cast<const uint8_t*>(b.data());
                out = Bytes(p, p + b.size());
                return true;
            }
            case pb::Value::kTableValue: {
                // With maxDepth 8, seven nested containers pass; the eighth arrives with depth 7,
                // and 7 + 1 >= 8 refuses it. This also bounds the recursion.
                if (depth + 1 >= limits.maxDepth) return Fail("nesting too deep");
                const pb::Table& t = in.table_value();
                if (static_cast<size_t>(t.entries_size()) > limits.maxTableKeys)
                    return Fail("table has too many keys");
                Table table;
                for (const pb::Entry& e : t.entries()) {
                    Key k;
                    if (e.key_case() == pb::Entry::kByteKey) {
                        // Checked before the narrowing cast, which would turn 256 into key 0.
                        if (e.byte_key() > 255) return Fail("byte key out of range");
                        k = static_cast<uint8_t>(e.byte_key());
                    } else if (e.key_case() == pb::Entry::kStringKey) {
                        if (!ValidUtf8(e.string_key())) return Fail("key is not UTF-8");
                        k = e.string_key();
                    } else {
                        return Fail("table entry without a key");
                    }
                    if (!e.has_value()) return Fail("table entry without a value");
                    Value v;
                    // The nested call has already recorded its reason, so false is passed up as it
                    // is.
                    if (!FromProto(e.value(), v, depth + 1)) return false;
                    // emplace keeps the existing entry and reports false, so a repeated key fails
                    // the decode instead of one value silently winning. Byte key 5 and text key
                    // "5" are different keys and may coexist.
                    if (!table.emplace(std::move(k), std::move(v)).second) return Fail("duplicate table key");
                }
                out = std::move(table);
                return true;
            }
            case pb::Value::kArrayValue: {
                if (depth + 1 >= limits.maxDepth) return Fail("nesting too deep");
                Array arr;
                arr.reserve(static_cast<size_t>(in.array_value().items_size()));
                for (const pb::Value& item : in.array_value().items()) {
                    Value v;
                    if (!FromProto(item, v, depth + 1)) return false;
                    arr.push_back(std::move(v));
                }
                out = std::move(arr);
                return true;
            }
            // Also reached for a kind this schema does not know, which protobuf leaves unset.
            case pb::Value::KIND_NOT_SET:
                break;
        }
        return Fail("value without a type");
    }
};

}  // namespace

std::string Encode(const Frame& frame) {
    pb::Frame f;
    f.set_kind(static_cast<uint32_t>(frame.kind));
    f.set_code(frame.code);
    f.set_return_code(frame.returnCode);
    f.set_message(frame.message);
    for (const auto& [k, v] : frame.params) {
        pb::Param* p = f.add_params();
        p->set_key(k);
        ToProto(v, p->mutable_value());
    }
    return f.SerializeAsString();
}

// On return either frame is filled or error is, never both.
DecodeResult Decode(std::string_view bytes, const Limits& limits) {
    DecodeResult result;
    // Tested before parsing, so an oversized frame costs no parse and, under the default limit,
    // the size fits the int that protobuf takes.
    if (bytes.size() > limits.maxFrameBytes) {
        result.error = "frame too large";
        return result;
    }
    pb::Frame f;
    if (!f.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        result.error = "malformed frame";
        return result;
    }
    // The bounds mirror FrameKind and must move with it; the cast below would otherwise turn 257
    // into a Request.
    if (f.kind() < 1 || f.kind() > 3) {
        result.error = "unknown frame kind";
        return result;
    }
    if (f.code() > 255) {
        result.error = "code out of range";
        return result;
    }
    if (static_cast<size_t>(f.params_size()) > limits.maxTableKeys) {
        result.error = "too many parameters";
        return result;
    }
    Frame out;
    out.kind = static_cast<FrameKind>(f.kind());
    out.code = static_cast<uint8_t>(f.code());
    out.returnCode = f.return_code();
    if (!ValidUtf8(f.message())) {
        result.error = "message is not UTF-8";
        return result;
    }
    out.message = f.message();
    Reader reader{limits, {}};
    // Parameters start at depth 0, and the first bad one ends the decode.
    for (const pb::Param& p : f.params()) {
        if (p.key() > 255) {
            result.error = "parameter key out of range";
            return result;
        }
        if (!p.has_value()) {
            result.error = "parameter without a value";
            return result;
        }
        Value v;
        if (!reader.FromProto(p.value(), v, 0)) {
            result.error = reader.error;
            return result;
        }
        if (!out.params.emplace(static_cast<uint8_t>(p.key()), std::move(v)).second) {
            result.error = "duplicate parameter";
            return result;
        }
    }
    result.frame = std::move(out);
    return result;
}

// Views the same bytes as characters without copying them; the view is needed only during the
// call.
DecodeResult Decode(std::span<const uint8_t> bytes, const Limits& limits) {
    return Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), limits);
}

std::string EncodeValue(const Value& value) {
    pb::Value v;
    ToProto(value, &v);
    return v.SerializeAsString();
}

// Failures give nullopt without a reason, including empty input, which parses to a value with no
// kind. A stored null is different: it comes back as an optional holding Null.
std::optional<Value> DecodeValue(std::string_view bytes, const Limits& limits) {
    if (bytes.size() > limits.maxFrameBytes) return std::nullopt;
    pb::Value v;
    if (!v.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return std::nullopt;
    Reader reader{limits, {}};
    Value out;
    if (!reader.FromProto(v, out, 0)) return std::nullopt;
    return out;
}

// Suffixes tell the number types apart, and # marks a byte key: a table with byte key 255 set to
// int32 4 and text key map set to "x" prints as {#255: 4i, map: "x"}. Quotes inside text are not
// escaped, so the result is for reading, not parsing.
std::string Describe(const Value& value) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Null>)
                return "null";
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, int32_t>)
                return std::to_string(x) + "i";
            else if constexpr (std::is_same_v<T, int64_t>)
                return std::to_string(x) + "L";
            else if constexpr (std::is_same_v<T, float>)
                return std::to_string(x) + "f";
            else if constexpr (std::is_same_v<T, double>)
                return std::to_string(x) + "d";
            else if constexpr (std::is_same_v<T, std::string>)
                return "\"" + x + "\"";
            else if constexpr (std::is_same_v<T, Bytes>)
                return "bytes[" + std::to_string(x.size()) + "]";
            else if constexpr (std::is_same_v<T, Table>) {
                std::string s = "{";
                for (const auto& [k, v] : x) {
                    // A size above 1 means something follows the opening brace, so the separator
                    // is skipped for the first entry.
                    if (s.size() > 1) s += ", ";
                    if (const auto* b = std::get_if<uint8_t>(&k))
                        s += "#" + std::to_string(*b);
                    else
                        s += std::get<std::string>(k);
                    s += ": " + Describe(v);
                }
                return s + "}";
            } else {
                std::string s = "[";
                for (const Value& v : x) {
                    if (s.size() > 1) s += ", ";
                    s += Describe(v);
                }
                return s + "]";
            }
        },
        value.Raw());
}

// Widens an int32 to int64 so callers need not care which width was sent; floats, doubles and
// bools are not converted.
std::optional<int64_t> AsInteger(const Value* v) {
    if (!v) return std::nullopt;
    if (const auto* a = v->Get<int32_t>()) return *a;
    if (const auto* b = v->Get<int64_t>()) return *b;
    return std::nullopt;
}

// A present false gives an optional that holds false, so test for presence separately from the
// value.
std::optional<bool> AsBool(const Value* v) {
    if (!v) return std::nullopt;
    if (const auto* b = v->Get<bool>()) return *b;
    return std::nullopt;
}

// Returns a copy, which stays valid after the value or its frame is gone.
std::optional<std::string> AsString(const Value* v) {
    if (!v) return std::nullopt;
    if (const auto* s = v->Get<std::string>()) return *s;
    return std::nullopt;
}

}  // namespace wire
