/*
 * Parses a binary stream of records into a Graph, within the given limits and, if set, an allow
 * list of class names and an expected root. Reader::Read runs a Parser over the bytes: Run checks
 * the header and calls Record until the end marker, and Record hands classes and arrays to
 * ClassRecord and ArrayRecord, which come back to Record for their members and elements. Objects
 * and libraries are kept by id for later records to look up. References are noted as fixups and
 * filled in after the last record, since they may point forward. The first failure stops the parse
 * and leaves the caller an empty graph.
 */
#include "platform/nrbf/Reader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/nrbf/TypeName.h"

namespace platform::nrbf {

namespace {

// Where a record is read: its slot decides which record kinds may stand there.
enum class Slot { TopLevel, Member, Element };

// A slot still waiting for the object with `id`. It is held as owner and index, not as a pointer
// to the slot, because an array's element vector may move while it grows. `wantString` is carried
// along since the target's kind may not be known until the end.
struct Fixup {
    Object* owner;
    bool element;
    size_t index;
    int32_t id;
    bool wantString;
};

class Parser {
  public:
    Parser(std::span<const uint8_t> bytes, const ReadLimits& limits, const Reader& reader, Graph& graph)
        : in_(bytes), limits_(limits), reader_(reader), graph_(graph) {}

    bool Run();
    std::string error;

