#pragma once

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace engine {

// Binds a library's function by name into a typed slot; false when the library lacks it.
template <typename Function>
bool BindSymbol(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    return slot != nullptr;
}

// A shared library opened at run time, once a process, on a thread of its own: whoever asks first starts
// it, whoever needs it waits for that one opening. `Open` returns the bound functions or null.
template <typename Api, const Api* (*Open)()>
class LateLibrary {
  public:
    static void Preload() { Future(); }
    // The bound functions, or null; waits for an opening under way.
    static const Api* Get() {
        static const Api* const api = Future().get();
        return api;
    }

  private:
    static std::shared_future<const Api*> Future() {
        static std::mutex mutex;
        static std::shared_future<const Api*> future;
        std::lock_guard lock(mutex);
        if (!future.valid()) future = std::async(std::launch::async, Open).share();
        return future;
    }
};

}  // namespace engine
