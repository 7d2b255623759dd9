#pragma once

#include "framework/core/LevelCatalogue.h"

#include "platform/content/DataAsset.h"
#include "platform/content/FieldReaders.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <string>

namespace Tovanel::ILVO {

/// One level of the game (a content data asset; its name is the file's base name). Shared and
/// long-lived: code changes only isUnlocked.
class LevelContainer final : public Platform::DataAsset, public Framework::ILevel {
public:
    std::string sceneName;
    /// The level's artwork card.
    std::shared_ptr<Platform::Sprite> cardPreview;
    std::string artistName;
    int levelIndex = 0;
    /// The stored value is the default of a game without save file.
    bool isUnlocked = false;
    std::string levelMusic;
    std::string levelVocals;
    /// The level that follows; null for the last level.
    std::shared_ptr<LevelContainer> continueWithLevel;

    static void Describe(Platform::Fields<LevelContainer>& f);

    /// The record behind a level the game manager hands out (null when it is another kind).
    [[nodiscard]] static LevelContainer* From(const std::shared_ptr<Framework::ILevel>& level) {
        return dynamic_cast<LevelContainer*>(level.get());
    }

    [[nodiscard]] const std::string& AssetName() const override { return Name(); }
    [[nodiscard]] const std::string& SceneName() const override { return sceneName; }
    [[nodiscard]] int LevelIndex() const override { return levelIndex; }
    [[nodiscard]] bool IsUnlocked() const override { return isUnlocked; }
    void SetUnlocked(bool unlocked) override { isUnlocked = unlocked; }
    [[nodiscard]] const std::string& LevelMusic() const override { return levelMusic; }
    [[nodiscard]] const std::string& LevelVocals() const override { return levelVocals; }
    [[nodiscard]] std::shared_ptr<Framework::ILevel> ContinueWithLevel() const override { return continueWithLevel; }
};

} // namespace Tovanel::ILVO
