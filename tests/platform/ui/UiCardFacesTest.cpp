// A two-sided card turned about its y axis (faces that hide their backs) and particles drawn in
// a canvas.

#include "UiFixture.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/BackFaceCulling.h"
#include "platform/ui/UiParticles.h"

using namespace Platform;
using IlvoTest::UiFixture;

namespace {

using CardFacesTest = UiFixture;

// Cards and their faces turn about their middle.
void Centre(GameObject& o) { o.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f}); }

TEST_F(CardFacesTest, OnlyTheFaceTurnedToTheViewerIsDrawnAndHit) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& card = MakeRect("card", canvas, {540, 960}, {400, 400});
    Centre(card);
    GameObject& front = MakeImage("front", card, {200, 200}, {400, 400});
    front.AddComponent<BackFaceCulling>();
    GameObject& back = MakeImage("back", card, {200, 200}, {400, 400});
    back.AddComponent<BackFaceCulling>();
    Centre(front);
    Centre(back);
    back.GetTransform().SetLocalEulerAngles({0, 180, 0});
    GameObject& backButton = MakeImage("backButton", back, {0, 0}, {100, 100});
    const Vec2 middle{540, 960};

    struct Case {
        float angle;
        const char* hit; // nullptr: nothing
    };
    for (const Case& c : {Case{0, "front"}, Case{60, "front"}, Case{90, nullptr}, Case{120, "back"}, Case{180, "back"},
                          Case{300, "front"}}) {
        card.GetTransform().SetLocalEulerAngles({0, c.angle, 0});
        Ui().UpdateLayout(); // as every frame does
        Graphic* hit = Ui().Raycast(middle);
        EXPECT_EQ(hit ? hit->Name() : std::string("nothing"), c.hit ? c.hit : "nothing") << c.angle;
        int drawnFaces = 0;
        for (const auto& item : Ui().DrawItems())
            drawnFaces += item.graphic->Name() == "front" || item.graphic->Name() == "back";
        EXPECT_EQ(drawnFaces, c.hit ? 1 : 0) << c.angle;
    }
    // Turned half round on a card turned half round, the back face reads the right way round.
    card.GetTransform().SetLocalEulerAngles({0, 180, 0});
    Ui().UpdateLayout();
    Graphic* corner = Ui().Raycast({340 + 50, 760 + 50});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->Name(), backButton.Name());
    EXPECT_TRUE(front.IsActiveSelf()) << "the hidden face stays active";
}

TEST_F(CardFacesTest, ParticlesOfACanvasObjectAreDrawnInItsCanvasNotInTheWorld) {
    Canvas& canvas = MakeCanvas("Canvas", 3);
    GameObject& sparkle = MakeRect("sparkle", canvas, {500, 900}, {80, 80});
    auto& system = sparkle.AddComponent<ParticleSystem>();
    system.playOnAwake = false;
    system.startSpeed = {0, 0};
    system.startSize = {10, 10};
    auto& particles = sparkle.AddComponent<UiParticles>();
    EXPECT_FALSE(system.IsWorldDrawing());
    EXPECT_FALSE(particles.IsRaycastTarget());
    system.Emit(3);

    DrawList world;
    system.SubmitDraws(world);
    EXPECT_TRUE(world.Items().empty());
    DrawList screen;
    Ui().SubmitDraws(screen);
    ASSERT_EQ(screen.Items().size(), 3u);
    for (const auto& item : screen.Items()) {
        EXPECT_EQ(item.space, DrawSpace::Screen);
        EXPECT_EQ(item.group, 3);
        // A still particle of size 10 sits on the rect's pivot (its lower-left corner here).
        EXPECT_NEAR(item.corners[0].x, 495.0f, 0.01f);
        EXPECT_NEAR(item.corners[2].y, 905.0f, 0.01f);
    }
}

} // namespace
