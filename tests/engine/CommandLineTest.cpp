/*
 * Checks how command line words are told apart, walked and turned into numbers. The helpers build
 * an argv from strings and put an ArgCursor over it, which steps with Next and reads the word
 * after a flag with a value method. Refused input and help end the process, so those cases run as
 * exit tests that check the exit code, and for refusals the text on stderr too.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/CommandLine.h"

namespace {

TEST(CommandLine, TellsOptionsFromValues) {
    // A dash followed by a digit, or by a point and a digit, starts a negative number and so
    // counts as a value. A lone dash is a value too, while a bare double dash is an option.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"--out", true}, {"-h", true}, {"--", true}, {"-5", false},   {"-0.5", false},
        {"-.5", false},  {"-", false}, {"", false},  {"maps", false}, {"a-b", false},
    };
    for (const auto& [text, option] : cases) EXPECT_EQ(engine::cli::LooksLikeOption(text), option) << text;
}

// Runs the walker over the arguments, taking a value after --out, and returns what it read.
std::string Walk(std::vector<std::string> words) {
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must stay alive and unchanged
    // while the cursor is in use.
    for (std::string& w : words) argv.push_back(w.data());
    engine::cli::ArgCursor args(static_cast<int>(argv.size()), argv.data(), "usage: prog [--out DIR]\n");
    std::string read;
    while (args.Next()) {
        if (args.Arg() == "--out") {
            // Value also moves past the word it returns, so the next Next lands on the following
            // option.
            read += "out=" + args.Value() + ";";
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    return read;
}

TEST(CommandLine, TakesValuesAndNegativeNumbers) {
    EXPECT_EQ(Walk({"prog", "--out", "maps", "--out", "-3"}), "out=maps;out=-3;");
    EXPECT_EQ(Walk({"prog"}), "");
}

TEST(CommandLine, HelpExitsZeroWithTheUsage) {
    // EXPECT_EXIT runs the walk in a child process, so the exit does not end the test program.
    EXPECT_EXIT(Walk({"prog", "--help"}), testing::ExitedWithCode(0), "");
}

TEST(CommandLine, RefusesUnknownOptionsMissingValuesAndOptionsInPlaceOfValues) {
    const std::vector<std::vector<std::string>> cases = {
        {"prog", "--bogus"}, {"prog", "stray"}, {"prog", "--out"}, {"prog", "--out", "--help"}};
    for (const auto& words : cases) {
        EXPECT_EXIT(Walk(words), testing::ExitedWithCode(2), "usage: prog") << words.back();
    }
}

TEST(CommandLine, NumbersInRangeAreTakenAndOthersRefused) {
    // Reads the value after the first flag with read(cursor).
    auto valueOf = [](std::vector<std::string> words, auto read) {
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        engine::cli::ArgCursor args(static_cast<int>(argv.size()), argv.data(), "usage: prog\n");
        // Steps past the program name onto the flag, which is where a value method expects the
        // cursor to be.
        args.Next();
        return read(args);
    };
    auto intOf = [&](std::vector<std::string> words) {
        return valueOf(std::move(words), [](engine::cli::ArgCursor& a) { return a.IntValue(1, 256); });
    };
    auto listOf = [&](std::vector<std::string> words) {
        return valueOf(std::move(words), [](engine::cli::ArgCursor& a) { return a.IntListValue(2, 5); });
    };
    EXPECT_EQ(intOf({"prog", "--threads", "1"}), 1);
    EXPECT_EQ(intOf({"prog", "--threads", "256"}), 256);
    // A list mixes single numbers and ranges, and a range includes both ends: 4..5 gives 4 and 5.
    EXPECT_EQ(listOf({"prog", "--players", "2,4..5"}), (std::vector<int>{2, 4, 5}));
    // 0 and 257 lie one step outside the accepted range of 1 to 256, whose two ends were taken
    // above.
    for (const char* bad : {"0", "257", "x", "3.5", ""}) {
        EXPECT_EXIT(intOf({"prog", "--threads", bad}), testing::ExitedWithCode(2), "bad value for --threads")
            << bad;
    }
    // With limits 2 and 5, the first list fails on its 1 and the second on its upper end 6. The
    // last has nothing between two commas.
    for (const char* bad : {"1,2", "2..6", "a", "2,,3"}) {
        EXPECT_EXIT(listOf({"prog", "--players", bad}), testing::ExitedWithCode(2), "bad value for --players")
            << bad;
    }
}

}  // namespace
