#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/nrbf/Types.h"

namespace platform::nrbf {

class Object;

// One primitive value: its type and its bits (integers sign- or zero-extended, floats as their IEEE bits,
// Char as its code point).
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    uint64_t bits = 0;

    static Primitive Bool(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u}; }
    static Primitive Int32(int32_t v) {
        return {PrimitiveType::Int32, static_cast<uint64_t>(static_cast<int64_t>(v))};
    }
    static Primitive Int64(int64_t v) { return {PrimitiveType::Int64, static_cast<uint64_t>(v)}; }
    static Primitive Double(double v);
    static Primitive Single(float v);

    bool AsBool() const { return bits != 0; }
    int64_t AsInt64() const { return static_cast<int64_t>(bits); }
    uint64_t AsUInt64() const { return bits; }
    double AsDouble() const;  // Double and Single; integers converted

    bool operator==(const Primitive&) const = default;
};

// A slot of a class or an array: absent (null), a primitive, or an object of the graph (class instance,
// string or array). Objects are shared by pointer: two slots pointing at one object are one identity.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    Primitive primitive;
    Object* object = nullptr;

    static Value Null() { return {}; }
    static Value Of(Primitive p) { return {Kind::Primitive, p, nullptr}; }
    static Value Ref(Object* o) { return o ? Value{Kind::Object, {}, o} : Value{}; }

    bool IsNull() const { return kind == Kind::Null; }
    bool IsPrimitive() const { return kind == Kind::Primitive; }
    bool IsObject() const { return kind == Kind::Object; }
};

// Class metadata: name, library (empty for the platform's own classes) and members with declared types.
// `hasTypes` false for the record kinds that carry no member types.
struct ClassInfo {
    std::string name;
    std::string library;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
    bool hasTypes = true;

    bool IsSystem() const { return library.empty(); }
    bool operator==(const ClassInfo&) const = default;
};

// An object of a read or built graph: a class instance, a string or an array.
class Object {
  public:
    enum class Kind : uint8_t { Class, String, Array };
    Kind kind = Kind::Class;
    int32_t id = 0;          // object id the stream gave it (0 for built objects)
    bool valueType = false;  // a value type: written inline where its declared type is its class

    // Class
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> members;
    // String
    std::string text;
    // Array
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<int32_t> lengths;
    std::vector<int32_t> lowerBounds;
    MemberType elementType;
    std::vector<Value> elements;

    bool IsClass() const { return kind == Kind::Class; }
    bool IsString() const { return kind == Kind::String; }
    bool IsArray() const { return kind == Kind::Array; }
    const std::string& ClassName() const;

    // Members by name; null results for a missing member, one whose value is not exactly of the type asked
    // (see ConvertExact), or a non-class.
    int MemberIndex(std::string_view name) const;
    const Value* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    bool IsNullMember(std::string_view name) const;
    std::optional<bool> GetBool(std::string_view name) const;
    std::optional<int32_t> GetInt32(std::string_view name) const;
    std::optional<int64_t> GetInt64(std::string_view name) const;
    std::optional<double> GetDouble(std::string_view name) const;
    // A string member that holds a text (not null).
    std::optional<std::string> GetString(std::string_view name) const;
    // An enumeration member (an inline object holding "value__") or a plain integer, within Int32.
    std::optional<int32_t> GetEnum(std::string_view name) const;
    // The object a member refers to; null for a missing or null member.
    const Object* GetObject(std::string_view name) const;
    Object* GetObject(std::string_view name);

    // The value of an enumeration object ("value__"), when this is one.
    std::optional<int64_t> EnumValue() const;
    // The type this object is named by where a slot holds it ("Int32[]" is a primitive array of Int32).
    MemberType RuntimeType() const;
    // Elements of a primitive Int32 array.
    std::optional<std::vector<int32_t>> Int32Elements() const;
};

// The value in a primitive slot taken as `to` (Boolean, Int32, Int64 or Double) where it is exactly a value
// of that type and the platform's formatter reads the same number from it: an integer in range (an Int64 1
// is the Int32 1; a Boolean is 0 or 1 and only 0 or 1 is a Boolean), a Single as a Double. A value out of
// range, a negative SByte or Int16, a floating value where an integer is asked, a character, a time, a text
// or an object gives none and, when asked, the reason.
std::optional<Primitive> ConvertExact(const Value& value, PrimitiveType to, std::string* why = nullptr);

class ClassBuilder;

// An object graph: owns its objects (which may refer to each other in any shape, cycles included) and
// names its root.
class Graph {
  public:
    Graph() = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    Graph(Graph&&) = default;
    Graph& operator=(Graph&&) = default;

    Object* root = nullptr;
    const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }

    Object* NewObject(Object::Kind kind);
    Object* NewString(std::string text);
    // One string object per text: the graph's constants (interned texts are one identity).
    Object* InternString(const std::string& text);
    Object* NewClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> members,
                     bool valueType = false);
    // An enumeration value: a value-type object of class `name` holding the Int32 "value__".
    Object* NewEnum(const std::string& name, const std::string& library, int32_t value);
    Object* NewArray(const MemberType& elementType, std::vector<Value> elements);
    Object* NewInt32Array(const std::vector<int32_t>& values);
    ClassBuilder Build(std::string name, std::string library);

    // Objects the platform keeps one of per key (the empty item array of every list of one type).
    Object* Shared(const std::string& key) const;
    void SetShared(const std::string& key, Object* object);

    void Clear();

  private:
    std::vector<std::unique_ptr<Object>> objects_;
    std::unordered_map<std::string, Object*> interned_;
    std::unordered_map<std::string, Object*> shared_;
};

// Builds a class object member by member, in member order:
//   Object* o = graph.Build("FullRegionID", lib).Int32("mapId", 0).Int32("continentId",
//   1).ValueType().Done();
class ClassBuilder {
  public:
    ClassBuilder(Graph& graph, std::string name, std::string library);

    ClassBuilder& Member(std::string name, MemberType type, Value value);
    ClassBuilder& Bool(std::string name, bool v);
    ClassBuilder& Int32(std::string name, int32_t v);
    ClassBuilder& Int64(std::string name, int64_t v);
    ClassBuilder& Double(std::string name, double v);
    // A text member; `nullopt` writes null with the declared type String.
    ClassBuilder& String(std::string name, const std::optional<std::string>& v);
    ClassBuilder& StringRef(std::string name, Object* text);
    // An enumeration member of class `enumName` in the builder's library.
    ClassBuilder& Enum(std::string name, const std::string& enumName, int32_t v);
    // An object member (null when `o` is null) declared as `type`. Declared as a general object and
    // holding a class or array, it is typed as the value's own type, as the formatter types it.
    ClassBuilder& Ref(std::string name, MemberType type, Object* o);
    ClassBuilder& ValueType();
    Object* Done();

  private:
    Graph& graph_;
    std::shared_ptr<ClassInfo> info_;
    std::vector<Value> values_;
    bool valueType_ = false;
};

}  // namespace platform::nrbf
