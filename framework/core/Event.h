#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tovanel::Framework {

/// A multicast list of handlers, raised synchronously on the main thread.
///
/// A handler is identified by (target, method): removing a handler removes the most recently
/// added equal one. A raise calls the handlers that were subscribed when it began, in the order
/// of subscription: a handler added during a raise is first called by the next raise; a handler
/// removed during a raise that has not been reached yet is still called by that raise (but by
/// no raise that begins after the removal). Raising an event without handlers does nothing.
///
/// Raising allocates nothing: the list is only appended to while a raise runs, and removals made
/// meanwhile are marked and swept when the outermost raise ends. Targets must stay valid until
/// a raise that may still call them has ended (engine components do: their memory is released
/// at the end of the frame).
template <class... Args>
class Event {
public:
    using Invoke = void (*)(void* target, Args... args);
    using Function = std::function<void(Args...)>;

    Event() = default;
    ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Subscribes target's Method (a member function taking Args).
    template <auto Method, class T>
    void Add(T* target) {
        Append(target, &MemberThunk<Method, T>, target);
    }
    /// Removes the most recently added (target, Method) handler, if any.
    template <auto Method, class T>
    void Remove(T* target) {
        RemoveLast(&MemberThunk<Method, T>, target);
    }

    /// Subscribes a callable identified by key (usually the subscriber's address).
    void Add(const void* key, Function function) {
        auto owned = std::make_unique<Function>(std::move(function));
        Function* target = owned.get();
        Append(target, &FunctionThunk, key);
        meta_.back().owned = std::move(owned);
    }
    /// Removes the most recently added callable of key, if any.
    void Remove(const void* key) { RemoveLast(&FunctionThunk, key); }

    /// Removes every handler whose target (or callable key) is the given one.
    void RemoveAllOf(const void* target) {
        if (auto it = byId_.find(target); it != byId_.end()) {
            for (std::size_t i : it->second) {
                if (meta_[i].removedAt == 0) Mark(i);
            }
        }
        SweepWhenIdle();
    }
    /// Removes every handler of target and makes sure no raise still running calls it: for an
    /// object that is about to be freed.
    void Forget(const void* target) {
        if (auto it = byId_.find(target); it != byId_.end()) {
            for (std::size_t i : it->second) {
                if (meta_[i].removedAt == 0) Mark(i);
                slots_[i].invoke = &IgnoreThunk;
            }
        }
        SweepWhenIdle();
    }
    /// Removes every handler (tests and shutdown).
    void Clear() {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (meta_[i].removedAt == 0) Mark(i);
        }
        SweepWhenIdle();
    }

    [[nodiscard]] bool HasHandlers() const { return live_ > 0; }
    /// Number of subscribed handlers (an equal handler added twice counts twice).
    [[nodiscard]] std::size_t Count() const { return live_; }

    /// Calls every handler subscribed now, in subscription order.
    void Raise(Args... args) {
        if (live_ == 0) return;
        const std::size_t count = slots_.size();
        const std::uint64_t startedAt = ++clock_;
        RaiseScope scope(*this);
        if (tombstones_ == 0) {
            // The usual case: nothing was removed by an enclosing raise.
            for (std::size_t i = 0; i < count; ++i) {
                const Slot slot = slots_[i]; // the list may grow (and move) inside the call
                slot.invoke(slot.target, args...);
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t removedAt = meta_[i].removedAt;
                if (removedAt != 0 && removedAt < startedAt) continue;
                const Slot slot = slots_[i];
                slot.invoke(slot.target, args...);
            }
        }
    }

private:
    struct Slot {
        void* target;
        Invoke invoke;
    };
    struct Meta {
        const void* id;
        std::uint64_t removedAt; // 0 while subscribed
        std::unique_ptr<Function> owned; // the target, for a callable
    };
    struct RaiseScope {
        explicit RaiseScope(Event& e) : event(e) { ++event.depth_; }
        ~RaiseScope() {
            if (--event.depth_ == 0 && event.tombstones_ > 0) event.Sweep();
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        Event& event;
    };

    template <auto Method, class T>
    static void MemberThunk(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }
    static void FunctionThunk(void* target, Args... args) { (*static_cast<Function*>(target))(args...); }
    static void IgnoreThunk(void*, Args...) {}

    void Append(const void* target, Invoke invoke, const void* id) {
        slots_.push_back({const_cast<void*>(target), invoke});
        meta_.push_back({id, 0, nullptr});
        byId_[id].push_back(slots_.size() - 1);
        ++live_;
    }
    void RemoveLast(Invoke invoke, const void* id) {
        auto it = byId_.find(id);
        if (it == byId_.end()) return;
        for (std::size_t k = it->second.size(); k-- > 0;) {
            const std::size_t i = it->second[k];
            if (meta_[i].removedAt == 0 && slots_[i].invoke == invoke) {
                Mark(i);
                break;
            }
        }
        SweepWhenIdle();
    }
    // A removal is a mark; marks are swept out at the end of the outermost raise, or outside
    // raises once they outnumber the live handlers, so removing costs the same at any size.
    void Mark(std::size_t i) {
        --live_;
        meta_[i].removedAt = ++clock_;
        ++tombstones_;
    }
    void SweepWhenIdle() {
        if (depth_ == 0 && tombstones_ > live_) Sweep();
    }
    void Sweep() {
        constexpr std::size_t kGone = ~std::size_t{0};
        remap_.resize(slots_.size());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (meta_[i].removedAt != 0) {
                remap_[i] = kGone;
                continue;
            }
            remap_[i] = kept;
            if (kept != i) {
                slots_[kept] = slots_[i];
                meta_[kept] = std::move(meta_[i]);
            }
            ++kept;
        }
        for (auto it = byId_.begin(); it != byId_.end();) {
            std::vector<std::size_t>& at = it->second;
            std::size_t n = 0;
            for (std::size_t i : at) {
                if (remap_[i] != kGone) at[n++] = remap_[i];
            }
            at.resize(n);
            it = n == 0 ? byId_.erase(it) : std::next(it);
        }
        slots_.resize(kept);
        meta_.resize(kept);
        tombstones_ = 0;
    }

    std::vector<Slot> slots_;
    std::vector<Meta> meta_;
    std::unordered_map<const void*, std::vector<std::size_t>> byId_; // slot indices of each id, in order
    std::vector<std::size_t> remap_; // Sweep's old index -> new index
    std::size_t live_ = 0;
    std::size_t tombstones_ = 0;
    std::uint64_t clock_ = 0;
    int depth_ = 0;
};

} // namespace Tovanel::Framework
