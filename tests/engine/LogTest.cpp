/*
 * Checks that a LogCapture collects what Log writes while it exists, by level and in order, how
 * overlapping captures hand over to each other, and that lines from two threads are all kept.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Log.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureKeepsLevelsAndExactText) {
    LogCapture capture;
    Log::Info("Clicked: A");
    Log::Warning("uwaga");
    Log::Error("Karta Settlers już została wykorzystana.");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Karta Settlers już została wykorzystana."});
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(Log, InnermostCaptureWinsAndOuterResumes) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Error("inner");
        EXPECT_EQ(inner.Errors().size(), 1u);
    }
    Log::Error("outer");
    // The line written under the inner capture was not passed on to this one.
    EXPECT_EQ(outer.Errors(), std::vector<std::string>{"outer"});
}

TEST(Log, OuterCaptureDestroyedFirstUnlinksCleanly) {
    auto outer = std::make_unique<LogCapture>();
    LogCapture inner;
    // The older capture goes first, out of nesting order, and the newer one must still receive
    // lines.
    outer.reset();
    Log::Error("x");
    EXPECT_EQ(inner.Errors().size(), 1u);
}

TEST(Log, LinesFromOtherThreadsAreCaptured) {
    LogCapture capture;
    std::thread t([] {
        for (int i = 0; i < 100; ++i) Log::Info("worker");
    });
    for (int i = 0; i < 100; ++i) Log::Info("main");
    // Joined before counting: 100 lines from each thread must make exactly 200.
    t.join();
    EXPECT_EQ(capture.Infos().size(), 200u);
}
