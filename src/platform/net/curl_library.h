#pragma once
// libcurl, opened when the first request is made rather than linked: its TLS,
// Kerberos and LDAP libraries cost every start about ten milliseconds of
// loading and relocation, and most runs never ask the network anything. A
// machine without libcurl still runs the game; its requests fail with the
// reason.
#include <memory>
#include <string>

#include <curl/curl.h>

namespace nl::net {

class CurlLibrary {
 public:
  /// Opens libcurl and finds the functions the web client calls; null, with
  /// the reason in `error`, when it cannot.
  static std::unique_ptr<CurlLibrary> open(std::string& error);
  ~CurlLibrary();
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_global_cleanup) global_cleanup = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_strerror) multi_strerror = nullptr;

 private:
  CurlLibrary() = default;
  void* handle_ = nullptr;
};

}  // namespace nl::net
