#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// Base of everything in the object tree (game objects and components): a name and a life token.
// The token dies with the object, so a Ref taken earlier reads as absent instead of dangling.
class Object {
  public:
    Object() = default;
    explicit Object(std::string name) : name_(std::move(name)) {}
    virtual ~Object() { life_.reset(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

  private:
    template <typename T>
    friend class Ref;
    std::string name_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// A non-owning reference to an Object that reads as empty once the object is gone.
// The engine's stand-in for a scene reference: compare, test and dereference freely.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object != nullptr) life_ = static_cast<const Object*>(object)->life_;
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

  private:
    T* object_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace engine
