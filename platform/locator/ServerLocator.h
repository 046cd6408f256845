#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

struct LocatorOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 7750;
    std::string serverProgram;  // the "gameserver" beside the game; empty: never start one
    std::string dataDir;        // the started server's data folder (inside the game's)
    int startWaitMs = 5000;
};

// Finds the game server: asks GET /health; when nothing answers on a loopback address it starts
// "gameserver --embedded" detached and waits for it to answer. The work runs on a thread of its own;
// the result is read on the main thread through Poll.
class ServerLocator {
  public:
    enum class Result { Pending, Found, Started, Failed };
    ServerLocator() = default;
    ~ServerLocator();
    ServerLocator(const ServerLocator&) = delete;
    ServerLocator& operator=(const ServerLocator&) = delete;

    void Start(LocatorOptions options);
    // Pending until the search has ended.
    Result Poll();
    const std::string& Error() const { return error_; }
    std::string BaseUrl() const;
    // The process this locator started, or 0.
    pid_t StartedPid() const { return startedPid_; }

    // One GET /health, at most timeoutMs; true when it answered 200.
    static bool Healthy(const std::string& host, uint16_t port, int timeoutMs);
    static bool IsLoopbackHost(const std::string& host);

  private:
    void Work();
    pid_t Spawn(std::string& error) const;

    LocatorOptions options_;
    std::thread worker_;
    std::atomic<bool> finished_{false};
    Result result_ = Result::Pending;  // written by the worker before finished_
    std::string error_;
    pid_t startedPid_ = 0;
};

}  // namespace platform
