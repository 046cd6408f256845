#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace server {

// The legs of a frame's way through the server, from the socket read to the socket write.
enum class Stage : int {
    ReadToEngine,     // an I/O thread read it; the engine's strand picks it up
    Engine,           // the engine handles it
    CommitWait,       // a change waits for the store thread's next transaction
    Commit,           // the transaction
    CommitToEngine,   // the store hands the committed group back to the engine's strand
    EngineToSession,  // a frame the engine sends reaches its session's strand
    Encode,           // the frame becomes bytes
    Write,            // the bytes wait in the session's queue and are written to the socket
    Count
};

// Where the server's time goes under load: one histogram of 10 µs buckets a stage, counted without
// locks from every thread. Only made when asked for (gameserver --stage-times).
class StageTimes {
  public:
    static int64_t NowNs();
    void Add(Stage stage, int64_t ns);
    // A line a stage: count, p50, p99 and the largest time.
    std::string Report() const;

  private:
    static constexpr int kBucketNs = 10'000;
    static constexpr int kBuckets = 50'000;  // to 500 ms; the last bucket holds the rest
    static constexpr int kStages = static_cast<int>(Stage::Count);
    std::array<std::array<std::atomic<uint32_t>, kBuckets>, kStages> counts_{};
    std::array<std::atomic<int64_t>, kStages> max_{};
};

}  // namespace server
