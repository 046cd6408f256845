#pragma once

#include <string>
#include <vector>

#include "server/Server.h"

namespace server {

struct ParsedArgs {
    ServerSettings settings;
    int exitCode = -1;  // -1: run; else exit with it after printing out/err
    std::string out, err;
};

std::string Usage();
// The program's options; GAMESERVER_PG (a connection string) is read when --pg is not given.
ParsedArgs ParseArgs(const std::vector<std::string>& args);

}  // namespace server
