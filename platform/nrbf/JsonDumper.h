#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/nrbf/Graph.h"

namespace platform::nrbf {

// Dumps a graph as plain JSON for field-by-field comparison: {"type": root class, "value": ...};
// classes as objects in member order (automatic-property decoration removed), enumerations as integers,
// lists as arrays of their items, maps as objects (text keys) or arrays of {"key", "value"}, slots
// declared as general objects as {"type": runtime type, "value": ...}, an object met again as
// {"$ref": path of its first occurrence}.
class JsonDumper {
  public:
    static nlohmann::ordered_json Dump(const Graph& graph);
    // The text layout: containers of scalars on one line when short, everything else one entry a line,
    // two spaces of indent, a final newline.
    static std::string Format(const nlohmann::ordered_json& json);
    static std::string DumpText(const Graph& graph) { return Format(Dump(graph)); }

    // "<Name>k__BackingField" -> "Name"; other names unchanged.
    static std::string PlainMemberName(const std::string& name);
    // The short runtime type name of an object ("Int32[]", "Dictionary<Object,Object>", "GoodType").
    static std::string RuntimeTypeName(const Object& object);
};

}  // namespace platform::nrbf