  private:
    // Keeps the first message, so an outer caller cannot overwrite the cause. Returning false lets
    // callers write `return Fail(...)`. The offset is where reading stands, which for a bad value
    // is just after its bytes.
    bool Fail(const std::string& why) {
        if (error.empty()) error = why + " at offset " + std::to_string(pos_);
        return false;
    }
    // pos_ does not pass the end, so the subtraction cannot wrap, whereas pos_ + n could for a
    // large n.
    bool Need(size_t n) {
        if (in_.size() - pos_ < n) return Fail("stream truncated");
        return true;
    }
    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = in_[pos_++];
        return true;
    }
    // Little-endian, put together byte by byte so that host byte order and alignment do not
    // matter: 2A 01 00 00 is 0x12A, or 298.
    bool I32(int32_t& v) {
        if (!Need(4)) return false;
        uint32_t u = static_cast<uint32_t>(in_[pos_]) | static_cast<uint32_t>(in_[pos_ + 1]) << 8 |
                     static_cast<uint32_t>(in_[pos_ + 2]) << 16 | static_cast<uint32_t>(in_[pos_ + 3]) << 24;
        pos_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    // Takes `n` more values of the stream's budget, before they are allocated.
    bool Values(size_t n) {
        // Compares with what is left of the budget instead of adding first, which could overflow.
        // With a limit of 1000 and 990 taken, 10 more pass and 11 fail.
        if (n > limits_.maxTotalElements - std::min(elementsTotal_, limits_.maxTotalElements))
            return Fail("values over the limit");
        elementsTotal_ += n;
        return true;
    }
    // Accepts 0 up to and including `max`; a caller that cannot take zero tests for it, as the
    // array rank does.
    bool Count(int32_t& v, const char* what, int32_t max) {
        if (!I32(v)) return false;
        if (v < 0) return Fail(std::string("negative ") + what);
        if (v > max) return Fail(std::string(what) + " over the limit");
        return true;
    }
    bool String(std::string& out);
    bool RawPrimitive(PrimitiveType type, Primitive& out);
    bool ValuePrimitiveType(PrimitiveType& out);
    bool TypeInfo(BinaryType bt, MemberType& out);
    bool Library();
    bool ClassRecord(RecordType rt, Object*& out, int depth);
    bool ArrayRecord(RecordType rt, Object*& out, int depth);
    bool StringRecord(Object*& out);
    bool Elements(Object* array, int64_t count, int depth);
    bool Register(Object* o);
    // The first object record of the stream is the root; with an expected root class it must be a class
    // record of that name (`className` null for strings and arrays).
    bool CheckRoot(int32_t id, const std::string* className);
    // Reads one record in a member or element slot (or at the top level); `nulls` receives the run
    // length of a null record (1 for ObjectNull).
    bool Record(Slot slot, const MemberType* declared, Value& out, int32_t& nulls, Object* owner,
                bool element, size_t index, int depth);
    bool MemberValues(Object* o, int depth);

    // The bytes, limits and reader are borrowed, so they must outlive the parser; Reader::Read
    // keeps it as a local.
    std::span<const uint8_t> in_;
    size_t pos_ = 0;
    const ReadLimits& limits_;
    const Reader& reader_;
    Graph& graph_;
    size_t records_ = 0;
    size_t elementsTotal_ = 0;
    // Set from the header before any object is read, because CheckRoot compares against it at the
    // first object record.
    int32_t rootId_ = 0;
    bool objectSeen_ = false;
    std::unordered_map<int32_t, std::string> libraries_;
    // Filled by Register; used to find class metadata, reference targets and the root. The graph
    // owns the objects.
    std::unordered_map<int32_t, Object*> objects_;
    std::vector<Fixup> fixups_;
};

// The length comes in groups of seven bits, lowest first, with the top bit meaning that more
// follow: AC 02 is 0x2C + (2 << 7) = 300.
bool Parser::String(std::string& out) {
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = 0;
        if (!U8(b)) return false;
        // A fifth byte may add just three bits, which keeps the length within 31 bits. The mask
        // also covers the continuation bit, so the loop ends here at the latest.
        if (shift == 28 && (b & 0xF8)) return Fail("bad string length");
        length |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // Limit and remaining bytes are both checked before the copy, so a false length allocates
    // nothing.
    if (length > static_cast<uint32_t>(limits_.maxStringBytes)) return Fail("string over the limit");
    if (!Need(length)) return false;
    out.assign(reinterpret_cast<const char*>(in_.data() + pos_), length);
    pos_ += length;
    return true;
}

bool Parser::RawPrimitive(PrimitiveType type, Primitive& out) {
    out.type = type;
    // A Char takes one to four bytes as UTF-8, so its first byte has to tell how many follow. E2
    // 82 AC: the lead leaves 2, then 2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
    if (type == PrimitiveType::Char) {
        uint8_t b0 = 0;
        if (!U8(b0)) return false;
        int extra = b0 < 0x80             ? 0
                    : (b0 & 0xE0) == 0xC0 ? 1
                    : (b0 & 0xF0) == 0xE0 ? 2
                    : (b0 & 0xF8) == 0xF0 ? 3
                                          : -1;
        if (extra < 0) return Fail("bad Char");
        uint32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
        for (int k = 0; k < extra; ++k) {
            uint8_t b = 0;
            if (!U8(b)) return false;
            if ((b & 0xC0) != 0x80) return Fail("bad Char");
            cp = cp << 6 | (b & 0x3F);
        }
        out.bits = cp;
        return true;
    }
    int size = PrimitiveSize(type);
    // A size of 0 is taken to mean a type that cannot be read as fixed-width bytes.
    if (size == 0) return Fail("unsupported primitive type " + std::to_string(static_cast<int>(type)));
    if (!Need(static_cast<size_t>(size))) return false;
    uint64_t u = 0;
    for (int k = 0; k < size; ++k) u |= static_cast<uint64_t>(in_[pos_ + static_cast<size_t>(k)]) << (8 * k);
    pos_ += static_cast<size_t>(size);
    // Small signed types are widened to the 64-bit form Primitive promises: the Int16 bytes FF FF
    // become -1, where the plain bits would read as 65535. Unsigned and floating types keep their
    // zero-extended bits.
    switch (type) {
        case PrimitiveType::SByte:
            u = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(u)));
            break;
        case PrimitiveType::Int16:
            u = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(u)));
            break;
        case PrimitiveType::Int32:
            u = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(u)));
            break;
        case PrimitiveType::Boolean:
            if (u > 1) return Fail("bad Boolean");
            break;
        default:
            break;
    }
    out.bits = u;
    return true;
}

// The byte may lie outside the enumeration, so IsValuePrimitive has to pass it before it is used
// as a type.
bool Parser::ValuePrimitiveType(PrimitiveType& out) {
    uint8_t b = 0;
    if (!U8(b)) return false;
    out = static_cast<PrimitiveType>(b);
    if (!IsValuePrimitive(out)) return Fail("unsupported primitive type " + std::to_string(b));
    return true;
}

// Reads what the stream adds after a kind byte: a primitive type, a class name, or a class name
// with a library id. The other kinds add nothing. The library record must have come earlier, since
// the id is resolved at once.
bool Parser::TypeInfo(BinaryType bt, MemberType& out) {
    out = MemberType{};
    out.binaryType = bt;
    switch (bt) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return ValuePrimitiveType(out.primitive);
        case BinaryType::SystemClass:
            return String(out.className);
        case BinaryType::Class: {
            int32_t lib = 0;
            if (!String(out.className) || !I32(lib)) return false;
            auto it = libraries_.find(lib);
            if (it == libraries_.end()) return Fail("unknown library id " + std::to_string(lib));
            out.library = it->second;
            return true;
        }
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
            return true;
    }
    return Fail("bad binary type " + std::to_string(static_cast<int>(bt)));
}

