/*
 * Draws triangles through an SDL renderer and, where that is SDL's software renderer, blits
 * pictures straight onto its surface instead. DrawTriangles takes six indices at a time: plain
 * upright quads become fills, textured rectangles become copies, and the rest goes to SDL as
 * geometry. Pictures that keep their size, tint or turn from frame to frame get a prepared form,
 * cached by image id, and an opaque picture may be kept combined with what lies on it. All of this
 * leans on BeginFrame, which counts the frames, renews the budgets and drops what has fallen out
 * of use.
 */
#include "platform/backend/sdl/SdlRenderDevice.h"

#include "platform/backend/sdl/RendererChoice.h"
#include "platform/backend/sdl/StripStretch.h"
#include "platform/engine/MathF.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace Platform {
namespace {
Uint8 Byte(float c) { return Rgba::ToByte(c); }
} // namespace

// Takes over the renderer and, offscreen, the surface it draws into. The window is only borrowed
// and must outlive the device, because WatchWindow asks SDL for its id. The watch holds a raw
// pointer to this object until the destructor removes it.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : renderer_(renderer), surface_(surface), window_(window) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL's software renderer draws into the window's surface (or ours offscreen), which we may
    // then blit onto ourselves between its commands.
    blitsToSurface_ = software_ && info.name && std::strcmp(info.name, "software") == 0;
    if (window_) SDL_AddEventWatch(&SdlRenderDevice::WatchWindow, this);
}

// Runs as events are added to SDL's queue. Moving, pointer and focus events leave the window's
// pixels alone and are passed over; any other event of this window, such as a resize or an
// exposure, marks the shown picture as disturbed until the next Present. SDL ignores what a watch
// returns, so the 1 filters nothing.
int SdlRenderDevice::WatchWindow(void* device, SDL_Event* event) {
    auto* self = static_cast<SdlRenderDevice*>(device);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(self->window_) &&
        event->window.event != SDL_WINDOWEVENT_MOVED && event->window.event != SDL_WINDOWEVENT_ENTER &&
        event->window.event != SDL_WINDOWEVENT_LEAVE && event->window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
        event->window.event != SDL_WINDOWEVENT_FOCUS_LOST && event->window.event != SDL_WINDOWEVENT_TAKE_FOCUS) {
        self->disturbed_ = true;
    }
    return 1;
}

// Builds a line such as "opengl, accelerated, vsync, video driver x11". A device with a surface of
// its own ends in "offscreen" instead of the video driver.
std::string SdlRenderDevice::DriverDescription() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return std::string("unknown (") + SDL_GetError() + ")";
    std::string text = info.name ? info.name : "unknown";
    text += (info.flags & SDL_RENDERER_ACCELERATED) ? ", accelerated" : ", software";
    if (info.flags & SDL_RENDERER_PRESENTVSYNC) text += ", vsync";
    if (!surface_) {
        if (const char* video = SDL_GetCurrentVideoDriver()) text += std::string(", video driver ") + video;
    } else {
        text += ", offscreen";
    }
    return text;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateForWindow(SDL_Window* window, bool vsync, std::string& error) {
    RendererChoice choice = ChooseWindowRenderer(window, vsync, error);
    if (!choice.renderer) return nullptr;
    auto device = std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(choice.renderer, nullptr, window));
    device->choiceReason_ = choice.reason;
    Log::Info("Render driver: " + device->DriverDescription() + " (" + choice.reason + ")");
    return device;
}

// The renderer draws into the surface made here, so the surface has to live as long as the
// renderer does. The device takes over both at the end; before that, a failure has to free the
// surface by hand.
std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateOffscreen(int width, int height, std::string& error) {
    if (width < 1 || height < 1) {
        error = "offscreen size must be at least 1x1, got " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot create an offscreen surface (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        error = std::string("cannot create the software renderer (") + SDL_GetError() + ")";
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(r, s, nullptr));
}

// The order matters. The watch goes first, so that no event reaches a half-destroyed device. The
// textures go while their renderer still exists, since destroying it frees them as well. The
// surface goes last, because the renderer draws into it.
SdlRenderDevice::~SdlRenderDevice() {
    if (window_) SDL_DelEventWatch(&SdlRenderDevice::WatchWindow, this);
    for (auto& [id, t] : textures_) Destroy(t);
    textures_.clear();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int SdlRenderDevice::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderDevice::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

// Starts a frame and has to come before any drawing in it. The sweep over the textures runs before
// frame_ is raised, because DropUnusedForms compares with the frame just ended; with the new
// number no wanted form would count as seen, and none would ever be prepared.
void SdlRenderDevice::BeginFrame(Rgba clear) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.image.expired()) {
            Destroy(it->second);
            it = textures_.erase(it);
        } else {
            DropUnusedForms(it->second);
            ++it;
        }
    }
    stats_ = {};
    showing_ = false;
    ++frame_;
    preparedThisFrame_ = 0;
    hiddenPending_ = 0;
    preparingMs_ = 0.0;
    // Fetched anew each frame, because SDL replaces the window's surface when the window changes
    // size. It is null when the renderer is not the software one or SDL has no surface to give,
    // and pictures then go through the renderer.
    blitTarget_ = !blitsToSurface_ ? nullptr : surface_ ? surface_ : SDL_GetWindowSurface(window_);
    // Encoding a picture costs a few blends of it: about one screen of pixels a frame.
    blitBudget_ = {frame_, static_cast<std::int64_t>(Width()) * Height()};
    // These records point at blit surfaces without owning them, and the sweep above may have freed
    // some of those.
    lastOpaque_ = opaqueBelow_ = {};
    constexpr std::uint64_t kKeepFilledFrames = 30;
    // A combined picture that has not been drawn for more than 30 frames gives its memory back.
    if (filled_.form && frame_ - filled_.frame > kKeepFilledFrames) filled_ = {};
    if (composite_.form && frame_ - composite_.frame > kKeepFilledFrames) composite_ = {};
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
    SDL_RenderClear(renderer_);
}

