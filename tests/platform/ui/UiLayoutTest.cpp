/*
 * Checks the arithmetic that turns anchors, pivots, scalers, fitters and layout groups into
 * rectangles. Two tests pass plain numbers to static functions; the others build objects in code
 * and compare their corners in screen pixels. The engine is never stepped here: a test that needs
 * a layout pass calls Ui().UpdateLayout() after changing its inputs and before reading a rect.
 * With y growing upwards, groups that fill from the top count down from the parent's upper edge.
 * Sizes written by one pass stay on the objects, so later blocks set them again where that
 * matters.
 */
#include "UiFixture.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <cmath>

using namespace Platform;
using IlvoTest::UiFixture;

namespace {

// The four sides are compared one by one, so a failure shows which is off, with `what` naming the
// control.
void ExpectRect(const UiRect& r, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(r.max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(r.max.y, max.y, 0.01f) << what;
}

// The rect of a control on the screen, in pixels.
UiRect ScreenRect(GameObject& o) {
    // Corner 0 is the lower left and corner 2 the upper right. That pair describes the whole rect
    // only while it is not rotated, so the rotation check reads the corners itself.
    Vec2 c[4];
    o.GetComponent<RectTransform>()->WorldCorners(c);
    return {c[0], c[2]};
}

using LayoutTest = UiFixture;

} // namespace

// The factor is the width ratio to the power 1 - match times the height ratio to the power match.
// For 1080 x 2340 the ratios are 1 and 1.21875, so match 0 gives 1, match 1 gives 1.21875 and
// match 0.5 the square root of their product.
TEST(CanvasScaler, LogarithmicMatchBlendsWidthAndHeightFactors) {
    struct Case {
        const char* screen;
        Vec2 pixels;
        float match;
        float factor;
    };
    const Vec2 reference{1080, 1920};
    const Case cases[] = {
        {"9:16", {1080, 1920}, 0.0f, 1.0f},
        {"9:16", {1080, 1920}, 1.0f, 1.0f},
        {"9:16 doubled", {2160, 3840}, 0.5f, 2.0f},
        {"9:19.5", {1080, 2340}, 0.0f, 1.0f},
        {"9:19.5", {1080, 2340}, 1.0f, 1.21875f},
        {"9:19.5", {1080, 2340}, 0.5f, std::sqrt(1.21875f)},
        {"3:4", {1536, 2048}, 0.0f, 1536.0f / 1080},
        {"3:4", {1536, 2048}, 1.0f, 2048.0f / 1920},
        {"3:4", {1536, 2048}, 0.5f, std::sqrt(1536.0f / 1080 * 2048.0f / 1920)},
        // Halving one side and doubling the other cancels out at 0.5.
        {"stretched", {2160, 960}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CanvasScaler::ScaleFactorFor(c.pixels, reference, c.match), c.factor, 1e-4f)
            << c.screen << " match " << c.match;
    }
    // The ratios are 1.4222 for the width and 1.0667 for the height. Expand takes the smaller, so
    // the whole reference area fits on the screen.
    EXPECT_NEAR(CanvasScaler::ScaleFactorFor({1536, 2048}, reference, 0, CanvasScaler::ScreenMatchMode::Expand),
                2048.0f / 1920, 1e-5f);
    // Shrink takes the larger ratio, so the canvas is never bigger than the reference on either
    // side.
    EXPECT_NEAR(CanvasScaler::ScaleFactorFor({1536, 2048}, reference, 0, CanvasScaler::ScreenMatchMode::Shrink),
                1536.0f / 1080, 1e-5f);
    // A broken reference resolution from content scales nothing rather than dividing by zero.
    EXPECT_EQ(CanvasScaler::ScaleFactorFor({1080, 1920}, {0, 1920}, 0.5f), 1.0f);
}

// The screen-aspect set-up of the game: a canvas matching the screen's width or height and a
// 9:16 panel whose leading side follows it covers exactly a 9:16 area of every screen.
TEST_F(LayoutTest, CanvasScalerAndAspectFitterGiveANineBySixteenPanelOnEveryScreen) {
    struct Case {
        const char* screen;
        int width;
        int height;
        float match;
        AspectRatioFitter::AspectMode mode;
        float scale;
        Vec2 canvasSize;
        Vec2 panelPixels;
    };
    using Mode = AspectRatioFitter::AspectMode;
    // In the 3:4 row the scale is 2048 / 1920 = 1.0667, so the canvas is 1536 / 1.0667 = 1440
    // wide. The panel takes the height of 1920 and becomes 1080 wide, which is 1152 x 2048 in
    // pixels.
    const Case cases[] = {
        {"9:16", 1080, 1920, 1.0f, Mode::HeightControlsWidth, 1.0f, {1080, 1920}, {1080, 1920}},
        {"9:19.5", 1080, 2340, 0.0f, Mode::WidthControlsHeight, 1.0f, {1080, 2340}, {1080, 1920}},
        {"3:4", 1536, 2048, 1.0f, Mode::HeightControlsWidth, 2048.0f / 1920, {1440, 1920}, {1152, 2048}},
    };
    Canvas& canvas = MakeCanvas("Canvas");
    // One canvas, scaler and panel serve all cases, so each pass must set every input that the one
    // before it changed.
    auto& scaler = canvas.GetGameObject().AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({1080, 1920});
    GameObject& panel = engine.CreateGameObject("Panel", &canvas.GetTransform());
    auto& panelRect = panel.AddComponent<RectTransform>();
    auto& fitter = panel.AddComponent<AspectRatioFitter>();
    fitter.SetAspectRatio(9.0f / 16.0f);
    for (const Case& c : cases) {
        engine.Service<Screen>().SetSize(c.width, c.height);
        scaler.SetMatchWidthOrHeight(c.match);
        fitter.SetMode(c.mode);
        // Stretched over the canvas, then sized along the leading side as the screen code does.
        panelRect.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Anchors that meet in the centre make the size delta the size itself. The 100 is
        // overwritten by the fitter: 1080 / (9 / 16) = 1920.
        if (c.mode == Mode::WidthControlsHeight) {
            panelRect.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 100}, {0, 0});
        }
        // Runs after screen, scaler and rect are all set, since the scale, the canvas size and the
        // panel depend on each other in that order.
        Ui().UpdateLayout();
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.screen;
        EXPECT_NEAR(canvas.Size().x, c.canvasSize.x, 0.01f) << c.screen;
        EXPECT_NEAR(canvas.Size().y, c.canvasSize.y, 0.01f) << c.screen;
        UiRect px = ScreenRect(panel);
        EXPECT_NEAR(px.Width(), c.panelPixels.x, 0.05f) << c.screen;
        EXPECT_NEAR(px.Height(), c.panelPixels.y, 0.05f) << c.screen;
        EXPECT_NEAR(px.Center().x, c.width * 0.5f, 0.05f) << c.screen << ": centred";
        EXPECT_NEAR(px.Center().y, c.height * 0.5f, 0.05f) << c.screen << ": centred";
    }
}

