#include "platform/render/FrameRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Sprite.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform {
namespace {

// A screen item that replaces every pixel of the output: an upright opaque fill or opaque
// picture at full strength spanning the whole output, without a clip that cuts it.
bool CoversOutput(const DrawItem& item, int width, int height) {
    // Where a world item lands depends on the camera, so it is not considered as a cover.
    if (item.space != DrawSpace::Screen) return false;
    if (item.texture && (item.texture->IsEmpty() || !item.texture->IsOpaque())) return false;
    for (const Rgba& c : item.colors) {
        if (Rgba::ToByte(c.a) != 255) return false;
    }
    // A clip larger than the output is fine. On a 1080 wide output, one from x 0 to 1079 leaves a
    // column uncovered and disqualifies the item.
    if (item.clip && (item.clip->x > 0.0f || item.clip->y > 0.0f || item.clip->XMax() < static_cast<float>(width) ||
                      item.clip->YMax() < static_cast<float>(height))) {
        return false;
    }
    float xMin = item.corners[0].x, xMax = xMin, yMin = item.corners[0].y, yMax = yMin;
    for (const Vec2& p : item.corners) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    constexpr float kEdge = 1e-3f;
    // The bounding box alone is not enough: a square turned by 45 degrees can have a box spanning
    // the output while its corners show what lies beneath. Each corner must therefore sit on both
    // an x and a y extreme.
    for (const Vec2& p : item.corners) {
        const bool onX = std::fabs(p.x - xMin) < kEdge || std::fabs(p.x - xMax) < kEdge;
        const bool onY = std::fabs(p.y - yMin) < kEdge || std::fabs(p.y - yMax) < kEdge;
        if (!onX || !onY) return false; // turned
    }
    return xMin <= 0.0f && yMin <= 0.0f && xMax >= static_cast<float>(width) && yMax >= static_cast<float>(height);
}

// Output pixels per picture pixel of content made for the reference screen at the default
// pixels per unit: the most any camera shows it at, and at least the screen's fit.
float ViewScaleFor(int width, int height, const std::vector<Camera*>& cameras) {
    float scale = std::min(static_cast<float>(width) / static_cast<float>(Screen::kReferenceWidth),
                           static_cast<float>(height) / static_cast<float>(Screen::kReferenceHeight));
    for (const Camera* camera : cameras) {
        if (camera->OrthographicSize() <= 0.0f) continue;
        const float unitsHigh = 2.0f * camera->OrthographicSize();
        scale =
            std::max(scale, camera->PixelViewport(width, height).height / (unitsHigh * Sprite::kDefaultPixelsPerUnit));
    }
    return scale;
}

// A reduced picture drawn larger than it holds is noted, so that its sprite decodes it again.
void NoteDrawnSize(const Image& image, const std::array<Vec2, 4>& pixels, const std::array<Vec2, 4>& uvs) {
    const float du = std::fabs(uvs[1].x - uvs[0].x), dv = std::fabs(uvs[3].y - uvs[0].y);
    const float across = du > 0.0f ? (pixels[1] - pixels[0]).Length() / du : 0.0f;
    const float up = dv > 0.0f ? (pixels[3] - pixels[0]).Length() / dv : 0.0f;
    constexpr float kRounding = 1.5f; // pixels
    if (across <= static_cast<float>(image.Width()) + kRounding && up <= static_cast<float>(image.Height()) + kRounding)
        return;
    // With room to grow: a picture that keeps growing (an animation) is decoded a few times, not
    // in every frame.
    constexpr float kHeadroom = 1.2f;
    const float drawn =
        std::max(across / static_cast<float>(image.SourceWidth()), up / static_cast<float>(image.SourceHeight()));
    ImageDecoder::Instance().NoteDrawnLarger(image, kHeadroom * drawn);
}

} // namespace

// list_ receives the address of textCache_, so textCache_ has to stay declared before list_ in the
// class: members are built in that order and destroyed in reverse.
FrameRenderer::FrameRenderer(Engine& engine) : engine_(engine), list_(&textCache_) {}