// Replaces the pixels, alpha included, rather than blending. The fill may cover part of the last
// opaque picture, so that record is cleared and the next quad is not combined with a picture that
// no longer shows. In an output 800 high, a rectangle with a YMax of 150 starts at SDL's y of 650.
void SdlRenderDevice::FillRect(Rect px, Rgba c) {
    // Our pixels count up from the bottom; SDL's from the top.
    SDL_FRect r{px.x, static_cast<float>(Height()) - px.YMax(), px.width, px.height};
    ++stats_.fills;
    lastOpaque_ = {};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderDevice::SetClip(const std::optional<Rect>& px) {
    if (!px) {
        clip_.reset();
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // The edges are rounded, not the size, so that two clips sharing an edge meet at the same
    // pixel. From 10.4 to 15.6 gives 10 to 16, a width of 6, where rounding the width of 5.2 would
    // give 5. An inverted rectangle becomes an empty clip.
    int x0 = static_cast<int>(std::lround(px->x));
    int x1 = static_cast<int>(std::lround(px->XMax()));
    int top = Height() - static_cast<int>(std::lround(px->YMax()));
    int bottom = Height() - static_cast<int>(std::lround(px->y));
    SDL_Rect r{x0, top, x1 - x0 > 0 ? x1 - x0 : 0, bottom - top > 0 ? bottom - top : 0};
    // Kept as well as handed to SDL, because blits made past the renderer have to apply the clip
    // themselves.
    clip_ = r;
    SDL_RenderSetClipRect(renderer_, &r);
}

// Finds the entry for the image's id, making it at first sight. The entry refers to the image
// without keeping it alive: once the last owner lets go, the next BeginFrame finds it expired and
// frees what was cached for it.
SdlRenderDevice::CachedTexture& SdlRenderDevice::CacheFor(const std::shared_ptr<const Image>& image) {
    CachedTexture& cached = textures_[image->Id()];
    if (cached.image.expired()) cached.image = image;
    return cached;
}

// SDL's texture pointers have to be freed by hand, while the blit surfaces go with their owners.
// The renderer must still exist at this point.
void SdlRenderDevice::Destroy(CachedTexture& cached) {
    if (cached.texture) SDL_DestroyTexture(cached.texture);
    cached.texture = nullptr;
    for (const Prepared& p : cached.prepared) {
        if (p.texture) SDL_DestroyTexture(p.texture);
    }
    cached.prepared.clear();
    cached.surface.reset();
}

// Makes the texture when it is first asked for and hands out the same one from then on, so later
// changes to the image's pixels do not reach it. A failure is remembered too: it is logged once
// and answered with null afterwards, rather than tried and logged again at every draw.
SDL_Texture* SdlRenderDevice::TextureFor(const std::shared_ptr<const Image>& image) {
    CachedTexture& cached = CacheFor(image);
    if (cached.texture || cached.textureFailed) return cached.texture;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->Width(), image->Height());
    if (!t) {
        Log::Error(std::string("Cannot create a texture (") + SDL_GetError() + ")");
        cached.textureFailed = true;
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image->Pixels().data(), image->Width() * 4);
    ++stats_.texturesMade;
    stats_.texturePixels += static_cast<double>(image->Width()) * image->Height();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    cached.texture = t;
    return t;
}

namespace {

// A textured quad that is a (possibly turned or mirrored) rectangle with one colour can be drawn
// with SDL_RenderCopyExF, which samples the texture exactly; two triangles through
// SDL_RenderGeometry leave a visible seam along the diagonal in SDL's software renderer.
std::optional<SdlRenderDevice::CopyPlan> PlanQuadCopy(int textureWidth, int textureHeight, const SDL_Vertex* v,
                                                      const int* idx) {
    // The two triangles must share the diagonal from corner 0 to corner 2, as 4 5 6 4 6 7 do. Any
    // other order is refused, and the quad is drawn as triangles.
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        if (idx[k] - idx[0] != kQuadIndices[k]) return std::nullopt;
    }
    const SDL_Vertex* q = v + idx[0];
    // A copy has one colour for the whole picture, so a quad shaded from corner to corner cannot
    // be one.
    for (int c = 1; c < 4; ++c) {
        if (std::memcmp(&q[c].color, &q[0].color, sizeof(SDL_Color)) != 0) return std::nullopt;
    }
    // The affine map from texture coordinates to the screen, from three corners.
    const float du1 = q[1].tex_coord.x - q[0].tex_coord.x, dv1 = q[1].tex_coord.y - q[0].tex_coord.y;
    const float du3 = q[3].tex_coord.x - q[0].tex_coord.x, dv3 = q[3].tex_coord.y - q[0].tex_coord.y;
    const float det = du1 * dv3 - du3 * dv1;
    // Texture coordinates that fall in one point or on one line give a map that cannot be
    // inverted, and the divisions below would fail.
    if (std::fabs(det) < 1e-9f) return std::nullopt;
    const float px1 = q[1].position.x - q[0].position.x, py1 = q[1].position.y - q[0].position.y;
    const float px3 = q[3].position.x - q[0].position.x, py3 = q[3].position.y - q[0].position.y;
    // [Eu Ev] = P * M^-1 with M = [[du1 du3], [dv1 dv3]].
    const float eux = (px1 * dv3 - px3 * dv1) / det, euy = (py1 * dv3 - py3 * dv1) / det;
    const float evx = (px3 * du1 - px1 * du3) / det, evy = (py3 * du1 - py1 * du3) / det;
    float uMin = q[0].tex_coord.x, uMax = uMin, vMin = q[0].tex_coord.y, vMax = vMin;
    for (int c = 1; c < 4; ++c) {
        uMin = std::min(uMin, q[c].tex_coord.x);
        uMax = std::max(uMax, q[c].tex_coord.x);
        vMin = std::min(vMin, q[c].tex_coord.y);
        vMax = std::max(vMax, q[c].tex_coord.y);
    }
    // With corner 0 at (100, 200), corner 1 at (200, 200), corner 3 at (100, 250) and the whole
    // texture on the quad, the axes are (100, 0) and (0, 50). The centre found below is then (150,
    // 225), and the copy goes to (100, 200) at 100x50 with no turn.
    const float xx = eux * (uMax - uMin), xy = euy * (uMax - uMin); // the texture's x axis on screen
    const float yx = evx * (vMax - vMin), yy = evy * (vMax - vMin); // its y axis
    const float w = std::hypot(xx, xy), h = std::hypot(yx, yy);
    if (w < 1e-3f || h < 1e-3f) return std::nullopt;
    // The sine of the angle between the two axes: 1 or -1 when they are square to each other, and
    // negative when the picture appears mirrored.
    const float cross = (xx * yy - xy * yx) / (w * h);
    if (std::fabs(std::fabs(cross) - 1.0f) > 1e-3f) return std::nullopt; // sheared: not a rectangle
    const bool mirrored = cross < 0.0f;
    // SDL flips the picture first and turns it afterwards, so for a mirrored one the angle is that
    // of the reversed x axis. A picture flipped left to right thus gets angle 0, and one flipped
    // top to bottom becomes a flip with a half turn.
    const float dirX = mirrored ? -xx : xx, dirY = mirrored ? -xy : xy;
    const double angle = MathF::Degrees(static_cast<double>(std::atan2(dirY, dirX)));
    // SDL turns a copy about the middle of its target rectangle. The centre is therefore mapped to
    // the screen first, and the unturned rectangle is laid around it.
    const float uc = (uMin + uMax) * 0.5f - q[0].tex_coord.x, vc = (vMin + vMax) * 0.5f - q[0].tex_coord.y;
    const float cx = q[0].position.x + eux * uc + evx * vc, cy = q[0].position.y + euy * uc + evy * vc;
    SDL_Rect src{static_cast<int>(std::lround(uMin * textureWidth)),
                 static_cast<int>(std::lround(vMin * textureHeight)),
                 static_cast<int>(std::lround((uMax - uMin) * textureWidth)),
                 static_cast<int>(std::lround((vMax - vMin) * textureHeight))};
    SdlRenderDevice::CopyPlan plan;
    plan.src = src;
    plan.dst = SDL_FRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
    plan.angle = angle;
    plan.mirrored = mirrored;
    plan.color = q[0].color;
    return plan;
}

// Blended onto clear pixels, a picture's colours were multiplied by its alpha (its alpha kept);
// divided out again, its see-through edges are not darkened a second time when it is blended
// onto the screen.
void UndoBlendOntoClear(SDL_Surface& surface) {
    // Fixed-point values of 255 / a with 16 fraction bits, which spare a division per channel. A
    // colour of 64 at alpha 128 gives 64 * 130560, and after rounding 128. The largest case, 255
    // at alpha 1, still fits into 32 bits with the rounding added.
    static const auto kReciprocals = [] {
        std::array<std::uint32_t, 256> r{};
        for (std::uint32_t a = 1; a < 256; ++a) r[a] = (255u << 16) / a;
        return r;
    }();
    for (int y = 0; y < surface.h; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::size_t>(y) * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            std::uint8_t* px = row + std::size_t{4} * x;
            const int a = px[3];
            // Clear pixels have no colour to recover, and opaque ones were not changed by the
            // blend.
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c)
                px[c] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (px[c] * kReciprocals[a] + 0x8000) >> 16));
        }
    }
}

} // namespace

