#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>  // ahead of Boost.Asio in Server.cpp: its coroutine header needs std::exchange

namespace server {

struct ServerSettings {
    std::string address = "127.0.0.1";
    uint16_t port = 7750;
    std::string dataDir;
    std::string store = "sqlite";  // or "postgresql"
    std::string pgConnection;      // empty: the libpq environment
    std::string tlsCert, tlsKey;   // both or neither
    std::string appId;
    std::string tokenKeyFile;  // empty: "room-token.key" in the data folder
    int pbkdf2Iterations = 200000;
    int accountHashIterations = 600000;  // account passwords
    std::string chatAppId;               // the chat service's application id, when tokens are issued for it
    bool customIds = false;              // accept "LoginWithCustomID"
    int64_t emptyRoomTtlMs = 60000;
    int messagesPerSecond = 100;
    int headerTimeoutMs = 10000;
    // A WebSocket that answers no ping for this long is closed (pings go out at half of it).
    int idleTimeoutMs = 300000;
    bool embedded = false;
    // The maker's web services: their content folder (empty: the one in the source tree) and the
    // online-play state every version answer carries.
    std::string contentDir;
    int onlineState = 1;
    // Recovery mail: the relay ("smtp://" or "smtps://"), its sender and a file holding "user:password";
    // the link in the mail starts with publicUrl (default: this server's own address).
    std::string smtpUrl, smtpFrom = "gameserver@localhost", smtpCredentialsFile, smtpCaFile;
    std::string publicUrl;
    // An embedded server with no connection and no request for this long stops.
    int64_t embeddedIdleMs = 600000;
    // Time each leg of a frame's way through the server; Run prints the figures when it ends.
    bool stageTimes = false;
};

// The server program: one port for HTTP/1.1 and WebSocket, one network thread that owns connections
// and rooms, a store thread and a crypto pool.
class Server {
  public:
    explicit Server(ServerSettings settings);
    ~Server();
    // Locks the data folder, opens and migrates the store, binds the port. False with a reason.
    bool Start(std::string& error);
    uint16_t Port() const;
    // Runs the network thread's loop on the calling thread until Stop.
    void Run();
    // Safe from any thread and from a signal watcher.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopback(const std::string& address);

}  // namespace server
