#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextCache.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

class Engine;
class RenderDevice;

/// Draws a frame (an engine service): asks every registered draw source for its items, sorts
/// them, then for each enabled camera (lowest depth first) fills its viewport with its
/// background and draws the world items through it, and last draws the screen items (the
/// user interface) over the whole output. Window areas no camera covers (letterbox bars) are
/// black. Before the sources draw, it tells the picture decoder the view scale of the frame
/// (output pixels per picture pixel), and it notes reduced pictures drawn larger than they hold.
class FrameRenderer {
public:
    explicit FrameRenderer(Engine& engine);
    /// Pictures decoded after it are for no window: at their full size again.
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    /// Registers a source (kept until RemoveSource); adding twice is ignored.
    void AddSource(DrawSource* source);
    void RemoveSource(DrawSource* source);

    /// Draws one frame and presents it. A pending screenshot is taken just before presenting.
    /// A frame that would draw exactly what the device still shows is neither drawn nor
    /// presented (see RenderDevice::StillShowsLastFrame).
    void Render(RenderDevice& device);
    /// Draws one frame without presenting it (tests read the pixels afterwards).
    void Draw(RenderDevice& device);

    /// Asks for a PNG of the next rendered frame.
    void RequestScreenshot(std::filesystem::path file) { pendingScreenshot_ = std::move(file); }
    [[nodiscard]] bool HasPendingScreenshot() const { return pendingScreenshot_.has_value(); }
    /// Screenshots attempted so far, and whether the last one was written.
    [[nodiscard]] std::uint64_t ScreenshotsAttempted() const { return screenshotsTaken_; }
    [[nodiscard]] bool LastScreenshotOk() const { return lastScreenshotOk_; }

    /// Makes the textures of these pictures over the next frames, a few megabytes per frame
    /// before drawing, so that the frame that first shows them does not make them all at once.
    void QueueUpload(std::shared_ptr<const Image> image) { uploads_.push_back(std::move(image)); }
    [[nodiscard]] bool UploadsPending() const { return !uploads_.empty(); }

    [[nodiscard]] TextCache& Text() { return textCache_; }
    /// The list of the last drawn frame (sorted).
    [[nodiscard]] const DrawList& LastList() const { return list_; }
    /// Frames drawn so far.
    [[nodiscard]] std::uint64_t FramesDrawn() const { return framesDrawn_; }
    /// True when the last drawn frame was under a cover and left pictures behind it still to be
    /// made ready (see RenderDevice::PreparingHidden).
    [[nodiscard]] bool PreparingUnderCover() const { return preparingUnderCover_; }
    /// Frames left undrawn because the device still showed them.
    [[nodiscard]] std::uint64_t FramesUnchanged() const { return framesUnchanged_; }

private:
    // Gathers and sorts the frame's items and notes what decides the picture they make.
    void Collect(RenderDevice& device);
    void DrawCollected(RenderDevice& device);
    // hidden: the items are under an opaque cover and only made ready, not drawn.
    void DrawItems(RenderDevice& device, std::size_t begin, std::size_t end, const class Camera* camera,
                   std::optional<Rect> viewportPixels, bool hidden = false);

    Engine& engine_;
    std::vector<DrawSource*> sources_; // in registration order; null where one was removed
    std::unordered_map<DrawSource*, std::size_t> sourceIndex_;
    std::size_t holes_ = 0;
    TextCache textCache_;
    DrawList list_;
    std::optional<std::filesystem::path> pendingScreenshot_;
    std::uint64_t framesDrawn_ = 0;
    bool preparingUnderCover_ = false;
    std::uint64_t framesUnchanged_ = 0;
    FrameSignature signature_; // of the frame being drawn
    FrameSignature presented_; // of the last presented frame
    std::uint64_t screenshotsTaken_ = 0;
    bool lastScreenshotOk_ = false;
    std::vector<std::shared_ptr<const Image>> uploads_;
    std::vector<DeviceVertex> vertices_;
    std::vector<int> indices_;
};

} // namespace Platform
