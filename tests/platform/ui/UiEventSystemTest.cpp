/*
 * Builds small canvases in code and checks which control a point hits and what presses, drags and
 * selection then do. HitName asks the UiSystem directly, while the touch and mouse helpers queue
 * input and step the engine, so a press and its release arrive in separate frames. Each test sets
 * a 1000 x 1000 screen and uses canvases without a scaler, so rect coordinates can be read as
 * screen pixels, with y growing upwards. Click counts, selection and scroll offsets carry over
 * from one block of a test to the next, so the blocks depend on their order.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

#include <string>

using namespace Platform;
using IlvoTest::UiFixture;

namespace {

using EventSystemTest = UiFixture;

// Turns a miss into "-", so hits and misses compare as plain strings and no caller has to handle
// null.
std::string HitName(UiSystem& ui, Vec2 p) {
    Graphic* g = ui.Raycast(p);
    return g ? g->GetGameObject().Name() : "-";
}

// Counts clicks and records the pointer button of each press.
struct ProbeButton : Button {
    int clicks = 0;
    std::vector<PointerButton> downs;
    // Listening to the button's own click event counts the clicks the button accepted, not the raw
    // presses.
    void Awake() override {
        OnClick().AddListener([this] { ++clicks; });
    }
    // The base runs first so the button still reacts as usual; the press is recorded whichever
    // pointer button made it.
    void OnPointerDown(PointerEventData& data) override {
        Button::OnPointerDown(data);
        downs.push_back(data.button);
    }
};

} // namespace

// Each shape is placed so that one point separates two candidates: a child from its parent, a
// sibling from a sibling, a canvas from a canvas.
TEST_F(EventSystemTest, TopMostRaycastTargetIsHitThroughOverlappingControls) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& back = MakeCanvas("back", 0);
    Canvas& front = MakeCanvas("front", 5);
    Canvas& sameOrder = MakeCanvas("sameOrder", 5); // enabled later: above "front"
    MakeImage("backdrop", back, {0, 0}, {1000, 1000});
    GameObject& panel = MakeImage("panel", back, {100, 100}, {400, 400});
    // Placed relative to the panel, so on the screen it covers 100-200 on both axes.
    MakeImage("panelChild", panel, {0, 0}, {100, 100});
    MakeImage("first", back, {600, 100}, {200, 200});
    MakeImage("second", back, {650, 150}, {200, 200}); // later sibling: on top of "first"
    MakeImage("under", back, {100, 600}, {50, 50});
    MakeImage("label", back, {100, 600}, {200, 200}, false); // on top of "under"
    GameObject& off = MakeImage("off", back, {700, 700}, {100, 100});
    off.SetActive(false);
    GameObject& disabled = MakeImage("disabled", back, {700, 800}, {100, 100});
    // Disables only the image component; the object stays active, unlike "off" above.
    disabled.GetComponent<UiImage>()->SetEnabled(false);
    // Covers 300-400 on both axes and the next image 350-450, so (310, 310) lies in the first
    // alone and (375, 375) in both.
    MakeImage("frontImage", front, {300, 300}, {100, 100});
    MakeImage("sameOrderImage", sameOrder, {350, 350}, {100, 100});
    GameObject& viewport = MakeRect("viewport", back, {100, 850}, {100, 100});
    // The viewport has no image of its own, so it clips its child without being a target itself.
    viewport.AddComponent<RectMask>();
    // Reaches from x 150 to 350, but the mask ends at 200: x 175 shows, while x 250 lies in the
    // rect and is cut away.
    MakeImage("clipped", viewport, {50, 0}, {200, 100});

    struct Case {
        Vec2 point;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {{50, 50}, "backdrop", "only the backdrop"},
        {{150, 150}, "panelChild", "a child draws over its parent"},
        {{480, 480}, "panel", "outside the child"},
        {{620, 120}, "first", "only the first sibling"},
        {{700, 200}, "second", "the later sibling is on top"},
        {{310, 310}, "frontImage", "a higher sort order is on top"},
        {{375, 375}, "sameOrderImage", "equal orders: the later canvas is on top"},
        {{120, 620}, "under", "a non-raycast-target image lets the press through"},
        {{250, 750}, "backdrop", "…down to whatever is below"},
        {{750, 750}, "backdrop", "an inactive control is not hit"},
        {{750, 850}, "backdrop", "a disabled image is not hit"},
        {{175, 900}, "clipped", "inside the mask"},
        {{250, 900}, "backdrop", "the masked-away part is not hit"},
    };
    for (const Case& c : cases) EXPECT_EQ(HitName(Ui(), c.point), c.expected) << c.why;

    // -1 is below the 0 of "back", so frontImage now lies under the panel and the backdrop.
    front.SetSortOrder(-1);
    EXPECT_EQ(HitName(Ui(), {310, 310}), "panel") << "a lowered canvas goes below";
    // Unlike Raycast, RaycastAll also returns the targets that are covered by others.
    EXPECT_EQ(Ui().RaycastAll({310, 310}).size(), 3u) << "panel, frontImage, backdrop";
}

TEST_F(EventSystemTest, SiblingOrderChangesAndTurnedCardsAreFollowed) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& a = MakeImage("a", canvas, {0, 0}, {500, 500});
    MakeImage("b", canvas, {0, 0}, {500, 500});
    EXPECT_EQ(HitName(Ui(), {100, 100}), "b");
    // The last sibling is drawn last and so lies on top, which puts "a" over "b".
    a.GetTransform().SetAsLastSibling();
    Step(); // sibling moves show at the next frame's layout
    EXPECT_EQ(HitName(Ui(), {100, 100}), "a");

    GameObject& card = MakeImage("card", canvas, {600, 600}, {200, 200});
    // With the position left at (600, 600) a centred pivot would shift the card to 500-700; moving
    // it to (700, 700) keeps the card on 600-800.
    card.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    card.GetComponent<RectTransform>()->SetAnchoredPosition({700, 700});
    // Half a turn about the centred pivot mirrors the card onto the same square, so only its
    // facing changes.
    card.GetTransform().SetLocalEulerAngles({0, 180, 0});
    EXPECT_EQ(HitName(Ui(), {650, 650}), "card") << "the back of a turned card is still hit";
    // A quarter turn leaves the card no width on the screen, so even its pivot point misses it.
    card.GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(HitName(Ui(), {700, 700}), "-") << "a card seen edge-on is not hit";
}

TEST_F(EventSystemTest, PointerOverControlFollowsTheFingerAndTheMouse) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& canvas = MakeCanvas("canvas");
    MakeImage("button", canvas, {0, 0}, {100, 100});
    MakeImage("label", canvas, {500, 500}, {100, 100}, false);
    TouchDown({50, 50}, 0);
    EXPECT_TRUE(events->IsPointerOverControl(0));
    EXPECT_FALSE(events->IsPointerOverControl(3)) << "no such finger";
    TouchMove({550, 550}, 0);
    EXPECT_FALSE(events->IsPointerOverControl(0)) << "a label that is no raycast target is not a control";
    TouchUp({550, 550}, 0);
    // TouchUp has already stepped the release frame; this is the first frame without the finger.
    Step();
    EXPECT_FALSE(events->IsPointerOverControl(0)) << "the finger is gone";

    // Motion alone is enough: the mouse counts as over a control with no button held.
    Queue([](Input& in) { in.OnMouseMotion({20, 20}); });
    Step();
    EXPECT_TRUE(events->IsPointerOverControl(PointerEventData::kMouseLeft));
    Queue([](Input& in) { in.OnMouseMotion({900, 20}); });
    Step();
    EXPECT_FALSE(events->IsPointerOverControl());
}

TEST_F(EventSystemTest, ButtonClicksThroughTouchAndMouse) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& o = MakeImage("button", canvas, {100, 100}, {200, 100});
    auto& button = o.AddComponent<ProbeButton>();
    // A later sibling, so x 250-300 belongs to both rects but the cover takes the press there.
    MakeImage("cover", canvas, {250, 100}, {100, 100}); // over the button's right end

    Tap({150, 150});
    EXPECT_EQ(button.clicks, 1) << "a tap";
    MouseClick({150, 150});
    EXPECT_EQ(button.clicks, 2) << "a mouse click";
    Tap({275, 150});
    EXPECT_EQ(button.clicks, 2) << "a tap on the control covering the button";

    // A click needs press and release on the same control; this block leaves the button before the
    // release and the next one arrives too late.
    TouchDown({150, 150});
    TouchMove({500, 500});
    TouchUp({500, 500});
    EXPECT_EQ(button.clicks, 2) << "pressed on the button, released elsewhere";
    TouchDown({500, 500});
    TouchUp({150, 150});
    EXPECT_EQ(button.clicks, 2) << "pressed elsewhere, released on the button";

    TouchDown({150, 150});
    TouchMove({160, 155}); // small moves within the button keep the click
    TouchUp({160, 155});
    EXPECT_EQ(button.clicks, 3);

    MouseClick({150, 150}, MouseButton::Right);
    EXPECT_EQ(button.clicks, 3) << "the secondary button does not click";
    // Stops the test here if no press was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(button.downs.empty());
    EXPECT_EQ(button.downs.back(), PointerButton::Right) << "but its press reaches the pointer-down hook";

    button.SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(button.clicks, 3) << "not interactable";
    // Made interactable again so that the next tap can fail only because the object is inactive.
    button.SetInteractable(true);
    o.SetActive(false);
    Tap({150, 150});
    EXPECT_EQ(button.clicks, 3) << "inactive";
}

TEST_F(EventSystemTest, PressedAndDisabledTintsFollowTheButtonState) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& o = MakeImage("button", canvas, {100, 100}, {200, 100});
    auto& button = o.AddComponent<Button>();
    // The two tints differ from each other and from white, so each expectation can match only one
    // state.
    const Rgba pressed{0.5f, 0.5f, 0.5f, 1};
    const Rgba disabled{0.2f, 0.2f, 0.2f, 0.5f};
    button.SetColors(Rgba::White(), pressed, disabled);
    auto* image = o.GetComponent<UiImage>();
    TouchDown({150, 150});
    EXPECT_EQ(image->Tint(), pressed);
    TouchUp({150, 150});
    EXPECT_EQ(image->Tint(), Rgba::White());
    // The disabled tint has to show at once, without a frame being stepped in between.
    button.SetInteractable(false);
    EXPECT_EQ(image->Tint(), disabled);
    EXPECT_EQ(image->GetColor(), Rgba::White()) << "the tint leaves the image's own colour alone";
}

TEST_F(EventSystemTest, ClickHandlersMayDestroyTheButton) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& o = MakeImage("button", canvas, {100, 100}, {200, 100});
    auto& button = o.AddComponent<Button>();
    int after = 0;
    // Destroys the object while its own click event is being raised, so the raise must not depend
    // on the button staying alive. After this tap neither `o` nor `button` may be used.
    button.OnClick().AddListener([&] { engine.DestroyImmediate(o); });
    button.OnClick().AddListener([&] { ++after; });
    Tap({150, 150});
    EXPECT_EQ(after, 1) << "listeners of one raise all run";
    // Taps the place where the button was, to show that no later input goes to the destroyed
    // object.
    Tap({150, 150});
    EXPECT_EQ(HitName(Ui(), {150, 150}), "-");
}

TEST_F(EventSystemTest, SelectionFocusRules) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& a = MakeImage("a", canvas, {0, 0}, {100, 100});
    a.AddComponent<Button>();
    GameObject& b = MakeImage("b", canvas, {200, 0}, {100, 100});
    // Not interactable throughout the test, though it still has an image and so still takes the
    // press.
    b.AddComponent<Button>().SetInteractable(false);
    MakeImage("picture", canvas, {400, 0}, {100, 100});

    EXPECT_EQ(events->Selected(), nullptr);
    EXPECT_FALSE(events->IsSelectedActiveInHierarchy());
    Tap({50, 50});
    EXPECT_EQ(events->Selected(), &a) << "pressing a control selects it";
    // The press on "b" clears the selection of "a" even though "b" does not take it over.
    Tap({250, 50});
    EXPECT_EQ(events->Selected(), nullptr) << "a control that is not interactable takes no selection";
    // Selects "a" again, as otherwise the next press would have nothing to let go of.
    Tap({50, 50});
    Tap({450, 50});
    EXPECT_EQ(events->Selected(), nullptr) << "pressing a plain picture lets go of the selection";
    Tap({50, 50});
    Tap({900, 900});
    EXPECT_EQ(events->Selected(), nullptr) << "pressing empty space lets go of it too";

    events->SetSelected(&a);
    EXPECT_TRUE(events->IsSelectedActiveInHierarchy());
    // Hides "a" through its parent, so the object's own active flag is not what is tested.
    canvas.GetGameObject().SetActive(false);
    EXPECT_EQ(events->Selected(), &a) << "a hidden selection stays set";
    EXPECT_FALSE(events->IsSelectedActiveInHierarchy()) << "but is not active in the hierarchy";
    canvas.GetGameObject().SetActive(true);
    // The event system must give back null rather than a pointer to the destroyed object; "a" is
    // not touched after this.
    engine.DestroyImmediate(a);
    EXPECT_EQ(events->Selected(), nullptr) << "a destroyed selection is gone";
    events->SetSelected(&b);
    events->ClearSelected();
    EXPECT_EQ(events->Selected(), nullptr);
    EXPECT_EQ(EventSystem::Current(engine), events);
}

TEST_F(EventSystemTest, ADragInAScrollViewScrollsInsteadOfClicking) {
    engine.Service<Screen>().SetSize(1000, 1000);
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& view = MakeImage("view", canvas, {0, 0}, {400, 400});
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    // Without inertia the content stays where the finger left it, so the offsets below are exact.
    scroll.SetInertia(false);
    GameObject& content = engine.CreateGameObject("content", &view.GetTransform());
    auto& contentRect = content.AddComponent<RectTransform>();
    // The width follows the view and the height is 1000, so with a 400 high view there are 600
    // units to scroll.
    contentRect.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 1000}, {0, 0}); // 1000 tall, top at the view's top
    scroll.SetContent(&contentRect);
    GameObject& item = MakeImage("item", content, {0, 800}, {400, 100});
    // Anchored to the top of the content, the item covers y 250-350 on the screen before
    // scrolling, so a press at (200, 300) lands on its middle.
    item.GetComponent<RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {400, 100}, {0, -50});
    auto& button = item.AddComponent<ProbeButton>();

    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f, 1e-4f);
    TouchDown({200, 300});
    TouchMove({200, 305}); // within the drag threshold
    // The content moves from here on: 500 - 320 gives the 180 expected below, not the 200 since
    // the press.
    TouchMove({200, 320}); // past it: the drag starts here
    TouchMove({200, 500});
    TouchUp({200, 500});
    EXPECT_EQ(button.clicks, 0) << "the drag took the press over";
    EXPECT_NEAR(contentRect.AnchoredPosition().y, 180.0f, 0.01f) << "content follows the finger from the threshold";
    // 180 of the 600 units are scrolled away, and 1 stands for the top, so the position is 0.7.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f - 180.0f / 600.0f, 1e-4f);

    TouchDown({200, 300});
    TouchMove({200, 320});
    // 1680 further on top of the 180 already scrolled would be far past the end, so the offset
    // stops at 600.
    TouchMove({200, 2000});
    TouchUp({200, 2000});
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f) << "clamped at the bottom end";
    EXPECT_NEAR(contentRect.AnchoredPosition().y, 600.0f, 0.01f);
    TouchDown({200, 300});
    TouchMove({200, 280});
    TouchMove({200, -3000});
    TouchUp({200, -3000});
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f, 1e-4f) << "clamped at the top end";

    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(contentRect.AnchoredPosition().y, 300.0f, 0.01f);
    // Brings the item back under (200, 300); halfway down it would be somewhere else.
    scroll.SetVerticalNormalizedPosition(1.0f);
    Tap({200, 300});
    // The count was still 0 before this tap, so none of the three drags clicked.
    EXPECT_EQ(button.clicks, 1) << "a tap on the item still clicks";

    contentRect.SetSizeDelta({0, 100}); // shorter than the view
    contentRect.SetAnchoredPosition({0, 50});
    // 100 high content in a 400 high view leaves nothing to scroll, so asking for the bottom also
    // gives offset 0 and removes the 50 set before.
    scroll.SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(contentRect.AnchoredPosition().y, 0.0f, 0.01f) << "a short list rests at the top";
}
