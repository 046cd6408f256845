/*
 * Turns a Graph into an MS-NRBF byte stream, breadth first. Emitter::Run writes the header and
 * takes objects from a queue; WriteValue puts primitives, value types and newly met strings in
 * place, and writes a reference for other objects, queueing them when first met. Objects and
 * libraries draw their ids from one counter, so the order of lookups decides the numbers in the
 * output. A library's record has to come before the record that uses its id. The first failure
 * stops the run, and Writer::Write then empties the output.
 */
#include "platform/nrbf/Writer.h"

#include <deque>
#include <unordered_map>

namespace platform::nrbf {

namespace {

// Value types nest in place; a built graph that nests them without end is refused, not followed.
constexpr int kMaxDepth = 64;

// Serves one stream: ids, libraries and metadata carry over from record to record, so a second
// stream needs a new Emitter. It keeps pointers to the graph's objects and class infos, which must
// stay alive and unchanged during Run.
class Emitter {
  public:
    explicit Emitter(std::vector<uint8_t>& out) : out_(out) {}

    bool Run(const Graph& graph);
    std::string error;

  private:
    // Returns false so that callers can fail in one statement, and keeps the first reason if
    // called again.
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    void U8(uint8_t v) { out_.push_back(v); }
    // Low byte first: 300 becomes 2C 01 00 00. The cast to unsigned keeps the shifts free of sign
    // bits.
    void I32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) out_.push_back(static_cast<uint8_t>(u >> (8 * k)));
    }
    void Record(RecordType rt) { U8(static_cast<uint8_t>(rt)); }
    // The length counts bytes, not characters, and goes out seven bits at a time, low bits first,
    // with the high bit set while more follow. For 300 the loop writes AC, 2 remains, and the last
    // byte is 02.
    void String(const std::string& s) {
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    bool RawPrimitive(const Primitive& p);
    void TypeInfo(const MemberType& t);
    bool EnsureLibrary(const std::string& library);
    bool Libraries(const ClassInfo& info);
    std::pair<int32_t, bool> IdOf(const Object* o);
    bool WriteObject(const Object* o, int32_t id, int depth);
    bool WriteClass(const Object* o, int32_t id, int depth);
    bool WriteArray(const Object* o, int32_t id, int depth);
    bool WriteValue(const MemberType* declared, const Value& v, int depth);
    void NullRun(int32_t n);

    std::vector<uint8_t>& out_;
    // Next free number, shared by object lookups, libraries and value types written in place.
    int32_t next_ = 1;
    std::unordered_map<const Object*, int32_t> ids_;
    // Object of the latest IdOf call; a repeated lookup of it takes no number.
    const Object* previous_ = nullptr;
    std::unordered_map<std::string, int32_t> libraries_;
    struct Metadata {
        const ClassInfo* info;
        int32_t id;
    };
    // By class name, the first metadata written under that name and the id of the object whose
    // record carries it.
    std::unordered_map<std::string, Metadata> metadata_;
    // Objects that already have an id and are referred to, but whose own records are still to be
    // written.
    std::deque<const Object*> queue_;
};

// Writes the bare value; where the stream needs a type code, the caller has written it before. A
// Char goes out as UTF-8, other types as the low bytes of bits in little-endian order.
bool Emitter::RawPrimitive(const Primitive& p) {
    if (p.type == PrimitiveType::Char) {
        auto cp = static_cast<uint32_t>(p.bits);
        if (cp < 0x80) {
            U8(static_cast<uint8_t>(cp));
        } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits, 3, join C0 and the lower six, 29 hex, join 80.
            U8(static_cast<uint8_t>(0xC0 | (cp >> 6)));
            U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            U8(static_cast<uint8_t>(0xE0 | (cp >> 12)));
            U8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x110000) {
            U8(static_cast<uint8_t>(0xF0 | (cp >> 18)));
            U8(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
            U8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            return Fail("bad Char value");
        }
        return true;
    }
    int size = PrimitiveSize(p.type);
    if (size == 0) return Fail("unsupported primitive type " + std::to_string(static_cast<int>(p.type)));
    for (int k = 0; k < size; ++k) U8(static_cast<uint8_t>(p.bits >> (8 * k)));
    return true;
}

// An empty name needs no record. Call this between records, not within one, because a new library
// is written as a record of its own.
bool Emitter::EnsureLibrary(const std::string& library) {
    if (library.empty() || libraries_.count(library)) return true;
    int32_t id = next_++;
    libraries_.emplace(library, id);
    Record(RecordType::BinaryLibrary);
    I32(id);
    String(library);
    return true;
}

// Writes what follows the binary type byte; String, Object and their arrays add nothing. For a
// Class the library must already be registered through EnsureLibrary, as at() throws on a missing
// key.
void Emitter::TypeInfo(const MemberType& t) {
    switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            U8(static_cast<uint8_t>(t.primitive));
            break;
        case BinaryType::SystemClass:
            String(t.className);
            break;
        case BinaryType::Class:
            String(t.className);
            I32(libraries_.at(t.library));
            break;
        default:
            break;
    }
}

