#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testsupport {

// A socket bound to 127.0.0.1 on a port the system picks; with `listen`, connections complete from the
// backlog and nothing ever answers them. Plain sockets: the network library's headers would double the
// compile time of a test that only needs a port.
class LoopbackSocket {
  public:
    explicit LoopbackSocket(bool listen = false) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            (listen && ::listen(fd_, 8) != 0))
            return;
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // 0 when the socket could not be made.
    uint16_t port() const { return port_; }

  private:
    int fd_;
    uint16_t port_ = 0;
};

// A port that was free a moment ago: nothing listens there.
inline uint16_t FreeLoopbackPort() {
    return LoopbackSocket().port();
}

}  // namespace testsupport
