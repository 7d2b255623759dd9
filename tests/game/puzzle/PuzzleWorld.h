#pragma once

// A headless game on the puzzle fixture content: the main scene (dispatcher, registry, game
// manager with input tuning, camera, level parent) and one empty level, "Workbench", played in
// MAIN_PHASE. Pieces and spots are built in code under the level content; touches are injected
// frame by frame in screen pixels (1080 x 1920, 100 pixels per world unit, origin at the centre).

#include "game/FixtureGame.h"
#include "game/input/InputManager.h"
#include "game/puzzle/ExternalObjectListener.h"
#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PuzzleTest {

using Platform::Vec2;
using Platform::Vec3;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::ExternalObjectListener;
using Tovanel::ILVO::GoalObjectView;
using Tovanel::ILVO::InputManager;
using Tovanel::ILVO::LevelManager;
using Tovanel::ILVO::QuestObjectView;
using QType = QuestObjectView::Type;

class PuzzleWorld : public IlvoTest::FixtureGame {
public:
    PuzzleWorld() : FixtureGame("puzzle") {}

    /// Loads the empty level and enters MAIN_PHASE; pieces built afterwards register with its
    /// registry.
    void StartLevel(bool mainPhase = true) {
        Manager().ExternalStartLevel(1);
        EnterLevel(mainPhase);
    }
    /// The same for a level of the caller's (one whose scene is not in the fixture's catalogue).
    void StartLevel(std::shared_ptr<Tovanel::Framework::ILevel> level, bool mainPhase = true) {
        Manager().ExternalStartLevel(std::move(level));
        EnterLevel(mainPhase);
    }
    void EnterLevel(bool mainPhase) {
        ASSERT_TRUE(world.StepUntil([this] { return Manager().LevelObject() != nullptr && !Loading(); }));
        world.Step(2);
        if (mainPhase) EnterState(GameState::MAIN_PHASE);
    }
    void EnterState(GameState state) {
        Manager().GameStateManager()->StartStateChange(state);
        world.Step(1);
        ASSERT_EQ(Manager().GameStateManager()->CurrentGameState(), state);
        ASSERT_EQ(Manager().GameStateManager()->State().CurrentStateLoop, StateLoop::IN_STATE);
    }

    [[nodiscard]] bool Loading() const {
        const auto& s = GameManagerView::Instance()->GameStateManager()->State();
        return s.CurrentStateLoop != StateLoop::IN_STATE;
    }

    /// An inactive object at a world position with a sprite (sorting layer id, order) and a box.
    Platform::GameObject& Object(const std::string& name, Vec3 position, Vec2 size = {1, 1}, int sortingLayerId = 0,
                                 int order = 0) {
        Platform::GameObject& o = world.Engine().CreateGameObject(name, LevelContent());
        o.SetActive(false);
        o.GetTransform().SetPosition(position);
        auto& sprite = o.AddComponent<Platform::SpriteRenderer>();
        sprite.SetSprite(Platform::Sprite::Solid(static_cast<int>(size.x * 100), static_cast<int>(size.y * 100),
                                                 Platform::Rgba::White()));
        (void)sprite.SetSortingLayerId(sortingLayerId);
        sprite.SetSortingOrder(order);
        o.AddComponent<Platform::BoxCollider2D>(size);
        return o;
    }

    /// A goal spot (activated at once).
    GoalObjectView& Spot(const std::string& name, Vec3 position, bool multiple = false, Vec2 size = {1, 1}) {
        Platform::GameObject& o = Object(name, position, size, 3);
        auto& spot = o.AddComponent<GoalObjectView>();
        spot.allowMultipleGoalChildren = multiple;
        o.SetActive(true);
        return spot;
    }

    /// A piece whose level data `configure` sets before its creation step runs.
    QuestObjectView& Piece(const std::string& name, QType type, Vec3 position,
                           const std::function<void(QuestObjectView&)>& configure = {}, Vec2 size = {1, 1},
                           int order = 0) {
        Platform::GameObject& o = Object(name, position, size, 0, order);
        auto& piece = o.AddComponent<QuestObjectView>();
        piece.questType = type;
        piece._isInteractive = true;
        piece._isWinCondition = true;
        if (configure) configure(piece);
        o.SetActive(true);
        return piece;
    }

    void Rest(int frames = 1) { Step(frames); }
    /// Down at from, moves in steps to to, lifts there.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        Down(from);
        for (int i = 1; i <= steps; ++i) MoveTo(Vec2::LerpUnclamped(from, to, static_cast<float>(i) / steps));
        Up(to);
    }
};

} // namespace PuzzleTest
