#pragma once

// A headless game on the dressing fixture content (tests/data/dressing): a main scene whose
// registry has a burst template for goals and the cleared level and a looping trail template,
// and one level, "Workbench", whose content carries a particle palette. Frames are stepped one
// by one; touches are injected in screen pixels (1080 x 1920, 100 pixels per unit, centred).

#include "game/FixtureGame.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace DressingTest {

using Platform::Vec2;
using Platform::Vec3;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;

class DressingWorld : public IlvoTest::FixtureGame {
public:
    DressingWorld() : FixtureGame("dressing") {}

    /// Loads the fixture level and waits until its content is placed.
    void StartLevel() {
        Manager().ExternalStartLevel(1);
        ASSERT_TRUE(world.StepUntil([this] {
            const auto& s = Manager().GameStateManager()->State();
            return Manager().LevelObject() != nullptr && s.CurrentStateLoop == StateLoop::IN_STATE;
        }));
    }
};

} // namespace DressingTest