// Registers every library the class record will name before that record begins.
bool Emitter::Libraries(const ClassInfo& info) {
    EnsureLibrary(info.library);
    for (const auto& t : info.memberTypes) {
        if (t.binaryType == BinaryType::Class) {
            if (t.library.empty()) return Fail("class type without library: " + t.className);
            EnsureLibrary(t.library);
        }
    }
    return true;
}

// The flag is true at the first meeting, when the object itself still has to be written. Looking
// up A, B, A gives 1, 2 and 1 again, but the third lookup uses up 3, so a new object then gets 4.
std::pair<int32_t, bool> Emitter::IdOf(const Object* o) {
    // The formatter counts every lookup (so an object met again uses up a number too) except a repeat of
    // the object looked up just before.
    if (o == previous_) return {ids_.at(o), false};
    previous_ = o;
    int32_t id = next_++;
    auto it = ids_.find(o);
    if (it != ids_.end()) return {it->second, false};
    ids_.emplace(o, id);
    return {id, true};
}

bool Emitter::WriteObject(const Object* o, int32_t id, int depth) {
    switch (o->kind) {
        case Object::Kind::String:
            Record(RecordType::BinaryObjectString);
            I32(id);
            String(o->text);
            return true;
        case Object::Kind::Array:
            return WriteArray(o, id, depth);
        case Object::Kind::Class:
            return WriteClass(o, id, depth);
    }
    return Fail("bad object kind");
}

// The id is positive for queued objects and negative for value types written in place. Depth grows
// only through in-place nesting, since queued objects start again at 0.
bool Emitter::WriteClass(const Object* o, int32_t id, int depth) {
    if (depth > kMaxDepth) return Fail("value types nested too deep");
    if (!o->info) return Fail("class object without class");
    const ClassInfo& info = *o->info;
    // Checked before the record begins, because the loop at the end uses one index for both
    // members and memberTypes.
    if (info.memberNames.size() != o->members.size() ||
        (info.hasTypes && info.memberTypes.size() != info.memberNames.size())) {
        return Fail("class " + info.name + ": members do not match its metadata");
    }
    if (!Libraries(info)) return false;
    auto cached = metadata_.find(info.name);
    // The short record is used only if the whole class info equals the first one written under
    // this name. A differing one is written out in full each time, and the map keeps the first.
    if (cached != metadata_.end() && *cached->second.info == info) {
        Record(RecordType::ClassWithId);
        I32(id);
        I32(cached->second.id);
    } else {
        if (cached == metadata_.end()) metadata_.emplace(info.name, Metadata{&info, id});
        const bool system = info.IsSystem();
        if (info.hasTypes) {
            Record(system ? RecordType::SystemClassWithMembersAndTypes
                          : RecordType::ClassWithMembersAndTypes);
        } else {
            Record(system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers);
        }
        I32(id);
        String(info.name);
        I32(static_cast<int32_t>(info.memberNames.size()));
        for (const auto& n : info.memberNames) String(n);
        if (info.hasTypes) {
            // All binary type bytes come first, then all additional information. A String and an
            // Int32 member give 01 00, then 08.
            for (const auto& t : info.memberTypes) U8(static_cast<uint8_t>(t.binaryType));
            for (const auto& t : info.memberTypes) TypeInfo(t);
        }
        if (!system) I32(libraries_.at(info.library));
    }
    // Without declared types WriteValue gets null, and a primitive then carries its own type code.
    for (size_t k = 0; k < o->members.size(); ++k) {
        if (!WriteValue(info.hasTypes ? &info.memberTypes[k] : nullptr, o->members[k], depth + 1))
            return false;
    }
    return true;
}

