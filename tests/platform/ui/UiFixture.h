#pragma once

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace IlvoTest {

/// A fresh engine with an event system, a screen of a chosen size and input fed frame by
/// frame, for building canvases and controls in code.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine.Service<Platform::Screen>().SetSize(1080, 1920);
        engine.SetPollEvents([this] {
            input.BeginFrame();
            auto events = std::move(pending);
            pending.clear();
            for (auto& e : events) e(input);
        });
        events = &engine.CreateGameObject("EventSystem").AddComponent<Platform::EventSystem>();
    }

    /// A canvas without a scaler (one canvas unit is one pixel) unless a reference is given.
    Platform::Canvas& MakeCanvas(const std::string& name, int sortOrder = 0) {
        Platform::GameObject& o = engine.CreateGameObject(name);
        o.AddComponent<Platform::RectTransform>();
        auto& canvas = o.AddComponent<Platform::Canvas>();
        canvas.SetSortOrder(sortOrder);
        return canvas;
    }

    /// An object with a rect of the given size whose lower-left corner sits at `lowerLeft`
    /// of the parent's rect (anchored at the parent's lower-left corner).
    Platform::GameObject& MakeRect(const std::string& name, Platform::Component& parent, Platform::Vec2 lowerLeft,
                                   Platform::Vec2 size) {
        Platform::GameObject& o = engine.CreateGameObject(name, &parent.GetTransform());
        o.AddComponent<Platform::RectTransform>().Set({0, 0}, {0, 0}, {0, 0}, size, lowerLeft);
        return o;
    }
    Platform::GameObject& MakeRect(const std::string& name, Platform::GameObject& parent, Platform::Vec2 lowerLeft,
                                   Platform::Vec2 size) {
        return MakeRect(name, *parent.GetComponent<Platform::RectTransform>(), lowerLeft, size);
    }
    /// MakeRect with an image that is (or is not) a raycast target.
    Platform::GameObject& MakeImage(const std::string& name, Platform::Component& parent, Platform::Vec2 lowerLeft,
                                    Platform::Vec2 size, bool raycastTarget = true) {
        Platform::GameObject& o = MakeRect(name, parent, lowerLeft, size);
        o.AddComponent<Platform::UiImage>().SetRaycastTarget(raycastTarget);
        return o;
    }

    Platform::GameObject& MakeImage(const std::string& name, Platform::GameObject& parent, Platform::Vec2 lowerLeft,
                                    Platform::Vec2 size, bool raycastTarget = true) {
        return MakeImage(name, *parent.GetComponent<Platform::RectTransform>(), lowerLeft, size, raycastTarget);
    }

    /// Queues input for the next frame.
    void Queue(std::function<void(Platform::Input&)> e) { pending.push_back(std::move(e)); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
    }
    void TouchDown(Platform::Vec2 p, int finger = 0) {
        Queue([=](Platform::Input& in) { in.OnTouch(Platform::TouchAction::Down, finger, p); });
        Step();
    }
    void TouchMove(Platform::Vec2 p, int finger = 0) {
        Queue([=](Platform::Input& in) { in.OnTouch(Platform::TouchAction::Move, finger, p); });
        Step();
    }
    void TouchUp(Platform::Vec2 p, int finger = 0) {
        Queue([=](Platform::Input& in) { in.OnTouch(Platform::TouchAction::Up, finger, p); });
        Step();
    }
    void Tap(Platform::Vec2 p) {
        TouchDown(p);
        TouchUp(p);
    }
    void MouseClick(Platform::Vec2 p, Platform::MouseButton b = Platform::MouseButton::Left) {
        Queue([=](Platform::Input& in) {
            in.OnMouseMotion(p);
            in.OnMouseButton(b, true, p);
        });
        Step();
        Queue([=](Platform::Input& in) { in.OnMouseButton(b, false, p); });
        Step();
    }
    Platform::UiSystem& Ui() { return engine.Service<Platform::UiSystem>(); }

    Platform::Engine engine;
    Platform::Input& input = engine.Service<Platform::Input>();
    Platform::EventSystem* events = nullptr;
    std::vector<std::function<void(Platform::Input&)>> pending;
};

} // namespace IlvoTest
