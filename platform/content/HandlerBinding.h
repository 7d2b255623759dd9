#pragma once

#include "platform/content/ContentValue.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform {

/// A handler bound in content: a method of a component on some object, with an optional fixed
/// bool, int or string argument. Controls call it; a method taking an argument that content
/// left open receives the control's value (a dropdown index, a toggle state).
struct HandlerBinding {
    std::string description; // "object/Type.Method" for log lines
    std::function<void(const ContentValue* value)> invoke;

    /// Calls the handler (nothing when its target has been destroyed).
    void operator()() const {
        if (invoke) invoke(nullptr);
    }
    /// Calls the handler with the control's value for an open argument.
    void Invoke(const ContentValue& value) const {
        if (invoke) invoke(&value);
    }
};

/// Calls every handler in order.
inline void InvokeAll(const std::vector<HandlerBinding>& handlers) {
    for (const auto& h : handlers) h();
}
inline void InvokeAll(const std::vector<HandlerBinding>& handlers, const ContentValue& value) {
    for (const auto& h : handlers) h.Invoke(value);
}

} // namespace Platform
