// nrbfbench: the saved-game readers on the worst inputs they refuse, with the peak heap each read takes
// next to its bound (64 times the decoded stream plus 8 MB; never above 64 MB for a room text).
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/Base64.h"
#include "platform/Gzip.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/GameDataManager.h"
#include "rules/PromotionInfoList.h"
#include "rules/SavedGameCodec.h"
#include "rules/StringZipper.h"

// ---- Heap accounting: every allocation of the program, its live total and the peak since a reset. ----

namespace {
std::size_t g_live = 0;
std::size_t g_peak = 0;

void* Allocate(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    if (g_live > g_peak) g_peak = g_live;
    return p;
}

void Release(void* p) {
    if (p == nullptr) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

// ---- Streams: the header, a library, then records written byte by byte. ----

class Stream {
  public:
    explicit Stream(int32_t rootId = 1) {
        U8(0);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
        U8(12);  // the game's library, id 2
        I32(2);
        Text(SavedGameCodec::LibraryName());
    }
    Stream& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Stream& I32(int32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Stream& Text(const std::string& s) {
        std::size_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            bytes.push_back(b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A class of the game with `count` members of one binary type (Boolean primitives or objects).
    Stream& ClassHeader(int32_t id, const std::string& name, int count, bool objects) {
        U8(5).I32(id).Text(name).I32(count);
        for (int k = 0; k < count; ++k) Text("m" + std::to_string(k));
        for (int k = 0; k < count; ++k) U8(objects ? 2 : 0);
        if (!objects) {
            for (int k = 0; k < count; ++k) U8(1);
        }
        return I32(2);
    }
    Stream& End() { return U8(11); }
    std::size_t Size() const { return bytes.size(); }
    std::vector<uint8_t> bytes;
};

// The size each case grows to: from small streams, where the fixed part of the bound is most of it, to just
// under the largest stream a record may be, so that every form reaches the reader.
std::size_t kBound = 0;
const std::size_t kSizes[] = {16u << 10, 64u << 10, 256u << 10, SavedGameCodec::kMaxStreamBytes - 8192};

// A root of the expected class with 64 Boolean members, then instances sharing its metadata.
std::vector<uint8_t> ManyMembers(const std::string& root) {
    Stream s;
    s.ClassHeader(1, root, 64, false);
    for (int k = 0; k < 64; ++k) s.U8(0);
    for (int32_t id = 3; s.Size() < kBound; ++id) {
        s.U8(1).I32(id).I32(1);
        for (int k = 0; k < 64; ++k) s.U8(1);
    }
    return s.End().bytes;
}

// A root with one object member, then object arrays of the longest length, all one null run.
std::vector<uint8_t> NullRuns(const std::string& root) {
    Stream s;
    s.ClassHeader(1, root, 1, true);
    s.U8(10);
    for (int32_t id = 3; s.Size() < kBound; ++id) s.U8(16).I32(id).I32(4096).U8(14).I32(4096);
    return s.End().bytes;
}

// A root, then empty texts: the cheapest record that makes an object.
std::vector<uint8_t> ManyTexts(const std::string& root) {
    Stream s;
    s.ClassHeader(1, root, 1, true);
    s.U8(10);
    for (int32_t id = 3; s.Size() < kBound; ++id) s.U8(6).I32(id).U8(0);
    return s.End().bytes;
}

// A root, then class metadata of the most members, each written anew (one name per class).
std::vector<uint8_t> ManyClasses(const std::string& root) {
    Stream s;
    s.ClassHeader(1, root, 1, true);
    s.U8(10);
    for (int32_t id = 3; s.Size() < kBound; ++id) {
        s.U8(3).I32(id).Text(root).I32(64);
        for (int k = 0; k < 64; ++k) s.Text("");
        s.I32(2);
        for (int k = 0; k < 64; ++k) s.U8(10);
    }
    return s.End().bytes;
}

// A root, then references to it: each one a fix-up to keep until the end.
std::vector<uint8_t> ManyReferences(const std::string& root) {
    Stream s;
    s.ClassHeader(1, root, 1, true);
    s.U8(10);
    s.U8(16).I32(3).I32(4096);
    for (int k = 0; k < 4096; ++k) s.U8(9).I32(1);
    for (int32_t id = 4; s.Size() < kBound; ++id) {
        s.U8(16).I32(id).I32(4096);
        for (int k = 0; k < 4096; ++k) s.U8(9).I32(1);
    }
    return s.End().bytes;
}

// The saved-game root of a turn text or a promotion list: refused at its first record.
std::vector<uint8_t> OtherRoot(const std::string&) {
    if (kBound < (64u << 10)) return {};
    return ManyMembers("ComplexGameInfo");
}

// A stream twelve times the largest a record may be (its room text a gzip of under 100 KB).
std::vector<uint8_t> Oversized(const std::string& root) {
    const std::size_t size = kBound;
    kBound = 12 * SavedGameCodec::kMaxStreamBytes;
    auto bytes = ManyMembers(root);
    kBound = size;
    return bytes;
}

struct Input {
    const char* name;
    std::function<std::vector<uint8_t>(const std::string&)> make;
};

struct Loader {
    const char* name;
    const char* root;
    bool roomText;
    // Reads `stream` in the loader's own form; the reason of a refusal when the codec gives one.
    std::function<bool(const std::vector<uint8_t>& form, const std::string& text, std::string& why)> read;
    // The form the loader takes the stream in.
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>& stream)> form;
};

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<uint8_t> Same(const std::vector<uint8_t>& stream) {
    return stream;
}

std::string AsText(const std::vector<uint8_t>& form) {
    return std::string(form.begin(), form.end());
}

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: nrbfbench [--help]\n"
                 "Reads the worst streams the saved-game readers refuse (many members, null runs, texts,\n"
                 "class metadata, references, another root) through each loader and prints, per read, the\n"
                 "peak heap next to its bound: 64 times the decoded stream plus 8 MB, at most 64 MB for a\n"
                 "room text. Writes nothing.\n");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            Usage(stdout);
            return 0;
        }
        std::fprintf(stderr, "nrbfbench: unknown option %s\n", argv[i]);
        Usage(stderr);
        return 2;
    }
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::vector<Input> inputs = {
        {"many members", ManyMembers},   {"null runs", NullRuns},        {"empty texts", ManyTexts},
        {"class metadata", ManyClasses}, {"references", ManyReferences}, {"another root", OtherRoot},
        {"oversized", Oversized},
    };
    const std::vector<Loader> loaders = {
        {"saved game", "ComplexGameInfo", false,
         [](const std::vector<uint8_t>& b, const std::string&, std::string& why) {
             return SavedGameCodec::ReadGameInfo(b, &why).has_value();
         },
         Same},
        {"saved-game text", "ComplexGameInfo", false,
         [](const std::vector<uint8_t>&, const std::string& text, std::string&) {
             return GameDataManager::LoadGameFromFormatedString(text).has_value();
         },
         [](const std::vector<uint8_t>& s) { return Bytes(platform::Base64::Encode(s)); }},
        {"room text", "ComplexGameInfo", true,
         [](const std::vector<uint8_t>& b, const std::string&, std::string&) {
             return GameDataManager::LoadGameFromFormatedString(StringZipper::Unzip(b)).has_value();
         },
         [](const std::vector<uint8_t>& s) { return StringZipper::Zip(platform::Base64::Encode(s)); }},
        {"turn", "ComplexPlayerTurnInfo", false,
         [](const std::vector<uint8_t>& b, const std::string&, std::string& why) {
             return SavedGameCodec::ReadTurn(b, nullptr, &why) != nullptr;
         },
         Same},
        {"turn text", "ComplexPlayerTurnInfo", false,
         [](const std::vector<uint8_t>&, const std::string& text, std::string&) {
             return GameDataManager::GetPlayerTurnInfoFromFormatedString(text) != nullptr;
         },
         [](const std::vector<uint8_t>& s) { return Bytes(platform::Base64::Encode(s)); }},
        {"promotions", "PromotionInfoList", false,
         [](const std::vector<uint8_t>& b, const std::string&, std::string& why) {
             return SavedGameCodec::ReadPromotionInfoList(b, nullptr, &why) != nullptr;
         },
         Same},
    };