// Expects n of at least 1. One null takes one byte, 2 to 255 take two bytes, and longer runs take
// five.
void Emitter::NullRun(int32_t n) {
    if (n == 1) {
        Record(RecordType::ObjectNull);
    } else if (n < 256) {
        Record(RecordType::ObjectNullMultiple256);
        U8(static_cast<uint8_t>(n));
    } else {
        Record(RecordType::ObjectNullMultiple);
        I32(n);
    }
}

bool Emitter::WriteArray(const Object* o, int32_t id, int depth) {
    const MemberType& et = o->elementType;
    // The product over all dimensions must equal the element count: lengths 2 and 3 need 6
    // elements, and a zero length needs none.
    int64_t count = 1;
    for (int32_t len : o->lengths) {
        if (len < 0) return Fail("negative array length");
        count *= len;
    }
    if (o->lengths.empty() || count != static_cast<int64_t>(o->elements.size())) {
        return Fail("array lengths do not match its elements");
    }
    // One-dimensional arrays of primitives, Object or String have short records of their own;
    // other arrays need the general BinaryArray with rank and element type.
    const bool single = o->arrayType == BinaryArrayType::Single && o->lengths.size() == 1;
    if (single && et.binaryType == BinaryType::Primitive) {
        Record(RecordType::ArraySinglePrimitive);
        I32(id);
        I32(o->lengths[0]);
        U8(static_cast<uint8_t>(et.primitive));
    } else if (single && (et.binaryType == BinaryType::Object || et.binaryType == BinaryType::String)) {
        Record(et.binaryType == BinaryType::Object ? RecordType::ArraySingleObject
                                                   : RecordType::ArraySingleString);
        I32(id);
        I32(o->lengths[0]);
    } else {
        if (et.binaryType == BinaryType::Class) {
            if (et.library.empty()) return Fail("class type without library: " + et.className);
            EnsureLibrary(et.library);
        }
        Record(RecordType::BinaryArray);
        I32(id);
        U8(static_cast<uint8_t>(o->arrayType));
        I32(static_cast<int32_t>(o->lengths.size()));
        for (int32_t len : o->lengths) I32(len);
        const bool offset = o->arrayType == BinaryArrayType::SingleOffset ||
                            o->arrayType == BinaryArrayType::JaggedOffset ||
                            o->arrayType == BinaryArrayType::RectangularOffset;
        if (offset) {
            if (o->lowerBounds.size() != o->lengths.size())
                return Fail("array lower bounds do not match its rank");
            for (int32_t lb : o->lowerBounds) I32(lb);
        }
        U8(static_cast<uint8_t>(et.binaryType));
        TypeInfo(et);
    }
    // Primitive elements follow one another without record or type bytes, so each must have
    // exactly the declared type; a null here is refused too.
    if (et.binaryType == BinaryType::Primitive) {
        for (const Value& v : o->elements) {
            if (!v.IsPrimitive() || v.primitive.type != et.primitive)
                return Fail("primitive array element of another type");
            if (!RawPrimitive(v.primitive)) return false;
        }
        return true;
    }
    // Nulls are counted and written as one run before the next value or at the end. For null,
    // null, x, null that is a run of 2, x, then a single ObjectNull.
    int32_t nulls = 0;
    for (const Value& v : o->elements) {
        if (v.IsNull()) {
            ++nulls;
            continue;
        }
        if (nulls) NullRun(nulls);
        nulls = 0;
        if (!WriteValue(&et, v, depth + 1)) return false;
    }
    if (nulls) NullRun(nulls);
    return true;
}

