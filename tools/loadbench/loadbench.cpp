// loadbench: a bounded load run of gameserver on loopback. Starts build/gameserver with a temporary data
// folder, connects clients in rooms of two, and plays moves (an 8 KiB "l" write, then a 2 KiB event 14)
// for a fixed time; prints messages per second, send-to-receipt latency, losses, reordering, CPU and RSS,
// and the server's own figures for each leg of a frame's way through it.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/realtime/RealtimeClient.h"
#include "platform/wire/Codes.h"
#include "server/Crypto.h"

// posix_spawn takes the environment as an argument, so passing this gives the server the same
// environment as this program.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using realtime::ClientState;

// Send times travel inside the event's payload and are compared here, in the process that wrote
// them, so one monotonic clock serves both ends.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void Usage(std::ostream& out) {
    out << "Usage: loadbench [--clients N] [--seconds S] [--server PATH]\n"
           "Runs gameserver on 127.0.0.1 with a temporary data folder (removed afterwards) and plays moves "
           "in\n"
           "rooms of two: each move an 8 KiB \"l\" write and a 2 KiB event. Defaults: 200 clients, 60 s,\n"
           "the gameserver beside this program. At most 1000 clients and 600 s. A receipt is timed when\n"
           "the receiving client's network thread has the frame, and again when this program's loop hands\n"
           "it to the listener; the server's times for each leg follow (gameserver --stage-times).\n";
}

// The listener of one client. It keeps only its room and its place there, 0 or 1; the results go
// into the Room that both sides share.
struct Side : realtime::RealtimeListener {
    struct Room* room = nullptr;
    int index = 0;
    void OnEvent(const wire::Frame& f) override;
};

// A room has at most one move on its way: main sets waiting when it sends, and the receiver's
// OnEvent clears it and takes over as mover. The write and the event of a move carry the same
// number.
struct Room {
    std::string name;
    realtime::RealtimeClient* clients[2] = {nullptr, nullptr};
    int mover = 0;         // whose move is next
    bool waiting = false;  // a move is on its way
    int64_t nextAt = 0;    // pacing
    uint32_t seq = 0;      // last sent
    uint32_t gotWrite = 0, gotEvent = 0;
    // These count messages, not moves: a move adds two to sent, and its write and its event each
    // add one to received.
    uint64_t sent = 0, received = 0, reordered = 0;
    // Send to the receiving client's network thread, and on to its listener in this program's loop.
    std::vector<int64_t>* arrivals = nullptr;
    // Both vectors belong to main and are shared by all rooms. OnEvent appends to them together,
    // so the same index means the same move in each.
    std::vector<int64_t>* dispatches = nullptr;
};

// The write only updates the counters; the event, sent second, also records the two latencies and
// frees the room for its next move.
void Side::OnEvent(const wire::Frame& f) {
    if (f.code == wire::ev::PropertiesChanged) {
        const wire::Value* p = f.Param(wire::key::Properties);
        const wire::Table* t = p ? p->Get<wire::Table>() : nullptr;
        if (!t) return;
        auto it = t->find(std::string("l"));
        // Property changes without a byte array under "l" are no benchmark writes and stay
        // uncounted.
        if (it == t->end() || !it->second.Is<wire::Bytes>()) return;
        const auto& b = *it->second.Get<wire::Bytes>();
        uint32_t seq = 0;
        std::memcpy(&seq, b.data(), 4);
        ++room->received;
        // Numbers must rise by one. If 6 follows 4, that is one reordering, and since gotWrite
        // then becomes 6, a following 7 is in order again.
        if (seq != room->gotWrite + 1) ++room->reordered;
        room->gotWrite = seq;
        return;
    }
    if (f.code != 14) return;
    const wire::Value* d = f.Param(wire::key::Data);
    if (!d || !d->Is<wire::Bytes>()) return;
    const auto& b = *d->Get<wire::Bytes>();
    uint32_t seq = 0;
    int64_t sentAt = 0;
    // The layout must match what main writes: the number in bytes 0 to 3, the send time in bytes 4
    // to 11. Both ends are this process, so native byte order will do.
    std::memcpy(&seq, b.data(), 4);
    std::memcpy(&sentAt, b.data() + 4, 8);
    ++room->received;
    // The event of a move must come after its write.
    if (seq != room->gotEvent + 1 || room->gotWrite != seq) ++room->reordered;
    room->gotEvent = seq;
    // ReceivedAt() must come from the same clock as NowNs(), or the difference from sentAt means
    // nothing.
    const int64_t arrived = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                room->clients[index]->ReceivedAt().time_since_epoch())
                                .count();
    room->arrivals->push_back(arrived - sentAt);
    room->dispatches->push_back(NowNs() - sentAt);
    room->waiting = false;
    // The receiver moves next, so the two clients take turns: after client 0 has sent, client 1
    // sends.
    room->mover = index;
}