    std::printf("%-15s %-16s %10s %10s %10s %10s %8s  %-4s %s\n", "input", "loader", "form B", "decoded B",
                "peak KB", "bound KB", "ms", "ok", "result");
    bool allWithin = true;
    std::size_t worst = 0;
    for (const Input& input : inputs) {
        for (const Loader& loader : loaders) {
            // Of the sizes tried, the refused read nearest its bound.
            struct Row {
                std::size_t form = 0, stream = 0, peak = 0, bound = 1;
                double ms = 0;
                bool read = false;
                std::string why;
            } row;
            for (std::size_t size : kSizes) {
                kBound = size;
                const std::vector<uint8_t> stream = input.make(loader.root);
                if (stream.empty()) continue;
                const std::vector<uint8_t> form = loader.form(stream);
                const std::string text = AsText(form);  // a text form arrives as a text
                std::string why;
                const std::size_t base = g_live;
                g_peak = g_live;
                const auto start = std::chrono::steady_clock::now();
                const bool read = loader.read(form, text, why);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                const std::size_t peak = g_peak - base;
                std::size_t bound = 64 * stream.size() + (8u << 20);
                if (loader.roomText && bound > (64u << 20)) bound = 64u << 20;
                // A small case that still reads is no refused input: only refusals compete for the row.
                const bool first = row.stream == 0 || row.read;
                if (first || (!read && static_cast<double>(peak) / bound >=
                                           static_cast<double>(row.peak) / row.bound)) {
                    row = {form.size(), stream.size(), peak, bound, ms, read, why};
                }
            }
            const bool within = !row.read && row.peak <= row.bound;
            allWithin = allWithin && within;
            if (row.peak > worst) worst = row.peak;
            std::printf("%-15s %-16s %10zu %10zu %10zu %10zu %8.1f  %-4s %s\n", input.name, loader.name,
                        row.form, row.stream, row.peak >> 10, row.bound >> 10, row.ms, within ? "yes" : "NO",
                        row.read ? "read" : (row.why.empty() ? "refused" : row.why.c_str()));
        }
    }
    std::printf("worst peak %zu KB; every refused read within its bound: %s\n", worst >> 10,
                allWithin ? "yes" : "NO");
    return allWithin ? 0 : 1;
}