// The ratio is width over height. The side a mode does not use holds 7 or 1, a value that would
// show up in the result if it were read by mistake.
TEST(AspectRatioFitter, FittedSizes) {
    using Mode = AspectRatioFitter::AspectMode;
    struct Case {
        Mode mode;
        float ratio;
        Vec2 current;
        Vec2 parent;
        Vec2 expected;
    };
    // At ratio 0.5625 a 1440 x 1920 parent limits a fitted child by height, 1920 * 0.5625 = 1080,
    // and an enveloping one by width, 1440 / 0.5625 = 2560. In the 1080 x 2340 parent the limiting
    // sides swap.
    const Case cases[] = {
        {Mode::None, 2.0f, {10, 10}, {100, 100}, {10, 10}},
        {Mode::WidthControlsHeight, 0.5f, {100, 7}, {1000, 1000}, {100, 200}},
        {Mode::HeightControlsWidth, 0.5f, {7, 100}, {1000, 1000}, {50, 100}},
        {Mode::FitInParent, 0.5625f, {1, 1}, {1440, 1920}, {1080, 1920}},
        {Mode::FitInParent, 0.5625f, {1, 1}, {1080, 2340}, {1080, 1920}},
        {Mode::EnvelopeParent, 0.5625f, {1, 1}, {1440, 1920}, {1440, 2560}},
        {Mode::EnvelopeParent, 0.5625f, {1, 1}, {1080, 2340}, {1316.25f, 2340}},
        {Mode::WidthControlsHeight, 0.0f, {100, 7}, {1000, 1000}, {100, 7}}, // no ratio: unchanged
    };
    for (const Case& c : cases) {
        Vec2 s = AspectRatioFitter::FittedSize(c.mode, c.ratio, c.current, c.parent);
        // The cast prints the mode as a number, because a scoped enum has no stream output of its
        // own.
        EXPECT_NEAR(s.x, c.expected.x, 0.01f) << static_cast<int>(c.mode);
        EXPECT_NEAR(s.y, c.expected.y, 0.01f) << static_cast<int>(c.mode);
    }
}

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectInItsParent) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Vec2 min, max; // in the parent's space, lower-left of the parent at (0, 0)
    };
    // The size is the anchor span plus the size delta, and the position moves the pivot from its
    // anchor point. With insets, 800 - 40 = 760 gives x 20-780. For the right half, the pivot on
    // the right edge moves from 800 to 795 and the width stays 400, which gives 395-795.
    const Case cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {350, 375}, {450, 425}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, {10, 730}, {110, 780}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10}, {780, 790}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 30}, {0, 30}, {800, 150}},
        {"right half, pivot moved", {0.5f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {-5, 0}, {395, 0}, {795, 800}},
    };
    Canvas& canvas = MakeCanvas("Canvas");
    // Set after the canvas was made; the layout pass in the loop has to pick up the new screen
    // size.
    engine.Service<Screen>().SetSize(800, 800);
    GameObject& o = engine.CreateGameObject("o", &canvas.GetTransform());
    auto& rt = o.AddComponent<RectTransform>();
    for (const Case& c : cases) {
        // Replaces all five values at once, so nothing from the previous case remains.
        rt.Set(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.position);
        Ui().UpdateLayout();
        ExpectRect(ScreenRect(o), c.min, c.max, c.what);
        // The Transform carries the pivot: its world position is the pivot in screen pixels.
        Vec3 p = o.GetTransform().Position();
        EXPECT_NEAR(p.x, c.min.x + (c.max.x - c.min.x) * c.pivot.x, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.min.y + (c.max.y - c.min.y) * c.pivot.y, 0.01f) << c.what;
    }
    rt.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Axis 0 is the width. The anchors span 800, so a width of 300 needs a size delta of -500,
    // while the height keeps following the parent.
    rt.SetSizeWithCurrentAnchors(0, 300);
    EXPECT_NEAR(rt.Rect().Width(), 300.0f, 0.01f);
    EXPECT_NEAR(rt.Rect().Height(), 800.0f, 0.01f);
}

