/*
 * Turns a type name into its parts and back into a short display form. TypeName::Parse runs
 * ParseAt over the text with one shared cursor; ParseAt calls itself for each type argument, so
 * the result is a tree whose leaves have no arguments. ShortName walks that tree the same way.
 */
#include "platform/nrbf/TypeName.h"

namespace platform::nrbf {

namespace {

// Nesting of type arguments is bounded: a hostile name must not exhaust the stack.
constexpr int kMaxNesting = 16;

// Leaves i at the first character it did not consume. With nested set, ',' and ']' end the name,
// since they belong to the enclosing list; at top level they stay in it, so "A, B" is one name.
// After false, out may be half filled.
bool ParseAt(std::string_view s, size_t& i, TypeName& out, int depth, bool nested) {
    if (depth > kMaxNesting) return false;
    size_t start = i;
    while (i < s.size() && s[i] != '[' && !(nested && (s[i] == ',' || s[i] == ']'))) ++i;
    out.name = std::string(s.substr(start, i - start));
    if (out.name.empty()) return false;
    // Only "[[" opens a list, so "[]" is left to the rank loop below. "A[,]" fits neither: i stays
    // at the bracket and Parse refuses the name.
    if (i + 1 < s.size() && s[i] == '[' && s[i + 1] == '[') {
        ++i;  // the list's '['
        while (true) {
            if (i >= s.size() || s[i] != '[') return false;
            ++i;
            TypeName::Argument arg;
            if (!ParseAt(s, i, arg.type, depth + 1, true)) return false;
            if (i < s.size() && s[i] == ',') {
                ++i;
                while (i < s.size() && s[i] == ' ') ++i;
                // The library keeps its own commas: in "[X, Lib, V=1]" it is "Lib, V=1".
                size_t libStart = i;
                while (i < s.size() && s[i] != ']' && s[i] != '[') ++i;
                arg.library = std::string(s.substr(libStart, i - libStart));
            }
            if (i >= s.size() || s[i] != ']') return false;
            ++i;
            out.arguments.push_back(std::move(arg));
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            if (i < s.size() && s[i] == ']') {
                ++i;
                break;
            }
            return false;
        }
    }
    while (i + 1 < s.size() && s[i] == '[' && s[i + 1] == ']') {
        ++out.arrayRank;
        i += 2;
    }
    return true;
}

}  // namespace

std::optional<TypeName> TypeName::Parse(std::string_view text) {
    TypeName out;
    size_t i = 0;
    if (!ParseAt(text, i, out, 0, false) || i != text.size()) return std::nullopt;
    return out;
}

// "A.B`1[[C.D, L]][]" gives "B<D>[]". Dots inside arguments cannot mislead rfind, as name holds
// none of them.
std::string TypeName::ShortName() const {
    std::string base = name;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base = base.substr(dot + 1);
    size_t tick = base.find('`');
    if (tick != std::string::npos) base = base.substr(0, tick);
    if (!arguments.empty()) {
        base += '<';
        for (size_t k = 0; k < arguments.size(); ++k) {
            if (k) base += ',';
            base += arguments[k].type.ShortName();
        }
        base += '>';
    }
    for (int r = 0; r < arrayRank; ++r) base += "[]";
    return base;
}

// The array rank plays no part: "System.Int32[]" answers as "System.Int32" does.
bool TypeName::IsSystemPrimitive() const {
    static const char* const kNames[] = {
        "System.Boolean",  "System.Byte",     "System.Char",   "System.Decimal", "System.Double",
        "System.Int16",    "System.Int32",    "System.Int64",  "System.SByte",   "System.Single",
        "System.TimeSpan", "System.DateTime", "System.UInt16", "System.UInt32",  "System.UInt64",
        "System.String",   "System.Object"};
    if (!arguments.empty()) return false;
    for (const char* n : kNames) {
        if (name == n) return true;
    }
    return false;
}

}  // namespace platform::nrbf
