#pragma once

#include "platform/engine/Rgba.h"
#include "platform/engine/Vec2.h"
#include "platform/render/Image.h"
#include "platform/render/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class Font;
class TextCache;
class Transform;

/// Where the corners of a draw item are given: World in world units (drawn through every
/// camera, under its viewport), Screen in window pixels with the origin at the lower left
/// (drawn after all world items, above them).
enum class DrawSpace { World, Screen };

/// p = origin + axisX * x + axisY * y: a 2D affine placement.
struct Affine2 {
    Vec2 origin;
    Vec2 axisX{1.0f, 0.0f};
    Vec2 axisY{0.0f, 1.0f};

    [[nodiscard]] constexpr Vec2 Apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    /// The xy placement of a transform in the world (position, rotation about z, scale).
    [[nodiscard]] static Affine2 FromTransform(const Transform& t);
};

/// One textured or solid quad. Corners run lower-left, lower-right, upper-right, upper-left.
/// Texture coordinates are in 0..1 of the image with v counted from its top row.
struct DrawItem {
    DrawSpace space = DrawSpace::World;
    /// World: the sorting layer's rank. Screen: the canvas's sort order.
    int group = 0;
    /// World: the order in layer. Screen: the element's place within its canvas.
    int order = 0;
    /// Empty for a solid quad.
    std::shared_ptr<const Image> texture;
    std::array<Vec2, 4> corners{};
    std::array<Vec2, 4> uvs{Vec2{0.0f, 1.0f}, Vec2{1.0f, 1.0f}, Vec2{1.0f, 0.0f}, Vec2{0.0f, 0.0f}};
    std::array<Rgba, 4> colors{Rgba::White(), Rgba::White(), Rgba::White(), Rgba::White()};
    /// Screen items only: a clip rectangle in window pixels (lower-left origin).
    std::optional<Rect> clip;
    /// Filled in by the list: submission order, the last tie-break.
    std::uint32_t sequence = 0;
};

/// Horizontal alignment of the lines of a text run.
enum class TextAlignment { Left, Center, Right };

/// Which point of a text block sits at its placement origin.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A run of UTF-8 text, lines split at '\n', rasterised at pixelSize and placed so that one
/// raster pixel spans `unitsPerPixel` along the placement's axes.
struct TextRun {
    DrawSpace space = DrawSpace::World;
    int group = 0;
    int order = 0;
    std::shared_ptr<Font> font;
    int pixelSize = 48;
    std::string text;
    Rgba color = Rgba::White();
    TextAlignment alignment = TextAlignment::Left;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    /// Wrap width in raster pixels (0: only at line feeds).
    int wrapPixels = 0;
    Affine2 placement;
    float unitsPerPixel = 0.01f;
    std::optional<Rect> clip;
};

/// The draw items of one frame, filled by world renderers and user-interface canvases, then
/// sorted and drawn by the frame renderer: world items by group (sorting-layer rank), then
/// order in layer; screen items after them by group (canvas sort order), then order; equal
/// keys keep their submission order.
class DrawList {
public:
    explicit DrawList(TextCache* textCache = nullptr) : textCache_(textCache) {}

    void Clear() {
        items_.clear();
        sequence_ = 0;
    }
    /// Adds a quad as given.
    void Add(DrawItem item);
    /// Adds a quad covering `local` (in the placement's units) with the whole texture, or a
    /// solid colour when texture is empty; flips mirror the texture coordinates.
    void AddQuad(DrawSpace space, int group, int order, std::shared_ptr<const Image> texture, const Affine2& placement,
                 Rect local, Rgba colour, bool flipX = false, bool flipY = false, std::optional<Rect> clip = {});
    /// Rasterises a text run (through the text cache) and adds it as a textured quad; returns
    /// the size of the block in placement units (zero when nothing was drawn).
    Vec2 AddText(const TextRun& run);

    /// Sorts into draw order (world first).
    void Sort();
    [[nodiscard]] const std::vector<DrawItem>& Items() const { return items_; }
    [[nodiscard]] TextCache* GetTextCache() const { return textCache_; }

private:
    TextCache* textCache_;
    std::vector<DrawItem> items_;
    std::uint32_t sequence_ = 0;
};

/// Anything that adds draw items each frame (renderers, canvases). Register it with the frame
/// renderer while it should draw: FrameRenderer::AddSource in OnEnable, RemoveSource in OnDisable.
class DrawSource {
public:
    virtual ~DrawSource() = default;
    /// Called once per rendered frame; must not create or destroy objects.
    virtual void SubmitDraws(DrawList& list) = 0;
};

} // namespace Platform
