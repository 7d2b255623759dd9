/*
 * Searches the object trees of a level scene for its dressing components and returns one entry for
 * each rule the scene breaks; an empty list means that it passed. CheckLevelDressing runs the
 * parallax rules first, then counts the ambient animators, the palettes and the camera
 * controllers. AllOf gathers the components across the roots for all of these checks, and the
 * problems are appended to one list in that fixed order. Nothing in the scene is changed.
 */
#include "game/levels/LevelDressingRules.h"

#include "game/dressing/AlwaysAlign.h"
#include "game/dressing/CameraAspectController.h"
#include "game/dressing/DampMover.h"
#include "game/dressing/LineRendererAligner.h"
#include "game/dressing/ParallaxManager.h"
#include "game/dressing/ParticlePalette.h"
#include "game/dressing/RandomAnimator.h"
#include "game/dressing/Rotator.h"
#include "game/dressing/SelfWorkingObject.h"
#include "game/dressing/SpriteFader.h"
#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/IQuestObject.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace Tovanel::ILVO {
namespace {

constexpr int kMinAmbientAnimators = 2;

template <class T>
std::vector<T*> AllOf(const std::vector<Platform::GameObject*>& roots) {
    std::vector<T*> out;
    for (Platform::GameObject* root : roots) {
        auto found = root->GetComponentsInChildren<T>(true);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

// Adds up the components of the listed types, not the objects: one object with a Rotator and a
// SpriteFader counts as two. The fold needs at least one type to compile.
template <class... T>
int CountAll(const std::vector<Platform::GameObject*>& roots) {
    return (static_cast<int>(AllOf<T>(roots).size()) + ...);
}

// The first thing the player handles or aims at below a parallax container.
const Platform::GameObject* PlayThingIn(Platform::GameObject& container) {
    // The order of the three searches decides which object is named: a piece comes before a goal
    // spot, and a bare collider is named only when there is neither.
    if (auto* piece = container.GetComponentInChildren<IQuestObject>(true)) {
        // IQuestObject is not itself a component type, so the cast is the way back to the object
        // that carries it.
        return &dynamic_cast<Platform::Component*>(piece)->GetGameObject();
    }
    if (auto* goal = container.GetComponentInChildren<GoalObjectView>(true)) return &goal->GetGameObject();
    if (auto* collider = container.GetComponentInChildren<Platform::Collider2D>(true)) {
        return &collider->GetGameObject();
    }
    return nullptr;
}

void CheckParallax(const std::vector<Platform::GameObject*>& roots, std::vector<DressingProblem>& out) {
    const auto managers = AllOf<ParallaxManager>(roots);
    // With several managers only the second is reported, and the checks below go on with the
    // first. With none there is nothing further to look at, hence the early return.
    if (managers.size() != 1) {
        out.push_back({managers.empty() ? nullptr : &managers[1]->GetGameObject(),
                       managers.empty() ? "no ParallaxManager (the level's backdrop never shifts)"
                                        : "a second ParallaxManager (a level has one)"});
        if (managers.empty()) return;
    }
    ParallaxManager& parallax = *managers[0];
    if (parallax.maxMovement <= 0.0f)
        out.push_back({&parallax.GetGameObject(), "ParallaxManager maxMovement is not above 0"});
    const std::pair<const char*, Platform::Transform*> containers[] = {
        {"backgroundContainer", parallax.backgroundContainer.Get()},
        {"middlegroundContainer", parallax.middlegroundContainer.Get()}};
    for (const auto& [field, container] : containers) {
        // A missing container is reported under its field name, and the loop still looks at the
        // other one.
        if (!container) {
            out.push_back({&parallax.GetGameObject(), std::string("ParallaxManager has no ") + field});
            continue;
        }
        // At most one entry per container: further pieces in it show up only once the named one
        // has been moved out.
        if (const Platform::GameObject* thing = PlayThingIn(container->GetGameObject())) {
            out.push_back({thing, "\"" + thing->Name() + "\" is a piece, goal spot or collider inside the parallax " +
                                      field + " \"" + container->GetGameObject().Name() +
                                      "\" (a shift would move what the player aims at)"});
        }
    }
}

} // namespace

std::vector<DressingProblem> CheckLevelDressing(const std::vector<Platform::GameObject*>& roots) {
    std::vector<DressingProblem> out;
    CheckParallax(roots, out);
    const int animators =
        CountAll<AlwaysAlign, DampMover, Rotator, SelfWorkingObject, SpriteFader, RandomAnimator, LineRendererAligner>(
            roots);
    // Concerns the scene as a whole, so no object is named. A scene with a single Rotator counts 1
    // and is reported.
    if (animators < kMinAmbientAnimators) {
        out.push_back({nullptr, "only " + std::to_string(animators) + " ambient animators (at least " +
                                    std::to_string(kMinAmbientAnimators) + " keep the picture alive)"});
    }
    const auto palettes = AllOf<ParticlePalette>(roots);
    if (palettes.size() != 1) {
        out.push_back({palettes.empty() ? nullptr : &palettes[1]->GetGameObject(),
                       palettes.empty() ? "no ParticlePalette (the level's colours for its bursts)"
                                        : "a second ParticlePalette (a level has one)"});
    }
    // Looks at the first palette even if there is a second one. The empty test comes first because
    // palettes[0] does not exist without a palette.
    if (!palettes.empty() && (palettes[0]->goalColors.empty() || palettes[0]->levelClearedColors.empty())) {
        out.push_back({&palettes[0]->GetGameObject(), "ParticlePalette needs goalColors and levelClearedColors"});
    }
    const auto aspects = AllOf<CameraAspectController>(roots);
    if (aspects.size() != 1) {
        out.push_back({aspects.empty() ? nullptr : &aspects[1]->GetGameObject(),
                       aspects.empty() ? "no CameraAspectController (the picture would not fit other screens)"
                                       : "a second CameraAspectController (a level has one)"});
    }
    return out;
}

} // namespace Tovanel::ILVO
