// libFuzzer target: the room protocol's frame decoder on any input; what it accepts must encode and
// decode again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/wire/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wire::DecodeResult r = wire::Decode(std::span(data, size));
    if (!r.frame) return 0;
    const std::string once = wire::Encode(*r.frame);
    const wire::DecodeResult again = wire::Decode(once);
    if (!again.frame || wire::Encode(*again.frame) != once) std::abort();
    return 0;
}
