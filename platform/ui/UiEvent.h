#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Platform {

/// A control's event for listeners added in code (handlers bound in content are the
/// control's HandlerBinding fields, called before these). Listeners may add or remove
/// listeners while it is raised; the change shows from the next raise.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; the id removes it again.
    std::uint64_t AddListener(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void RemoveListener(std::uint64_t id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t ListenerCount() const { return listeners_.size(); }

    /// Calls every listener in the order they were added.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) l.second(args...);
    }

private:
    std::vector<std::pair<std::uint64_t, Listener>> listeners_;
    std::uint64_t nextId_ = 0;
};

} // namespace Platform
