#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::nrbf {

// A type name as the stream spells it, split into its parts:
// "System.Collections.Generic.List`1[[MoveInfo, Assembly-CSharp, ...]]" has the name
// "System.Collections.Generic.List`1" and one argument "MoveInfo" of library "Assembly-CSharp, ...";
// "MoveInfo[]" has the name "MoveInfo" and array rank 1.
struct TypeName {
    struct Argument;
    std::string name;
    std::vector<Argument> arguments;
    int arrayRank = 0;

    static std::optional<TypeName> Parse(std::string_view text);
    // Without namespace and arity: "Dictionary<Object,Object>", "Int32[]", "GoodType".
    std::string ShortName() const;
    // One of the platform's primitives, String or Object ("System.Int32").
    bool IsSystemPrimitive() const;
};

struct TypeName::Argument {
    TypeName type;
    std::string library;
};

}  // namespace platform::nrbf
