#pragma once
// One HTTP(S) GET of a text page that completes later. Transfers run on the
// libcurl multi interface and advance only inside HttpClient::poll(), called
// once a frame on the main thread: no threads, no blocking.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nl::net {

struct RequestOptions {
  double connectTimeout = 10.0;          // s, until the connection (and TLS handshake) stands
  double totalTimeout = 20.0;            // s, for the whole transfer
  std::size_t maxBodyBytes = 64 * 1024;  // a longer body is a failure
};

/// The outcome of a finished request. A response with any status code is a
/// success (its body is the page); only transport problems are failures.
struct WebResult {
  bool transportOk = false;
  std::string error;  // why the transfer failed; empty on success
  long status = 0;    // HTTP status code; 0 on failure
  std::string body;   // response body bytes, as received
};

namespace detail {
struct Transfer;
struct CurlMulti;
}  // namespace detail

/// Handle to one request. Dropping it (or calling cancel()) abandons a
/// request still in flight. It stays valid even if its client goes first.
class WebRequest {
 public:
  WebRequest() = default;
  ~WebRequest();
  WebRequest(WebRequest&&) noexcept = default;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// Refers to a request (started, not cancelled).
  [[nodiscard]] bool valid() const { return transfer_ != nullptr; }
  [[nodiscard]] bool done() const;
  /// The outcome; meaningful once done().
  [[nodiscard]] const WebResult& result() const;
  void cancel();

 private:
  friend class HttpClient;
  explicit WebRequest(std::shared_ptr<detail::Transfer> t) : transfer_(std::move(t)) {}
  std::shared_ptr<detail::Transfer> transfer_;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET of `url` (http or https). A request that cannot start at
  /// all comes back already done, with the reason as its failure.
  [[nodiscard]] WebRequest get(std::string_view url, const RequestOptions& options = {});
  /// Advances every transfer without blocking; call once a frame.
  void poll();
  /// Requests still in flight (abandoned ones included until the next poll).
  [[nodiscard]] std::size_t active() const { return transfers_.size(); }

 private:
  /// Opens libcurl on the first request (see curl_library.h); false, with
  /// startError_ set, when it cannot, then and on every later request.
  bool start();
  void finish(detail::Transfer& t, int curlCode);
  void remove(detail::Transfer& t);

  std::unique_ptr<detail::CurlMulti> multi_;
  std::string startError_;
  std::vector<std::shared_ptr<detail::Transfer>> transfers_;
};

}  // namespace nl::net
