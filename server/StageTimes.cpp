/*
 * Counts how long frames spend in the stages of their way through the server and prints the result
 * as text. Callers take times with NowNs and pass differences to Add, which any thread may call;
 * Report reads the same atomic counters without stopping them, so its figures can be slightly
 * apart under load.
 */
#include "server/StageTimes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace server {

namespace {
// Indexed by the Stage value, so the order must follow that enum.
constexpr const char* kNames[] = {"read to engine",    "engine", "commit wait", "commit", "commit to engine",
                                  "engine to session", "encode", "write"};
}  // namespace

int64_t StageTimes::NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StageTimes::Add(Stage stage, int64_t ns) {
    const int s = static_cast<int>(stage);
    ns = std::max<int64_t>(ns, 0);
    // 25,000 ns falls in bucket 2, which Report shows as 0.03 ms, its upper edge. Times of 500 ms
    // and more share the last bucket.
    const auto bucket = static_cast<size_t>(std::min<int64_t>(ns / kBucketNs, kBuckets - 1));
    counts_[static_cast<size_t>(s)][bucket].fetch_add(1, std::memory_order_relaxed);
    auto& max = max_[static_cast<size_t>(s)];
    int64_t seen = max.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this time is stored or another thread
    // has stored one at least as large.
    while (ns > seen && !max.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
    }
}

std::string StageTimes::Report() const {
    std::string out;
    for (int s = 0; s < kStages; ++s) {
        const auto& counts = counts_[static_cast<size_t>(s)];
        uint64_t total = 0;
        for (const auto& c : counts) total += c.load(std::memory_order_relaxed);
        // The upper edge of the bucket holding the given share of the counts.
        auto edgeMs = [&](double share) {
            // With 100 counts and a share of 0.5, want is 50 and the bucket holding the 51st count
            // is taken.
            const auto want = static_cast<uint64_t>(share * static_cast<double>(total));
            uint64_t seen = 0;
            for (size_t b = 0; b < counts.size(); ++b) {
                seen += counts[b].load(std::memory_order_relaxed);
                if (seen > want) return static_cast<double>((b + 1) * kBucketNs) / 1e6;
            }
            return static_cast<double>(kBuckets * kBucketNs) / 1e6;
        };
        char line[160];
        std::snprintf(line, sizeof line, "stage %-17s %9llu  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n",
                      kNames[s], static_cast<unsigned long long>(total), total ? edgeMs(0.5) : 0.0,
                      total ? edgeMs(0.99) : 0.0,
                      static_cast<double>(max_[static_cast<size_t>(s)].load()) / 1e6);
        out += line;
    }
    return out;
}

}  // namespace server
