/*
 * Runs a real server inside the test process and gives tests what they need to talk to it.
 * TestServer writes a token key and settings to a temporary directory, starts the server and runs
 * it on a thread of its own. Options() then yields connect settings whose token is issued with
 * that same key. Clients report into a Recorder, while Until() services them on the calling thread
 * until the test's condition holds.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/realtime/RealtimeClient.h"
#include "server/Crypto.h"
#include "server/Server.h"

namespace servertest {

// Must be called while a test is running, since current_test_info() is null otherwise. The pid and
// test name keep parallel processes and tests apart, but the same tag twice in one test gives the
// same path, and the second call wipes the first.
inline std::filesystem::path TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("gameserver-" + tag + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline const std::string kTestApp = "test-app";

// The server in this process on an ephemeral loopback port, with a token key the test knows.
class TestServer {
  public:
    explicit TestServer(std::function<void(server::ServerSettings&)> adjust = {}) : dir_(TempDir("srv")) {
        key_ = std::string(32, 'q');
        // The temporary stream is closed at the end of this statement, so the key is on disk
        // before the server starts.
        std::ofstream(dir_ / "key", std::ios::binary) << key_;
        settings_.port = 0;
        settings_.dataDir = (dir_ / "data").string();
        settings_.tokenKeyFile = (dir_ / "key").string();
        settings_.appId = kTestApp;
        settings_.pbkdf2Iterations = 1000;
        settings_.accountHashIterations = 1000;
        // Runs last so that a test can override any setting above. Token() and Options() keep
        // using key_ and kTestApp whatever is changed here.
        if (adjust) adjust(settings_);
        server_ = std::make_unique<server::Server>(settings_);
        std::string error;
        started_ = server_->Start(error);
        // A constructor cannot use ASSERT, so a failed start is recorded and started_ keeps the
        // destructor from joining a thread that never ran.
        EXPECT_TRUE(started_) << error;
        if (started_) thread_ = std::thread([this] { server_->Run(); });
    }
    ~TestServer() {
        if (started_) {
            // The order matters: stop the loop, join its thread, destroy the server, and only then
            // delete its directory.
            server_->Stop();
            thread_.join();
        }
        server_.reset();
        std::filesystem::remove_all(dir_);
    }
    uint16_t Port() const { return server_->Port(); }
    std::string Token(const std::string& user) const {
        return server::IssueRoomToken(key_, kTestApp, user, std::time(nullptr) + 3600);
    }
    realtime::ConnectOptions Options(const std::string& user) const {
        realtime::ConnectOptions o;
        o.port = Port();
        o.appId = kTestApp;
        o.username = user;
        o.token = Token(user);
        return o;
    }
    const std::filesystem::path& Dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::string key_;
    server::ServerSettings settings_;
    std::unique_ptr<server::Server> server_;
    bool started_ = false;
    std::thread thread_;
};

// Records what a room client reports.
struct Recorder : realtime::RealtimeListener {
    std::vector<int> states, statuses;
    std::vector<wire::Frame> events, responses;
    std::vector<std::vector<realtime::RoomInfo>> lists;
    std::vector<std::vector<realtime::FriendInfo>> friends;
    void OnStateChanged(realtime::ClientState, realtime::ClientState to) override {
        states.push_back(static_cast<int>(to));
    }
    void OnStatusChanged(int s) override { statuses.push_back(s); }
    void OnOperationResponse(const wire::Frame& f) override { responses.push_back(f); }
    void OnEvent(const wire::Frame& f) override { events.push_back(f); }
    void OnRoomListUpdate(const std::vector<realtime::RoomInfo>& r) override { lists.push_back(r); }
    void OnFriendListUpdate(const std::vector<realtime::FriendInfo>& f) override { friends.push_back(f); }
};

// Services the clients until the condition holds or 5 s have gone.
inline bool Until(std::initializer_list<realtime::RealtimeClient*> clients, const std::function<bool()>& done,
                  int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // Every client is serviced before the condition is checked, so it sees what this round
        // delivered.
        for (auto* c : clients) c->Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace servertest
