#pragma once

// The scenes of the levels the game ships: the tutorial, then every level of the catalogue in
// its order. Tests that check every level read this, so a level added to the catalogue is
// covered without touching them. Only the game tests include it (it reads the catalogue type).

#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace IlvoTest {

struct BundledLevelScenes {
    std::string tutorial;
    std::vector<std::string> levels; // the regular levels, the tutorial not among them

    /// The tutorial first, then the regular levels.
    [[nodiscard]] std::vector<std::string> All() const {
        std::vector<std::string> all{tutorial};
        all.insert(all.end(), levels.begin(), levels.end());
        return all;
    }
};

inline BundledLevelScenes ReadBundledLevelScenes() {
    BundledLevelScenes scenes;
    HeadlessWorld w;
    std::string error;
    auto catalogue = w.Content().Load<Tovanel::ILVO::AllLevelsObject>("assets/AllLevels.json", error);
    EXPECT_TRUE(catalogue) << error;
    if (catalogue) {
        EXPECT_TRUE(catalogue->tutorial) << "the catalogue names no tutorial";
        if (catalogue->tutorial) scenes.tutorial = catalogue->tutorial->sceneName;
        for (const auto& level : catalogue->allLevels) {
            if (level) scenes.levels.push_back(level->sceneName);
        }
    }
    return scenes;
}

} // namespace IlvoTest