bool Parser::Library() {
    int32_t id = 0;
    std::string name;
    if (!I32(id) || !String(name)) return false;
    if (!libraries_.emplace(id, std::move(name)).second) return Fail("library id repeated");
    return true;
}

// Object records call this once their id (and for a new class, its name) is known and before their
// contents, so the first call comes from the outermost first object and a wrong root is refused
// early. Later calls return at once. Without an expected root, whatever comes first is accepted.
bool Parser::CheckRoot(int32_t id, const std::string* className) {
    if (objectSeen_) return true;
    objectSeen_ = true;
    const std::string& expected = reader_.ExpectedRoot();
    if (expected.empty()) return true;
    if (id != rootId_ || className == nullptr || *className != expected)
        return Fail("the root is not a " + expected);
    return true;
}

// An id stands for one object throughout the stream; a second use would make references to it
// ambiguous, so it fails.
bool Parser::Register(Object* o) {
    if (o->id == 0) return Fail("object id 0");
    if (!objects_.emplace(o->id, o).second) return Fail("object id " + std::to_string(o->id) + " repeated");
    return true;
}

bool Parser::ClassRecord(RecordType rt, Object*& out, int depth) {
    int32_t id = 0;
    if (!I32(id)) return false;
    std::shared_ptr<const ClassInfo> info;
    // This record kind names an earlier object and shares its ClassInfo instead of repeating it.
    // The allow list is not asked again: that object's class passed it when its metadata was read.
    if (rt == RecordType::ClassWithId) {
        int32_t metadataId = 0;
        if (!I32(metadataId)) return false;
        auto it = objects_.find(metadataId);
        if (it == objects_.end() || !it->second->IsClass()) return Fail("class metadata of unknown object");
        info = it->second->info;
        if (!CheckRoot(id, &info->name)) return false;
    } else {
        auto made = std::make_shared<ClassInfo>();
        int32_t count = 0;
        if (!String(made->name) || !Count(count, "member count", limits_.maxMembers)) return false;
        // Root name and budget are checked before the vectors below are sized from the stream's
        // count.
        if (!CheckRoot(id, &made->name) || !Values(static_cast<size_t>(count))) return false;
        made->memberNames.resize(static_cast<size_t>(count));
        for (auto& name : made->memberNames) {
            if (!String(name)) return false;
        }
        made->hasTypes =
            rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::SystemClassWithMembersAndTypes;
        // Sized even without types, because MemberValues takes a reference to memberTypes[k]
        // before it looks at hasTypes.
        made->memberTypes.resize(static_cast<size_t>(count));
        if (made->hasTypes) {
            // The kind bytes of all members come first and their details after, hence two passes.
            // For an Int32 and a String member: two kind bytes, then a single primitive type byte
            // for the Int32.
            std::vector<uint8_t> kinds(static_cast<size_t>(count));
            for (auto& k : kinds) {
                if (!U8(k)) return false;
                if (k > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return Fail("bad binary type");
            }
            for (size_t k = 0; k < kinds.size(); ++k) {
                if (!TypeInfo(static_cast<BinaryType>(kinds[k]), made->memberTypes[k])) return false;
            }
        }
        // The library id stands after the member types. The system record kinds have none, so
        // `library` stays empty and IsSystem() is true.
        if (rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::ClassWithMembers) {
            int32_t lib = 0;
            if (!I32(lib)) return false;
            auto it = libraries_.find(lib);
            if (it == libraries_.end()) return Fail("unknown library id " + std::to_string(lib));
            made->library = it->second;
        }
        if (!reader_.IsAllowed(made->name)) return Fail("class not allowed: " + made->name);
        info = std::move(made);
    }
    Object* o = graph_.NewObject(Object::Kind::Class);
    o->id = id;
    o->info = info;
    // Must come before the members are read: a nested instance of the same class may be a
    // ClassWithId record naming this very object, which is still being filled.
    if (!Register(o)) return false;
    out = o;
    return MemberValues(o, depth);
}

bool Parser::MemberValues(Object* o, int depth) {
    const ClassInfo& info = *o->info;
    // Charged per instance, because a ClassWithId record is a few bytes long yet allocates a slot
    // for each member. With 5 members, a record with full metadata costs 10 (names, then values)
    // and a later ClassWithId costs 5.
    if (!Values(info.memberNames.size())) return false;
    // Given its full size up front, so the reference to members[k] passed to Record below stays
    // valid through the recursion.
    o->members.resize(info.memberNames.size());
    for (size_t k = 0; k < info.memberNames.size(); ++k) {
        const MemberType& type = info.memberTypes[k];
        // A member with a declared primitive type is stored as bare bytes, without a record type
        // in front; going through Record would take its first byte for one.
        if (info.hasTypes && type.binaryType == BinaryType::Primitive) {
            Primitive p;
            if (!RawPrimitive(type.primitive, p)) return false;
            o->members[k] = Value::Of(p);
            continue;
        }
        int32_t nulls = 0;
        if (!Record(Slot::Member, info.hasTypes ? &type : nullptr, o->members[k], nulls, o, false, k,
                    depth + 1)) {
            return false;
        }
        if (nulls > 1) return Fail("null run in a member");
    }
    return true;
}

// The null class name makes CheckRoot refuse a string as first object when a root class is
// expected.
bool Parser::StringRecord(Object*& out) {
    int32_t id = 0;
    if (!I32(id) || !CheckRoot(id, nullptr)) return false;
    Object* o = graph_.NewObject(Object::Kind::String);
    o->id = id;
    if (!String(o->text) || !Register(o)) return false;
    out = o;
    return true;
}

bool Parser::Elements(Object* array, int64_t count, int depth) {
    if (count > limits_.maxArrayLength) return Fail("array over the limit");
    if (!Values(static_cast<size_t>(count))) return false;
    const MemberType& type = array->elementType;
    if (type.binaryType == BinaryType::Primitive) {
        int size = PrimitiveSize(type.primitive);
        // For fixed-size types the whole block must be present before the elements are allocated,
        // so a short stream cannot claim a huge array. Other types are checked value by value.
        if (size > 0 && !Need(static_cast<size_t>(count) * static_cast<size_t>(size))) return false;
        array->elements.resize(static_cast<size_t>(count));
        for (auto& e : array->elements) {
            Primitive p;
            if (!RawPrimitive(type.primitive, p)) return false;
            e = Value::Of(p);
        }
        return true;
    }
    // One record may fill several slots, so the loop counts filled elements, not records. `index`
    // is the slot the next record fills, and a fixup made for it holds because the slot is
    // appended right after.
    while (static_cast<int64_t>(array->elements.size()) < count) {
        Value v;
        int32_t nulls = 0;
        size_t index = array->elements.size();
        if (!Record(Slot::Element, &type, v, nulls, array, true, index, depth + 1)) return false;
        if (nulls > 0) {
            // With 10 elements and 7 filled, a run of 3 fits and a run of 4 fails. The check
            // precedes the resize, whose new slots are null by default.
            if (nulls > count - static_cast<int64_t>(index)) return Fail("null run past the array end");
            array->elements.resize(index + static_cast<size_t>(nulls));
        } else {
            array->elements.push_back(v);
        }
    }
    return true;
}

bool Parser::ArrayRecord(RecordType rt, Object*& out, int depth) {
    int32_t id = 0;
    if (!I32(id) || !CheckRoot(id, nullptr)) return false;
    Object* o = graph_.NewObject(Object::Kind::Array);
    o->id = id;
    int64_t count = 0;
    if (rt == RecordType::BinaryArray) {
        uint8_t at = 0;
        int32_t rank = 0;
        if (!U8(at)) return false;
        if (at > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) return Fail("bad array type");
        o->arrayType = static_cast<BinaryArrayType>(at);
        if (!Count(rank, "array rank", 32)) return false;
        if (rank == 0) return Fail("array rank 0");
        // The element count is the product of the lengths: 3 by 4 gives 12, stored in one flat
        // vector. Testing the limit after each factor keeps the 64-bit product from overflowing; a
        // zero length makes the array empty.
        count = 1;
        o->lengths.resize(static_cast<size_t>(rank));
        for (auto& len : o->lengths) {
            if (!Count(len, "array length", limits_.maxArrayLength)) return false;
            count *= len;
            if (count > limits_.maxArrayLength) return Fail("array over the limit");
        }
        // Lower bounds are present in the stream just for the offset kinds. They are recorded,
        // negative ones included, and do not change the element count.
        if (o->arrayType == BinaryArrayType::SingleOffset || o->arrayType == BinaryArrayType::JaggedOffset ||
            o->arrayType == BinaryArrayType::RectangularOffset) {
            o->lowerBounds.resize(static_cast<size_t>(rank));
            for (auto& lb : o->lowerBounds) {
                if (!I32(lb)) return false;
            }
        }
        uint8_t bt = 0;
        if (!U8(bt)) return false;
        if (bt > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return Fail("bad binary type");
        if (!TypeInfo(static_cast<BinaryType>(bt), o->elementType)) return false;
    } else {
        int32_t len = 0;
        if (!Count(len, "array length", limits_.maxArrayLength)) return false;
        count = len;
        o->lengths = {len};
        if (rt == RecordType::ArraySinglePrimitive) {
            o->elementType.binaryType = BinaryType::Primitive;
            if (!ValuePrimitiveType(o->elementType.primitive)) return false;
        } else {
            // Declaring the elements as String makes Record refuse class and array records there
            // and makes Run check what references lead to.
            o->elementType =
                rt == RecordType::ArraySingleString ? MemberType::String() : MemberType::Object();
        }
    }
    // Checked on the declaration because an empty or null-filled array holds no class record that
    // would bring the name to the check.
    if (o->elementType.binaryType == BinaryType::Class && !reader_.IsAllowed(o->elementType.className)) {
        return Fail("class not allowed: " + o->elementType.className);
    }
    if (!Register(o)) return false;
    out = o;
    return Elements(o, count, depth);
}

// Reads until something fills the slot. `nulls` tells the caller how: 0 is one value in `out`, a
// positive number a run of nulls, and -1, at the top level, the end of the stream.
bool Parser::Record(Slot slot, const MemberType* declared, Value& out, int32_t& nulls, Object* owner,
                    bool element, size_t index, int depth) {
    // Classes and arrays recurse through here, so this limit bounds the native stack as well.
    if (depth > limits_.maxDepth) return Fail("nesting over the limit");
    nulls = 0;
    while (true) {
        // Library records count too, which bounds a stream that goes on declaring libraries
        // without filling the slot.
        if (++records_ > limits_.maxRecords) return Fail("records over the limit");
        uint8_t b = 0;
        if (!U8(b)) return false;
        const auto rt = static_cast<RecordType>(b);
        const bool wantString = declared && (declared->binaryType == BinaryType::String);
        Object* o = nullptr;
        switch (rt) {
            case RecordType::BinaryLibrary:
                // A library may be declared in front of any record, even in the middle of an
                // object's members. It fills no slot, so the loop goes on to the next record.
                if (!Library()) return false;
                continue;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                if (wantString) return Fail("class record where a string is declared");
                if (!ClassRecord(rt, o, depth)) return false;
                // An object written in place where its own class is declared is a value type.
                if (slot != Slot::TopLevel && declared &&
                    (declared->binaryType == BinaryType::Class ||
                     declared->binaryType == BinaryType::SystemClass)) {
                    o->valueType = true;
                }
                out = Value::Ref(o);
                return true;
            case RecordType::BinaryObjectString:
                if (!StringRecord(o)) return false;
                out = Value::Ref(o);
                return true;
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                if (wantString) return Fail("array record where a string is declared");
                if (!ArrayRecord(rt, o, depth)) return false;
                out = Value::Ref(o);
                return true;
            default:
                break;
        }
        // Nulls, references and boxed primitives need a slot to go into, so between top-level
        // objects just the end marker is left.
        if (slot == Slot::TopLevel) {
            if (rt == RecordType::MessageEnd) {
                out = Value::Null();
                nulls = -1;
                return true;
            }
            return Fail("unexpected record type " + std::to_string(b));
        }
        switch (rt) {
            case RecordType::MemberPrimitiveTyped: {
                // This record carries its own primitive type, which makes sense in a general
                // object slot or one with no declared type; elsewhere the declaration would be
                // contradicted.
                if (declared && declared->binaryType != BinaryType::Object)
                    return Fail("boxed primitive in a typed slot");
                PrimitiveType pt{};
                Primitive p;
                if (!ValuePrimitiveType(pt) || !RawPrimitive(pt, p)) return false;
                out = Value::Of(p);
                return true;
            }
            case RecordType::MemberReference: {
                int32_t id = 0;
                if (!I32(id)) return false;
                // The slot stays null until Run resolves the fixup. `nulls` remains 0, so Elements
                // appends one slot for it and does not take it for a null run.
                out = Value::Null();
                fixups_.push_back({owner, element, index, id, wantString});
                return true;
            }
            case RecordType::ObjectNull:
                out = Value::Null();
                nulls = 1;
                return true;
            case RecordType::ObjectNullMultiple256: {
                uint8_t n = 0;
                if (!U8(n)) return false;
                // A run can stretch over array elements but not over members. Zero is refused
                // because Elements would read it as one ordinary value.
                if (slot != Slot::Element || n == 0) return Fail("bad null run");
                out = Value::Null();
                nulls = n;
                return true;
            }
            case RecordType::ObjectNullMultiple: {
                int32_t n = 0;
                if (!I32(n)) return false;
                if (slot != Slot::Element || n <= 0) return Fail("bad null run");
                out = Value::Null();
                nulls = n;
                return true;
            }
            default:
                return Fail("unexpected record type " + std::to_string(b));
        }
    }
}

bool Parser::Run() {
    if (in_.size() > limits_.maxInputBytes) return Fail("input over the limit");
    uint8_t b = 0;
    int32_t headerId = 0, major = 0, minor = 0;
    // An alias of the member, so that CheckRoot sees the id as soon as the header has been read.
    int32_t& rootId = rootId_;
    if (!U8(b)) return false;
    if (b != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) return Fail("no stream header");
    if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != 1 || minor != 0) return Fail("unsupported stream version");
    while (true) {
        // The value itself is dropped: a top-level object is reachable through objects_ from the
        // moment it is registered.
        Value v;
        int32_t end = 0;
        if (!Record(Slot::TopLevel, nullptr, v, end, nullptr, false, 0, 0)) return false;
        if (end < 0) break;
    }
    if (pos_ != in_.size()) return Fail("bytes after the end of the stream");
    // Runs after the last record, when forward references can be found too. Slots with the same id
    // receive the same pointer, which keeps shared objects and cycles as one identity.
    for (const Fixup& f : fixups_) {
        auto it = objects_.find(f.id);
        if (it == objects_.end()) return Fail("reference to unknown object " + std::to_string(f.id));
        if (f.wantString && !it->second->IsString())
            return Fail("reference to a non-string where a string is declared");
        (f.element ? f.owner->elements : f.owner->members)[f.index] = Value::Ref(it->second);
    }
    // The root is found by the header's id and may be a later object; it has to be the first one
    // just when a root class is expected.
    auto root = objects_.find(rootId);
    if (root == objects_.end()) return Fail("no root object " + std::to_string(rootId));
    graph_.root = root->second;
    return true;
}

// A generic name passes if its own name is listed and its arguments pass in turn, at whatever
// depth: a listed list type holding an unlisted class is refused. System primitives need no
// listing.
bool NameAllowed(const TypeName& t, const std::unordered_set<std::string>& allowed) {
    if (t.IsSystemPrimitive()) return true;
    if (!allowed.count(t.name)) return false;
    for (const auto& arg : t.arguments) {
        if (!NameAllowed(arg.type, allowed)) return false;
    }
    return true;
}

}  // namespace

Reader::Reader(ReadLimits limits) : limits_(limits) {}

// Names add up over several calls. An empty list still turns the restriction on, leaving just the
// system primitives allowed.
void Reader::AllowClasses(const std::vector<std::string>& names) {
    restricted_ = true;
    allowed_.insert(names.begin(), names.end());
}

bool Reader::IsAllowed(const std::string& className) const {
    if (!restricted_) return true;
    // The full text is tried first, so a closed generic type can be listed exactly as it stands in
    // the stream. Otherwise the name is taken apart, and one that does not parse is refused.
    if (allowed_.count(className)) return true;
    auto parsed = TypeName::Parse(className);
    return parsed && NameAllowed(*parsed, allowed_);
}

// Clears `out` before the parse and again on failure, so neither earlier content nor a half-read
// graph with unresolved references is left to the caller. The message of the last failure stays in
// error_ until the next Read.
bool Reader::Read(std::span<const uint8_t> bytes, Graph& out) {
    out.Clear();
    error_.clear();
    Parser parser(bytes, limits_, *this, out);
    if (parser.Run()) return true;
    error_ = "nrbf: " + parser.error;
    out.Clear();
    return false;
}

}  // namespace platform::nrbf
