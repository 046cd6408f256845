#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A list of callbacks, raised in the order they subscribed. By convention the first argument is the
// sender. Raising with no subscribers does nothing. Subscribing or unsubscribing from inside a callback
// is safe: a raise walks a snapshot, skips entries removed meanwhile and does not call entries added
// during it. Not copyable: subscribers belong to the object that owns the event.
template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns a token for Unsubscribe. An owner key lets one object drop all its subscriptions at once.
    Token Subscribe(Handler handler, const void* owner = nullptr) {
        auto entry = std::make_shared<Entry>(Entry{++lastToken_, owner, std::move(handler), true});
        entries_.push_back(entry);
        return entry->token;
    }

    void Unsubscribe(Token token) {
        Remove([token](const Entry& e) { return e.token == token; });
    }

    void UnsubscribeAll(const void* owner) {
        if (owner == nullptr) return;
        Remove([owner](const Entry& e) { return e.owner == owner; });
    }

    void Clear() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }

    void Raise(Args... args) const {
        if (entries_.empty()) return;
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (entry->alive && entry->handler) entry->handler(args...);
        }
    }

    std::size_t SubscriberCount() const { return entries_.size(); }
    bool HasSubscribers() const { return !entries_.empty(); }

  private:
    struct Entry {
        Token token;
        const void* owner;
        Handler handler;
        bool alive;
    };

    template <typename Pred>
    void Remove(Pred pred) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (pred(**it)) {
                (*it)->alive = false;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

}  // namespace engine