// An untextured upright rectangle of one colour is a blended fill, far cheaper in software
// than two rasterised triangles.
bool SdlRenderDevice::FillSolidQuad(const SDL_Vertex* v, const int* idx) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        if (idx[k] - idx[0] != kQuadIndices[k]) return false;
    }
    const SDL_Vertex* q = v + idx[0];
    for (int c = 1; c < 4; ++c) {
        if (std::memcmp(&q[c].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    }
    float xMin = q[0].position.x, xMax = xMin, yMin = q[0].position.y, yMax = yMin;
    for (int c = 1; c < 4; ++c) {
        xMin = std::min(xMin, q[c].position.x);
        xMax = std::max(xMax, q[c].position.x);
        yMin = std::min(yMin, q[c].position.y);
        yMax = std::max(yMax, q[c].position.y);
    }
    // Each corner has to lie on an outer x and an outer y of the quad. A turned rectangle has
    // corners partway along the sides of its bounding box and fails here.
    for (int c = 0; c < 4; ++c) {
        const bool onX = std::fabs(q[c].position.x - xMin) < 1e-3f || std::fabs(q[c].position.x - xMax) < 1e-3f;
        const bool onY = std::fabs(q[c].position.y - yMin) < 1e-3f || std::fabs(q[c].position.y - yMax) < 1e-3f;
        if (!onX || !onY) return false; // turned: not an upright rectangle
    }
    const SDL_FRect r{xMin, yMin, xMax - xMin, yMax - yMin};
    ++stats_.fills;
    if (q[0].color.a != 255 && blitTarget_ && BlitBlendedFill(r, q[0].color)) return true;
    SDL_SetRenderDrawBlendMode(renderer_, q[0].color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, q[0].color.r, q[0].color.g, q[0].color.b, q[0].color.a);
    const bool ok = SDL_RenderFillRectF(renderer_, &r) == 0;
    // DrawTriangles sets blending once, before its loop, and SDL draws untextured geometry with
    // this mode. Left at replacing, a later translucent triangle would overwrite what lies under
    // it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return ok;
}

// Draws a translucent fill straight onto the surface, as a copy of a ready combined picture where
// there is one and as blended strips otherwise. It returns true on every path, also when clipping
// leaves nothing to draw.
bool SdlRenderDevice::BlitBlendedFill(const SDL_FRect& r, SDL_Color colour) {
    // The renderer rounds a fill's rectangle the same way.
    const SDL_Rect area{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    SDL_Rect clipped = area;
    if (clip_ && !SDL_IntersectRect(&area, &*clip_, &clipped)) return true;
    if (clipped.w < 1 || clipped.h < 1) return true;
    // SDL blends a fill into our pixel format one pixel at a time through a generic path; a
    // strip of that colour blended down the rectangle costs a third of it.
    const std::uint32_t key = static_cast<std::uint32_t>(colour.r) << 24 | colour.g << 16 | colour.b << 8 | colour.a;
    // The renderer's queued commands have to reach the surface first, or they would later be drawn
    // over this fill.
    SDL_RenderFlush(renderer_);
    if (BlitFillOverOpaque(clipped, colour, key)) return true;
    BlendStrips(blitTarget_, area.x, area.y, area.w, clipped, colour, key);
    return true;
}

void SdlRenderDevice::BlendStrips(SDL_Surface* target, int x, int y, int width, const SDL_Rect& clipped,
                                  SDL_Color colour, std::uint32_t key) {
    constexpr int kStripRows = 64;
    // The strip already carries the colour and its alpha, so repeating it serves a fill of any
    // height. It is rebuilt when the colour or the width changes; fills that share both reuse it.
    if (!fillStrip_ || fillStripColour_ != key || fillStrip_->Width() != width) {
        fillStrip_ = BlitSurface::Create(width, kStripRows, false);
        if (!fillStrip_) return;
        SDL_Surface* strip = fillStrip_->Surface();
        SDL_FillRect(strip, nullptr, SDL_MapRGBA(strip->format, colour.r, colour.g, colour.b, colour.a));
        fillStripColour_ = key;
    }
    SDL_SetClipRect(target, &clipped);
    bool ok = true;
    // Starts at the last strip boundary at or above the clipped top, counted from the fill's own
    // y. With y at 100 and the clip starting at 250, 150 % 64 is 22, so the first strip lies at
    // 228. The clip set above cuts off what sticks out at either end.
    for (int row = clipped.y - (clipped.y - y) % kStripRows; row < clipped.y + clipped.h; row += kStripRows) {
        ok = fillStrip_->Draw(target, nullptr, x, row, 255, blitBudget_) && ok;
    }
    if (!ok) Log::Error(std::string("Drawing failed (") + SDL_GetError() + ")");
}

bool SdlRenderDevice::BlitFillOverOpaque(const SDL_Rect& clipped, SDL_Color colour, std::uint32_t key) {
    // The opaque picture drawn by the quad just before this one, if any. The fill must lie wholly
    // on its visible part, since a copy of the combined picture would bring back picture where
    // something else shows.
    const OpaqueBlit below = opaqueBelow_;
    SDL_Rect inside{};
    if (!below.source || !SDL_IntersectRect(&clipped, &below.covered, &inside) || !SDL_RectEquals(&inside, &clipped))
        return false;
    const std::uint64_t serial = below.source->Serial();
    if (!filled_.form || filled_.baseSerial != serial || filled_.colour != key) {
        // Say a fill over a new picture comes in frame 10: it is only noted here and blended as
        // strips. Frame 11 finds the note unchanged and makes the combined picture, and later
        // frames just copy it. Another picture or colour starts over, so a fade does not build a
        // form at each step.
        if (filled_.form || filled_.baseSerial != serial || filled_.colour != key || filled_.frame == frame_) {
            filled_ = {serial, key, frame_, nullptr}; // wanted: made when it is still so next frame
            return false;
        }
        auto form = BlitSurface::Create(below.source->Width(), below.source->Height(), true);
        if (!form) return false;
        if (!below.source->DrawOnto(form->Surface(), 0, 0, 255)) return false;
        const SDL_Rect all{0, 0, form->Width(), form->Height()};
        BlendStrips(form->Surface(), 0, 0, form->Width(), all, colour, key);
        filled_.form = std::move(form);
    }
    filled_.frame = frame_;
    // The form is as large as the whole picture below and is laid exactly over it; the clip lets
    // only the filled part through.
    SDL_SetClipRect(blitTarget_, &clipped);
    if (!filled_.form->Draw(blitTarget_, nullptr, below.x, below.y, 255, blitBudget_))
        Log::Error(std::string("Drawing failed (") + SDL_GetError() + ")");
    ++stats_.blits;
    ++stats_.combinedBlits;
    return true;
}

// Draws one textured quad as a copy. False means that it is no plain rectangle, or that SDL
// refused the copy, and the caller then draws it as triangles. While hidden_ is set it goes
// through the same choices, so textures and forms are made ready, but nothing is drawn or counted.
bool SdlRenderDevice::DrawCopy(const std::shared_ptr<const Image>& image, const SDL_Vertex* v, const int* idx) {
    std::optional<CopyPlan> plan = PlanQuadCopy(image->Width(), image->Height(), v, idx);
    if (!plan) return false;
    const bool upright = std::fabs(plan->angle) < 1e-3 && !plan->mirrored;
    const double area = static_cast<double>(plan->dst.w) * plan->dst.h;
    const bool tinted = plan->color.r != 255 || plan->color.g != 255 || plan->color.b != 255;
    const bool wholePicture =
        plan->src.x == 0 && plan->src.y == 0 && plan->src.w == image->Width() && plan->src.h == image->Height();
    // A difference of one pixel is taken as rounding: a picture 100 wide drawn 101 wide is copied
    // unscaled, one drawn 102 wide counts as scaled.
    const bool scaled = std::abs(static_cast<int>(std::lround(plan->dst.w)) - plan->src.w) > 1 ||
                        std::abs(static_cast<int>(std::lround(plan->dst.h)) - plan->src.h) > 1;
    if (!hidden_) {
        if (!upright) stats_.turnedPixels += area;
        if (tinted || plan->color.a != 255) stats_.tintedPixels += area;
        if (scaled) stats_.scaledPixels += area;
    }
    if (blitTarget_ && BlitCopy(image, *plan, wholePicture, scaled, tinted)) return true;

    SDL_Texture* texture = TextureFor(image);
    if (!texture) return true; // logged; nothing to draw with
    SDL_Rect src = plan->src;
    const SDL_Rect* srcRect = &src;
    SDL_FRect dst = plan->dst;
    SDL_Color color = plan->color;
    bool opaque = image->IsOpaque();
    bool turn = !upright;
    // Software drawing pays for scaling, tinting and turning on every frame. A whole picture
    // drawn the same way frame after frame is prepared once in that form; from then on it is a
    // straight copy (moving it is free).
    if (software_ && wholePicture && (scaled || tinted || turn)) {
        const Prepared* prepared = PreparedFormFor(image, *plan);
        if (prepared && prepared->texture) {
            texture = prepared->texture;
            srcRect = nullptr;
            // The form can differ in size from the target, as a turned one holds its whole
            // bounding box, so it is placed by its centre and not by its corner.
            const float cx = plan->dst.x + plan->dst.w * 0.5f, cy = plan->dst.y + plan->dst.h * 0.5f;
            dst = {cx - prepared->width * 0.5f, cy - prepared->height * 0.5f, static_cast<float>(prepared->width),
                   static_cast<float>(prepared->height)};
            // The tint is already in the form's pixels, and applying it to the copy as well would
            // darken the picture twice.
            if (prepared->tinted) color.r = color.g = color.b = 255;
            if (!hidden_) ++stats_.preparedCopies;
            // A turned form has clear corners even when its image is opaque, so it must be blended
            // and may not replace what is under it.
            opaque = opaque && !turn;
            turn = false;
        }
    }
    if (hidden_) return true;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    // An opaque picture drawn upright and at full strength replaces what is under it.
    const bool replace = !turn && opaque && color.a == 255;
    SDL_SetTextureBlendMode(texture, replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int result = !turn ? SDL_RenderCopyF(renderer_, texture, srcRect, &dst)
                       : SDL_RenderCopyExF(renderer_, texture, srcRect, &dst, plan->angle, nullptr,
                                           plan->mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    // The texture is shared by later draws. PrepareTurned sets the colour of its copy but not the
    // alpha, so an alpha left at 128 would be baked into the turned form.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return result == 0;
}

// Draws the picture past the renderer. An unscaled, untinted, upright picture or part of one is
// blitted from the image's own pixels; a whole picture that is scaled, tinted, turned or mirrored
// needs a prepared form. False hands the quad back to DrawCopy, as for a scaled part of a picture.
bool SdlRenderDevice::BlitCopy(const std::shared_ptr<const Image>& image, const CopyPlan& plan, bool wholePicture,
                               bool scaled, bool tinted) {
    BlitSurface* source = nullptr;
    const SDL_Rect* src = &plan.src;
    SDL_FRect dst = plan.dst;
    const bool upright = std::fabs(plan.angle) < 1e-3 && !plan.mirrored;
    if (!upright && !wholePicture) return false;
    if (!upright || (wholePicture && (scaled || tinted))) {
        const Prepared* prepared = PreparedFormFor(image, plan);
        // A visible picture whose form is not ready is drawn the slow way by the renderer for this
        // frame.
        if (!prepared) return hidden_; // under a cover it is only prepared
        if (!prepared->surface) return false;
        source = prepared->surface.get();
        src = nullptr;
        const float cx = plan.dst.x + plan.dst.w * 0.5f, cy = plan.dst.y + plan.dst.h * 0.5f;
        dst = {cx - prepared->width * 0.5f, cy - prepared->height * 0.5f, static_cast<float>(prepared->width),
               static_cast<float>(prepared->height)};
        if (!hidden_) ++stats_.preparedCopies;
    } else if (!scaled && !tinted) {
        CachedTexture& cached = CacheFor(image);
        if (!cached.surface)
            cached.surface =
                BlitSurface::Over(image->Pixels().data(), image->Width(), image->Height(), image->IsOpaque());
        source = cached.surface.get();
    }
    if (!source) return false;
    // Alpha is applied at the blit and is no part of a form's key, so a picture that fades keeps
    // its prepared form.
    const Uint8 alpha = plan.color.a;
    if (hidden_) {
        // Encoding a picture for blending is preparation too: under a cover it shares the
        // frame's budget, and waits for a later frame once that is spent.
        if (preparingMs_ >= kHiddenPreparingMs) return true;
        const double started = clock_();
        const bool ok = source->Draw(blitTarget_, src, 0, 0, alpha, blitBudget_, false);
        preparingMs_ += clock_() - started;
        return ok;
    }
    // Where the renderer would have put it: it truncates the rectangle's corner.
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    // Our blit goes between the renderer's commands, so what it has queued is drawn first.
    SDL_RenderFlush(renderer_);
    SDL_SetClipRect(blitTarget_, clip_ ? &*clip_ : nullptr);
    const bool whole = !src || (src->x == 0 && src->y == 0 && src->w == source->Width() && src->h == source->Height());
    // Blending a translucent or faded picture is what a combined one saves. An opaque picture at
    // full strength overwrites what is below in any case, so it is blitted directly.
    if (whole && !(alpha == 255 && source->IsOpaque()) && BlitOverOpaque(*source, x, y, alpha)) return true;
    const bool ok = source->Draw(blitTarget_, src, x, y, alpha, blitBudget_);
    ++stats_.blits;
    if (ok && whole && alpha == 255 && source->IsOpaque()) {
        SDL_Rect placed{x, y, source->Width(), source->Height()}, covered{};
        // Only the part inside the clip is sure to show this picture, and what the next quad may
        // be combined with is limited to that part.
        if (SDL_IntersectRect(&placed, &blitTarget_->clip_rect, &covered)) lastOpaque_ = {source, x, y, covered};
    }
    if (source->IsEncoded(alpha)) ++stats_.encodedBlits;
    // The failure is logged and still counts as drawn, so the renderer does not try the same
    // picture again.
    if (!ok) Log::Error(std::string("Drawing failed (") + SDL_GetError() + ")");
    return true;
}

// Replaces two steps, the opaque picture and the translucent one blended on it, by a copy of the
// finished result. False means that no such result is ready or worthwhile, and BlitCopy then
// blends as usual.
bool SdlRenderDevice::BlitOverOpaque(BlitSurface& source, int x, int y, Uint8 alpha) {
    const OpaqueBlit below = opaqueBelow_;
    if (!below.source) return false;
    const SDL_Rect placed{x, y, source.Width(), source.Height()};
    SDL_Rect inside{};
    const SDL_Rect& clip = blitTarget_->clip_rect;
    // The picture has to lie wholly on the visible part of the one below and wholly inside the
    // clip. The result can then be copied as one full rectangle and recorded as opaque throughout.
    if (!SDL_IntersectRect(&placed, &below.covered, &inside) || !SDL_RectEquals(&inside, &placed) ||
        !SDL_IntersectRect(&placed, &clip, &inside) || !SDL_RectEquals(&inside, &placed)) {
        return false;
    }
    // A picture mostly clear or opaque is cheaper to blend than a composite is to copy.
    constexpr float kMostlyBlending = 0.35f;
    if (source.BlendingShare(alpha) < kMostlyBlending) return false;
    Composite key;
    // The serials tell the two surfaces apart, and both positions belong to the key, so a combined
    // picture is made for a pair that stands still.
    key.belowSerial = below.source->Serial();
    key.serial = source.Serial();
    key.below = {below.x, below.y, source.Width(), source.Height()};
    key.at = {x, y};
    key.alpha = alpha;
    const bool matches = composite_.Matches(key);
    // One composite at a time: one still in use is kept, another is made once it holds a frame.
    if (!matches && composite_.form && frame_ - composite_.frame <= 1) return false;
    // Notes the pair for a later frame. This frees the old combined picture, which the check above
    // has shown to be out of use for more than a frame, so no record made in this frame points at
    // it.
    if (!matches) {
        key.frame = frame_;
        composite_ = std::move(key);
        return false;
    }
    if (!composite_.form) {
        // The pair must have lasted into another frame, and the frame's encoding budget must not
        // be used up. A pair first seen in frame 20 is thus combined in frame 21 at the earliest.
        // The budget is charged by area and may drop below zero, which holds back the next one.
        if (composite_.frame == frame_ || blitBudget_.encodePixels <= 0) return false;
        blitBudget_.encodePixels -= static_cast<std::int64_t>(placed.w) * placed.h;
        auto form = BlitSurface::Create(placed.w, placed.h, true);
        if (!form) return false;
        // The new surface starts at the picture's own corner, so the one below is shifted to
        // match: one at x 0 under a picture at x 40 is drawn at -40. It has to go in first, for
        // the translucent picture to blend with it.
        if (!below.source->DrawOnto(form->Surface(), below.x - x, below.y - y, 255) ||
            !source.DrawOnto(form->Surface(), 0, 0, alpha)) {
            return false;
        }
        composite_.form = std::move(form);
    }
    composite_.frame = frame_;
    if (!composite_.form->Draw(blitTarget_, nullptr, x, y, 255, blitBudget_))
        Log::Error(std::string("Drawing failed (") + SDL_GetError() + ")");
    ++stats_.blits;
    ++stats_.combinedBlits;
    // The result is opaque itself, so a fill drawn next can be combined with it in turn.
    lastOpaque_ = {composite_.form.get(), x, y, placed};
    return true;
}

// Finds the picture in exactly the size, turn and tint wanted, or works towards it. At first sight
// the form is only noted in the wanted list; if it is asked for again in the next frame it is
// made, as far as the time allows. Null means that it is not ready yet, and callers need another
// way to draw.
const SdlRenderDevice::Prepared* SdlRenderDevice::PreparedFormFor(const std::shared_ptr<const Image>& image,
                                                                  const CopyPlan& plan) {
    CachedTexture& cached = CacheFor(image);
    const bool upright = std::fabs(plan.angle) < 1e-3 && !plan.mirrored;
    PreparedKey key;
    key.width = static_cast<int>(std::lround(plan.dst.w));
    key.height = static_cast<int>(std::lround(plan.dst.h));
    // Turns are told apart to a hundredth of a degree: 12.341 and 12.344 degrees both give 1234
    // and share one form.
    key.angleHundredths = upright ? 0 : static_cast<int>(std::lround(plan.angle * 100.0));
    key.mirrored = plan.mirrored;
    // Upright pictures take their tint in, and so do turned ones that are blitted; those the
    // renderer copies keep it for the copy.
    key.tint = upright || blitTarget_ ? (plan.color.r << 16 | plan.color.g << 8 | plan.color.b) : 0xFFFFFF;
    // Too small to make a form of; this also keeps the width from being zero where it divides
    // below.
    if (key.width < 1 || key.height < 1) return nullptr;
    for (Prepared& p : cached.prepared) {
        if (p.key == key) {
            // Marks the form as in use, which holds off both the sweep in BeginFrame and the
            // removal of the oldest form below.
            p.lastUsed = frame_;
            return &p;
        }
    }
    // Only a form that holds: an animated scale or turn would make a new texture every frame.
    constexpr std::uint64_t kSteadyFrames = 1;
    constexpr int kPreparedPerFrame = 2; // spread over frames when a new scene shows many at once
    auto wanted =
        std::find_if(cached.wanted.begin(), cached.wanted.end(), [&](const Wanted& w) { return w.key == key; });
    if (wanted == cached.wanted.end()) {
        cached.wanted.push_back({key, frame_, frame_, nullptr, 0});
        // Counts the hidden pictures that are still without their form in this frame.
        if (hidden_) ++hiddenPending_;
        return nullptr;
    }
    wanted->lastSeen = frame_;
    // Under a loading cover nothing else is drawn: the frame's time goes to preparing the scene
    // it hides, so that its first visible frames find their pictures ready. A visible frame
    // keeps a smaller share, and prepares two forms at most.
    const double budgetMs = hidden_ ? kHiddenPreparingMs : kShownPreparingMs;
    // The time is shared by every picture of the frame, so one costly form can leave the others
    // waiting for the next.
    const bool spent = preparingMs_ >= budgetMs || (!hidden_ && preparedThisFrame_ >= kPreparedPerFrame);
    if (frame_ - wanted->since < kSteadyFrames || spent) {
        if (hidden_) ++hiddenPending_;
        return nullptr;
    }
    Prepared prepared;
    prepared.key = key;
    bool ok = false;
    if (upright) {
        // Made a strip of rows at a time, the budget checked after each, so that one large
        // picture is spread over frames rather than overrunning one.
        if (!wanted->partial) {
            wanted->partial = BlitSurface::Create(key.width, key.height, image->IsOpaque());
            wanted->rowsDone = 0;
            if (!wanted->partial) return nullptr;
        }
        ++preparedThisFrame_;
        // As many rows as fit into the strip's pixel count, and at least one, so that a very wide
        // picture still gets on.
        const int stripRows = std::max(1, kStripPixels / key.width);
        // The time was not yet spent at the check above, so each call finishes at least one strip.
        // What is missing stays in the wanted entry and goes on from rowsDone in the next frame,
        // as long as the picture is still asked for there.
        while (wanted->rowsDone < key.height && preparingMs_ < budgetMs) {
            const double started = clock_();
            const int end = std::min(key.height, wanted->rowsDone + stripRows);
            ok = PrepareUprightRows(*wanted->partial, *image, plan, key, wanted->rowsDone, end);
            preparingMs_ += clock_() - started;
            if (!ok) {
                // The half-made surface is dropped, and the next attempt starts again from row 0.
                wanted->partial.reset();
                return nullptr;
            }
            wanted->rowsDone = end;
        }
        if (wanted->rowsDone < key.height) {
            if (hidden_) ++hiddenPending_;
            return nullptr;
        }
        prepared.surface = std::move(wanted->partial);
        prepared.width = key.width;
        prepared.height = key.height;
        prepared.tinted = true;
    } else {
        // Turning is SDL's slowest drawing by far: one turned form a frame, and it takes the
        // frame's budget for encoding.
        preparedThisFrame_ += kPreparedPerFrame;
        // With nothing left here, BlitOverOpaque does not make a new combined picture in this
        // frame.
        blitBudget_.encodePixels = 0;
        const double started = clock_();
        ok = PrepareTurned(prepared, image, plan);
        preparingMs_ += clock_() - started;
        // The wanted entry stays, so a later frame tries again.
        if (!ok) return nullptr;
    }
    cached.wanted.erase(wanted);
    prepared.lastUsed = frame_;
    // A form that changes every few frames stays bounded: four forms, or more of a small picture
    // shown many ways at once (the sparks of an effect) while they stay under a megapixel.
    constexpr std::size_t kFormsPerPicture = 4, kMostFormsPerPicture = 32;
    constexpr std::int64_t kFormPixelsPerPicture = 1 << 20;
    // Counts the new form too. Five forms of 300x300 come to 450000 pixels and may all stay; five
    // of 600x600 come to 1.8 million, so the one unused for longest makes way.
    std::int64_t formPixels = static_cast<std::int64_t>(prepared.width) * prepared.height;
    for (const Prepared& p : cached.prepared) formPixels += static_cast<std::int64_t>(p.width) * p.height;
    if (cached.prepared.size() >= kMostFormsPerPicture ||
        (cached.prepared.size() >= kFormsPerPicture && formPixels > kFormPixelsPerPicture)) {
        auto oldest = std::min_element(cached.prepared.begin(), cached.prepared.end(),
                                       [](const Prepared& a, const Prepared& b) { return a.lastUsed < b.lastUsed; });
        // The form holds a bare SDL pointer, so erasing it from the list would not free the
        // texture.
        if (oldest->texture) SDL_DestroyTexture(oldest->texture);
        cached.prepared.erase(oldest);
    }
    cached.prepared.push_back(std::move(prepared));
    // The pointer lies inside the list and holds only until forms are next added to it or removed,
    // so callers use it at once.
    return &cached.prepared.back();
}

// Writes rows firstRow up to, but not including, endRow of the form, scaled and then tinted. The
// image is only read, through a surface that shares its pixels, and the const_cast is there
// because SDL takes a plain pointer.
bool SdlRenderDevice::PrepareUprightRows(BlitSurface& form, const Image& image, const CopyPlan& plan,
                                         const PreparedKey& key, int firstRow, int endRow) {
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Pixels().data()), image.Width(),
                                           image.Height(), 32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!from) return false;
    SDL_Surface* to = form.Surface();
    bool ok = true;
    if (key.width == image.Width() && key.height == image.Height()) {
        SDL_Rect rows{0, firstRow, key.width, endRow - firstRow};
        SDL_Rect at = rows;
        // Only the tint differs, so the rows are copied. Blending has to be off, or translucent
        // pixels would be mixed with the empty form instead of being taken over with their alpha.
        ok = SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE) == 0 && SDL_BlitSurface(from, &rows, to, &at) == 0;
    } else if (!StretchRowsLinear(from, to, firstRow, endRow)) {
        // A picture too thin to be stretched in strips is small: stretched whole at once.
        ok = SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
        // This stretch has rewritten every row, those of earlier strips as well, so the tint has
        // to go over all of them again. No row is tinted twice, since each was just made afresh.
        firstRow = 0;
        endRow = to->h;
    }
    SDL_FreeSurface(from);
    if (ok && key.tint != 0xFFFFFF) {
        const int r = plan.color.r, g = plan.color.g, b = plan.color.b;
        for (int y = firstRow; y < endRow; ++y) {
            auto* row = static_cast<std::uint8_t*>(to->pixels) + static_cast<std::size_t>(y) * to->pitch;
            for (std::uint8_t* pixel = row; pixel < row + std::size_t{4} * to->w; pixel += 4) {
                // 200 under a tint of 128 becomes 200 * 128 / 255, cut to 100. The fourth byte,
                // the alpha, is left as it is.
                pixel[0] = static_cast<std::uint8_t>(pixel[0] * r / 255);
                pixel[1] = static_cast<std::uint8_t>(pixel[1] * g / 255);
                pixel[2] = static_cast<std::uint8_t>(pixel[2] * b / 255);
            }
        }
    }
    return ok;
}

// Turns the picture once, into a texture that later frames copy without turning. prepared.key must
// be filled in, as size and tint are read from it. When blitting, the pixels move on into a
// surface and the texture is only a step on the way.
bool SdlRenderDevice::PrepareTurned(Prepared& prepared, const std::shared_ptr<const Image>& image,
                                    const CopyPlan& plan) {
    SDL_Texture* texture = TextureFor(image);
    if (!texture) return false;
    // Drawn once by the renderer itself into a picture of its bounding box.
    const double radians = MathF::Radians(plan.angle);
    // The box around the turned picture, with a pixel to spare on each side. 100x50 at 30 degrees
    // needs 111.6 by 93.3, which gives 114 by 96.
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    prepared.width = static_cast<int>(std::ceil(prepared.key.width * c + prepared.key.height * s)) + 2;
    prepared.height = static_cast<int>(std::ceil(prepared.key.width * s + prepared.key.height * c)) + 2;
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, prepared.width, prepared.height);
    if (!target) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // DrawCopy may have left this texture set to replace, and UndoBlendOntoClear below counts on a
    // blended draw.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_FRect inner{(prepared.width - plan.dst.w) * 0.5f, (prepared.height - plan.dst.h) * 0.5f, plan.dst.w,
                          plan.dst.h};
    const std::uint32_t tint = prepared.key.tint;
    SDL_SetTextureColorMod(texture, tint >> 16 & 0xFF, tint >> 8 & 0xFF, tint & 0xFF);
    SDL_RenderCopyExF(renderer_, texture, nullptr, &inner, plan.angle, nullptr,
                      plan.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    // Blitted, the turned picture is read back into a surface of its own.
    std::unique_ptr<BlitSurface> form;
    if (blitTarget_) {
        form = BlitSurface::Create(prepared.width, prepared.height, false);
        // SDL reads from the current render target, so this has to come before the previous target
        // is set again.
        if (form && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, form->Surface()->pixels,
                                         form->Surface()->pitch) != 0) {
            form.reset();
        }
        if (form) UndoBlendOntoClear(*form->Surface());
    }
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetClipRect(renderer_, clip_ ? &*clip_ : nullptr);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    prepared.tinted = tint != 0xFFFFFF;
    // The blitter needs only the surface. A failed read counts as no form, and the texture is
    // freed in either case.
    if (blitTarget_) {
        SDL_DestroyTexture(target);
        if (!form) return false;
        prepared.surface = std::move(form);
        return true;
    }
    prepared.texture = target;
    return true;
}

