/*
 * Runs HTTP GETs on one libcurl multi handle that is driven from poll. Starting a request
 * configures an easy handle, adds it to the multi handle and shares one Transfer between the
 * client's list and the returned WebRequest; libcurl writes the body and error text into that same
 * Transfer. Each poll drops abandoned transfers, lets libcurl work, then stores the outcome of the
 * finished ones and frees their handles. Results stay readable through the WebRequest after the
 * client has let go of the Transfer.
 */
#include "platform/net/web_request.h"

#include <algorithm>
#include <cmath>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/net/curl_library.h"

namespace nl::net {
namespace detail {

// curl_global_init and curl_global_cleanup are reference counted by libcurl,
// so each client holding one pair keeps the library up exactly while needed.
class CurlGlobal {
 public:
  explicit CurlGlobal(const CurlLibrary& lib)
      : lib_(lib), code_(lib.global_init(CURL_GLOBAL_DEFAULT)) {}
  ~CurlGlobal() {
    // Only a successful init is paired with a cleanup; an extra one would take away a count that
    // another client holds.
    if (code_ == CURLE_OK) lib_.global_cleanup();
  }
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
  [[nodiscard]] CURLcode code() const { return code_; }

 private:
  const CurlLibrary& lib_;
  CURLcode code_;
};

struct CurlMulti {
  // In order of construction; destroyed the other way round.
  std::unique_ptr<CurlLibrary> lib;
  // Reads `lib`, so it must stay declared after it; `handle` in turn needs this init to have run.
  CurlGlobal global{*lib};
  CURLM* handle = global.code() == CURLE_OK ? lib->multi_init() : nullptr;
  explicit CurlMulti(std::unique_ptr<CurlLibrary> library) : lib(std::move(library)) {}
  // The body runs before the members are destroyed, so the multi handle goes first, then the
  // global count, then the library whose functions both need.
  ~CurlMulti() {
    if (handle) lib->multi_cleanup(handle);
  }
  CurlMulti(const CurlMulti&) = delete;
  CurlMulti& operator=(const CurlMulti&) = delete;
};

// Carries the library pointer because curl_easy_cleanup is reached only through it. That library
// must outlive each easy handle; the null default is never used, since unique_ptr skips the
// deleter when empty.
struct EasyDeleter {
  const CurlLibrary* lib = nullptr;
  void operator()(CURL* e) const { lib->easy_cleanup(e); }
};

struct Transfer {
  std::unique_ptr<CURL, EasyDeleter> easy;  // only while in flight
  bool added = false;                       // easy is in the multi handle
  bool done = false;
  bool abandoned = false;
  bool overflow = false;
  std::size_t maxBodyBytes = 0;
  // libcurl holds a raw pointer to this buffer and to the Transfer itself, so a Transfer must not
  // move or die while `easy` exists.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  WebResult result;
};

}  // namespace detail

namespace {

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<detail::Transfer*>(user);
  const std::size_t n = size * count;
  // The limit is inclusive: with 65536 allowed and 65000 held, a chunk of 536 fits and one of 537
  // aborts. The flag lets finish tell this abort from other write errors.
  if (t.result.body.size() + n > t.maxBodyBytes) {
    t.overflow = true;
    return 0;  // anything but n aborts the transfer
  }
  t.result.body.append(data, n);
  return n;
}

// Rounds to whole milliseconds with a floor of 1: 10.0 gives 10000, while 0.0004 would round to 0
// and gives 1.
long toMillis(double seconds) {
  // 0 means "no limit" to libcurl; a limit is always meant here.
  return std::max(1L, static_cast<long>(std::lround(seconds * 1000.0)));
}

void fail(detail::Transfer& t, std::string error) {
  t.done = true;
  // Starts from a fresh result, so no partial body or status survives beside the error.
  t.result = WebResult{};
  t.result.error = std::move(error);
}

}  // namespace

// ---------------------------------------------------------------- WebRequest

