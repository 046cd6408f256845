/*
 * Turns an object graph into ordered JSON and then into text whose layout suits line-by-line
 * comparison. Dump starts a fresh Walker at the root; DumpValue and DumpObject call each other
 * down the graph, and lists and dictionaries are unwrapped into plain JSON containers on the way.
 * The walker carries the path of the place it stands at and remembers where it first met an
 * object, so shared objects and cycles end in a "$ref". Format needs just the finished JSON:
 * Layout chooses between one line and several for a container, with Compact giving the one-line
 * form.
 */
#include "platform/nrbf/JsonDumper.h"

#include <unordered_map>

#include "platform/nrbf/TypeName.h"

namespace platform::nrbf {

using Json = nlohmann::ordered_json;

namespace {

// Measured in code points, with the indent and the key in front of the value counted in; flat
// arrays are not held to it (see Layout).
constexpr size_t kLineWidth = 100;

// A name that does not parse is returned whole, so the dump still shows it.
std::string ShortOf(const std::string& name) {
    auto parsed = TypeName::Parse(name);
    return parsed ? parsed->ShortName() : name;
}

std::string ShortOf(const MemberType& t) {
    switch (t.binaryType) {
        case BinaryType::Primitive:
            return std::string(PrimitiveName(t.primitive));
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return ShortOf(t.className);
        case BinaryType::ObjectArray:
            return "Object[]";
        case BinaryType::StringArray:
            return "String[]";
        case BinaryType::PrimitiveArray:
            return std::string(PrimitiveName(t.primitive)) + "[]";
    }
    return "Object";
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Reads the bits back by their stored type. The default branch relies on signed integers being
// sign-extended to 64 bits; the unsigned types go through AsUInt64 so that a UInt64 with its top
// bit set does not print as negative.
Json PrimitiveJson(const Primitive& p) {
    switch (p.type) {
        case PrimitiveType::Boolean:
            return p.AsBool();
        case PrimitiveType::Double:
        case PrimitiveType::Single:
            return p.AsDouble();
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
        case PrimitiveType::DateTime:
            return p.AsUInt64();
        // The code point becomes a one-character UTF-8 string. 0xE9 takes the two-byte branch:
        // 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
        case PrimitiveType::Char: {
            uint32_t cp = static_cast<uint32_t>(p.bits);
            std::string s;
            if (cp < 0x80) {
                s += static_cast<char>(cp);
            } else if (cp < 0x800) {
                s += static_cast<char>(0xC0 | (cp >> 6));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                s += static_cast<char>(0xE0 | (cp >> 12));
                s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                s += static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
                s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            }
            return s;
        }
        default:
            return p.AsInt64();
    }
}

// Dictionary passes a pointer to this as a declared type, so it needs to live longer than a loop
// iteration.
const MemberType kObjectType = MemberType::Object();

class Walker {
  public:
    Json DumpValue(const nrbf::Value& v, const MemberType* declared, const std::string& path, int depth) {
        if (v.IsNull()) return nullptr;
        // A slot without declared type (null) counts as not boxed, so its value is printed bare.
        const bool boxed = declared && declared->binaryType == BinaryType::Object;
        if (v.IsPrimitive()) {
            Json j = PrimitiveJson(v.primitive);
            if (!boxed) return j;
            return Json{{"type", std::string(PrimitiveName(v.primitive.type))}, {"value", j}};
        }
        if (!boxed) return DumpObject(*v.object, path, depth);
        Json out;
        out["type"] = JsonDumper::RuntimeTypeName(*v.object);
        // The wrapper adds a level to the JSON, so the path gains ".value" to keep later "$ref"
        // texts pointing at the real place.
        out["value"] = DumpObject(*v.object, path + ".value", depth);
        return out;
    }

    Json DumpObject(const nrbf::Object& o, const std::string& path, int depth) {
        // Strings leave before the lookup in seen_, so a shared text is printed in full wherever
        // it occurs and does not become a "$ref".
        if (o.IsString()) return o.text;
        auto seen = seen_.find(&o);
        if (seen != seen_.end()) return Json{{"$ref", seen->second}};
        // Recorded before going down into the object: a member that leads back here then finds it
        // and the recursion stops.
        seen_.emplace(&o, path);
        // Graphs from the reader are bounded in depth; built ones may be cyclic only through references.
        if (depth > 256) return nullptr;
        if (o.IsArray()) {
            Json arr = Json::array();
            for (size_t i = 0; i < o.elements.size(); ++i) {
                arr.push_back(DumpValue(o.elements[i], &o.elementType, path + "[" + std::to_string(i) + "]",
                                        depth + 1));
            }
            return arr;
        }
        if (auto e = o.EnumValue()) return *e;
        const std::string& name = o.ClassName();
        if (StartsWith(name, "System.Collections.Generic.List`1[")) return List(o, path, depth);
        if (StartsWith(name, "System.Collections.Generic.Dictionary`2[")) return Dictionary(o, path, depth);
        // A pair's slots are declared by the pair's type arguments, whatever the stream says of them.
        std::vector<MemberType> declared;
        if (StartsWith(name, "System.Collections.Generic.KeyValuePair`2[")) {
            auto parsed = TypeName::Parse(name);
            if (parsed && parsed->arguments.size() == 2) {
                for (const auto& arg : parsed->arguments) {
                    // What matters here is whether DumpValue sees a general object. For a pair of
                    // String and System.Object the key is printed plain and the value gets its
                    // {"type", "value"} wrapper; the SystemClass kind merely stands for "not
                    // boxed".
                    declared.push_back(arg.type.name == "System.Object" && !arg.type.arrayRank
                                           ? MemberType::Object()
                                           : MemberType::SystemClass(arg.type.name));
                }
            }
        }
        Json obj = Json::object();
        for (size_t k = 0; k < o.members.size(); ++k) {
            std::string member = JsonDumper::PlainMemberName(o.info->memberNames[k]);
            // Records without member types still have a memberTypes entry per member, but it holds
            // defaults, so it is passed over here.
            const MemberType* type = o.info->hasTypes ? &o.info->memberTypes[k] : nullptr;
            if (declared.size() == 2 && k < 2) type = &declared[k];
            obj[member] = DumpValue(o.members[k], type, path + "." + member, depth + 1);
        }
        return obj;
    }

    // Prints the first `_size` entries of the backing array: with `_size` 3 and four slots in
    // `_items`, the spare fourth is left out. Paths use the list's own index, since `_items` does
    // not show in the output. A missing array or size gives an empty list.
    Json List(const nrbf::Object& o, const std::string& path, int depth) {
        Json arr = Json::array();
        const nrbf::Object* items = o.GetObject("_items");
        auto size = o.GetInt32("_size");
        if (!items || !items->IsArray() || !size) return arr;
        for (int32_t i = 0; i < *size && static_cast<size_t>(i) < items->elements.size(); ++i) {
            arr.push_back(DumpValue(items->elements[static_cast<size_t>(i)], &items->elementType,
                                    path + "[" + std::to_string(i) + "]", depth + 1));
        }
        return arr;
    }

    Json Dictionary(const nrbf::Object& o, const std::string& path, int depth) {
        const nrbf::Object* pairs = o.GetObject("KeyValuePairs");
        // The object form needs a text key in every pair. One other key, or no pairs at all,
        // switches the whole dictionary to the array form.
        bool textKeys = pairs && pairs->IsArray() && !pairs->elements.empty();
        if (pairs && pairs->IsArray()) {
            for (const auto& e : pairs->elements) {
                const nrbf::Object* key = e.IsObject() ? e.object->GetObject("key") : nullptr;
                if (!key || !key->IsString()) textKeys = false;
            }
        }
        if (!textKeys) return pairs ? DumpObject(*pairs, path, depth + 1) : Json::array();
        Json obj = Json::object();
        for (const auto& e : pairs->elements) {
            // The dereferences here and on the next line rest on the loop above, which left
            // textKeys true only if each element is an object with a string "key".
            const nrbf::Object& kvp = *e.object;
            const std::string& key = kvp.GetObject("key")->text;
            int vi = kvp.MemberIndex("value");
            if (vi < 0) {
                obj[key] = nullptr;
                continue;
            }
            const MemberType* type =
                kvp.info->hasTypes ? &kvp.info->memberTypes[static_cast<size_t>(vi)] : nullptr;
            // As for a lone pair, the type argument in the pair's name overrides the member type
            // the stream gave, so a value declared as System.Object is wrapped.
            if (auto parsed = TypeName::Parse(kvp.ClassName());
                parsed && parsed->arguments.size() == 2 &&
                parsed->arguments[1].type.name == "System.Object") {
                type = &kObjectType;
            }
            obj[key] = DumpValue(kvp.members[static_cast<size_t>(vi)], type, path + "." + key, depth + 1);
        }
        return obj;
    }

  private:
    // Path of the first visit, by object address. The addresses stay valid because the graph owns
    // its objects and is not changed during a dump.
    std::unordered_map<const nrbf::Object*, std::string> seen_;
};

bool IsScalar(const Json& j) {
    return !j.is_object() && !j.is_array();
}

// Flat means scalars, plus, inside an object, arrays of scalars. {"a": 1, "b": [1, 2]} is flat;
// [[1, 2]] and {"a": {"b": 1}} are not.
bool IsFlat(const Json& j) {
    for (const auto& x : j) {
        if (IsScalar(x)) continue;
        if (j.is_object() && x.is_array()) {
            for (const auto& y : x) {
                if (!IsScalar(y)) return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

// With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the library's
// default would throw.
std::string Scalar(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Written by hand because the library's one-line dump puts no space after commas and colons.
std::string Compact(const Json& j) {
    if (IsScalar(j)) return Scalar(j);
    std::string out = j.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (j.is_object()) out += Scalar(Json(it.key())) + ": ";
        out += Compact(*it);
    }
    out += j.is_object() ? "}" : "]";
    return out;
}

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character counts
    // once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// `keyLength` is the width the key and its ": " already take on the line. At indent 2 with the key
// "ab" (4 with quotes, plus 2), an object has 100 - 2 - 6 = 92 code points left for its one-line
// form. A flat array stays on one line however long it is.
std::string Layout(const Json& j, size_t indent, size_t keyLength) {
    std::string compact = Compact(j);
    if (IsScalar(j) || j.empty() ||
        (IsFlat(j) && (j.is_array() || CodePoints(compact) + indent + keyLength <= kLineWidth))) {
        return compact;
    }
    const std::string pad(indent + 2, ' ');
    std::string out = j.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (j.is_object()) {
            std::string key = Scalar(Json(it.key()));
            out += key + ": ";
            out += Layout(*it, indent + 2, CodePoints(key) + 2);
        } else {
            out += Layout(*it, indent + 2, 0);
        }
    }
    out += "\n" + std::string(indent, ' ') + (j.is_object() ? "}" : "]");
    return out;
}

}  // namespace

Json JsonDumper::Dump(const Graph& graph) {
    // An empty graph gives JSON null, without the type and value wrapper.
    if (!graph.root) return nullptr;
    Walker walker;
    Json out;
    out["type"] = RuntimeTypeName(*graph.root);
    out["value"] = walker.DumpObject(*graph.root, "$.value", 0);
    return out;
}

std::string JsonDumper::Format(const Json& json) {
    return Layout(json, 0, 0) + "\n";
}

std::string JsonDumper::PlainMemberName(const std::string& name) {
    static constexpr std::string_view kSuffix = ">k__BackingField";
    // The length test asks for at least one character between '<' and the suffix.
    // "<Name>k__BackingField" has 21 characters and the suffix 16, so 21 - 16 - 1 = 4 are taken
    // from position 1: "Name".
    if (name.size() > kSuffix.size() + 1 && name[0] == '<' &&
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
        return name.substr(1, name.size() - kSuffix.size() - 1);
    }
    return name;
}

std::string JsonDumper::RuntimeTypeName(const Object& object) {
    if (object.IsString()) return "String";
    if (object.IsArray()) {
        // One comma fewer than dimensions: two lengths give "[,]". One length, or none recorded,
        // gives "[]".
        std::string rank =
            object.lengths.size() > 1 ? "[" + std::string(object.lengths.size() - 1, ',') + "]" : "[]";
        return ShortOf(object.elementType) + rank;
    }
    return ShortOf(object.ClassName());
}

}  // namespace platform::nrbf
