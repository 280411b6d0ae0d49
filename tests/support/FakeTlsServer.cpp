/*
 * Stands in for a TLS server. The constructor first builds a Context holding a fresh P-256 key and
 * a certificate that key signs itself, then binds a loopback listener and opens a pipe whose write
 * end the destructor closes to wake the acceptor. acceptLoop waits on the listener and the pipe
 * together, counts each connection it takes and serves it on that same thread, so connections are
 * handled strictly one after another. serve either reads and resets, or runs a server handshake
 * with the shared context, and then closes the socket.
 */
#include "tests/support/FakeTlsServer.hpp"

#include "tests/support/FakeHttpServer.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace tovrane::fakes {

namespace {

// Reads errno itself, so it must be called right after the failing call, before anything else can
// change errno.
[[noreturn]] void failSystem(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Turns each OpenSSL status check into a runtime_error that names the step that failed.
void require(bool done, const char* what) {
  if (!done) throw std::runtime_error(std::string("FakeTlsServer: ") + what);
}

// These deleters let unique_ptr free every OpenSSL object on all paths, including when a require
// throws halfway through.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct ContextFree {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SessionFree {
  void operator()(SSL* session) const { SSL_free(session); }
};

}  // namespace

// A server context holding a fresh key and a certificate for 127.0.0.1 that
// the key signs itself.
struct FakeTlsServer::Context {
  std::unique_ptr<SSL_CTX, ContextFree> context;

  Context() {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(key != nullptr, "no key");
    std::unique_ptr<X509, CertificateFree> certificate(X509_new());
    require(certificate != nullptr, "no certificate");
    X509* cert = certificate.get();
    require(X509_set_version(cert, X509_VERSION_3) == 1, "version");
    require(ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1, "serial number");
    // Valid from an hour before now until a day after, so small clock differences do not matter.
    require(X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr, "start of validity");
    require(X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600) != nullptr, "end of validity");
    require(X509_set_pubkey(cert, key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert);
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                       -1, -1, 0) == 1,
            "subject");
    // Issuer and subject are the same name, which makes the certificate self-signed.
    require(X509_set_issuer_name(cert, name) == 1, "issuer");
    // The address it is reached at: only the missing authority is wrong with it.
    X509V3_CTX extensions;
    X509V3_set_ctx_nodb(&extensions);
    X509V3_set_ctx(&extensions, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* address = X509V3_EXT_conf_nid(nullptr, &extensions, NID_subject_alt_name, "IP:127.0.0.1");
    require(address != nullptr, "address");
    // The extension is freed before the result is checked, so it is released either way;
    // X509_add_ext stores its own copy.
    const int added = X509_add_ext(cert, address, -1);
    X509_EXTENSION_free(address);
    require(added == 1, "address");
    // Signing comes last, because any change made to the certificate afterwards would no longer
    // match the signature.
    require(X509_sign(cert, key.get(), EVP_sha256()) > 0, "signature");

    context.reset(SSL_CTX_new(TLS_server_method()));
    require(context != nullptr, "no context");
    // The context holds its own references to the certificate and key, so the local owners can
    // free theirs when the constructor ends.
    require(SSL_CTX_use_certificate(context.get(), cert) == 1, "certificate in use");
    require(SSL_CTX_use_PrivateKey(context.get(), key.get()) == 1, "key in use");
  }
};

// The context is built in the initializer, so a failed key or certificate throws before any socket
// or thread exists; the thread starts only after every descriptor it polls is open.
FakeTlsServer::FakeTlsServer(Mode mode) : mode_(mode), context_(std::make_unique<Context>()) {
  listener_ = boundLoopbackSocket(port_);
  if (::listen(listener_, 16) != 0) failSystem("listen");
  int wake[2];
  // O_CLOEXEC keeps child processes from inheriting the write end; a copy held open elsewhere
  // would keep the read end from ever reporting end of file.
  if (::pipe2(wake, O_CLOEXEC) != 0) failSystem("pipe2");
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// Closing the write end makes the read end readable for poll. The descriptors that acceptLoop
// polls are closed only after it has been joined.
FakeTlsServer::~FakeTlsServer() {
  ::close(wakeWrite_);
  acceptor_.join();
  for (int fd : {wakeRead_, listener_}) ::close(fd);
}

std::string FakeTlsServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void FakeTlsServer::acceptLoop() {
  while (true) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    // A timeout of -1 waits with no limit. EINTR retries, and any other error ends the loop.
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake is checked before accept, so a connection still pending is not served once
    // destruction has begun.
    if (waits[1].revents != 0) return;
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    // Counted before serve, so connections() includes a client that has not yet heard from the
    // server.
    ++connections_;
    serve(socket);
  }
}

void FakeTlsServer::serve(int socket) const {
  // A client that stops in the middle never holds the server for long.
  const timeval bound{10, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  if (mode_ == Mode::reset) {
    char hello[512];
    // Up to 512 bytes of the client's first message are read and not parsed, so the reset comes
    // only after the client has spoken.
    [[maybe_unused]] const ssize_t read = ::recv(socket, hello, sizeof hello, 0);
    // Closing with a zero linger time sends a reset instead of an orderly end.
    const linger abort{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  } else {
    // Each connection gets its own session from the shared context. If creating or attaching it
    // fails, the socket is simply closed.
    std::unique_ptr<SSL, SessionFree> session(SSL_new(context_->context.get()));
    if (session && SSL_set_fd(session.get(), socket) == 1) {
      // The client refuses the certificate, so the handshake ends with its alert.
      SSL_accept(session.get());
    }
  }
  ::close(socket);
}

}  // namespace tovrane::fakes
