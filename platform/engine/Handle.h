#pragma once

#include "platform/engine/Object.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace Platform {

/// A non-owning reference to a scene object, a component or an interface they implement.
/// It becomes empty when its target is destroyed; it never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {} // NOLINT: lets `handle = nullptr` read naturally

    /// Refers to an engine object (a GameObject or a Component subclass).
    template <class U>
    requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
    Handle(U* target) // NOLINT: implicit, as with raw pointers
        : token_(target ? target->Token() : nullptr), ptr_(target) {}

    /// Refers to an interface pointer whose lifetime is that of the given owner object.
    static Handle FromOwner(const Object* owner, T* target) {
        Handle h;
        if (owner && target) {
            h.token_ = owner->Token();
            h.ptr_ = target;
        }
        return h;
    }

    /// Builds a handle from another handle's token (used by casts).
    static Handle FromToken(const std::shared_ptr<LifeToken>& token, T* target) {
        Handle h;
        h.token_ = token;
        h.ptr_ = target;
        return h;
    }

    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) // NOLINT: implicit up-cast like pointers
        : token_(other.RawToken()), ptr_(other.RawPointer()) {}

    /// The target, or nullptr once it has been destroyed.
    [[nodiscard]] T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing an empty handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    [[nodiscard]] bool IsEmpty() const { return Get() == nullptr; }
    void Reset() {
        token_.reset();
        ptr_ = nullptr;
    }

    /// Handles are equal when they refer to the same live target (all empty handles are equal).
    template <class U>
    bool operator==(const Handle<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    [[nodiscard]] const std::shared_ptr<LifeToken>& RawToken() const { return token_; }
    [[nodiscard]] T* RawPointer() const { return ptr_; }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

/// Down-cast of a handle (dynamic_cast on the live target); empty when the cast fails.
template <class To, class From>
[[nodiscard]] Handle<To> HandleCast(const Handle<From>& h) {
    From* p = h.Get();
    To* q = p ? dynamic_cast<To*>(p) : nullptr;
    if (!q) return {};
    return Handle<To>::FromToken(h.RawToken(), q);
}

} // namespace Platform