TEST_F(LayoutTest, RotationAndScaleOfTheTransformApplyAboutThePivot) {
    Canvas& canvas = MakeCanvas("Canvas");
    engine.Service<Screen>().SetSize(800, 800);
    GameObject& card = MakeRect("card", canvas, {300, 300}, {200, 100});
    card.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    // With the pivot in its middle the card now covers 300-500 by 350-450, so doubling it about
    // (400, 400) gives 200-600 by 300-500.
    card.GetComponent<RectTransform>()->SetAnchoredPosition({400, 400});
    card.GetTransform().SetLocalScale({2, 2, 1});
    ExpectRect(ScreenRect(card), {200, 300}, {600, 500}, "scaled about the pivot");
    // Back to normal size, so the rotation is measured alone.
    card.GetTransform().SetLocalScale({1, 1, 1});
    // A quarter turn counter-clockwise takes the lower-left offset (-100, -50) to (50, -100), and
    // from the pivot that is (450, 300).
    card.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Vec2 c[4];
    card.GetComponent<RectTransform>()->WorldCorners(c);
    EXPECT_NEAR(c[0].x, 450.0f, 0.01f); // lower-left corner turned to the lower right
    EXPECT_NEAR(c[0].y, 300.0f, 0.01f);
}

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenWithPaddingSpacingAndAlignment) {
    Canvas& canvas = MakeCanvas("Canvas");
    engine.Service<Screen>().SetSize(1000, 1000);
    GameObject& column = MakeRect("column", canvas, {100, 100}, {400, 600});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom.
    group.SetPadding({10, 20, 30, 40});
    group.SetSpacing(5);
    // The first flag is the width, the second the height: children are stretched to the inner
    // width but keep their own heights.
    group.SetChildControl(true, false);
    GameObject& a = MakeRect("a", column, {0, 0}, {50, 100});
    GameObject& hidden = MakeRect("hidden", column, {0, 0}, {50, 100});
    GameObject& b = MakeRect("b", column, {0, 0}, {50, 60});
    GameObject& free = MakeRect("free", column, {7, 7}, {50, 60});
    // An inactive child takes neither height nor spacing, so "b" follows "a" directly.
    hidden.SetActive(false);
    free.AddComponent<LayoutElement>().SetIgnoreLayout(true);
    Ui().UpdateLayout();
    // Column top at 700, padding top 30; width 400 - 10 - 20 = 370 from x = 110.
    ExpectRect(ScreenRect(a), {110, 570}, {480, 670}, "a");
    ExpectRect(ScreenRect(b), {110, 505}, {480, 565}, "b below a, spaced 5");
    ExpectRect(ScreenRect(free), {107, 107}, {157, 167}, "ignored child keeps its own place");

    // Sizes the group drove stay with the children; give them their own widths back.
    group.SetChildAlignment(TextAnchor::LowerCenter);
    group.SetChildControl(false, false);
    a.GetComponent<RectTransform>()->SetSizeDelta({50, 100});
    b.GetComponent<RectTransform>()->SetSizeDelta({50, 60});
    Ui().UpdateLayout();
    // Block of 165 sits on the bottom padding (y = 140); children keep width 50, centred.
    ExpectRect(ScreenRect(b), {270, 140}, {320, 200}, "b at the bottom");
    ExpectRect(ScreenRect(a), {270, 205}, {320, 305}, "a above b");
    EXPECT_NEAR(group.PreferredHeight(400), 30 + 40 + 100 + 5 + 60, 0.01f);

    // "b" has a height of 60 of its own, so a result of 90 can only come from this preferred
    // height.
    b.AddComponent<LayoutElement>().SetPreferredSize(-1, 90);
    group.SetChildControl(false, true);
    Ui().UpdateLayout();
    EXPECT_NEAR(ScreenRect(b).Height(), 90.0f, 0.01f) << "controlled height is the preferred height";
}

