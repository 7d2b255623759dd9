#pragma once

#include <memory>

namespace Platform {

/// Shared between an engine object and the handles that refer to it; cleared when the object
/// is destroyed so that every handle sees the loss at once.
struct LifeToken {
    bool alive = true;
};

/// Base of everything a handle can refer to: scene objects and components.
class Object {
public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the object has been destroyed (its memory may still exist until frame end).
    [[nodiscard]] bool IsAlive() const { return token_->alive; }
    [[nodiscard]] const std::shared_ptr<LifeToken>& Token() const { return token_; }

protected:
    void MarkDestroyed() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

} // namespace Platform
