/*
 * Holds a graph of strings, classes and arrays, with typed lookup of class members by name. The
 * graph owns its objects and hands out raw pointers, which link objects to each other and stay
 * valid until Clear or the graph's end. Class objects are usually put together through a builder
 * that gathers names, types and values side by side and passes them to the graph when done. The
 * getters go through one strict conversion, so a value that would not keep its meaning reads as
 * absent.
 */
#include "platform/nrbf/Graph.h"

#include <bit>
#include <cstring>

namespace platform::nrbf {

// Keeps the bit pattern, not a rounded number, so NaN payloads and negative zero survive.
Primitive Primitive::Double(double v) {
    return {PrimitiveType::Double, std::bit_cast<uint64_t>(v)};
}
// The 32-bit pattern sits in the low half of bits, and AsDouble narrows to that half before
// reading it back.
Primitive Primitive::Single(float v) {
    return {PrimitiveType::Single, std::bit_cast<uint32_t>(v)};
}

double Primitive::AsDouble() const {
    switch (type) {
        case PrimitiveType::Double:
            return std::bit_cast<double>(bits);
        case PrimitiveType::Single:
            return std::bit_cast<float>(static_cast<uint32_t>(bits));
        // Read unsigned, because a value of 2^63 or more would turn negative in the default case.
        case PrimitiveType::UInt64:
        case PrimitiveType::DateTime:
            return static_cast<double>(bits);
        default:
            return static_cast<double>(static_cast<int64_t>(bits));
    }
}

const std::string& Object::ClassName() const {
    // Static, so the reference returned for an object without class info stays valid.
    static const std::string empty;
    return info ? info->name : empty;
}

int Object::MemberIndex(std::string_view name) const {
    if (!IsClass() || !info) return -1;
    // Bounded by both vectors, so a name without a stored value is not found. With duplicate names
    // the first wins.
    for (size_t i = 0; i < info->memberNames.size() && i < members.size(); ++i) {
        if (info->memberNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into members and goes stale when that vector is resized.
const Value* Object::Find(std::string_view name) const {
    int i = MemberIndex(name);
    return i < 0 ? nullptr : &members[static_cast<size_t>(i)];
}

// A missing member gives false, which tells it apart from one that is present and null.
bool Object::IsNullMember(std::string_view name) const {
    const Value* v = Find(name);
    return v && v->IsNull();
}

namespace {

bool IsSigned(PrimitiveType t) {
    return t == PrimitiveType::SByte || t == PrimitiveType::Int16 || t == PrimitiveType::Int32 ||
           t == PrimitiveType::Int64;
}

bool IsUnsigned(PrimitiveType t) {
    return t == PrimitiveType::Byte || t == PrimitiveType::UInt16 || t == PrimitiveType::UInt32 ||
           t == PrimitiveType::UInt64;
}

}  // namespace

// Converts only where the number is sure to stay the same; otherwise returns nothing and, if
// asked, puts what was found in why. Example: a UInt32 of 3000000000 fails for Int32, whose top is
// 2147483647, but passes for Int64.
std::optional<Primitive> ConvertExact(const Value& value, PrimitiveType to, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<Primitive> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (value.IsNull()) return fail("null");
    if (value.IsObject()) return fail(value.object->IsString() ? "a text" : "an object");
    const Primitive& p = value.primitive;
    // The same type passes unchanged, which is the only way through for targets not handled below.
    if (p.type == to) return p;
    const std::string from = PrimitiveWithArticle(p.type);
    const std::string target(PrimitiveName(to));
    if (to == PrimitiveType::Double) {
        // A double holds each float value exactly; integers are refused here, even small ones.
        if (p.type == PrimitiveType::Single) return Primitive::Double(p.AsDouble());
        return fail(from);
    }
    // Only integers convert: the formatter fills a field with the stored value's bytes, which keep the
    // number only for an integer that fits. Floating values, characters and times never do.
    if (p.type != PrimitiveType::Boolean && !IsSigned(p.type) && !IsUnsigned(p.type)) return fail(from);
    // The sign is asked only of signed types, as a large UInt64 would look negative through
    // AsInt64.
    const bool negative = IsSigned(p.type) && p.AsInt64() < 0;
    // A negative narrow integer's bytes read as another, positive number in a wider field.
    if (negative && (p.type == PrimitiveType::SByte || p.type == PrimitiveType::Int16))
        return fail("a negative " + std::string(PrimitiveName(p.type)));
    switch (to) {
        case PrimitiveType::Boolean:
            if (negative || p.bits > 1) return fail(from + " other than 0 or 1");
            return Primitive::Bool(p.bits == 1);
        case PrimitiveType::Int32:
            // Negative values are compared as signed and the rest as unsigned bits; one comparison
            // for both would misjudge either negatives or large UInt64 values.
            if (negative ? p.AsInt64() < INT32_MIN : p.bits > uint64_t{INT32_MAX})
                return fail(from + " out of the range of " + target);
            return Primitive::Int32(static_cast<int32_t>(p.AsInt64()));
        case PrimitiveType::Int64:
            if (!negative && p.bits > uint64_t{INT64_MAX})
                return fail(from + " out of the range of " + target);
            return Primitive::Int64(p.AsInt64());
        default:
            return fail("no conversion to " + target);
    }
}

// Missing, null and unconvertible members all give nothing, here and in the number getters below;
// IsNullMember singles out null.
std::optional<bool> Object::GetBool(std::string_view name) const {
    const Value* v = Find(name);
    auto p = v ? ConvertExact(*v, PrimitiveType::Boolean) : std::nullopt;
    return p ? std::optional<bool>(p->AsBool()) : std::nullopt;
}

std::optional<int32_t> Object::GetInt32(std::string_view name) const {
    const Value* v = Find(name);
    auto p = v ? ConvertExact(*v, PrimitiveType::Int32) : std::nullopt;
    return p ? std::optional<int32_t>(static_cast<int32_t>(p->AsInt64())) : std::nullopt;
}

std::optional<int64_t> Object::GetInt64(std::string_view name) const {
    const Value* v = Find(name);
    auto p = v ? ConvertExact(*v, PrimitiveType::Int64) : std::nullopt;
    return p ? std::optional<int64_t>(p->AsInt64()) : std::nullopt;
}

// An integer member gives nothing, as ConvertExact takes only Single and Double here.
std::optional<double> Object::GetDouble(std::string_view name) const {
    const Value* v = Find(name);
    auto p = v ? ConvertExact(*v, PrimitiveType::Double) : std::nullopt;
    return p ? std::optional<double>(p->AsDouble()) : std::nullopt;
}

std::optional<std::string> Object::GetString(std::string_view name) const {
    const Value* v = Find(name);
    if (!v || !v->IsObject() || !v->object->IsString()) return std::nullopt;
    return v->object->text;
}

// Accepts both forms of an enum: a bare integer, or an object wrapping one as NewEnum makes it.
std::optional<int32_t> Object::GetEnum(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return std::nullopt;
    if (v->IsPrimitive()) {
        auto p = ConvertExact(*v, PrimitiveType::Int32);
        return p ? std::optional<int32_t>(static_cast<int32_t>(p->AsInt64())) : std::nullopt;
    }
    if (!v->IsObject()) return std::nullopt;
    auto e = v->object->EnumValue();
    // EnumValue works in 64 bits, so the range is checked before narrowing.
    if (!e || *e < INT32_MIN || *e > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*e);
}

// Strings are objects too and are returned here; null stands for a missing, null or primitive
// member.
const Object* Object::GetObject(std::string_view name) const {
    const Value* v = Find(name);
    return v && v->IsObject() ? v->object : nullptr;
}

Object* Object::GetObject(std::string_view name) {
    const Value* v = Find(name);
    return v && v->IsObject() ? v->object : nullptr;
}

std::optional<int64_t> Object::EnumValue() const {
    // An enum is known by its shape alone: exactly one primitive member named value__. The size
    // tests come first so that index 0 exists.
    if (!IsClass() || members.size() != 1 || !info || info->memberNames.size() != 1 ||
        info->memberNames[0] != "value__" || !members[0].IsPrimitive()) {
        return std::nullopt;
    }
    auto p = ConvertExact(members[0], PrimitiveType::Int64);
    return p ? std::optional<int64_t>(p->AsInt64()) : std::nullopt;
}

MemberType Object::RuntimeType() const {
    switch (kind) {
        case Kind::String:
            return MemberType::String();
        case Kind::Class:
            if (!info) return MemberType::Object();
            return info->IsSystem() ? MemberType::SystemClass(info->name)
                                    : MemberType::Class(info->name, info->library);
        case Kind::Array:
            // Only a plain one-dimensional array has a type of its own here; other arrays fall
            // through to the general object type.
            if (lengths.size() == 1 && arrayType == BinaryArrayType::Single) return elementType.Array();
            break;
    }
    return MemberType::Object();
}

// Checks the declared element type, then each element; a single one that is not primitive voids
// the whole result. The lengths are ignored, so several dimensions would come out flat.
std::optional<std::vector<int32_t>> Object::Int32Elements() const {
    if (!IsArray() || elementType.binaryType != BinaryType::Primitive ||
        elementType.primitive != PrimitiveType::Int32) {
        return std::nullopt;
    }
    std::vector<int32_t> out;
    out.reserve(elements.size());
    for (const Value& v : elements) {
        if (!v.IsPrimitive()) return std::nullopt;
        out.push_back(static_cast<int32_t>(v.primitive.AsInt64()));
    }
    return out;
}

Object* Graph::NewObject(Object::Kind kind) {
    // Each object has its own allocation, so pointers handed out earlier survive growth of the
    // vector.
    objects_.push_back(std::make_unique<Object>());
    objects_.back()->kind = kind;
    return objects_.back().get();
}

Object* Graph::NewString(std::string text) {
    Object* o = NewObject(Object::Kind::String);
    o->text = std::move(text);
    return o;
}

// Equal texts give the same object, so references to it are shared; NewString makes a separate
// object each time.
Object* Graph::InternString(const std::string& text) {
    auto it = interned_.find(text);
    if (it != interned_.end()) return it->second;
    Object* o = NewString(text);
    interned_.emplace(text, o);
    return o;
}

// Members must be in the order of the info's names, as lookup goes by index. Several objects may
// share one info, as the pairs of a map do.
Object* Graph::NewClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> members, bool valueType) {
    Object* o = NewObject(Object::Kind::Class);
    o->info = std::move(info);
    o->members = std::move(members);
    o->valueType = valueType;
    return o;
}

Object* Graph::NewEnum(const std::string& name, const std::string& library, int32_t value) {
    return Build(name, library).Int32("value__", value).ValueType().Done();
}

Object* Graph::NewArray(const MemberType& elementType, std::vector<Value> elements) {
    Object* o = NewObject(Object::Kind::Array);
    o->elementType = elementType;
    // Taken before the elements are moved away on the next line, or the length would be lost.
    o->lengths = {static_cast<int32_t>(elements.size())};
    o->elements = std::move(elements);
    return o;
}

Object* Graph::NewInt32Array(const std::vector<int32_t>& values) {
    std::vector<Value> elements;
    elements.reserve(values.size());
    for (int32_t v : values) elements.push_back(Value::Of(Primitive::Int32(v)));
    return NewArray(MemberType::Of(PrimitiveType::Int32), std::move(elements));
}

ClassBuilder Graph::Build(std::string name, std::string library) {
    return ClassBuilder(*this, std::move(name), std::move(library));
}

Object* Graph::Shared(const std::string& key) const {
    auto it = shared_.find(key);
    return it == shared_.end() ? nullptr : it->second;
}

// Replaces an earlier entry under the same key; only the pointer is kept, and the object must
// belong to this graph to live as long.
void Graph::SetShared(const std::string& key, Object* object) {
    shared_[key] = object;
}

// Drops the pointers before the objects they lead to. Object pointers held elsewhere dangle
// afterwards.
void Graph::Clear() {
    root = nullptr;
    interned_.clear();
    shared_.clear();
    objects_.clear();
}

ClassBuilder::ClassBuilder(Graph& graph, std::string name, std::string library)
    : graph_(graph), info_(std::make_shared<ClassInfo>()) {
    info_->name = std::move(name);
    info_->library = std::move(library);
}

// The other adders end up here, which keeps names, types and values the same length and in call
// order, the order in which members are stored.
ClassBuilder& ClassBuilder::Member(std::string name, MemberType type, Value value) {
    info_->memberNames.push_back(std::move(name));
    info_->memberTypes.push_back(std::move(type));
    values_.push_back(value);
    return *this;
}

ClassBuilder& ClassBuilder::Bool(std::string name, bool v) {
    return Member(std::move(name), MemberType::Of(PrimitiveType::Boolean), Value::Of(Primitive::Bool(v)));
}

ClassBuilder& ClassBuilder::Int32(std::string name, int32_t v) {
    return Member(std::move(name), MemberType::Of(PrimitiveType::Int32), Value::Of(Primitive::Int32(v)));
}

ClassBuilder& ClassBuilder::Int64(std::string name, int64_t v) {
    return Member(std::move(name), MemberType::Of(PrimitiveType::Int64), Value::Of(Primitive::Int64(v)));
}

ClassBuilder& ClassBuilder::Double(std::string name, double v) {
    return Member(std::move(name), MemberType::Of(PrimitiveType::Double), Value::Of(Primitive::Double(v)));
}

// No value gives a null member that is still declared as a string, so the class layout does not
// depend on the data.
ClassBuilder& ClassBuilder::String(std::string name, const std::optional<std::string>& v) {
    return Member(std::move(name), MemberType::String(),
                  v ? Value::Ref(graph_.NewString(*v)) : Value::Null());
}

// Takes an existing text object, such as one from InternString, where String would make a new one.
ClassBuilder& ClassBuilder::StringRef(std::string name, Object* text) {
    return Member(std::move(name), MemberType::String(), Value::Ref(text));
}

// The enum type is taken to live in the same library as the class being built.
ClassBuilder& ClassBuilder::Enum(std::string name, const std::string& enumName, int32_t v) {
    return Member(std::move(name), MemberType::Class(enumName, info_->library),
                  Value::Ref(graph_.NewEnum(enumName, info_->library, v)));
}

ClassBuilder& ClassBuilder::Ref(std::string name, MemberType type, Object* o) {
    // Only a slot declared as general object is narrowed to the object's own type; null and
    // strings leave it general.
    if (o && !o->IsString() && type.binaryType == BinaryType::Object) type = o->RuntimeType();
    return Member(std::move(name), std::move(type), Value::Ref(o));
}

ClassBuilder& ClassBuilder::ValueType() {
    valueType_ = true;
    return *this;
}

// Moves the gathered parts into the graph, so a builder is spent after one call.
Object* ClassBuilder::Done() {
    return graph_.NewClass(std::move(info_), std::move(values_), valueType_);
}

}  // namespace platform::nrbf
