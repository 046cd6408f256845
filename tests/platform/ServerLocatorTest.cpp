/*
 * Runs ServerLocator against a real server program: one test has it start a server and then reuse
 * it, one lets two locators race, and one gives it hosts and programs it must refuse. Each test
 * calls Start and then polls until the result leaves Pending. Pids reported as started go into the
 * fixture's list, because teardown signals just those before it clears the data folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/locator/ServerLocator.h"
#include "tests/support/LoopbackSocket.h"

namespace {

using platform::LocatorOptions;
using platform::ServerLocator;

// Gives up after about 10 seconds and returns Pending, so a stuck search shows up as a result
// instead of hanging the run.
ServerLocator::Result Wait(ServerLocator& l) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        const auto r = l.Poll();
        if (r != ServerLocator::Result::Pending) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ServerLocator::Result::Pending;
}

class ServerLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("locator-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder of the same name may remain from an earlier run.
        std::filesystem::remove_all(dir);
        options.port = testsupport::FreeLoopbackPort();
        options.serverProgram = GAMESERVER_BIN;
        options.dataDir = (dir / "server").string();
    }
    void TearDown() override {
        for (pid_t p : started) ::kill(p, SIGTERM);
        // kill returns before the server has exited. Wait until the port stops answering, for at
        // most 100 rounds, so the folder is not removed under a running server.
        for (int i = 0; i < 100 && ServerLocator::Healthy("127.0.0.1", options.port, 100); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    LocatorOptions options;
    std::vector<pid_t> started;
};

TEST_F(ServerLocatorTest, StartsOneWhenNoneAnswersThenReusesIt) {
    ServerLocator first;
    first.Start(options);
    EXPECT_EQ(first.Poll(), ServerLocator::Result::Pending);  // the search runs off this thread
    ASSERT_EQ(Wait(first), ServerLocator::Result::Started) << first.Error();
    // Must stop the test here: a pid of 0 in the list would make teardown signal the test's own
    // process group.
    ASSERT_GT(first.StartedPid(), 0);
    started.push_back(first.StartedPid());
    EXPECT_TRUE(ServerLocator::Healthy("127.0.0.1", options.port, 1000));
    EXPECT_TRUE(std::filesystem::exists(dir / "server" / "gameserver.lock"));

    // The first server still runs, so the second locator finds it and reports pid 0, having
    // started nothing.
    ServerLocator second;
    second.Start(options);
    EXPECT_EQ(Wait(second), ServerLocator::Result::Found);
    EXPECT_EQ(second.StartedPid(), 0);
}

TEST_F(ServerLocatorTest, TwoCallersAtOnceEndWithOneAnsweringServer) {
    ServerLocator a, b;
    a.Start(options);
    b.Start(options);
    const auto ra = Wait(a), rb = Wait(b);
    // Either caller, or both, may have launched a process, so each positive pid is kept for
    // teardown.
    if (a.StartedPid() > 0) started.push_back(a.StartedPid());
    if (b.StartedPid() > 0) started.push_back(b.StartedPid());
    EXPECT_NE(ra, ServerLocator::Result::Failed) << a.Error();
    EXPECT_NE(rb, ServerLocator::Result::Failed) << b.Error();
    EXPECT_TRUE(ServerLocator::Healthy("127.0.0.1", options.port, 1000));
}

TEST_F(ServerLocatorTest, RefusalsEndInFailure) {
    struct Case {
        const char* what;
        std::string host, program;
    };
    const std::vector<Case> cases = {
        {"not loopback: never started", "192.0.2.1", GAMESERVER_BIN},
        {"no program", "127.0.0.1", ""},
        {"missing program", "127.0.0.1", "/nonexistent/gameserver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocatorOptions o = options;
        o.host = c.host;
        o.serverProgram = c.program;
        ServerLocator l;
        l.Start(o);
        EXPECT_EQ(Wait(l), ServerLocator::Result::Failed);
        EXPECT_FALSE(l.Error().empty());
        EXPECT_EQ(l.StartedPid(), 0);
    }
}

}  // namespace
