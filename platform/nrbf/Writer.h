#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nrbf/Graph.h"

namespace platform::nrbf {

// Writes a Graph as one MS-NRBF stream the way the platform's formatter does: the root first, then every
// referenced object in the order first met (breadth first), value types in place with negative ids,
// texts in place at their first occurrence, class metadata once per class name, null runs compressed.
class Writer {
  public:
    bool Write(const Graph& graph, std::vector<uint8_t>& out);
    const std::string& Error() const { return error_; }

  private:
    std::string error_;
};

}  // namespace platform::nrbf