void SdlRenderDevice::DropUnusedForms(CachedTexture& cached) {
    // A form missing from one frame is no longer steady; a prepared one is kept a little longer
    // for a picture that is hidden and shown again.
    constexpr std::uint64_t kKeepPreparedFrames = 30;
    // Must run before BeginFrame raises frame_. A form skipped for a single frame loses its place
    // and whatever part of it was done, and starts as new when it is seen again.
    std::erase_if(cached.wanted, [this](const Wanted& w) { return w.lastSeen != frame_; });
    std::erase_if(cached.prepared, [this](const Prepared& p) {
        // A form last used in frame 100 is still there after frame 130 and goes after frame 131.
        if (frame_ - p.lastUsed <= kKeepPreparedFrames) return false;
        if (p.texture) SDL_DestroyTexture(p.texture);
        return true;
    });
}

// Turns the vertices into SDL's form and sorts the indices in groups of six. A null image means
// plain colour, and an empty one draws nothing. A group that is neither an upright fill nor a
// plain copy is gathered up and goes to SDL in one geometry call at the end.
void SdlRenderDevice::DrawTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices,
                                    int vertexCount, const int* indices, int indexCount) {
    if (image && image->IsEmpty()) return;
    const float h = static_cast<float>(Height());
    scratch_.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const DeviceVertex& v = vertices[i];
        scratch_[i].position = {v.position.x, h - v.position.y};
        scratch_[i].color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
        scratch_[i].tex_coord = {v.uv.x, v.uv.y};
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Rectangles go through the exact copy; whatever else is left is drawn as triangles.
    geometryIndices_.clear();
    for (int i = 0; i + 6 <= indexCount; i += 6) {
        if (!hidden_) {
            // What the previous quad left becomes the picture below this one, and the record
            // starts empty again. Only the quad directly before can therefore be combined with,
            // also when it came from an earlier call. Hidden quads draw nothing, so they leave
            // both records alone.
            opaqueBelow_ = lastOpaque_;
            lastOpaque_ = {};
        }
        // A plain colour has nothing to prepare, so under a cover it is skipped.
        if (!image && (hidden_ || FillSolidQuad(scratch_.data(), indices + i))) continue;
        if (image && DrawCopy(image, scratch_.data(), indices + i)) {
            if (hidden_) continue;
            ++stats_.copies;
            const SDL_Vertex* q = scratch_.data() + indices[i];
            // The area spanned by the two sides at corner 0, right for turned quads too: sides of
            // (100, 0) and (0, 50) give 5000 pixels.
            stats_.copiedPixels += std::fabs((q[1].position.x - q[0].position.x) * (q[3].position.y - q[0].position.y) -
                                             (q[1].position.y - q[0].position.y) * (q[3].position.x - q[0].position.x));
            continue;
        }
        geometryIndices_.insert(geometryIndices_.end(), indices + i, indices + i + 6);
    }
    // Indices left over after the last full six, as positions 6 to 8 of nine, are drawn as
    // triangles without a check for rectangles.
    for (int i = indexCount - indexCount % 6; i < indexCount; ++i) geometryIndices_.push_back(indices[i]);
    if (hidden_ || geometryIndices_.empty()) return;
    SDL_Texture* texture = image ? TextureFor(image) : nullptr;
    if (image && !texture) return;
    // Triangles may have covered any part of the last opaque picture, so the next draw must not
    // count on it.
    lastOpaque_ = {};
    stats_.triangles += static_cast<int>(geometryIndices_.size() / 3);
    if (SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, geometryIndices_.data(),
                           static_cast<int>(geometryIndices_.size())) != 0) {
        Log::Error(std::string("Drawing failed (") + SDL_GetError() + ")");
    }
}

