#pragma once

#include <utility>

namespace Tovanel::Framework {

/// The empty base of every event payload.
class BaseEventArgs {};

template <class T, class U = void>
class EventArgs;

/// An immutable payload with one value. Handlers receive it by const reference and copy it
/// when they want to keep it.
template <class T>
class EventArgs<T, void> : public BaseEventArgs {
public:
    explicit EventArgs(T value) : m_value(std::move(value)) {}
    [[nodiscard]] const T& Value() const { return m_value; }

private:
    T m_value;
};

/// An immutable payload with two values.
template <class T, class U>
class EventArgs : public EventArgs<T, void> {
public:
    EventArgs(T value, U value2) : EventArgs<T, void>(std::move(value)), m_value2(std::move(value2)) {}
    [[nodiscard]] const U& Value2() const { return m_value2; }

private:
    U m_value2;
};

} // namespace Tovanel::Framework