FrameRenderer::~FrameRenderer() { ImageDecoder::Instance().SetViewScale(1.0f); }

void FrameRenderer::AddSource(DrawSource* source) {
    if (!source || !sourceIndex_.emplace(source, sources_.size()).second) return;
    sources_.push_back(source);
}

void FrameRenderer::RemoveSource(DrawSource* source) {
    auto it = sourceIndex_.find(source);
    if (it == sourceIndex_.end()) return;
    // A hole keeps the others' order (they draw in registration order); holes are swept once
    // they are half the list, so a level's teardown costs the same per source at any size.
    sources_[it->second] = nullptr;
    sourceIndex_.erase(it);
    if (++holes_ * 2 < sources_.size()) return;
    std::erase(sources_, nullptr);
    holes_ = 0;
    for (std::size_t i = 0; i < sources_.size(); ++i) sourceIndex_[sources_[i]] = i;
}

void FrameRenderer::Render(RenderDevice& device) {
    Collect(device);
    // A window still showing this very frame is left as it is: an idle screen costs no drawing.
    if (!pendingScreenshot_ && uploads_.empty() && device.StillShowsLastFrame() && signature_ == presented_) {
        ++framesUnchanged_;
        return;
    }
    DrawCollected(device);
    if (pendingScreenshot_) {
        std::filesystem::path file = std::move(*pendingScreenshot_);
        pendingScreenshot_.reset();
        std::string error;
        ++screenshotsTaken_;
        lastScreenshotOk_ = WriteScreenshot(device, file, error);
        if (lastScreenshotOk_) {
            Log::Info("Screenshot written to " + file.string());
        } else {
            Log::Error("Screenshot failed: " + error);
        }
    }
    device.Present();
    std::swap(presented_, signature_);
}

void FrameRenderer::Draw(RenderDevice& device) {
    Collect(device);
    DrawCollected(device);
}

void FrameRenderer::Collect(RenderDevice& device) {
    const int w = device.Width();
    const int h = device.Height();
    engine_.Service<Screen>().SetSize(w, h);
    const std::vector<Camera*> cameras = Camera::AllEnabled(engine_);
    // Before the sources draw: their pictures are decoded for this view. An output of a few
    // pixels (a window being minimised) is no view to decode for.
    constexpr int kSmallestView = 16;
    if (w >= kSmallestView && h >= kSmallestView) ImageDecoder::Instance().SetViewScale(ViewScaleFor(w, h, cameras));

    Sprite::AdvanceFrame();
    list_.Clear();
    // A copy: a source may not register others while drawing, but a defensive copy is cheap.
    std::vector<DrawSource*> sources = sources_;
    for (DrawSource* s : sources) {
        if (s) s->SubmitDraws(list_);
    }
    list_.Sort();
    textCache_.EndFrame();

    FrameSignature& signature = signature_;
    signature.Clear();
    signature.Add(w).Add(h);
    for (const Camera* camera : cameras) {
        const Rect viewport = camera->PixelViewport(w, h);
        signature.Add(viewport).Add(camera->ClearsBackground()).Add(camera->BackgroundColor());
        signature.Add(camera->WorldToScreen(Vec3{0.0f, 0.0f, 0.0f}, w, h));
        signature.Add(camera->WorldToScreen(Vec3{1.0f, 1.0f, 0.0f}, w, h));
    }
    for (const DrawItem& item : list_.Items()) signature.Add(item);
}