// Walks the same path as a visible draw, so the forms it makes have the very keys the visible draw
// will look for. One call is not enough for a scaled or turned picture: a form is first noted and
// made in a later frame, so the call has to be repeated from frame to frame.
void SdlRenderDevice::PrepareTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices,
                                       int vertexCount, const int* indices, int indexCount) {
    hidden_ = true;
    DrawTriangles(image, vertices, vertexCount, indices, indexCount);
    hidden_ = false;
}

// Does the first-use work for a picture ahead of time; null and empty pictures are ignored. The
// choice rests on blitsToSurface_, known since construction, and not on blitTarget_, which
// BeginFrame sets, so it also works before the first frame.
void SdlRenderDevice::Upload(const std::shared_ptr<const Image>& image) {
    if (!image || image->IsEmpty()) return;
    // Blitted straight from its pixels, a picture needs a texture only for the renderer's own
    // drawing (turned or not yet prepared), made when that first happens.
    if (blitsToSurface_) {
        CachedTexture& cached = CacheFor(image);
        if (!cached.surface)
            cached.surface =
                BlitSurface::Over(image->Pixels().data(), image->Width(), image->Height(), image->IsOpaque());
        return;
    }
    (void)TextureFor(image);
}

// Copies the current output into a new image, or returns null with SDL's reason in error. SDL does
// not keep the drawn frame valid after a present, so it has to be read before Present.
std::shared_ptr<Image> SdlRenderDevice::ReadPixels(std::string& error) {
    int w = Width();
    int h = Height();
    auto image = std::make_shared<Image>(w, h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->MutablePixels().data(), w * 4) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    return image;
}

// The mark is cleared after the frame is shown, so a window event that came earlier is answered by
// this frame and a later one sets it again. showing_ holds until the next BeginFrame.
void SdlRenderDevice::Present() {
    SDL_RenderPresent(renderer_);
    showing_ = true;
    disturbed_ = false;
}

} // namespace Platform
