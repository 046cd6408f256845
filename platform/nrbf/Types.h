#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::nrbf {

// Record type bytes of the stream.
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The library the platform's own classes live in, as type arguments name it.
inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The default library of the game's classes.
inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Name of a primitive as the platform spells it ("Int32"); empty for an unknown code.
std::string_view PrimitiveName(PrimitiveType type);
// The name with its article, as a reason reads it ("an Int32", "a UInt64").
std::string PrimitiveWithArticle(PrimitiveType type);
// Bytes of a primitive's fixed-size encoding; 0 for Char, Decimal and unknown codes.
int PrimitiveSize(PrimitiveType type);
// A primitive the stream may carry as a value (not None, Null, String or an unknown code).
bool IsValuePrimitive(PrimitiveType type);

// Declared type of a member or of array elements: the binary type plus its additional information.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class only

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::None, {}, {}}; }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::None, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
    }

    // The type of an array of this type ("T[]" in the same library for classes).
    MemberType Array() const;
    // The assembly-qualified name used inside generic type arguments ("System.Int32, mscorlib, ...").
    std::string QualifiedName() const;

    bool operator==(const MemberType&) const = default;
};

}  // namespace platform::nrbf
