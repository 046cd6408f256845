/*
 * Looks for a game server over HTTP and, on a loopback address, launches one when none answers.
 * Start hands the search to a worker thread, which probes, perhaps spawns a detached process, then
 * probes again until a deadline. The worker leaves its outcome in plain fields and sets an atomic
 * flag last, so those fields are for reading once Poll returns something other than Pending.
 */
#include "platform/locator/ServerLocator.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/Log.h"
#include "platform/http/CurlLibrary.h"

namespace platform {

namespace {

size_t Discard(char*, size_t size, size_t n, void*) {
    // libcurl takes any other count as a write error and would fail a healthy probe that has a
    // body.
    return size * n;
}

}  // namespace

// Destroying a joinable std::thread ends the program, so this waits for a running search,
// including its start wait.
ServerLocator::~ServerLocator() {
    if (worker_.joinable()) worker_.join();
}

bool ServerLocator::IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool ServerLocator::Healthy(const std::string& host, uint16_t port, int timeoutMs) {
    const CurlApi* api = Curl();
    if (api == nullptr) return false;
    const CurlApi& curl = *api;
    CURL* e = curl.easy_init();
    if (!e) return false;
    const std::string url = "http://" + host + ":" + std::to_string(port) + "/health";
    curl.easy_setopt(e, CURLOPT_URL, url.c_str());
    // Limits the handle to plain HTTP, whatever the host text makes of the URL.
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // Without a write callback libcurl would print the body to stdout.
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Discard);
    long status = 0;
    const bool ok = curl.easy_perform(e) == CURLE_OK &&
                    curl.easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    curl.easy_cleanup(e);
    return ok;
}

void ServerLocator::Start(LocatorOptions options) {
    // libcurl's global set-up is not thread-safe: once, here on the caller's thread.
    static std::once_flag once;
    std::call_once(once, [] {
        if (const CurlApi* curl = Curl()) curl->global_init(CURL_GLOBAL_DEFAULT);
    });
    // A search still running is waited for, so Start can block; the old worker must be gone before
    // the fields it writes are reset.
    if (worker_.joinable()) worker_.join();
    options_ = std::move(options);
    finished_ = false;
    result_ = Result::Pending;
    error_.clear();
    startedPid_ = 0;
    worker_ = std::thread([this] { Work(); });
}

ServerLocator::Result ServerLocator::Poll() {
    // Reading the flag first makes the worker's earlier writes visible here.
    if (!finished_) return Result::Pending;
    if (worker_.joinable()) worker_.join();
    return result_;
}

std::string ServerLocator::BaseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(options_.port);
}

void ServerLocator::Work() {
    auto finish = [this](Result r, std::string error = {}) {
        result_ = r;
        error_ = std::move(error);
        if (!error_.empty()) engine::Log::Warning("locator: " + error_);
        // Must stay the last write: once it is true, Poll may hand out the result.
        finished_ = true;
    };
    if (Healthy(options_.host, options_.port, 1000)) return finish(Result::Found);
    // A process started here could not answer for another machine.
    if (!IsLoopbackHost(options_.host))
        return finish(Result::Failed, "no game server answers at " + BaseUrl());
    if (options_.serverProgram.empty()) return finish(Result::Failed, "no game server and none to start");
    std::string error;
    const pid_t pid = Spawn(error);
    if (pid <= 0) return finish(Result::Failed, error);
    startedPid_ = pid;
    engine::Log::Info("locator: started the game server on port " + std::to_string(options_.port));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.startWaitMs);
    while (std::chrono::steady_clock::now() < end) {
        // Tried before the first sleep; a probe begun just before the deadline may overrun it by
        // up to 250 ms.
        if (Healthy(options_.host, options_.port, 250)) return finish(Result::Started);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    finish(Result::Failed, "the started game server did not answer within " +
                               std::to_string(options_.startWaitMs / 1000) + " s");
}

// Double fork: the server belongs to no process of the game and outlives nothing it should not wait for.
pid_t ServerLocator::Spawn(std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (!std::filesystem::exists(options_.serverProgram)) {
        error = "the game server program " + options_.serverProgram + " is missing";
        return -1;
    }
    const std::string port = std::to_string(options_.port);
    // Built before the fork, because a child forked from a threaded process should not allocate
    // memory.
    std::vector<std::string> args = {
        options_.serverProgram, "--embedded", "--address", "127.0.0.1", "--port", port, "--data",
        options_.dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps the pipe out of the started server.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "cannot start the game server: no pipe";
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        error = "cannot start the game server: fork failed";
        return -1;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        // The middle process reports the new pid and exits; a failed fork sends -1 the same way,
        // which the parent turns into an error.
        if (grandchild != 0) {
            (void)!::write(fds[1], &grandchild, sizeof grandchild);
            ::_exit(0);
        }
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    pid_t pid = -1;
    if (::read(fds[0], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) pid = -1;
    ::close(fds[0]);
    // Reaps the middle process, which would otherwise stay a zombie. A failed exec is not seen
    // here: the pid is valid and Work runs into its deadline.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (pid <= 0) error = "cannot start the game server";
    return pid;
}

}  // namespace platform
