// loginbench: account logins per second at the shipped password hash cost, against the server in this
// process on a loopback port with a temporary data folder.
// clang-format off
#include <utility>  // ahead of Boost.Asio: its coroutine header needs std::exchange
// clang-format on
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/Server.h"

namespace {

namespace http = boost::beast::http;

void Usage(std::ostream& out) {
    out << "Usage: loginbench [--logins N] [--clients N]\n"
           "  Signs up a few accounts, then times N logins (default 200) from parallel clients (default 16)\n"
           "  at the shipped hash cost; prints logins per second. Writes only into a temporary folder.\n";
}

// Sends one blocking request over its own connection and returns the HTTP status. Nothing is
// shared between calls, so the workers can run it in parallel, but each timed login includes the
// cost of connecting.
int Post(uint16_t port, const std::string& op, const std::string& body) {
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    http::request<http::string_body> req(http::verb::post, "/backend/Client/" + op, 11);
    req.set(http::field::host, "127.0.0.1");
    req.body() = body;
    // Sets the content length from the body, so the body must be in place first.
    req.prepare_payload();
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return static_cast<int>(res.result_int());
}

// Accepts 1 to 100000, and only if the whole text is a number: "16x" uses two of its three
// characters and is refused. out may have changed even when the result is false.
bool ToCount(const std::string& s, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(s, &used);
        return used == s.size() && out > 0 && out <= 100000;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Returns 0 only if all logins got status 200, 1 if some did not or the server failed to start,
// and 2 for bad arguments.
int main(int argc, char** argv) {
    int logins = 200, clients = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        }
        if ((a == "--logins" || a == "--clients") && i + 1 < argc &&
            std::string(argv[i + 1]).rfind("--", 0) != 0) {
            if (!ToCount(argv[++i], a == "--logins" ? logins : clients)) {
                std::cerr << "loginbench: bad count " << argv[i] << "\n";
                Usage(std::cerr);
                return 2;
            }
            continue;
        }
        std::cerr << "loginbench: "
                  << (a.rfind("--", 0) == 0 ? "unknown option or missing value " : "unexpected ") << a
                  << "\n";
        Usage(std::cerr);
        return 2;
    }
    // The process id in the name keeps runs at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("loginbench-" + std::to_string(::getpid()));
    server::ServerSettings s;
    s.port = 0;
    s.dataDir = dir.string();
    s.appId = "bench";
    // The settings leave the hash iterations at their default, which is the cost being measured.
    server::Server srv(s);
    std::string error;
    if (!srv.Start(error)) {
        std::cerr << "loginbench: " << error << "\n";
        return 1;
    }
    // Run() occupies its thread until Stop(), so it gets one of its own while this thread drives
    // the clients.
    std::thread loop([&] { srv.Run(); });
    const uint16_t port = srv.Port();
    // The accounts are made before the clock starts, so sign-up does not count towards the rate.
    const int accounts = 8;
    for (int a = 0; a < accounts; ++a)
        Post(port, "RegisterPlayFabUser",
             nlohmann::json{{"Username", "bench" + std::to_string(a)},
                            {"Email", "bench" + std::to_string(a) + "@example.org"},
                            {"Password", "bench-password"}}
                 .dump());
    std::atomic<int> next{0}, ok{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int c = 0; c < clients; ++c)
        workers.emplace_back([&] {
            // Each worker draws the next number, so no login is done twice. With 200 logins and 16
            // clients, the numbers 200 to 215 are the ones that end the workers.
            for (int i; (i = next++) < logins;) {
                // Logins go round the accounts: number 13 uses bench5.
                const std::string body = nlohmann::json{
                    {"Username", "bench" + std::to_string(i % accounts)},
                    {"Password",
                     "bench-password"}}.dump();
                if (Post(port, "LoginWithPlayFab", body) == 200) ++ok;
            }
        });
    for (auto& w : workers) w.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The server's thread must have ended before the folder is removed and before srv is
    // destroyed, since it uses srv by reference.
    srv.Stop();
    loop.join();
    std::filesystem::remove_all(dir);
    std::printf("hash cost %d iterations, %u hardware threads\n", s.accountHashIterations,
                std::thread::hardware_concurrency());
    std::printf("%d of %d logins in %.2f s: %.1f logins/s\n", ok.load(), logins, seconds, ok / seconds);
    return ok == logins ? 0 : 1;
}
