/*
 * Opens libcurl at run time and collects its functions in one table, which callers get through
 * Curl. Both public functions pass to engine::LateLibrary, with OpenCurl as its opener.
 */
#include "platform/http/CurlLibrary.h"

#include <dlfcn.h>

#include "engine/LateLibrary.h"

namespace platform {

namespace {

// The run-time name with its ABI number; the plain .so name usually comes only with development
// packages.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// RTLD_NOW makes unresolved functions fail here and not in the middle of a request; RTLD_LOCAL
// keeps the library's symbols out of lookups by others.
const CurlApi* OpenCurl() {
    // Never closed: handles and the global state live to the end of the process.
    void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static CurlApi api;
    // Binding stops at the first missing function, and the half-filled table is then withheld. A
    // function added to CurlApi needs a line here too, or its pointer stays null.
    const bool complete = engine::BindSymbol(library, "curl_global_init", api.global_init) &&
                          engine::BindSymbol(library, "curl_easy_init", api.easy_init) &&
                          engine::BindSymbol(library, "curl_easy_setopt", api.easy_setopt) &&
                          engine::BindSymbol(library, "curl_easy_perform", api.easy_perform) &&
                          engine::BindSymbol(library, "curl_easy_getinfo", api.easy_getinfo) &&
                          engine::BindSymbol(library, "curl_easy_cleanup", api.easy_cleanup) &&
                          engine::BindSymbol(library, "curl_easy_strerror", api.easy_strerror) &&
                          engine::BindSymbol(library, "curl_slist_append", api.slist_append) &&
                          engine::BindSymbol(library, "curl_slist_free_all", api.slist_free_all) &&
                          engine::BindSymbol(library, "curl_multi_init", api.multi_init) &&
                          engine::BindSymbol(library, "curl_multi_cleanup", api.multi_cleanup) &&
                          engine::BindSymbol(library, "curl_multi_add_handle", api.multi_add_handle) &&
                          engine::BindSymbol(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
                          engine::BindSymbol(library, "curl_multi_perform", api.multi_perform) &&
                          engine::BindSymbol(library, "curl_multi_info_read", api.multi_info_read);
    return complete ? &api : nullptr;
}

using CurlLibrary = engine::LateLibrary<CurlApi, OpenCurl>;

}  // namespace

void PreloadCurl() {
    CurlLibrary::Preload();
}

const CurlApi* Curl() {
    return CurlLibrary::Get();
}

}  // namespace platform
