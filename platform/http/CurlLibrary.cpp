#include "platform/http/CurlLibrary.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";

template <typename Function>
bool Bind(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    return slot != nullptr;
}

const CurlApi* OpenCurl() {
    // Never closed: handles and the global state live to the end of the process.
    void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static CurlApi api;
    const bool complete = Bind(library, "curl_global_init", api.global_init) &&
                          Bind(library, "curl_easy_init", api.easy_init) &&
                          Bind(library, "curl_easy_setopt", api.easy_setopt) &&
                          Bind(library, "curl_easy_perform", api.easy_perform) &&
                          Bind(library, "curl_easy_getinfo", api.easy_getinfo) &&
                          Bind(library, "curl_easy_cleanup", api.easy_cleanup) &&
                          Bind(library, "curl_easy_strerror", api.easy_strerror) &&
                          Bind(library, "curl_slist_append", api.slist_append) &&
                          Bind(library, "curl_slist_free_all", api.slist_free_all) &&
                          Bind(library, "curl_multi_init", api.multi_init) &&
                          Bind(library, "curl_multi_cleanup", api.multi_cleanup) &&
                          Bind(library, "curl_multi_add_handle", api.multi_add_handle) &&
                          Bind(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
                          Bind(library, "curl_multi_perform", api.multi_perform) &&
                          Bind(library, "curl_multi_info_read", api.multi_info_read);
    return complete ? &api : nullptr;
}

std::shared_future<const CurlApi*> CurlFuture() {
    static std::mutex mutex;
    static std::shared_future<const CurlApi*> future;
    std::lock_guard lock(mutex);
    if (!future.valid()) future = std::async(std::launch::async, OpenCurl).share();
    return future;
}

}  // namespace

void PreloadCurl() {
    CurlFuture();
}

const CurlApi* Curl() {
    static const CurlApi* const api = CurlFuture().get();
    return api;
}

}  // namespace platform
