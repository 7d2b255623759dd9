#pragma once

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace IlvoTest {

/// The game's own main scene, headless at 1080 x 1920, settled in the start menu.
class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() {
        world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
        EXPECT_TRUE(world.LoadSceneNow(Tovanel::Framework::GameManagerView::kMainSceneName));
        world.Step(2);
    }

    [[nodiscard]] Tovanel::Framework::GameManagerView& Manager() {
        return *Tovanel::Framework::GameManagerView::Instance();
    }
    [[nodiscard]] Tovanel::Framework::GameStateManagerView& Machine() { return *Manager().GameStateManager(); }
    [[nodiscard]] Tovanel::Framework::GameState State() { return Machine().CurrentGameState(); }

    /// The first component of type T on a live object of that name (inactive ones included).
    template <class T>
    T& Find(const std::string& objectName) {
        for (T* c : world.Engine().FindObjectsOfType<T>(true)) {
            if (c->Name() == objectName) return *c;
        }
        ADD_FAILURE() << "no " << objectName;
        throw std::runtime_error("missing " + objectName);
    }
    [[nodiscard]] Platform::GameObject& Object(const std::string& name) {
        for (Platform::RectTransform* r : world.Engine().FindObjectsOfType<Platform::RectTransform>(true)) {
            if (r->Name() == name) return r->GetGameObject();
        }
        ADD_FAILURE() << "no object " << name;
        throw std::runtime_error("missing " + name);
    }

    /// Requests a state and steps until it has settled.
    void ChangeTo(Tovanel::Framework::GameState state) {
        Machine().StartStateChange(state);
        ASSERT_TRUE(world.StepUntil([&] {
            return State() == state && Machine().State().CurrentStateLoop == Tovanel::Framework::StateLoop::IN_STATE;
        }));
    }

    /// A click at the centre of the object's rect, as a finger gives it (pressed one frame,
    /// lifted the next).
    void Click(Platform::GameObject& control) {
        auto* rect = control.GetComponent<Platform::RectTransform>();
        ASSERT_NE(rect, nullptr);
        Platform::Vec2 corners[4];
        world.Engine().Service<Platform::UiSystem>().UpdateLayout();
        rect->WorldCorners(corners);
        const Platform::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        auto* events = Platform::EventSystem::Current(world.Engine());
        ASSERT_NE(events, nullptr);
        events->PointerPress(0, centre);
        events->PointerRelease(0, centre);
        world.Step();
    }

    /// Presses a key for one frame.
    void PressKey(Platform::Key key) {
        world.Engine().SetPollEvents([&] {
            auto& input = world.Engine().Service<Platform::Input>();
            input.BeginFrame();
            input.OnKey(key, true);
        });
        world.Step();
        world.Engine().SetPollEvents([&] { world.Engine().Service<Platform::Input>().BeginFrame(); });
        world.Step();
        world.Engine().SetPollEvents(nullptr);
    }

    HeadlessWorld world;
};

} // namespace IlvoTest
