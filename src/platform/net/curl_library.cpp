/*
 * Loads libcurl at run time with dlopen and fills a set of typed function pointers through dlsym.
 * Opening tries the library names in turn, then looks up the functions, and hands back an object
 * only when all lookups succeeded; otherwise the caller gets null and a readable reason. The
 * object owns the dlopen handle and closes it when destroyed.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

namespace nl::net {
namespace {

// A miss is appended to `missing` and the search goes on, so two misses read "curl_multi_init,
// curl_multi_perform" in one error.
template <typename F>
bool find(void* handle, const char* name, F& out, std::string& missing) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out) missing += (missing.empty() ? "" : ", ") + std::string(name);
  return out != nullptr;
}

}  // namespace

std::unique_ptr<CurlLibrary> CurlLibrary::open(std::string& error) {
  // Never unloaded (RTLD_NODELETE): the TLS library below libcurl keeps exit
  // handlers that must still find their code when the process ends.
  void* handle = nullptr;
  std::string tried;
  for (const char* name : {"libcurl.so.4", "libcurl.so"}) {
    handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle) break;
    // dlerror clears its message when read, so it is called once per failed attempt and the text
    // kept before the next dlopen.
    const char* why = dlerror();
    tried += (tried.empty() ? "" : "; ") + std::string(why ? why : name);
  }
  if (!handle) {
    error = "libcurl is not installed (" + tried + ")";
    return nullptr;
  }
  std::unique_ptr<CurlLibrary> lib(new CurlLibrary());
  // Stored before the lookups, so the early return for missing functions also closes the handle
  // through the destructor.
  lib->handle_ = handle;
  std::string missing;
  find(handle, "curl_global_init", lib->global_init, missing);
  find(handle, "curl_global_cleanup", lib->global_cleanup, missing);
  find(handle, "curl_easy_init", lib->easy_init, missing);
  find(handle, "curl_easy_cleanup", lib->easy_cleanup, missing);
  find(handle, "curl_easy_setopt", lib->easy_setopt, missing);
  find(handle, "curl_easy_getinfo", lib->easy_getinfo, missing);
  find(handle, "curl_easy_strerror", lib->easy_strerror, missing);
  find(handle, "curl_multi_init", lib->multi_init, missing);
  find(handle, "curl_multi_cleanup", lib->multi_cleanup, missing);
  find(handle, "curl_multi_add_handle", lib->multi_add_handle, missing);
  find(handle, "curl_multi_remove_handle", lib->multi_remove_handle, missing);
  find(handle, "curl_multi_perform", lib->multi_perform, missing);
  find(handle, "curl_multi_info_read", lib->multi_info_read, missing);
  find(handle, "curl_multi_strerror", lib->multi_strerror, missing);
  if (!missing.empty()) {
    error = "the installed libcurl lacks " + missing;
    return nullptr;
  }
  return lib;
}

CurlLibrary::~CurlLibrary() {
  // Balances this object's dlopen; RTLD_NODELETE keeps the code in place.
  if (handle_) dlclose(handle_);
}

}  // namespace nl::net