WebRequest::~WebRequest() {
  cancel();
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The client holds its own share, so merely overwriting the pointer would leave the old
    // request running. The self check keeps a self-assignment from cancelling the request.
    cancel();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

bool WebRequest::done() const {
  return transfer_ && transfer_->done;
}

const WebResult& WebRequest::result() const {
  // Static because a reference is returned; it must outlive the call.
  static const WebResult kNone{false, "no request", 0, {}};
  return transfer_ ? transfer_->result : kNone;
}

void WebRequest::cancel() {
  // The client frees the curl handle at its next poll; it may not be touched here
  // because the multi handle could be in the middle of nothing we know about.
  if (transfer_ && !transfer_->done) transfer_->abandoned = true;
  // Drops only this handle's share; an unfinished Transfer lives on in the client's list until it
  // is removed there.
  transfer_.reset();
}

// ---------------------------------------------------------------- HttpClient

HttpClient::HttpClient() = default;

bool HttpClient::start() {
  if (multi_) return multi_->handle != nullptr;
  // A failed open is remembered by its text and not retried, so later requests fail with the same
  // reason.
  if (!startError_.empty()) return false;
  std::unique_ptr<CurlLibrary> lib = CurlLibrary::open(startError_);
  if (!lib) return false;
  multi_ = std::make_unique<detail::CurlMulti>(std::move(lib));
  if (!multi_->handle)
    startError_ = fmt::format("libcurl could not start: {}",
                              multi_->lib->easy_strerror(multi_->global.code()));
  return multi_->handle != nullptr;
}

HttpClient::~HttpClient() {
  for (auto& t : transfers_) {
    // Easy handles must go here, while the library is still loaded: a WebRequest may keep its
    // Transfer beyond the client, and the deleter would then use a dangling library pointer.
    remove(*t);
    if (!t->done) fail(*t, "cancelled: the web client shut down");
  }
}

WebRequest HttpClient::get(std::string_view url, const RequestOptions& options) {
  auto t = std::make_shared<detail::Transfer>();
  if (!start()) {
    fail(*t, startError_);
    return WebRequest(std::move(t));
  }
  const CurlLibrary& lib = *multi_->lib;
  t->easy = std::unique_ptr<CURL, detail::EasyDeleter>(lib.easy_init(), detail::EasyDeleter{&lib});
  if (!t->easy) {
    fail(*t, "libcurl could not create a transfer");
    return WebRequest(std::move(t));
  }
  t->maxBodyBytes = options.maxBodyBytes;
  CURL* e = t->easy.get();
  const std::string urlText(url);
  const curl_off_t maxFile = static_cast<curl_off_t>(options.maxBodyBytes);
  // Braced initialisers run in order, so the error buffer is set before the options that may fill
  // it. All options are attempted, and the loop below reports the first failure.
  const CURLcode codes[] = {
      lib.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer),
      lib.easy_setopt(e, CURLOPT_URL, urlText.c_str()),
      lib.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"),
      lib.easy_setopt(e, CURLOPT_HTTPGET, 1L),
      lib.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L),
      lib.easy_setopt(e, CURLOPT_MAXREDIRS, 5L),
      // A redirect never downgrades to plain http.
      lib.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https"),
      // Certificate and host name checks are libcurl's defaults; stated so
      // they stay on.
      lib.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L),
      lib.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L),
      lib.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(options.connectTimeout)),
      lib.easy_setopt(e, CURLOPT_TIMEOUT_MS, toMillis(options.totalTimeout)),
      // Rejects early when the server announces a longer body.
      lib.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, maxFile),
      lib.easy_setopt(e, CURLOPT_NOSIGNAL, 1L),
      lib.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""),
      lib.easy_setopt(e, CURLOPT_USERAGENT, "Nightlatch/" NL_VERSION),
      lib.easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody),
      lib.easy_setopt(e, CURLOPT_WRITEDATA, t.get()),
      lib.easy_setopt(e, CURLOPT_PRIVATE, t.get()),
  };
  for (const CURLcode c : codes) {
    if (c != CURLE_OK) {
      std::string why = t->errorBuffer[0] ? t->errorBuffer : lib.easy_strerror(c);
      t->easy.reset();
      fail(*t, fmt::format("cannot request {}: {}", urlText, why));
      return WebRequest(std::move(t));
    }
  }
  // `added` is still false on failure, so the easy handle is freed without being taken out of the
  // multi handle.
  if (const CURLMcode mc = lib.multi_add_handle(multi_->handle, e); mc != CURLM_OK) {
    t->easy.reset();
    fail(*t, fmt::format("cannot start the request: {}", lib.multi_strerror(mc)));
    return WebRequest(std::move(t));
  }
  t->added = true;
  // Copies the pointer before the return moves it, which gives the client and the caller one share
  // each.
  transfers_.push_back(t);
  return WebRequest(std::move(t));
}

void HttpClient::poll() {
  if (!multi_ || !multi_->handle) return;
  const CurlLibrary& lib = *multi_->lib;
  // Abandoned transfers leave first, so nothing more is spent on them.
  std::erase_if(transfers_, [this](const std::shared_ptr<detail::Transfer>& t) {
    if (!t->abandoned) return false;
    remove(*t);
    return true;
  });
  if (transfers_.empty()) return;

  int running = 0;
  lib.multi_perform(multi_->handle, &running);
  struct Done {
    detail::Transfer* t;
    CURLcode code;
  };
  // Finishing waits until the message queue is drained, because finish removes handles from the
  // multi handle. The raw pointers stay valid meanwhile, as `transfers_` still owns each Transfer.
  std::vector<Done> finished;
  int left = 0;
  while (CURLMsg* msg = lib.multi_info_read(multi_->handle, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    lib.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    // Copied out: the message dies once its handle is removed.
    finished.push_back({reinterpret_cast<detail::Transfer*>(priv), msg->data.result});
  }
  for (const Done& d : finished) finish(*d.t, d.code);
  std::erase_if(transfers_, [](const std::shared_ptr<detail::Transfer>& t) { return t->done; });
}

// Turns libcurl's code into the stored result. A 404 page arrives with CURLE_OK, so it counts as
// transported, with status 404 and its body kept; on failure the body is emptied and the status
// stays 0.
void HttpClient::finish(detail::Transfer& t, int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  const CurlLibrary& lib = *multi_->lib;
  long status = 0;
  // Must come before remove, which frees the easy handle being asked.
  lib.easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_OK) {
    t.result.transportOk = true;
    t.result.status = status;
    t.result.error.clear();
  } else if (t.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    t.result.body.clear();
    t.result.error =
        fmt::format("response body is larger than the limit of {} bytes", t.maxBodyBytes);
  } else {
    t.result.body.clear();
    t.result.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : lib.easy_strerror(code);
  }
  remove(t);
  t.done = true;
}

// Detaches from the multi handle before freeing, the order libcurl requires. Clearing `added` and
// `easy` makes a second call harmless.
void HttpClient::remove(detail::Transfer& t) {
  if (t.added) multi_->lib->multi_remove_handle(multi_->handle, t.easy.get());
  t.added = false;
  t.easy.reset();
}

}  // namespace nl::net
