/*
 * Runs the built gameserver as a separate process and checks what shows only from outside: exit
 * codes, printed lines, files in the data folder, signals and survival of a hard kill. Child
 * starts the program and owns its pipes; a test waits for the start line to learn the port,
 * connects a real client, and reads the remaining output once the process has ended. Tokens are
 * signed with the key file in the server's data folder, so the server has to be up first. The TLS
 * test uses the fixture's TestServer instead.
 */
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/wire/Codes.h"
#include "tests/server/ServerFixture.h"

extern char** environ;

namespace servertest {
namespace {

using realtime::ClientState;

// build/gameserver as a child process, its stdout and stderr on pipes.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args) {
        int out[2], err[2];
        EXPECT_EQ(::pipe(out), 0);
        EXPECT_EQ(::pipe(err), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addclose(&fa, err[0]);
        std::vector<std::string> all{GAMESERVER_BIN};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers reach into the strings of all, which must not change until the spawn is
        // done; the list has to end with a null pointer.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, GAMESERVER_BIN, &fa, nullptr, argv.data(), environ), 0);
        // The parent gives up its write ends next; while it held them, a read would never see the
        // end of the stream after the child has gone.
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    // A child still running when a test fails early is killed and reaped here. After reaping, its
    // pid may belong to another process, so reaped_ bars the kill.
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }
    // The port from the start line, or 0 when the program ended first.
    uint16_t WaitForPort() {
        std::string line;
        char c;
        // Reads byte by byte so that nothing after the line end is taken away from a later Stream.
        // Each byte may take up to ten seconds; a closed pipe ends the loop too.
        while (Readable(out_, 10000) && ::read(out_, &c, 1) == 1) {
            if (c == '\n') break;
            line += c;
        }
        // The last colon counts, since an address may hold colons itself: a line ending in
        // [::1]:4000 gives 4000.
        const size_t colon = line.rfind(':');
        return colon == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        // A death by signal is reported as 128 plus the signal number, as shells do: SIGKILL, 9,
        // gives 137. This keeps it apart from the program's own exits 0, 1 and 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill(int sig) { ::kill(pid_, sig); }
    // Still running after ms milliseconds.
    bool RunsFor(int ms) {
        int status = 0;
        for (int waited = 0; waited < ms; waited += 50) {
            // WNOHANG returns 0 at once while the child runs. If it has ended, this call has also
            // reaped it, which must be recorded for the destructor.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return false;
            }
            ::usleep(50'000);
        }
        return true;
    }
    // Returns what is in the pipe until it closes or stays silent for 100 ms. Call it after Wait
    // to get the whole output: what the child wrote stays in the pipe after its exit.
    std::string Stream(bool err) {
        std::string s;
        char buf[4096];
        const int fd = err ? err_ : out_;
        while (Readable(fd, 100)) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    }

  private:
    static bool Readable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1;
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool reaped_ = false;
};

TEST(GameserverProgramTest, OptionsAndRefusals) {
    const auto dir = TempDir("opts");
    const std::string data = (dir / "data").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        const char* stdoutHas;
        const char* stderrHas;
    };
    // A bad command line exits with 2 and the usage or a reason on stderr; a well-formed one that
    // the server refuses to run with exits with 1. 70000 is above 65535, the highest port.
    const std::vector<Case> cases = {
        {"help", {"--help"}, 0, "Usage: gameserver", ""},
        {"unknown option", {"--colour", "red"}, 2, "", "Usage: gameserver"},
        {"missing value", {"--data"}, 2, "", "missing value for --data"},
        {"an option as a value", {"--data", "--port", "1"}, 2, "", "missing value for --data"},
        {"bad port", {"--port", "70000"}, 2, "", "bad port"},
        {"non-loopback without TLS",
         {"--address", "0.0.0.0", "--port", "0", "--data", data},
         1,
         "",
         "without TLS"},
        {"embedded off loopback",
         {"--embedded", "--address", "::", "--data", data},
         1,
         "",
         "loopback address only"},
    };
    for (const Case& c : cases) {
        Child p(c.args);
        const int code = p.Wait();
        EXPECT_EQ(code, c.exit) << c.name;
        EXPECT_NE(p.Stream(false).find(c.stdoutHas), std::string::npos) << c.name;
        EXPECT_NE(p.Stream(true).find(c.stderrHas), std::string::npos) << c.name;
    }
    std::filesystem::remove_all(dir);
}

TEST(GameserverProgramTest, ASecondServerOnOneDataFolderRefusesAndSigtermStops) {
    const auto dir = TempDir("lock");
    const std::string data = (dir / "data").string();
    Child first({"--port", "0", "--data", data});
    // The start line shows that the first server has taken the folder; starting the second earlier
    // would leave open which of them loses.
    ASSERT_NE(first.WaitForPort(), 0);
    Child second({"--port", "0", "--data", data});
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_NE(second.Stream(true).find("another gameserver is using the data folder"), std::string::npos);
    // Exit 0 shows that the server handled SIGTERM and stopped in order; dying of the signal would
    // give 128 + 15 = 143.
    first.Kill(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
    // The key was made once, for the owner only.
    EXPECT_EQ(std::filesystem::file_size(dir / "data" / "room-token.key"), 32u);
    EXPECT_EQ(std::filesystem::status(dir / "data" / "room-token.key").permissions() &
                  std::filesystem::perms::group_all,
              std::filesystem::perms::none);
    std::filesystem::remove_all(dir);
}

std::string ReadKey(const std::filesystem::path& data) {
    std::ifstream in(data / "room-token.key", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Alice connects, makes "room" and writes "l"; returns when the write was answered.
void WriteInANewRoom(realtime::RealtimeClient& c, Recorder& r, uint16_t port, const std::string& data,
                     const std::string& app, const wire::Value& value) {
    realtime::ConnectOptions o;
    o.port = port;
    o.appId = app;
    o.username = "alice";
    // Signed with the server's own key and good for an hour. The key file exists by now because
    // the caller has waited for the start line.
    o.token = server::IssueRoomToken(ReadKey(data), app, "alice", std::time(nullptr) + 3600);
    // A fatal assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(c.Connect(o));
    ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::ConnectedToMasterserver; }));
    ASSERT_TRUE(c.OpCreateRoom("room", {}, 2, {}));
    ASSERT_TRUE(Until({&c}, [&] { return c.InRoom(); }));
    // Drops the answers received so far, so that the wait below ends on the answer to this write.
    r.responses.clear();
    ASSERT_TRUE(c.OpSetRoomProperties({{wire::Key{std::string("l")}, value}}));
    ASSERT_TRUE(Until({&c}, [&] {
        for (const auto& f : r.responses)
            if (f.code == wire::op::SetProperties && f.returnCode == 0) return true;
        return false;
    }));
}

TEST(GameserverProgramTest, AWriteAnsweredBeforeSigkillIsThereAfterTheRestart) {
    const auto dir = TempDir("kill");
    const std::string data = (dir / "data").string();
    const std::string app = "kill-test-app";
    const std::vector<std::string> args{"--port", "0", "--data", data, "--app-id", app};
    const wire::Value saved(wire::Bytes(8192, 0x5a));
    {
        Child srv(args);
        const uint16_t port = srv.WaitForPort();
        ASSERT_NE(port, 0);
        Recorder r;
        realtime::RealtimeClient c(&r);
        ASSERT_NO_FATAL_FAILURE(WriteInANewRoom(c, r, port, data, app, saved));
        // SIGKILL cannot be caught, so no shutdown code can save anything: the value survives only
        // if it was stored before the answer was sent.
        srv.Kill(SIGKILL);
        EXPECT_EQ(srv.Wait(), 128 + SIGKILL);
    }
    Child srv(args);
    const uint16_t port = srv.WaitForPort();
    ASSERT_NE(port, 0);
    realtime::ConnectOptions o;
    o.port = port;
    o.appId = app;
    o.username = "alice";
    o.token = server::IssueRoomToken(ReadKey(data), app, "alice", std::time(nullptr) + 3600);
    realtime::RealtimeClient c;
    ASSERT_TRUE(c.Connect(o));
    ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::ConnectedToMasterserver; }));
    ASSERT_TRUE(c.OpJoinRoom("room", "", true));
    ASSERT_TRUE(Until({&c}, [&] { return c.InRoom(); }));
    // Number 1 means alice came back as the member she was; a new member would have got 2.
    EXPECT_EQ(c.LocalActorNr(), 1);
    EXPECT_EQ(c.CurrentRoom()->props.at(std::string("l")), saved);
    std::filesystem::remove_all(dir);
}

