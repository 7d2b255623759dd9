#pragma once

// A headless game on the card fixture content (tests/data/cards): the main scene with the
// dispatcher, registry (with the card template), game manager and a main camera; a catalogue of
// the tutorial and levels 1-7, all played in the empty "Workbench" scene (levels 1-3 unlocked),
// and a small localisation table. Pieces, pointers and screens are built in code; touches are
// injected in screen pixels of a 1080 x 1920 screen (100 pixels per world unit, origin at the
// screen centre).

#include "game/FixtureGame.h"
#include "game/input/InputManager.h"
#include "game/levels/LevelContainer.h"
#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/content/ContentDatabase.h"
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

namespace CardsTest {

using Platform::Vec2;
using Platform::Vec3;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::StateLoop;
using Tovanel::ILVO::QuestObjectView;

class CardsWorld : public IlvoTest::FixtureGame {
public:
    CardsWorld() : FixtureGame("cards") {}

    /// Loads the empty level with this index and waits in STORY_SCREEN (MAIN_PHASE for the
    /// tutorial) until the load has ended; then enters `state` unless it is NONE.
    void StartLevel(int levelIndex, GameState state = GameState::MAIN_PHASE) {
        if (levelIndex == 0) {
            Manager().Continue();
        } else {
            Manager().ExternalStartLevel(levelIndex);
        }
        ASSERT_TRUE(world.StepUntil([this] { return Manager().LevelObject() != nullptr && Settled(); }));
        world.Step(1);
        if (state != GameState::NONE && CurrentState() != state) EnterState(state);
    }
    void EnterState(GameState state) {
        Manager().GameStateManager()->StartStateChange(state);
        world.Step(1);
        ASSERT_EQ(CurrentState(), state);
        ASSERT_TRUE(Settled());
    }

    [[nodiscard]] bool Settled() const {
        return Manager().GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
    }
    [[nodiscard]] GameState CurrentState() const { return Manager().GameStateManager()->CurrentGameState(); }
    /// A level record of the fixture catalogue by its index.
    std::shared_ptr<Tovanel::ILVO::LevelContainer> Level(int index) {
        std::string error;
        const std::string path = index == 0 ? "assets/Tutorial.json" : "assets/Level" + std::to_string(index) + ".json";
        auto level = world.Content().Load<Tovanel::ILVO::LevelContainer>(path, error);
        EXPECT_TRUE(level) << error;
        return level;
    }

    /// A template from the fixture's templates folder.
    std::shared_ptr<Platform::Template> Template(const std::string& name) {
        std::string error;
        auto t = world.Content().Load<Platform::Template>("templates/" + name + ".json", error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    /// An object under the level content, inactive until `configure` ran on the component T
    /// added to it (so that its creation step sees the configured fields).
    template <class T>
    T& Build(const std::string& name, Vec3 position, const std::function<void(T&)>& configure = {},
             Platform::Transform* parent = nullptr) {
        Platform::GameObject& o = world.Engine().CreateGameObject(name, parent ? parent : LevelContent());
        o.SetActive(false);
        o.GetTransform().SetPosition(position);
        T& component = o.AddComponent<T>();
        if (configure) configure(component);
        o.SetActive(true);
        return component;
    }

    /// A win-condition piece with a sprite and a 1 x 1 box (interactive unless configured).
    QuestObjectView& Piece(const std::string& name, QuestObjectView::Type type, Vec3 position,
                           const std::function<void(QuestObjectView&)>& configure = {}) {
        Platform::GameObject& o = world.Engine().CreateGameObject(name, LevelContent());
        o.SetActive(false);
        o.GetTransform().SetPosition(position);
        auto& sprite = o.AddComponent<Platform::SpriteRenderer>();
        sprite.SetSprite(Platform::Sprite::Solid(100, 100, Platform::Rgba::White()));
        o.AddComponent<Platform::BoxCollider2D>(Vec2(1, 1));
        auto& piece = o.AddComponent<QuestObjectView>();
        piece.questType = type;
        piece._isInteractive = true;
        piece._isWinCondition = true;
        if (configure) configure(piece);
        o.SetActive(true);
        return piece;
    }

    /// Steps until the condition holds (at most maxFrames); true when it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    [[nodiscard]] double Now() { return world.Engine().GetTime().TimeSeconds(); }
};

} // namespace CardsTest
