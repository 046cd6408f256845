#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/nrbf/Graph.h"

namespace platform::nrbf {

// Bounds on what one stream may hold; a stream over any of them is refused.
struct ReadLimits {
    size_t maxInputBytes = 16u << 20;
    size_t maxRecords = 1u << 20;
    int32_t maxArrayLength = 1 << 20;
    size_t maxTotalElements = 4u << 20;  // array elements of the whole stream
    int32_t maxStringBytes = 1 << 20;
    int32_t maxMembers = 1024;  // per class
    int maxDepth = 64;          // records nested inline
};

// Reads one MS-NRBF stream into a Graph. Strict: a malformed, truncated or oversized stream, a reference
// to no object, or a class outside the allowed names fails with a reason (Error()); nothing throws.
class Reader {
  public:
    explicit Reader(ReadLimits limits = {});

    // Only these class names may occur (exact names; a generic name such as "System.Collections.Generic.
    // List`1" allows its instances whose type arguments are allowed or primitives; "T" allows "T[]").
    // Without a call every class is allowed.
    void AllowClasses(const std::vector<std::string>& names);
    bool IsAllowed(const std::string& className) const;

    bool Read(std::span<const uint8_t> bytes, Graph& out);
    const std::string& Error() const { return error_; }

  private:
    ReadLimits limits_;
    bool restricted_ = false;
    std::unordered_set<std::string> allowed_;
    std::string error_;
};

}  // namespace platform::nrbf
