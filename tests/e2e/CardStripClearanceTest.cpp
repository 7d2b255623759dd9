// The open card strip leaves the pieces that want a card in sight: in every level with one, at
// the four screen shapes the game is played at, the strip's rectangle on the screen meets
// neither such a piece nor its thought, so the player sees who wants what while choosing.

#include "game/puzzle/QuestObjectView.h"
#include "game/screens/LevelScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Rect.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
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
using Tovanel::ILVO::LevelScreen;
using Tovanel::ILVO::QuestObjectView;

struct Shape {
    const char* name;
    int width;
    int height;
};
constexpr Shape kShapes[] = {{"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"3:4", 1440, 1920}, {"16:9", 1920, 1080}};

// Smallest upright rectangle around four corners. Their order does not matter, so a turned or
// mirrored picture still gives a width and height of zero or more: corners (2,5), (6,5), (6,9) and
// (2,9) give x 2, y 5, width 4, height 4.
Platform::Rect RectOf(const Platform::Vec2 (&corners)[4]) {
    Platform::Vec2 lo = corners[0];
    Platform::Vec2 hi = corners[0];
    for (const Platform::Vec2& c : corners) {
        lo = Platform::Vec2(std::min(lo.x, c.x), std::min(lo.y, c.y));
        hi = Platform::Vec2(std::max(hi.x, c.x), std::max(hi.y, c.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

/// A drawn picture's rectangle on the screen.
Platform::Rect ScreenRectOf(const Platform::SpriteRenderer& sprite, const Platform::Camera& camera) {
    const Platform::Rect local = sprite.LocalBounds();
    const Platform::Transform& t = sprite.GetTransform();
    Platform::Vec2 corners[4];
    const Platform::Vec2 locals[4] = {
        {local.x, local.y}, {local.XMax(), local.y}, {local.XMax(), local.YMax()}, {local.x, local.YMax()}};
    // Each corner goes through the transform and the camera by itself, since a turned sprite's
    // rectangle can't be found from two opposite corners. For such a sprite the result is larger
    // than the picture, which makes the check stricter, not looser.
    for (int i = 0; i < 4; ++i) corners[i] = camera.WorldToScreen(t.TransformPoint(Platform::Vec3(locals[i]))).XY();
    return RectOf(corners);
}

// The parameter is the number of the level to start.
class CardStripClearance : public ::testing::TestWithParam<int> {};

TEST_P(CardStripClearance, TheOpenStripCoversNoPieceThatWantsACardNorItsThought) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        // Each shape gets a fresh world, with the screen size set before the scene loads, so
        // nothing laid out for the previous shape carries over.
        IlvoTest::HeadlessWorld world;
        world.Engine().Service<Platform::Screen>().SetSize(shape.width, shape.height);
        ASSERT_TRUE(world.LoadSceneNow(GameManagerView::kMainSceneName));
        world.Step(2);
        GameManagerView& manager = *GameManagerView::Instance();
        manager.ExternalStartLevel(GetParam());
        auto& machine = *manager.GameStateManager();
        // The level must exist and its first state must have settled before the change to
        // MAIN_PHASE is asked for. The second wait checks the state as well as the loop, because
        // IN_STATE alone could still be that of the state being left.
        ASSERT_TRUE(world.StepUntil(
            [&] { return manager.LevelObject() && machine.State().CurrentStateLoop == StateLoop::IN_STATE; }));
        machine.StartStateChange(GameState::MAIN_PHASE);
        ASSERT_TRUE(world.StepUntil([&] {
            return machine.CurrentGameState() == GameState::MAIN_PHASE &&
                   machine.State().CurrentStateLoop == StateLoop::IN_STATE;
        }));
        std::vector<QuestObjectView*> wanting;
        for (QuestObjectView* piece : world.Engine().FindObjectsOfType<QuestObjectView>()) {
            if (piece->questType != QuestObjectView::Type::CARD_DROP) continue;
            wanting.push_back(piece);
        }
        // Without this, a level with no such piece would pass with nothing compared.
        ASSERT_FALSE(wanting.empty());
        const auto screens = world.Engine().FindObjectsOfType<LevelScreen>();
        ASSERT_EQ(screens.size(), 1u);
        screens.front()->ShowCardCollection();
        world.Step(3);
        Platform::GameObject* strip = world.Engine().Find("CardStrip");
        ASSERT_TRUE(strip && strip->IsActiveInHierarchy());
        Platform::Vec2 corners[4];
        strip->GetComponent<Platform::RectTransform>()->WorldCorners(corners);
        // The strip's corners are used as they are, while the sprites go through the camera: the
        // comparison rests on the strip's world corners already being screen pixels.
        const Platform::Rect stripRect = RectOf(corners);
        const Platform::Camera* camera = Platform::Camera::Main();
        ASSERT_NE(camera, nullptr);
        int pictures = 0;
        for (QuestObjectView* piece : wanting) {
            for (auto* sprite : piece->GetGameObject().GetComponentsInChildren<Platform::SpriteRenderer>()) {
                if (!sprite->GetSprite()) continue;
                ++pictures;
                const Platform::Rect seen = ScreenRectOf(*sprite, *camera);
                // One side of zero or less is enough to be clear, so touching edges pass: a strip
                // reaching up to y 400 and a piece starting at y 400 overlap with height 0.
                const Platform::Rect overlap = Platform::Rect::Intersect(seen, stripRect);
                EXPECT_TRUE(overlap.width <= 0.0f || overlap.height <= 0.0f)
                    << sprite->Name() << " of " << piece->Name() << " at y " << seen.y << ".." << seen.YMax() << " x "
                    << seen.x << ".." << seen.XMax() << " lies under the strip at y " << stripRect.y << ".."
                    << stripRect.YMax();
            }
        }
        // Children without a sprite are not counted, so this fails when pictures are missing
        // instead of passing on fewer comparisons. Three wanting pieces need at least six
        // pictures.
        EXPECT_GE(pictures, 2 * static_cast<int>(wanting.size())) << "each piece and its thought were checked";
    }
}

// The levels are listed by hand; one added here must hold a CARD_DROP piece, or the test stops at
// the check for an empty list.
INSTANTIATE_TEST_SUITE_P(Content, CardStripClearance, ::testing::Values(7, 10, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
