/*
 * Lends out reusable path lists from a pool per thread and records the highest number on loan at
 * once in any one thread. Only that peak is shared between threads, so it is atomic.
 */
#include "ai/Factory.h"

#include <atomic>
#include <memory>

#include "rules/GameState.h"

namespace {

// owned keeps the lists alive until the thread ends; freeObjects merely points at those ready for
// reuse.
struct Pool {
    std::vector<std::unique_ptr<Factory::PathList>> owned;
    std::vector<Factory::PathList*> freeObjects;
    int counter = 0;
};

Pool& ThreadPool() {
    thread_local Pool pool;
    return pool;
}

std::atomic<int> peak{0};

}  // namespace

Factory::PathList* Factory::getFreeObject() {
    Pool& pool = ThreadPool();
    PathList* list = nullptr;
    if (!pool.freeObjects.empty()) {
        list = pool.freeObjects.front();
        // The first free list: order of reuse does not matter, so take it from the back in O(1).
        pool.freeObjects.front() = pool.freeObjects.back();
        pool.freeObjects.pop_back();
        list->clear();
    } else {
        pool.owned.push_back(std::make_unique<PathList>());
        list = pool.owned.back().get();
        list->reserve(8);
    }
    ++pool.counter;
    int seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once the peak is at least this thread's
    // count.
    while (pool.counter > seen &&
           !peak.compare_exchange_weak(seen, pool.counter, std::memory_order_relaxed)) {
    }
    return list;
}

Factory::PathList* Factory::getFreeObjectCopyOf(const PathList& orginal) {
    PathList* list = getFreeObject();
    list->assign(orginal.begin(), orginal.end());
    return list;
}

// Return a list once, on the thread that took it, or two users could get the same list.
void Factory::releaseObject(PathList* orginal) {
    if (orginal == nullptr) return;
    Pool& pool = ThreadPool();
    pool.freeObjects.push_back(orginal);
    --pool.counter;
}

int Factory::counter() {
    return ThreadPool().counter;
}

void Factory::PublishPeak() {
    const int seen = peak.load(std::memory_order_relaxed);
    if (seen > maxCounter) maxCounter = seen;
    GameState::aiPathListsPeak = maxCounter;
}
