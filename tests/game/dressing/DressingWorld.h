#pragma once

// A headless game on the dressing fixture content (tests/data/dressing): a main scene whose
// registry has a burst template for goals and the cleared level and a looping trail template,
// and one level, "Workbench", whose content carries a particle palette. Frames are stepped one
// by one; touches are injected in screen pixels (1080 x 1920, 100 pixels per unit, centred).

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace DressingTest {

using Platform::Vec2;
using Platform::Vec3;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;

class DressingWorld {
public:
    DressingWorld() : world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "dressing") {
        EXPECT_TRUE(world.LoadSceneNow("MainScene"));
        world.Step(2);
        Input().SetTouchSupported(true);
    }

    /// Loads the fixture level and waits until its content is placed.
    void StartLevel() {
        Manager().ExternalStartLevel(1);
        ASSERT_TRUE(world.StepUntil([this] {
            const auto& s = Manager().GameStateManager()->State();
            return Manager().LevelObject() != nullptr && s.CurrentStateLoop == StateLoop::IN_STATE;
        }));
    }

    [[nodiscard]] GameManagerView& Manager() const { return *GameManagerView::Instance(); }
    [[nodiscard]] Platform::Input& Input() { return world.Engine().Service<Platform::Input>(); }
    [[nodiscard]] Platform::Engine& Engine() { return world.Engine(); }
    [[nodiscard]] IlvoTest::LogCapture& Log() { return world.Log(); }

    [[nodiscard]] static Vec2 ToScreen(Vec2 worldPoint) {
        return Platform::Camera::Main()->WorldToScreen(Vec3(worldPoint)).XY();
    }
    void Frame(const std::function<void()>& inject = {}) {
        Input().BeginFrame();
        if (inject) inject();
        world.Step(1);
    }
    void Down(Vec2 worldPoint) {
        Frame([&] { Input().OnTouch(Platform::TouchAction::Down, 0, ToScreen(worldPoint)); });
    }
    void MoveTo(Vec2 worldPoint) {
        Frame([&] { Input().OnTouch(Platform::TouchAction::Move, 0, ToScreen(worldPoint)); });
    }
    void Up(Vec2 worldPoint) {
        Frame([&] { Input().OnTouch(Platform::TouchAction::Up, 0, ToScreen(worldPoint)); });
    }

    IlvoTest::HeadlessWorld world;
};

} // namespace DressingTest
