/*
 * Copies a freshly read level record field by field into the object the catalogue already holds
 * for the same path, so existing pointers to it see the new values. The held records are gathered
 * first, because both the target and the level that follows it are looked up among them.
 */
#include "app/SavedLevelRecord.h"

#include "game/levels/LevelContainer.h"

#include "framework/core/PrefabManager.h"

#include <memory>
#include <vector>

namespace Tovanel::ILVO::App {
namespace {

// The tutorial is fetched apart from the indexed levels; entries that are null or of another type
// fail the cast and are left out.
std::vector<std::shared_ptr<LevelContainer>> HeldRecords() {
    std::vector<std::shared_ptr<LevelContainer>> held;
    const Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    if (!registry || !registry->allLevelsObject) return held;
    const Framework::ILevelCatalogue& catalogue = *registry->allLevelsObject;
    auto add = [&held](const std::shared_ptr<Framework::ILevel>& level) {
        if (auto record = std::dynamic_pointer_cast<LevelContainer>(level)) held.push_back(std::move(record));
    };
    add(catalogue.Tutorial());
    for (int i = 0; i < catalogue.LevelCount(); ++i) add(catalogue.LevelAt(i));
    return held;
}

std::shared_ptr<LevelContainer> HeldRecord(const std::vector<std::shared_ptr<LevelContainer>>& held,
                                           const std::string& path) {
    for (const auto& record : held) {
        if (record->Path() == path) return record;
    }
    return nullptr;
}

} // namespace

bool TakeSavedLevelRecord(const Platform::DataAsset& saved) {
    const auto* record = dynamic_cast<const LevelContainer*>(&saved);
    if (!record) return false;
    const std::vector<std::shared_ptr<LevelContainer>> held = HeldRecords();
    const std::shared_ptr<LevelContainer> live = HeldRecord(held, saved.Path());
    if (!live) return false;
    live->sceneName = record->sceneName;
    live->cardPreview = record->cardPreview;
    live->artistName = record->artistName;
    live->levelIndex = record->levelIndex;
    live->levelMusic = record->levelMusic;
    live->levelVocals = record->levelVocals;
    // Cleared first, so a saved record with no successor ends the chain. Otherwise the held object
    // of the successor's path is preferred, and the freshly read one serves only when none is
    // held.
    live->continueWithLevel = nullptr;
    if (const auto& next = record->continueWithLevel) {
        const std::shared_ptr<LevelContainer> heldNext = HeldRecord(held, next->Path());
        live->continueWithLevel = heldNext ? heldNext : next;
    }
    return true;
}

} // namespace Tovanel::ILVO::App
