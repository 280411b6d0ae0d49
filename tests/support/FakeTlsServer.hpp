#pragma once
// A TLS server for tests, in this process, on 127.0.0.1 with a port the
// system picks. Its certificate is its own, made at start for 127.0.0.1 and
// signed by no authority, so a client that checks certificates refuses it
// for that reason alone. It answers no request: it only takes connections,
// counts them and ends each one as its mode says, one at a time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace tovrane::fakes {

class FakeTlsServer {
 public:
  enum class Mode {
    certificate,  // offers its certificate in a full handshake
    reset,        // reads the client's first bytes, then resets the connection
  };

  explicit FakeTlsServer(Mode mode);
  ~FakeTlsServer();
  FakeTlsServer(const FakeTlsServer&) = delete;
  FakeTlsServer& operator=(const FakeTlsServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "https://127.0.0.1:<port>" followed by path.
  std::string url(std::string_view path = "/") const;
  // Connections taken so far, counted as each is taken, before the client
  // hears anything from the server.
  int connections() const { return connections_; }

 private:
  struct Context;
  void acceptLoop();
  void serve(int socket) const;

  const Mode mode_;
  std::unique_ptr<Context> context_;
  int listener_ = -1;
  int wakeRead_ = -1;  // readable once the destructor has begun
  int wakeWrite_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::thread acceptor_;
};

}  // namespace tovrane::fakes
