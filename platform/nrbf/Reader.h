#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/nrbf/Graph.h"

namespace platform::nrbf {

// Bounds on what one stream may hold; a stream over any of them is refused before the memory is taken.
// What a graph costs grows with its records and values, so bounding both bounds the memory of a read.
struct ReadLimits {
    size_t maxInputBytes = 16u << 20;
    size_t maxRecords = 1u << 20;  // records of every kind, nulls and references included
    int32_t maxArrayLength = 1 << 20;
    // Values of the whole stream: array elements (null runs at their length), the member values of every
    // class instance and the members of every class metadata.
    size_t maxTotalElements = 4u << 20;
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
    // The root must be a class record of this name, written first as the formatter writes it; anything
    // else is refused at its first record, before any of the graph is built. Empty: any root.
    void ExpectRoot(std::string className) { expectedRoot_ = std::move(className); }
    const std::string& ExpectedRoot() const { return expectedRoot_; }

    bool Read(std::span<const uint8_t> bytes, Graph& out);
    const std::string& Error() const { return error_; }

  private:
    ReadLimits limits_;
    bool restricted_ = false;
    std::unordered_set<std::string> allowed_;
    std::string expectedRoot_;
    std::string error_;
};

}  // namespace platform::nrbf
