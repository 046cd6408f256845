/*
 * Starts the game server: reads the command line, starts listening, announces the address and
 * port, then hands the thread to Run.
 */
#include <cstdio>
#include <iostream>

#include "engine/Log.h"
#include "server/Server.h"
#include "server/ServerLog.h"
#include "server/Settings.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    server::ParsedArgs parsed = server::ParseArgs(args);
    // A negative exit code means go on and start the server.
    if (parsed.exitCode >= 0) {
        std::cout << parsed.out;
        std::cerr << parsed.err;
        return parsed.exitCode;
    }
    engine::Log::SetPrintLevel(engine::LogLevel::Info);
    server::Server srv(parsed.settings);
    std::string error;
    if (!srv.Start(error)) {
        server::LogError("gameserver: " + error);
        return 1;
    }
    std::printf("gameserver listening on %s:%u\n", parsed.settings.address.c_str(), srv.Port());
    // Flushed because Run follows and piped output is buffered.
    std::fflush(stdout);
    srv.Run();
    return 0;
}