// CPU time is the total since the process began, so main takes two readings and uses the
// difference. The memory figures are the present and the peak resident size.
struct ProcStat {
    double cpuSeconds = 0;
    long rssKb = 0, hwmKb = 0;
};

// Reads Linux's /proc. If the process or a line is gone, the figures concerned stay 0.
ProcStat ReadProc(pid_t pid) {
    ProcStat s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program name in parentheses may itself hold spaces or parentheses, so fields are counted
    // from the last closing one. Two characters on, field 3 begins.
    const size_t close = line.rfind(')');
    if (close != std::string::npos) {
        std::istringstream in(line.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        // Fields are numbered from 1 as in the stat format: 14 is user time and 15 system time,
        // both in clock ticks. At 100 ticks a second, 250 ticks make 2.5 s.
        for (int i = 3; i <= 15 && in >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        s.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) s.rssKb = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) s.hwmKb = std::stol(line.substr(6));
    }
    return s;
}

}  // namespace

// The order of the steps matters: the port must be known before clients connect, the first CPU
// reading waits until all are in their rooms so that setup stays out of it, and the server's own
// figures are read after it is told to stop. Returns 2 for bad arguments, 1 if the run cannot
// start, and 0 after a run, even one with losses.
int main(int argc, char** argv) {
    int clients = 200;
    int seconds = 60;
    std::string serverPath = (std::filesystem::path(argv[0]).parent_path() / "gameserver").string();
    // Started by its bare name, the program has no folder in argv[0], so the server is looked for
    // in the current directory.
    if (std::filesystem::path(argv[0]).parent_path().empty()) serverPath = "./gameserver";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            Usage(std::cout);
            return 0;
        }
        if ((a == "--clients" || a == "--seconds" || a == "--server") && i + 1 < argc &&
            std::strncmp(argv[i + 1], "--", 2) != 0) {
            const std::string v = argv[++i];
            // stoi throws on text without a leading number and on values out of range; both end in
            // the usage text and status 2.
            try {
                if (a == "--clients")
                    clients = std::stoi(v);
                else if (a == "--seconds")
                    seconds = std::stoi(v);
                else
                    serverPath = v;
            } catch (...) {
                std::cerr << "loadbench: bad value " << v << "\n";
                Usage(std::cerr);
                return 2;
            }
            continue;
        }
        std::cerr << "loadbench: unknown option or missing value: " << a << "\n";
        Usage(std::cerr);
        return 2;
    }
    // Clients are paired by i / 2, so an odd number would leave a room with one player. The check
    // comes before any folder or process exists, so returning here leaves nothing behind.
    if (clients < 2 || clients > 1000 || clients % 2 || seconds < 1 || seconds > 600) {
        std::cerr << "loadbench: clients must be an even number from 2 to 1000, seconds 1 to 600\n";
        return 2;
    }

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/loadbench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string data = tmpl;
    const std::string app = "loadbench-app";
    // The pipe carries the server's standard output: first the line with its port, at the end its
    // stage times.
    int out[2];
    if (pipe(out) != 0) return 1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    // Port 0 lets the system pick a free port, which is then read from the server's first line.
    std::vector<std::string> args{serverPath, "--port",   "0", "--data",
                                  data,       "--app-id", app, "--stage-times"};
    std::vector<char*> argvs;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn is
    // done.
    for (auto& s : args) argvs.push_back(s.data());
    argvs.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, serverPath.c_str(), &fa, nullptr, argvs.data(), environ) != 0) {
        std::cerr << "loadbench: cannot start " << serverPath << "\n";
        return 1;
    }
    // While this process held a write end, reading the pipe would never reach its end, even after
    // the server had gone.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    // The port follows the last colon: a line ending in ":45123" gives 45123. A server that quits
    // without output leaves the line empty and ends up here too.
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos) {
        std::cerr << "loadbench: the server did not start\n";
        waitpid(pid, nullptr, 0);
        return 1;
    }
    const uint16_t port = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    // The folder was new and empty, so the server must have written this key before its port line.
    // The benchmark signs its clients' tokens with it.
    std::ifstream keyFile(data + "/room-token.key", std::ios::binary);
    std::stringstream keyText;
    keyText << keyFile.rdbuf();
    const std::string key = keyText.str();

    std::vector<int64_t> arrivals, dispatches;
    // A room makes 20 moves a second, 10 per client; reserving 12 avoids reallocation during the
    // run. With 200 clients and 60 s that is room for 144,000 entries against 120,000 expected.
    arrivals.reserve(static_cast<size_t>(clients) * static_cast<size_t>(seconds) * 12);
    dispatches.reserve(arrivals.capacity());
    const int roomCount = clients / 2;
    // Sized once and never grown, because the sides keep pointers to its elements.
    std::vector<Room> rooms(static_cast<size_t>(roomCount));
    // Declared before the clients, so destroyed after them: each client holds a bare pointer to
    // its side.
    std::vector<std::unique_ptr<Side>> sides;
    std::vector<std::unique_ptr<realtime::RealtimeClient>> all;
    for (int i = 0; i < clients; ++i) {
        auto side = std::make_unique<Side>();
        // Neighbours share a room: client 5 gets room 2 and index 1.
        side->room = &rooms[static_cast<size_t>(i / 2)];
        side->index = i % 2;
        auto client = std::make_unique<realtime::RealtimeClient>(side.get());
        realtime::ConnectOptions o;
        o.port = port;
        o.appId = app;
        o.username = "bench" + std::to_string(i);
        // An hour's validity covers the longest permitted run of 600 s.
        o.token = server::IssueRoomToken(key, app, o.username, std::time(nullptr) + 3600);
        client->Connect(o);
        rooms[static_cast<size_t>(i / 2)].clients[i % 2] = client.get();
        rooms[static_cast<size_t>(i / 2)].arrivals = &arrivals;
        rooms[static_cast<size_t>(i / 2)].dispatches = &dispatches;
        rooms[static_cast<size_t>(i / 2)].name = "bench-room-" + std::to_string(i / 2);
        sides.push_back(std::move(side));
        all.push_back(std::move(client));
    }
    auto serviceAll = [&] {
        for (auto& cl : all) cl->Service();
    };
    // Succeeds only when all clients meet the condition in the same round. It keeps servicing them
    // meanwhile, and gives up after ms milliseconds.
    auto waitAll = [&](auto pred, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            serviceAll();
            bool ok = true;
            for (auto& cl : all) ok = ok && pred(*cl);
            if (ok) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    bool ready = waitAll([](auto& cl) { return cl.State() == ClientState::ConnectedToMasterserver; }, 20000);
    for (auto& r : rooms) r.clients[0]->OpCreateRoom(r.name, {}, 2, {});
    // The second client of each room has not been told to join yet and still sits on the master
    // server, so that state is accepted as well.
    ready =
        ready &&
        waitAll([](auto& cl) { return cl.InRoom() || cl.State() == ClientState::ConnectedToMasterserver; },
                20000);
    for (auto& r : rooms) r.clients[1]->OpJoinRoom(r.name);
    ready = ready && waitAll([](auto& cl) { return cl.InRoom(); }, 20000);
    if (!ready) {
        std::cerr << "loadbench: the clients did not all reach their rooms\n";
        // The server is killed and reaped before its folder goes, so it cannot write there during
        // the removal.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(data);
        return 1;
    }

    const ProcStat before = ReadProc(pid);
    rusage selfBefore{};
    getrusage(RUSAGE_SELF, &selfBefore);
    // Each room moves every 50 ms: 100 rooms offer 4,000 delivered messages a second.
    const int64_t movePeriodNs = 50'000'000;
    // Both buffers are reused for all moves; only the number and the send time at their start
    // change.
    wire::Bytes save(8192, 0), turn(2048, 0);
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    for (auto& r : rooms) r.nextAt = NowNs();
    std::vector<int64_t> loops;  // this program's own turn time: receipts wait up to one turn
    int64_t lastTurn = NowNs();
    while (Clock::now() < end) {
        const int64_t turnStart = NowNs();
        loops.push_back(turnStart - lastTurn);
        lastTurn = turnStart;
        // Servicing comes before sending, so a room whose event has just been handed over can move
        // again in the same turn.
        serviceAll();
        for (auto& r : rooms) {
            const int64_t now = NowNs();
            // Example of the pacing below: a move due at 1000 ms and sent at 1030 makes the next
            // due at 1050; sent at 1300, it makes the next due at 1200, that is, at once.
            if (r.waiting || now < r.nextAt) continue;
            // The number is stored in the room only after the write is accepted. A refused write
            // is tried again next turn with the same number, so the receiver sees no gap.
            const uint32_t seq = r.seq + 1;
            std::memcpy(save.data(), &seq, 4);
            std::memcpy(turn.data(), &seq, 4);
            // The time was taken before the write was handed over, so the latency includes sending
            // the 8 KiB ahead of the event.
            std::memcpy(turn.data() + 4, &now, 8);
            realtime::RealtimeClient* mover = r.clients[r.mover];
            if (!mover->OpSetRoomProperties({{wire::Key{std::string("l")}, wire::Value(save)}})) continue;
            mover->OpRaiseEvent(14, wire::Value(turn));
            r.seq = seq;
            r.sent += 2;
            r.waiting = true;
            // Moves keep to their schedule: a late one is made up by the next, at most two moves behind,
            // so the offered rate does not sink below the aim by the loop's own delays.
            r.nextAt = std::max(r.nextAt + movePeriodNs, now - 2 * movePeriodNs);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Read before the drain below, so its two nearly idle seconds do not dilute the CPU figures.
    const ProcStat after = ReadProc(pid);
    rusage selfAfter{};
    getrusage(RUSAGE_SELF, &selfAfter);
    // What is still on its way gets a moment to arrive before it counts as lost.
    const auto drainEnd = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < drainEnd) {
        serviceAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint64_t sent = 0, received = 0, reordered = 0;
    for (const auto& r : rooms) {
        sent += r.sent;
        received += r.received;
        reordered += r.reordered;
    }
    // Takes the entry at the rounded-down position and turns nanoseconds into milliseconds: of ten
    // entries, p 0.5 picks index 4. The input must be sorted; an empty one gives 0.
    auto pct = [](const std::vector<int64_t>& sorted, double p) {
        if (sorted.empty()) return 0.0;
        return static_cast<double>(sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))]) /
               1e6;
    };
    std::vector<int64_t> waits(arrivals.size());
    // This has to come before the sorting, which breaks the match by index. Percentiles of the
    // sorted parts therefore need not add up to those of the whole.
    for (size_t i = 0; i < arrivals.size(); ++i) waits[i] = dispatches[i] - arrivals[i];
    for (auto* v : {&arrivals, &dispatches, &waits}) std::sort(v->begin(), v->end());
    // A negative microsecond difference is fine: from 1.9 s to 3.1 s gives 2 - 0.8 = 1.2 s.
    const double selfCpu = static_cast<double>(selfAfter.ru_utime.tv_sec - selfBefore.ru_utime.tv_sec +
                                               selfAfter.ru_stime.tv_sec - selfBefore.ru_stime.tv_sec) +
                           static_cast<double>(selfAfter.ru_utime.tv_usec - selfBefore.ru_utime.tv_usec +
                                               selfAfter.ru_stime.tv_usec - selfBefore.ru_stime.tv_usec) /
                               1e6;
    std::printf("loadbench: %d clients, %d rooms of 2, %.1f s, a move per room every %lld ms\n", clients,
                roomCount, elapsed, static_cast<long long>(movePeriodNs / 1000000));
    std::printf("messages/s (delivered writes + events): %.0f\n", static_cast<double>(received) / elapsed);
    std::printf("send-to-receipt of the move event: p50 %.2f ms, p99 %.2f ms (%zu moves)\n",
                pct(arrivals, 0.5), pct(arrivals, 0.99), arrivals.size());
    std::printf("  then to the listener in this program's loop: p50 %.2f ms, p99 %.2f ms more\n",
                pct(waits, 0.5), pct(waits, 0.99));
    std::printf("  send to the listener: p50 %.2f ms, p99 %.2f ms\n", pct(dispatches, 0.5),
                pct(dispatches, 0.99));
    std::sort(loops.begin(), loops.end());
    if (!loops.empty())
        std::printf("the clients' loop turn: p50 %.2f ms, p99 %.2f ms\n",
                    static_cast<double>(loops[loops.size() / 2]) / 1e6,
                    static_cast<double>(loops[loops.size() * 99 / 100]) / 1e6);
    // The subtraction is unsigned, so a surplus of received messages is shown as 0 lost instead of
    // wrapping round.
    std::printf("lost: %llu, reordered: %llu (of %llu sent)\n",
                static_cast<unsigned long long>(sent > received ? sent - received : 0),
                static_cast<unsigned long long>(reordered), static_cast<unsigned long long>(sent));
    std::printf("server CPU: %.0f%% of one core; clients' CPU: %.0f%% of one core\n",
                100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed, 100.0 * selfCpu / elapsed);
    std::printf("server RSS: %.1f MB now, %.1f MB peak\n", static_cast<double>(after.rssKb) / 1024.0,
                static_cast<double>(after.hwmKb) / 1024.0);
    all.clear();
    // SIGTERM rather than SIGKILL gives the server the chance to print its figures before it ends.
    kill(pid, SIGTERM);
    // The server's own figures, the legs of a frame's way through it.
    std::string stages;
    char chunk[4096];
    // Reads to the end of the pipe before waitpid: a server blocked on a full pipe could not exit,
    // and both would wait for each other.
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;)
        stages.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    std::fputs(stages.c_str(), stdout);
    std::filesystem::remove_all(data);
    return 0;
}
