#pragma once

#include "platform/engine/Rgba.h"
#include "platform/engine/Vec2.h"
#include "platform/render/Image.h"
#include "platform/render/Rect.h"

#include <memory>
#include <optional>
#include <string>

namespace Platform {

/// One corner of a triangle sent to the device: a position in output pixels (lower-left
/// origin), a colour multiplied with the texture, and a texture coordinate (v from the top).
struct DeviceVertex {
    Vec2 position;
    Rgba color;
    Vec2 uv;
};

/// What the frame renderer draws through: a window's renderer or an offscreen surface. All
/// coordinates are output pixels with the origin at the lower left; colours blend by alpha.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// Output size in pixels (may change between frames when a window is resized).
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    /// Starts a frame by filling the whole output.
    virtual void BeginFrame(Rgba clear) = 0;
    /// Fills a rectangle (no blending: it replaces what is there).
    virtual void FillRect(Rect pixels, Rgba colour) = 0;
    /// Limits drawing to a rectangle, or lifts the limit.
    virtual void SetClip(const std::optional<Rect>& pixels) = 0;
    /// Draws indexed triangles, textured with image (its texture is made on first use and kept
    /// while the image lives) or solid when image is empty.
    virtual void DrawTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    /// Makes the texture of an image ahead of its first draw (a no-op where drawing needs none).
    virtual void Upload(const std::shared_ptr<const Image>& image) { (void)image; }
    /// Takes triangles that are hidden this frame (under something opaque) and draws nothing,
    /// but makes ready whatever their first visible draw would otherwise pay for.
    virtual void PrepareTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices,
                                  int vertexCount, const int* indices, int indexCount) {
        (void)vertices, (void)vertexCount, (void)indices, (void)indexCount;
        if (image && !image->IsEmpty()) Upload(image);
    }
    /// The pixels drawn so far this frame (call before Present); nullptr with error on failure.
    [[nodiscard]] virtual std::shared_ptr<Image> ReadPixels(std::string& error) = 0;
    /// Shows the frame.
    virtual void Present() = 0;
    /// True while the output still shows the last presented frame untouched (a window that was
    /// not uncovered, resized or drawn on since), so an identical frame need not be drawn again.
    /// Devices whose pixels are read back (offscreen) always draw.
    [[nodiscard]] virtual bool StillShowsLastFrame() const { return false; }
    /// True when the last frame left hidden pictures it could not yet make ready (work spread
    /// over frames), so that a cover over them is best kept a little longer.
    [[nodiscard]] virtual bool PreparingHidden() const { return false; }
};

} // namespace Platform
