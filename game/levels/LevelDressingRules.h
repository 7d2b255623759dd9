#pragma once

#include <string>
#include <vector>

namespace Platform {
class GameObject;
}

namespace Tovanel::ILVO {

/// One way a level scene is not dressed as every level must be: the object it concerns (null
/// for the scene as a whole) and what is wrong.
struct DressingProblem {
    const Platform::GameObject* object = nullptr;
    std::string message;
};

/// The rules of a level's dressing, checked on the objects of a built level scene (its root
/// objects, components not yet started): one ParallaxManager with both a background and a
/// middleground container and a movement above 0, and no piece, goal spot or collider inside a
/// container (a shift would move what the player aims at); at least two ambient animators; one
/// ParticlePalette with goal and level-cleared colours; one CameraAspectController.
[[nodiscard]] std::vector<DressingProblem> CheckLevelDressing(const std::vector<Platform::GameObject*>& roots);

} // namespace Tovanel::ILVO
