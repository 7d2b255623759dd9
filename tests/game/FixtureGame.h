#pragma once

// What the game tests' headless worlds share: a game on one fixture folder of tests/data with
// its main scene loaded and touches on, the services the tests reach, content-style references,
// and frames stepped one by one with touches injected in screen pixels (1080 x 1920, 100 pixels
// per world unit, origin at the centre).

#include "game/input/InputManager.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PuzzleTerms.h"

#include "framework/core/GameManagerView.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace IlvoTest {

class FixtureGame {
public:
    explicit FixtureGame(const std::string& fixture) : world(std::filesystem::path(ILVO_TEST_DATA_DIR) / fixture) {
        EXPECT_TRUE(world.LoadSceneNow("MainScene"));
        world.Step(2);
        Input().SetTouchSupported(true);
    }

    [[nodiscard]] Tovanel::Framework::GameManagerView& Manager() const {
        return *Tovanel::Framework::GameManagerView::Instance();
    }
    [[nodiscard]] Tovanel::ILVO::LevelManager* Registry() const { return Tovanel::ILVO::CurrentLevelManager(); }
    [[nodiscard]] Tovanel::ILVO::InputManager* Inputs() const { return Tovanel::ILVO::CurrentInputManager(); }
    [[nodiscard]] Platform::Input& Input() { return world.Engine().Service<Platform::Input>(); }
    [[nodiscard]] Platform::Engine& Engine() { return world.Engine(); }
    [[nodiscard]] LogCapture& Log() { return world.Log(); }
    /// The level content, the parent of objects built in code; null when no level is loaded.
    [[nodiscard]] Platform::Transform* LevelContent() const {
        Platform::GameObject* level = Manager().LevelObject();
        return level ? &level->GetTransform() : nullptr;
    }

    /// A content-style reference to a transform (empty for null).
    [[nodiscard]] static Platform::Handle<Platform::Transform> Ref(Platform::Transform* t) {
        if (!t) return {};
        return Platform::Handle<Platform::Transform>::FromOwner(&t->GetGameObject(), t);
    }
    [[nodiscard]] static Platform::Handle<Platform::Transform> Ref(Platform::Transform& t) { return Ref(&t); }
    [[nodiscard]] static Platform::Handle<Platform::Transform> Ref(Platform::Component& c) {
        return Ref(&c.GetTransform());
    }
    [[nodiscard]] static Platform::Handle<Platform::Transform> Ref(Platform::GameObject& o) {
        return Ref(&o.GetTransform());
    }

    [[nodiscard]] static Platform::Vec2 ToScreen(Platform::Vec2 worldPoint) {
        return Platform::Camera::Main()->WorldToScreen(Platform::Vec3(worldPoint)).XY();
    }

    /// One frame, with touches injected at its start.
    void Frame(const std::function<void()>& inject = {}) {
        Input().BeginFrame();
        if (inject) inject();
        world.Step(1);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // One frame each: the finger goes down, moves, lifts (world points).
    void Down(Platform::Vec2 worldPoint) { Touch(Platform::TouchAction::Down, worldPoint); }
    void MoveTo(Platform::Vec2 worldPoint) { Touch(Platform::TouchAction::Move, worldPoint); }
    void Up(Platform::Vec2 worldPoint) { Touch(Platform::TouchAction::Up, worldPoint); }

    HeadlessWorld world;

private:
    void Touch(Platform::TouchAction action, Platform::Vec2 worldPoint) {
        Frame([&] { Input().OnTouch(action, 0, ToScreen(worldPoint)); });
    }
};

} // namespace IlvoTest