TEST(GameserverProgramTest, StageTimesAreCountedAndPrintedOnStop) {
    const auto dir = TempDir("stages");
    const std::string data = (dir / "data").string();
    const std::string app = "stage-test-app";
    Child srv({"--port", "0", "--data", data, "--app-id", app, "--stage-times"});
    const uint16_t port = srv.WaitForPort();
    ASSERT_NE(port, 0);
    {
        Recorder r;
        realtime::RealtimeClient c(&r);
        ASSERT_NO_FATAL_FAILURE(WriteInANewRoom(c, r, port, data, app, wire::Value(int32_t{1})));
    }
    srv.Kill(SIGTERM);
    EXPECT_EQ(srv.Wait(), 0);
    const std::string out = srv.Stream(false);
    // Authentication, creation and the write each passed the engine; the creation and the write were
    // committed.
    for (const char* stage : {"read to engine", "engine", "commit wait", "commit", "write"}) {
        // The names are padded: two spaces end "commit" but not "commit wait".
        const size_t at = out.find(std::string("stage ") + stage + "  ");
        ASSERT_NE(at, std::string::npos) << stage << "\n" << out;
        // Skips the six characters of "stage " and the name; reading the number then passes over
        // the padding. If no number follows, count stays 0 and the check below fails.
        std::istringstream line(out.substr(at + 6 + std::strlen(stage)));
        unsigned long count = 0;
        line >> count;
        EXPECT_GE(count, 2u) << stage;
    }
    std::filesystem::remove_all(dir);
}