void FrameRenderer::DrawCollected(RenderDevice& device) {
    const int w = device.Width();
    const int h = device.Height();
    // Two full-screen pictures' worth of textures per frame, at most.
    constexpr std::size_t kUploadBytesPerFrame = std::size_t{2} * 1080 * 1920 * 4;
    std::size_t uploaded = 0;
    std::size_t next = 0;
    while (next < uploads_.size() && uploaded < kUploadBytesPerFrame) {
        device.Upload(uploads_[next]);
        uploaded += uploads_[next]->Pixels().size();
        ++next;
    }
    uploads_.erase(uploads_.begin(), uploads_.begin() + static_cast<std::ptrdiff_t>(next));
    const auto& items = list_.Items();
    std::size_t firstScreen = 0;
    while (firstScreen < items.size() && items[firstScreen].space == DrawSpace::World) ++firstScreen;

    // Whatever lies under the last item covering the whole output cannot show: it is only made
    // ready (textures, prepared forms), so that a scene built behind a loading cover draws at
    // full speed from its first visible frame.
    std::size_t firstShown = 0;
    for (std::size_t i = items.size(); i > firstScreen; --i) {
        if (CoversOutput(items[i - 1], w, h)) {
            firstShown = i - 1;
            break;
        }
    }
    const bool worldHidden = firstShown > 0;

    device.BeginFrame(Rgba::Black());
    for (const Camera* camera : Camera::AllEnabled(engine_)) {
        Rect viewport = camera->PixelViewport(w, h);
        if (viewport.width <= 0.0f || viewport.height <= 0.0f) continue;
        if (camera->ClearsBackground() && !worldHidden) device.FillRect(viewport, camera->BackgroundColor());
        DrawItems(device, 0, firstScreen, camera, viewport, worldHidden);
    }
    if (worldHidden) DrawItems(device, firstScreen, firstShown, nullptr, std::nullopt, true);
    DrawItems(device, std::max(firstScreen, firstShown), items.size(), nullptr, std::nullopt);
    device.SetClip(std::nullopt);
    preparingUnderCover_ = worldHidden && device.PreparingHidden();
    ++framesDrawn_;
}

void FrameRenderer::DrawItems(RenderDevice& device, std::size_t begin, std::size_t end, const Camera* camera,
                              std::optional<Rect> viewportPixels, bool hidden) {
    if (begin >= end) return;
    const int w = device.Width();
    const int h = device.Height();
    // World -> pixels is affine for an orthographic camera: map three points once.
    Affine2 toPixels;
    if (camera) {
        Vec3 o = camera->WorldToScreen(Vec3{0.0f, 0.0f, 0.0f}, w, h);
        Vec3 x = camera->WorldToScreen(Vec3{1.0f, 0.0f, 0.0f}, w, h);
        Vec3 y = camera->WorldToScreen(Vec3{0.0f, 1.0f, 0.0f}, w, h);
        toPixels = {{o.x, o.y}, {x.x - o.x, x.y - o.y}, {y.x - o.x, y.y - o.y}};
    }
    const auto& items = list_.Items();
    const Image* batchImage = nullptr;
    std::shared_ptr<const Image> batchTexture;
    std::optional<Rect> batchClip;
    bool haveBatch = false;
    auto flush = [&] {
        if (!vertices_.empty() && hidden) {
            device.PrepareTriangles(batchTexture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                                    static_cast<int>(indices_.size()));
        } else if (!vertices_.empty()) {
            device.SetClip(batchClip);
            device.DrawTriangles(batchTexture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                                 static_cast<int>(indices_.size()));
        }
        vertices_.clear();
        indices_.clear();
    };
    for (std::size_t i = begin; i < end; ++i) {
        const DrawItem& item = items[i];
        std::optional<Rect> clip = camera ? viewportPixels : item.clip;
        if (!haveBatch || item.texture.get() != batchImage || clip != batchClip) {
            flush();
            batchImage = item.texture.get();
            batchTexture = item.texture;
            batchClip = clip;
            haveBatch = true;
        }
        const int base = static_cast<int>(vertices_.size());
        std::array<Vec2, 4> pixels;
        for (int c = 0; c < 4; ++c) {
            pixels[c] = camera ? toPixels.Apply(item.corners[c]) : item.corners[c];
            vertices_.push_back({pixels[c], item.colors[c], item.uvs[c]});
        }
        if (item.texture && item.texture->IsReduced()) NoteDrawnSize(*item.texture, pixels, item.uvs);
        for (int idx : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + idx);
    }
    flush();
}

} // namespace Platform
