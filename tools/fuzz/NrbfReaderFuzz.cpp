// libFuzzer target: the stream reader on any input, then the dumper and the writer on what it read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::nrbf;
    ReadLimits limits;
    limits.maxArrayLength = 1 << 16;
    limits.maxTotalElements = 1 << 18;
    Reader reader(limits);
    Graph graph;
    if (!reader.Read(std::span(data, size), graph)) return 0;
    (void)JsonDumper::DumpText(graph);
    std::vector<uint8_t> out;
    Writer writer;
    (void)writer.Write(graph, out);
    return 0;
}
