#pragma once

#include <string>
#include <vector>

namespace Platform {

class GameObject;

/// A loaded scene: a name and its root objects in order. The persistent scene holds the
/// objects that survive scene loads.
class Scene {
public:
    Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] bool IsPersistent() const { return persistent_; }
    [[nodiscard]] bool IsLoaded() const { return loaded_; }
    [[nodiscard]] const std::vector<GameObject*>& RootObjects() const { return roots_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Engine;
    std::string name_;
    bool persistent_;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

} // namespace Platform
