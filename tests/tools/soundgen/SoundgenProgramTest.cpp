/*
 * Runs the built generator as a separate process and checks its exit code and what it prints: 0
 * for help, 2 with the usage text for bad options, 1 for a score that does not parse. Each run
 * goes through the shell with both output streams sent to files in a scratch folder, which the
 * fixture creates and removes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Runs the generator with `args`, its output collected in a scratch folder.
Outcome Soundgen(const std::string& args, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    // The arguments go in unquoted so that the shell splits them; a caller must quote any path of
    // its own.
    const std::string command = std::string("'") + SOUNDGEN_PROGRAM + "' " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // An exit status exists only if the program ended by itself; one killed by a signal gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

class SoundgenProgram : public ::testing::Test {
  protected:
    SoundgenProgram() : scratch(fs::temp_directory_path() / ("soundgen-test-" + std::to_string(::getpid()))) {
        fs::create_directories(scratch / "scores");
    }
    ~SoundgenProgram() override { fs::remove_all(scratch); }
    fs::path scratch;
};

TEST_F(SoundgenProgram, AnswersHelpAndRefusesBadOptions) {
    const Outcome help = Soundgen("--help", scratch);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: soundgen"), std::string::npos);
    // In turn: an unknown option, --out with nothing after it, --out followed by another option,
    // zero jobs, and no options at all.
    for (const char* bad : {"--loud", "--out", "--out --sheets x", "--out x --jobs 0", ""}) {
        const Outcome r = Soundgen(bad, scratch);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("usage: soundgen"), std::string::npos) << bad;
    }
}

TEST_F(SoundgenProgram, ABrokenScoreStopsTheRunNamingItsFileAndWritesNothing) {
    std::ofstream(scratch / "scores" / "broken.score")
        << "music menu\ntempo 90\nmeter 3\nvoice a lute\na: c4 d4 |\n";
    // The folder is deliberately not created, so its absence afterwards shows that the run stopped
    // before making any output.
    const fs::path out = scratch / "out";
    const Outcome r =
        Soundgen("--out '" + out.string() + "' --scores '" + (scratch / "scores").string() + "'", scratch);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("broken.score:5: bar ending at beat 2"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