// The order of the tests matters: a declared primitive has no record byte, so it must be handled
// before null and the other record forms.
bool Emitter::WriteValue(const MemberType* declared, const Value& v, int depth) {
    if (declared && declared->binaryType == BinaryType::Primitive) {
        if (!v.IsPrimitive() || v.primitive.type != declared->primitive) {
            return Fail("member declared " + std::string(PrimitiveName(declared->primitive)) +
                        " holds another value");
        }
        return RawPrimitive(v.primitive);
    }
    if (v.IsNull()) {
        Record(RecordType::ObjectNull);
        return true;
    }
    // Only an Object slot or one without declared type may hold a primitive here; the type code
    // tells the reader how to decode it.
    if (v.IsPrimitive()) {
        if (declared && declared->binaryType != BinaryType::Object)
            return Fail("primitive in a slot of another type");
        Record(RecordType::MemberPrimitiveTyped);
        U8(static_cast<uint8_t>(v.primitive.type));
        return RawPrimitive(v.primitive);
    }
    const Object* o = v.object;
    if (declared && declared->binaryType == BinaryType::String && !o->IsString()) {
        return Fail("member declared String holds another object");
    }
    // A string is written where it is first met and does not enter the queue; later uses refer to
    // its id.
    if (o->IsString()) {
        auto [id, first] = IdOf(o);
        if (first) return WriteObject(o, id, depth);
        Record(RecordType::MemberReference);
        I32(id);
        return true;
    }
    // The negative id is not entered in ids_, so a value type met twice is written twice and gets
    // no reference. In a slot declared Object, or without declared type, it goes through the queue
    // like other objects.
    if (o->IsClass() && o->valueType && declared &&
        (declared->binaryType == BinaryType::Class || declared->binaryType == BinaryType::SystemClass)) {
        return WriteClass(o, -(next_++), depth);
    }
    // The id exists before the object's record does, so cycles end: a second meeting finds the id
    // and queues nothing.
    auto [id, first] = IdOf(o);
    if (first) queue_.push_back(o);
    Record(RecordType::MemberReference);
    I32(id);
    return true;
}

bool Emitter::Run(const Graph& graph) {
    if (!graph.root) return Fail("no root object");
    Record(RecordType::SerializedStreamHeader);
    // Root id 1, header id -1, then format version 1.0.
    I32(1);
    I32(-1);
    I32(1);
    I32(0);
    // Must be the first lookup, so that the root gets the id 1 which the header has just named.
    IdOf(graph.root);
    queue_.push_back(graph.root);
    while (!queue_.empty()) {
        const Object* o = queue_.front();
        queue_.pop_front();
        if (!WriteObject(o, ids_.at(o), 0)) return false;
    }
    Record(RecordType::MessageEnd);
    return true;
}

}  // namespace

// A failure leaves out empty rather than holding part of a stream, and what out held before the
// call is lost in either case.
bool Writer::Write(const Graph& graph, std::vector<uint8_t>& out) {
    out.clear();
    error_.clear();
    Emitter emitter(out);
    if (emitter.Run(graph)) return true;
    error_ = "nrbf: " + emitter.error;
    out.clear();
    return false;
}

}  // namespace platform::nrbf
