#pragma once

#include "platform/engine/Vec3.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiRect.h"

#include <cstdint>
#include <vector>

namespace Platform {

class Canvas;
class Engine;
class EventSystem;
class GameObject;
class Graphic;
class Transform;

/// The engine service behind the canvases: it lays out every active canvas (scale factor,
/// rects, fitters, layout groups), keeps the graphics in drawing order, answers which graphic
/// a screen point hits, and draws them. The layout runs at most once per frame unless a rect,
/// a fitter, a group or a canvas changed since, and before every draw. Structural changes
/// that no UI setter sees (re-parenting, sibling moves) show at the next frame's layout.
class UiSystem final : public DrawSource {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The screen size in pixels (the Screen service's).
    [[nodiscard]] Vec2 ScreenSize() const;

    /// Asks for a new layout before the next query (ignored while a layout runs).
    void MarkLayoutDirty();
    /// Lays out when something changed or this frame has no layout yet.
    void EnsureLayout();
    /// Lays out now.
    void UpdateLayout();
    /// Number of layouts run so far (tests and benchmarks).
    [[nodiscard]] std::uint64_t LayoutCount() const { return layoutCount_; }

    /// The player's text scale: every Text is drawn this many times its size (at least 1), as
    /// large as fits its rect, and never smaller than its own size.
    [[nodiscard]] float TextScale() const { return textScale_; }
    void SetTextScale(float scale);
    /// Grows at every change of the text scale, so that texts fit themselves again.
    [[nodiscard]] std::uint64_t TextScaleGeneration() const { return textScaleGeneration_; }

    /// One graphic in drawing order: its rect in its own space, the placement of that space on
    /// the screen, and the clip of the masks above it (screen pixels), as of the layout.
    struct DrawItem {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        UiRect rect;
        Affine2 placement;
        bool clipped = false;
        UiRect clip;
        std::uint64_t transformStamp = 0; // the graphic's Transform as laid out
    };
    /// Every graphic to draw, bottom first.
    [[nodiscard]] const std::vector<DrawItem>& DrawItems();

    /// The top-most raycast-target graphic at the screen point, or nullptr.
    [[nodiscard]] Graphic* Raycast(Vec2 screen);
    /// Every raycast-target graphic at the screen point, top-most first.
    [[nodiscard]] std::vector<Graphic*> RaycastAll(Vec2 screen);

    /// Lays out and adds every graphic to the list, in screen space: the canvas sort order is
    /// the group, the place within the canvas the order.
    void SubmitDraws(DrawList& list) override;

    // Canvases register themselves while enabled; the system draws while there is one.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // Event systems register themselves while enabled; the latest one is current.
    void AddEventSystem(EventSystem& system);
    void RemoveEventSystem(EventSystem& system);
    [[nodiscard]] EventSystem* CurrentEventSystem() const {
        return eventSystems_.empty() ? nullptr : eventSystems_.back();
    }

private:
    float textScale_ = 1.0f;
    std::uint64_t textScaleGeneration_ = 0;
    struct Clip {
        bool on = false;
        UiRect rect;
    };
    /// A space placed in the world: p = origin + x * ex + y * ey + z * ez.
    struct Frame {
        Vec3 origin;
        Vec3 ex{1, 0, 0};
        Vec3 ey{0, 1, 0};
        Vec3 ez{0, 0, 1};
        [[nodiscard]] Vec3 Point(Vec3 p) const { return origin + ex * p.x + ey * p.y + ez * p.z; }
        [[nodiscard]] Vec3 Direction(Vec3 d) const { return ex * d.x + ey * d.y + ez * d.z; }
        [[nodiscard]] Affine2 Flat() const { return {origin.XY(), ex.XY(), ey.XY()}; }
    };
    void LayoutCanvas(Canvas& canvas);
    void LayoutNode(GameObject& object, const UiRect& parentRect, const Frame& parentFrame, Canvas& canvas,
                    const Clip& clip);
    void LayoutContents(GameObject& object, const UiRect& rect, const Frame& frame, Canvas& canvas, const Clip& clip);
    [[nodiscard]] bool IsHit(const DrawItem& item, Vec2 screen) const;
    /// Lays out again when a graphic's Transform moved since the layout (a card turning).
    void RefreshIfMoved();

    Engine& engine_;
    std::vector<Canvas*> canvases_; // in the order they were enabled
    std::vector<Canvas*> sorted_;
    std::vector<EventSystem*> eventSystems_;
    std::vector<DrawItem> items_;
    bool dirty_ = true;
    bool inPass_ = false;
    std::uint64_t lastFrame_ = ~std::uint64_t{0};
    Vec2 lastScreen_;
    std::uint64_t layoutCount_ = 0;
    bool drawing_ = false; // registered with the frame renderer
};

} // namespace Platform
