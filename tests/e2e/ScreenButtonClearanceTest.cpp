// Nothing a player must touch or reach lies under a screen button or outside the picture: in
// every level, at the four screen shapes the game is played at, the colliders of the pieces a
// finger takes and of the spots they are dropped on stay clear of every control shown in play,
// and inside the picture, with the buttons laid out for either hand. The controls are read from
// the live screen, so any layout is checked as it is drawn.

#include "game/comfort/ComfortSettings.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ColliderShape.h"
#include "platform/render/Camera.h"
#include "platform/render/Rect.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::QuestObjectView;

struct Shape {
    const char* name;
    int width;
    int height;
};
constexpr Shape kShapes[] = {{"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"3:4", 1440, 1920}, {"16:9", 1920, 1080}};
// The picture as the player sees it, in world units: the 10.8 x 19.2 card less the cream border
// laid over its edge (22 of its 360 x 640 units on every side), at every shape.
constexpr float kBorder = 22.0f / 360.0f * 10.8f;
const Platform::Rect kPicture(-5.4f + kBorder, -9.6f + kBorder, 10.8f - 2.0f * kBorder, 19.2f - 2.0f * kBorder);
// Points tried across each collider, per side.
constexpr int kSamples = 9;

/// Points spread over the collider's area (world), each inside it.
std::vector<Platform::Vec2> PointsOf(Platform::Collider2D& collider) {
    const Platform::Transform& t = collider.GetTransform();
    std::vector<Platform::ColliderShape> shapes;
    const Platform::Vec3 scale = t.LossyScale();
    collider.BuildShapes({scale.x, scale.y}, shapes);
    Platform::Vec2 lo(1e9f, 1e9f);
    Platform::Vec2 hi(-1e9f, -1e9f);
    auto grow = [&](Platform::Vec2 local) {
        const Platform::Vec2 p = (t.Position() + t.Rotation() * Platform::Vec3(local)).XY();
        lo = Platform::Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Platform::Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    };
    for (const Platform::ColliderShape& s : shapes) {
        if (s.kind == Platform::ColliderShape::Kind::Circle) {
            grow(s.center - Platform::Vec2(s.radius, s.radius));
            grow(s.center + Platform::Vec2(s.radius, s.radius));
        } else {
            for (const Platform::Vec2& v : s.vertices) grow(v);
        }
    }
    std::vector<Platform::Vec2> points;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            const Platform::Vec2 p(lo.x + (hi.x - lo.x) * (static_cast<float>(i) + 0.5f) / kSamples,
                                   lo.y + (hi.y - lo.y) * (static_cast<float>(j) + 0.5f) / kSamples);
            if (collider.OverlapPoint(p)) points.push_back(p);
        }
    }
    return points;
}

/// What a finger must reach in the level now shown: every piece a touch takes or a card is given
/// to, and every spot pieces are dropped on, by their colliders.
std::vector<std::pair<std::string, Platform::Collider2D*>> Reachables(Platform::Engine& engine) {
    std::vector<std::pair<std::string, Platform::Collider2D*>> out;
    auto add = [&](Platform::Component& c) {
        for (auto* collider : c.GetGameObject().GetComponentsInChildren<Platform::Collider2D>()) {
            out.emplace_back(c.Name() + (collider->Name() == c.Name() ? "" : "/" + collider->Name()), collider);
        }
    };
    for (auto* piece : engine.FindObjectsOfType<Tovanel::ILVO::QuestObjectView>()) {
        const bool touched = piece->IsInteractive() && piece->questType != QuestObjectView::Type::MEETING;
        if (touched || piece->questType == QuestObjectView::Type::CARD_DROP) add(*piece);
    }
    for (auto* spot : engine.FindObjectsOfType<Tovanel::ILVO::GoalObjectView>()) add(*spot);
    return out;
}

/// Where the reachable part of a level is covered by the screen, in words; empty when clear.
/// A control covers a point when the screen's own pointer test finds it there, as it would
/// for a finger, so any layout (a moved or mirrored one too) is checked as it is drawn.
std::vector<std::string> Covered(Platform::Engine& engine) {
    std::vector<std::string> found;
    const Platform::Camera* camera = Platform::Camera::Main();
    const Platform::EventSystem* events = Platform::EventSystem::Current(engine);
    if (!camera || !events) return {"no camera or event system"};
    for (const auto& [name, collider] : Reachables(engine)) {
        std::string coveredBy;
        bool outside = false;
        for (const Platform::Vec2& p : PointsOf(*collider)) {
            outside = outside || !kPicture.Contains(p);
            if (Platform::GameObject* control = events->RaycastObject(camera->WorldToScreen(Platform::Vec3(p)).XY())) {
                coveredBy = control->Name();
            }
        }
        if (!coveredBy.empty()) found.push_back(name + " lies under " + coveredBy);
        if (outside) found.push_back(name + " reaches outside the picture");
    }
    return found;
}

class ScreenButtonClearance : public ::testing::TestWithParam<int> {};

TEST_P(ScreenButtonClearance, WhatAFingerMustReachIsClearOfTheButtonsAndInThePicture) {
    for (const Shape& shape : kShapes) {
        for (const char* hand : {"Right", "Left"}) {
            SCOPED_TRACE(std::string(shape.name) + ", buttons for the " + hand + " hand");
            IlvoTest::HeadlessWorld world;
            world.Services().Preferences().SetString(Tovanel::ILVO::ComfortSettings::kHandSideKey, hand);
            world.Engine().Service<Platform::Screen>().SetSize(shape.width, shape.height);
            ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
            world.Step(2);
            GameManagerView& manager = *GameManagerView::Instance();
            if (GetParam() == 0) {
                manager.Continue();
            } else {
                manager.ExternalStartLevel(GetParam());
            }
            auto& machine = *manager.GameStateManager();
            ASSERT_TRUE(world.StepUntil(
                [&] { return manager.LevelObject() && machine.State().CurrentStateLoop == StateLoop::IN_STATE; }));
            if (machine.CurrentGameState() != GameState::MAIN_PHASE) machine.StartStateChange(GameState::MAIN_PHASE);
            ASSERT_TRUE(world.StepUntil([&] {
                return machine.CurrentGameState() == GameState::MAIN_PHASE &&
                       machine.State().CurrentStateLoop == StateLoop::IN_STATE;
            }));
            world.Step(30); // the screen's controls settle into their places
            const Platform::EventSystem* events = Platform::EventSystem::Current(world.Engine());
            ASSERT_NE(events, nullptr);
            auto* hintJar = world.Engine().Find("HintButton");
            ASSERT_NE(hintJar, nullptr);
            Platform::Vec2 corners[4];
            hintJar->GetComponent<Platform::RectTransform>()->WorldCorners(corners);
            ASSERT_NE(events->RaycastObject((corners[0] + corners[2]) * 0.5f), nullptr)
                << "the test finds no control at all";
            EXPECT_EQ(Covered(world.Engine()), std::vector<std::string>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Content, ScreenButtonClearance, ::testing::Range(0, 13),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Tutorial") : "Level" + std::to_string(info.param);
                         });

} // namespace