TEST(GameserverProgramTest, AnEmbeddedServerStopsAfterItsIdleTimeNotWhileAClientIsConnected) {
    const auto dir = TempDir("idle");
    const std::string data = (dir / "data").string();
    const std::string app = "idle-test-app";
    Child srv({"--embedded", "--port", "0", "--data", data, "--app-id", app, "--idle-exit", "1"});
    const uint16_t port = srv.WaitForPort();
    ASSERT_NE(port, 0);
    {
        realtime::ConnectOptions o;
        o.port = port;
        o.appId = app;
        o.username = "alice";
        o.token = server::IssueRoomToken(ReadKey(data), app, "alice", std::time(nullptr) + 3600);
        realtime::RealtimeClient c;
        ASSERT_TRUE(c.Connect(o));
        ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::ConnectedToMasterserver; }));
        // Three idle periods with a connection open and nothing sent: it stays.
        EXPECT_TRUE(srv.RunsFor(3000));
    }
    // The client went away at the end of the block, so the one idle second starts to run and the
    // server ends by itself; no signal is sent.
    EXPECT_EQ(srv.Wait(), 0);
    EXPECT_NE(srv.Stream(true).find("idle for 1 s; stopping"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(GameserverTlsTest, RoundTripWithATestCertificateAndAWrongAuthorityRefused) {
    const auto dir = TempDir("tls");
    const std::string d = dir.string();
    const std::string script =
        "cd '" + d +
        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out "
        "ca.pem "
        "-days 1 -subj /CN=TestCA && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
        "-nodes "
        "-keyout other.key -out other.pem -days 1 -subj /CN=OtherCA && openssl req -newkey ec -pkeyopt "
        "ec_paramgen_curve:prime256v1 -nodes -keyout srv.key -out srv.csr -subj /CN=127.0.0.1 && printf "
        "'subjectAltName=IP:127.0.0.1\\n' > ext && openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key "
        "-CAcreateserial -out srv.pem -days 1 -extfile ext";
    ASSERT_EQ(std::system(("(" + script + ") >/dev/null 2>&1").c_str()), 0) << "openssl failed";
    TestServer srv([&](server::ServerSettings& s) {
        s.tlsCert = d + "/srv.pem";
        s.tlsKey = d + "/srv.key";
    });
    {
        Recorder r;
        realtime::RealtimeClient c(&r);
        auto o = srv.Options("alice");
        o.tls = true;
        o.caFile = d + "/ca.pem";
        ASSERT_TRUE(c.Connect(o));
        ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::ConnectedToMasterserver; }));
        ASSERT_TRUE(c.OpJoinLobby());
        ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::JoinedLobby; }));
    }
    {
        Recorder r;
        realtime::RealtimeClient c(&r);
        auto o = srv.Options("alice");
        o.tls = true;
        o.caFile = d + "/other.pem";
        // Connect only starts the attempt; the refusal comes later as a state change and one
        // status, after the server's certificate failed against the other authority.
        ASSERT_TRUE(c.Connect(o));
        ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::Disconnected; }));
        EXPECT_EQ(r.statuses, std::vector<int>{realtime::status::SecurityExceptionOnConnect});
    }
    {
        // Plain text to a TLS port gets nowhere.
        Recorder r;
        realtime::RealtimeClient c(&r);
        ASSERT_TRUE(c.Connect(srv.Options("alice")));
        ASSERT_TRUE(Until(
            {&c}, [&] { return c.State() == ClientState::Disconnected; }, 15000));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace servertest
