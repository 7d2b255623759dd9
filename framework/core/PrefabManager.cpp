/*
 * Gives code a single place to reach the level catalogue and shared content references. Awake
 * claims the instance slot, and Instance returns what the slot's handle still reaches, so callers
 * must be ready for null. Level queries are forwarded to the catalogue, while the text prefixes
 * are static and need no live registry.
 */
#include "framework/core/PrefabManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"

namespace Tovanel::Framework {
namespace {
// Being local to the function, the slot is built on first use and does not depend on the
// initialization order of other source files.
Platform::Handle<PrefabManager>& InstanceSlot() {
    static Platform::Handle<PrefabManager> slot;
    return slot;
}
} // namespace

// The strings are not derived from the members, so renaming a member leaves its registered name as
// it was.
void PrefabManager::Describe(Platform::Fields<PrefabManager>& f) {
    f.Field("levelParent", &PrefabManager::levelParent)
        .Field("allLevelsObject", &PrefabManager::allLevelsObject)
        .Field("creditsLevel", &PrefabManager::creditsLevel)
        .Field("goalParticles", &PrefabManager::goalParticles)
        .Field("defeatParticles", &PrefabManager::defeatParticles)
        .Field("levelClearedParticles", &PrefabManager::levelClearedParticles)
        .Field("tapParticles", &PrefabManager::tapParticles)
        .Field("cardDrag", &PrefabManager::cardDrag)
        .Field("fontManager", &PrefabManager::fontManager)
        .Field("baseAudio", &PrefabManager::baseAudio)
        .Field("vocalsMixer", &PrefabManager::vocalsMixer)
        .Field("musicMixer", &PrefabManager::musicMixer)
        .Field("assetBundleURL", &PrefabManager::assetBundleURL);
}

PrefabManager* PrefabManager::Instance() { return InstanceSlot().Get(); }

void PrefabManager::Awake() {
    if (PrefabManager* live = InstanceSlot().Get(); live && live != this) {
        // This takes the component itself along with its scene object, so no member may be touched
        // afterwards and the slot stays with the first registry.
        GetEngine().DestroyImmediate(GetGameObject());
        return;
    }
    InstanceSlot() = Platform::Handle<PrefabManager>(this);
}

std::shared_ptr<ILevel> PrefabManager::GetLevel(int levelNumber) const {
    // The number is a position, not a level's LevelIndex: with 10 regular levels, 0 to 9 are valid
    // and 10 gives null.
    return allLevelsObject ? allLevelsObject->LevelAt(levelNumber) : nullptr;
}

int PrefabManager::NumberOfLevels() const { return allLevelsObject ? allLevelsObject->LevelCount() : 0; }

const std::string& PrefabManager::InitialsPath() {
    static const std::string kPath = "Initials/Initial_";
    return kPath;
}

const std::string& PrefabManager::LevelTextLoc() {
    static const std::string kPrefix = "LVL_";
    return kPrefix;
}

const std::string& PrefabManager::LevelNameLoc() {
    static const std::string kPrefix = "LEVELNAME_";
    return kPrefix;
}

} // namespace Tovanel::Framework
