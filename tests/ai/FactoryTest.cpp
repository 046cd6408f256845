#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Factory.h"
#include "engine/Log.h"
#include "rules/GameState.h"

namespace {

// The pool is the computer players'; the rules print its published peak in the line each move starts with.
TEST(Factory, ThePublishedPeakIsTheCounterInTheRulesMoveLine) {
    const int before = Factory::counter();
    std::vector<Factory::PathList*> lists;
    for (int i = 0; i < 40; ++i) lists.push_back(Factory::getFreeObject());
    EXPECT_EQ(Factory::counter(), before + 40);
    for (Factory::PathList* list : lists) Factory::releaseObject(list);
    EXPECT_EQ(Factory::counter(), before);

    Factory::PublishPeak();
    EXPECT_GE(Factory::maxCounter, before + 40);
    engine::LogCapture capture;
    GameState notStarted;
    EXPECT_FALSE(notStarted.MakeMove(nullptr));
    const auto lines = capture.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().text.find(". Counter AI: " + std::to_string(Factory::maxCounter)),
              std::string::npos)
        << lines.front().text;
}

}  // namespace
