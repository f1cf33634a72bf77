/*
 * Runs HttpClient end to end over loopback sockets, so nothing here depends on an outside network.
 * fetch starts a request and pumps poll() on the test's thread until the result is in, while
 * LocalServer answers from a thread of its own, SilentSocket stands for a peer that stays mute and
 * SelfSignedCert supplies the files for a TLS server. Where a test has a server, it is declared
 * before the client, so the client is destroyed first and never outlives its peer. The last test
 * reverses the usual lifetimes on purpose and lets a request outlive its client.
 */
#include "platform/net/web_request.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nl::net {
namespace {

using Clock = std::chrono::steady_clock;

// Polls like the frame loop does until the request completes.
WebResult fetch(HttpClient& client, const std::string& url, const RequestOptions& options = {}) {
  WebRequest req = client.get(url, options);
  // A backstop, well above the 1 s total timeout used below: a request that hangs fails its test
  // instead of blocking the whole run.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!req.done() && Clock::now() < deadline) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
  // cannot be used in a function that returns a WebResult.
  EXPECT_TRUE(req.done()) << "request never completed: " << url;
  return req.result();
}

// A local server on an ephemeral port, run on its own thread.
class LocalServer {
 public:
  // Taking the server as an argument lets the TLS test pass an httplib::SSLServer and still get
  // the same routes.
  explicit LocalServer(
      std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    auto& s = *server_;
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("off", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<!DOCTYPE html><p>not here</p>", "text/html");
    });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "text/plain");
    });
    // The number in the path is the body size, and set_content announces it as the content length.
    // "/sized/65537" therefore declares 65537 bytes before any of them arrive.
    s.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    // No length announced: the cap must hold while the body streams in.
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t total = std::stoul(req.matches[1]);
      // httplib calls the provider again and again until done() is called, so the progress lives
      // in the lambda's own mutable `sent`. For "/chunked/50000" that makes 12 blocks of 4096
      // bytes (49152) and a last one of 848.
      res.set_chunked_content_provider(
          "text/plain",
          [total, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
            const std::string block(std::min<std::size_t>(4096, total - sent), 'y');
            sent += block.size();
            sink.write(block.data(), block.size());
            if (sent >= total) sink.done();
            return true;
          });
    });
    // Binding happens here and not on the thread, so the port is known when the constructor
    // returns. The socket is listening by then too, and an early connection waits in the backlog
    // until the accept loop runs.
    port_ = s.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  ~LocalServer() {
    // stop() must come before join(): it makes listen_after_bind return, and join() would
    // otherwise wait forever. The join is needed because destroying a thread that is still
    // joinable terminates the process.
    server_->stop();
    thread_.join();
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  [[nodiscard]] int port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// A socket that accepts connections (the kernel does) but never answers.
class SilentSocket {
 public:
  SilentSocket() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // The zeroed address leaves the port at 0, which asks the kernel for a free one. getsockname
    // then reads back which port was given.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentSocket() { ::close(fd_); }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;
  [[nodiscard]] int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

int closedPort() {
  const SilentSocket s;  // bound, then closed: nothing listens there any more
  // The number is copied out before `s` is destroyed, so by the time a caller connects the port is
  // closed and the connection is refused.
  return s.port();
}

std::string local(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

TEST(WebRequest, ResponseBodyWhateverTheStatus) {
  LocalServer server;
  HttpClient client;
  struct Case {
    std::string path;
    long status;
    std::string body;
  };
  // A 404 still counts as transportOk, since the server did answer: the status and its body are
  // handed over unchanged. The last path matches no route, so httplib itself replies with 404 and
  // no body.
  const Case cases[] = {
      {"/ok", 200, "off"},
      {"/missing", 404, "<!DOCTYPE html><p>not here</p>"},
      {"/empty", 200, ""},
      {"/sized/60000", 200, std::string(60000, 'x')},
      {"/sized/65536", 200, std::string(65536, 'x')},  // exactly the default cap
      {"/chunked/50000", 200, std::string(50000, 'y')},
      {"/nothing-here", 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const WebResult r = fetch(client, local(server.port(), c.path));
    EXPECT_TRUE(r.transportOk) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
  }
  EXPECT_EQ(client.active(), 0u);
}

TEST(WebRequest, BodyOverTheCapFails) {
  LocalServer server;
  HttpClient client;
  struct Case {
    std::string path;
    std::size_t cap;
  };
  // Both caps are tested one byte over (65537 against 65536, 11 against 10). With the 65536-byte
  // case above that passes, this fixes the limit as inclusive.
  const Case cases[] = {
      {"/sized/65537", 64 * 1024},     // announced length
      {"/chunked/200000", 64 * 1024},  // streamed, no length
      {"/sized/11", 10},
      {"/chunked/11", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RequestOptions options;
    options.maxBodyBytes = c.cap;
    const WebResult r = fetch(client, local(server.port(), c.path), options);
    EXPECT_FALSE(r.transportOk);
    EXPECT_NE(r.error.find("larger than the limit of " + std::to_string(c.cap) + " bytes"),
              std::string::npos)
        << r.error;
    // What arrived before the cap was hit is not handed out as a partial body.
    EXPECT_TRUE(r.body.empty());
  }
}

TEST(WebRequest, ServerThatNeverAnswersTimesOut) {
  SilentSocket silent;
  HttpClient client;
  RequestOptions options;
  // The kernel completes the handshake from the listen backlog, so the connect timeout is met and
  // only the total timeout can end this request.
  options.connectTimeout = 0.5;
  options.totalTimeout = 1.0;
  const auto start = Clock::now();
  const WebResult r = fetch(client, local(silent.port(), "/switch"), options);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_FALSE(r.transportOk);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
  // The lower bound shows that the 1 s total limit ended it and not the 0.5 s connect limit. The
  // upper bound stays below the 10 s at which fetch gives up by itself.
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 5.0);
}

TEST(WebRequest, TransportFailuresCarryTheirText) {
  HttpClient client;
  struct Case {
    std::string url;
    std::string says;
  };
  // An empty `says` is found in any string, so the two malformed URLs only have to give some error
  // text, whatever its wording.
  const Case cases[] = {
      {local(closedPort(), "/"), "connect"},
      {"file:///etc/passwd", "file"},  // only http and https are fetched
      {"http://", ""},
      {"not a url", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const WebResult r = fetch(client, c.url);
    EXPECT_FALSE(r.transportOk);
    EXPECT_FALSE(r.error.empty());
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    // No HTTP response was received, so there is no status to report.
    EXPECT_EQ(r.status, 0);
  }
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
struct SelfSignedCert {
  // Members are initialised in the order they are declared, so `dir` has to stay ahead of the two
  // paths built from it. The process id keeps test runs in parallel apart.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nl-net-cert-" + std::to_string(::getpid()));
  std::filesystem::path cert = dir / "cert.pem";
  std::filesystem::path key = dir / "key.pem";
  SelfSignedCert() {
    std::filesystem::create_directories(dir);
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from a minute ago until an hour from now, so the dates give no reason to refuse it and
    // the missing trust is what remains.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // An issuer equal to the subject, signed with the certificate's own key, is what makes it
    // self-signed. Signing comes last because the signature covers all the fields set above.
    X509_set_issuer_name(x, name);
    X509_sign(x, pkey, EVP_sha256());
    FILE* f = std::fopen(cert.c_str(), "w");
    PEM_write_X509(f, x);
    std::fclose(f);
    f = std::fopen(key.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and the server can load it without a
    // passphrase.
    PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    // X509_set_pubkey took its own reference to the key, so both objects are still freed here.
    X509_free(x);
    EVP_PKEY_free(pkey);
  }
  ~SelfSignedCert() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  SelfSignedCert(const SelfSignedCert&) = delete;
  SelfSignedCert& operator=(const SelfSignedCert&) = delete;
};

TEST(WebRequest, UntrustedCertificateIsRefused) {
  // Declared before the server, so the PEM files exist when it is constructed with their paths.
  SelfSignedCert cert;
  LocalServer server(std::make_unique<httplib::SSLServer>(cert.cert.c_str(), cert.key.c_str()));
  HttpClient client;
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/ok";
  const WebResult r = fetch(client, url);
  EXPECT_FALSE(r.transportOk);
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

TEST(WebRequest, DroppedRequestsAndClientGoingFirstAreSafe) {
  SilentSocket silent;
  LocalServer server;
  // Declared outside the inner scope so that it is still held after the client has been destroyed.
  WebRequest outlives;
  {
    HttpClient client;
    {
      WebRequest dropped = client.get(local(silent.port(), "/a"));
      client.poll();
    }
    WebRequest cancelled = client.get(local(silent.port(), "/b"));
    cancelled.cancel();
    EXPECT_FALSE(cancelled.valid());
    outlives = client.get(local(silent.port(), "/c"));
    // Moving a new request over a live one abandons the old one.
    WebRequest replaced = client.get(local(silent.port(), "/d"));
    replaced = client.get(local(server.port(), "/ok"));
    // Bounded at 2000 rounds of at least 2 ms, so about 4 s, in place of fetch's deadline.
    for (int i = 0; i < 2000 && !replaced.done(); ++i) {
      client.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(replaced.result().body, "off");
    // "/a" was dropped, "/b" cancelled, "/d" replaced and "/ok" has finished, which leaves "/c",
    // held by `outlives`.
    EXPECT_EQ(client.active(), 1u) << "only the request that is still held stays in flight";
  }
  // Destroying the client completes what was in flight with an error, and the request can still be
  // read without the client.
  ASSERT_TRUE(outlives.done());
  EXPECT_FALSE(outlives.result().transportOk);
  EXPECT_NE(outlives.result().error.find("shut down"), std::string::npos);
}

}  // namespace
}  // namespace nl::net
