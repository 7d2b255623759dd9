#pragma once

#include "game/levels/LevelContainer.h"

#include "framework/core/LevelCatalogue.h"

#include "platform/content/DataAsset.h"
#include "platform/content/FieldReaders.h"

#include <memory>
#include <vector>

namespace Tovanel::ILVO {

/// The level catalogue (a content data asset): the tutorial and the regular levels in play
/// order; searches run in this order and the first match wins.
class AllLevelsObject final : public Platform::DataAsset, public Framework::ILevelCatalogue {
public:
    std::shared_ptr<LevelContainer> tutorial;
    std::vector<std::shared_ptr<LevelContainer>> allLevels;

    static void Describe(Platform::Fields<AllLevelsObject>& f);

    [[nodiscard]] std::shared_ptr<Framework::ILevel> Tutorial() const override { return tutorial; }
    [[nodiscard]] int LevelCount() const override { return static_cast<int>(allLevels.size()); }
    [[nodiscard]] std::shared_ptr<Framework::ILevel> LevelAt(int position) const override {
        if (position < 0 || position >= LevelCount()) return nullptr;
        return allLevels[static_cast<std::size_t>(position)];
    }
};

} // namespace Tovanel::ILVO
