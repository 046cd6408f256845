/*
 * Lookup tables for primitive codes, and the two conversions of a declared type: to the type of
 * its array and to its assembly-qualified name. Everything is computed from the arguments alone,
 * with no shared state. Codes outside the tables give an empty name or size 0, and the other
 * functions build on those two answers.
 */
#include "platform/nrbf/Types.h"

namespace platform::nrbf {

// String has a name here although it is not a value primitive. None and Null share the default
// with unknown codes.
std::string_view PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::String:
            return "String";
        default:
            return {};
    }
}

// A code without a name gives just "a ", so callers wanting a readable reason should pass a named
// type.
std::string PrimitiveWithArticle(PrimitiveType type) {
    const std::string_view name = PrimitiveName(type);
    // By the sound: "an Int32", "a UInt64".
    const bool vowel = !name.empty() && std::string_view("AEIO").find(name[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(name);
}

// Zero means "no fixed size", not "empty": the writer encodes a Char in one to four bytes by
// itself and refuses other types of size 0.
int PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

// Char is added by hand because its size is 0. Decimal also has size 0 and gives false.
bool IsValuePrimitive(PrimitiveType type) {
    return PrimitiveSize(type) > 0 || type == PrimitiveType::Char;
}

// Primitives, String and Object have binary types of their own for their arrays. One level further
// there is none, so the type becomes a system class known by its spelling: Int32 gives
// PrimitiveArray of Int32, and that gives the system class "System.Int32[][]". Classes keep their
// kind, and a Class its library too, so repeated calls just add "[]".
MemberType MemberType::Array() const {
    switch (binaryType) {
        case BinaryType::Primitive:
            return ArrayOf(primitive);
        case BinaryType::String:
            return StringArray();
        case BinaryType::Object:
            return ObjectArray();
        case BinaryType::SystemClass:
            return SystemClass(className + "[]");
        case BinaryType::Class:
            return Class(className + "[]", library);
        case BinaryType::ObjectArray:
            return SystemClass("System.Object[][]");
        case BinaryType::StringArray:
            return SystemClass("System.String[][]");
        case BinaryType::PrimitiveArray:
            return SystemClass("System." + std::string(PrimitiveName(primitive)) + "[][]");
    }
    // Reached only by a binaryType outside the enum, since each named value returns above.
    return Object();
}

// The result is the type name, a comma and a space, then the library. Only Class brings its own
// library; the other kinds use kSystemLibrary.
std::string MemberType::QualifiedName() const {
    const std::string sys = std::string(kSystemLibrary);
    switch (binaryType) {
        case BinaryType::Primitive:
            return "System." + std::string(PrimitiveName(primitive)) + ", " + sys;
        case BinaryType::String:
            return "System.String, " + sys;
        case BinaryType::Object:
            return "System.Object, " + sys;
        case BinaryType::SystemClass:
            return className + ", " + sys;
        case BinaryType::Class:
            return className + ", " + library;
        case BinaryType::ObjectArray:
            return "System.Object[], " + sys;
        case BinaryType::StringArray:
            return "System.String[], " + sys;
        case BinaryType::PrimitiveArray:
            return "System." + std::string(PrimitiveName(primitive)) + "[], " + sys;
    }
    return {};
}

}  // namespace platform::nrbf