TEST_F(LayoutTest, GridPlacesCellsRowByRowAndContentSizeFitterGrowsWithTheRows) {
    Canvas& canvas = MakeCanvas("Canvas");
    engine.Service<Screen>().SetSize(1000, 1000);
    GameObject& grid = MakeRect("grid", canvas, {0, 0}, {330, 100});
    // Pinned to the parent's top-left corner with its pivot there, so the grid keeps its upper
    // edge at y 1000 and grows downwards.
    grid.GetComponent<RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {330, 100}, {0, 0});
    auto& g = grid.AddComponent<GridLayoutGroup>();
    g.SetCellSize({100, 50});
    g.SetSpacing({10, 20});
    std::vector<GameObject*> cells;
    // The 1 x 1 size is only a start; the grid sets its cells to 100 x 50.
    for (int i = 0; i < 5; ++i) cells.push_back(&MakeRect("cell" + std::to_string(i), grid, {0, 0}, {1, 1}));
    // The width stays at 330, which decides the column count, while the height follows the rows.
    grid.AddComponent<ContentSizeFitter>().SetFit(ContentSizeFitter::FitMode::Unconstrained,
                                                  ContentSizeFitter::FitMode::PreferredSize);
    Ui().UpdateLayout();
    // Three cells and two gaps take 320 of the 330; a fourth column would need 430.
    EXPECT_EQ(g.ColumnCount(5, 330), 3);
    ExpectRect(ScreenRect(*cells[0]), {0, 950}, {100, 1000}, "first cell at the top left");
    ExpectRect(ScreenRect(*cells[2]), {220, 950}, {320, 1000}, "third cell ends the row");
    // The second row starts one cell and one gap lower: 1000 - 50 - 20 = 930.
    ExpectRect(ScreenRect(*cells[3]), {0, 880}, {100, 930}, "fourth cell starts the next row");
    EXPECT_NEAR(ScreenRect(grid).Height(), 50 + 20 + 50, 0.01f) << "two rows";

    // A fixed count overrides the fitting width. Five cells in two columns make three rows, so
    // index 4 is the first in the third row, with its top at 1000 - 2 * 70 = 860.
    g.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
    Ui().UpdateLayout();
    ExpectRect(ScreenRect(*cells[4]), {0, 810}, {100, 860}, "fifth cell, third row");
    EXPECT_NEAR(ScreenRect(grid).Height(), 3 * 50 + 2 * 20, 0.01f);
}
