#include "platform/backend/sdl/SdlRenderDevice.h"

#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace Platform {
namespace {
Uint8 Byte(float c) { return Rgba::ToByte(c); }
} // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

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
    Uint32 flags =
        static_cast<Uint32>(SDL_RENDERER_ACCELERATED) | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    // Some machines (virtual displays, CI) have no accelerated renderer; the software one works.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot create a renderer for the window (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto device = std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(r, nullptr));
    Log::Info("Render driver: " + device->DriverDescription());
    return device;
}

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
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(r, s));
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, t] : textures_) {
        SDL_DestroyTexture(t.texture);
        for (const Prepared& p : t.prepared) SDL_DestroyTexture(p.texture);
    }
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

void SdlRenderDevice::BeginFrame(Rgba clear) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.image.expired()) {
            SDL_DestroyTexture(it->second.texture);
            for (const Prepared& p : it->second.prepared) SDL_DestroyTexture(p.texture);
            it = textures_.erase(it);
        } else {
            DropUnusedForms(it->second);
            ++it;
        }
    }
    stats_ = {};
    ++frame_;
    preparedThisFrame_ = 0;
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::FillRect(Rect px, Rgba c) {
    // Our pixels count up from the bottom; SDL's from the top.
    SDL_FRect r{px.x, static_cast<float>(Height()) - px.YMax(), px.width, px.height};
    ++stats_.fills;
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
    int x0 = static_cast<int>(std::lround(px->x));
    int x1 = static_cast<int>(std::lround(px->XMax()));
    int top = Height() - static_cast<int>(std::lround(px->YMax()));
    int bottom = Height() - static_cast<int>(std::lround(px->y));
    SDL_Rect r{x0, top, x1 - x0 > 0 ? x1 - x0 : 0, bottom - top > 0 ? bottom - top : 0};
    clip_ = r;
    SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlRenderDevice::TextureFor(const std::shared_ptr<const Image>& image) {
    auto it = textures_.find(image->Id());
    if (it != textures_.end()) return it->second.texture;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->Width(), image->Height());
    if (!t) {
        Log::Error(std::string("Cannot create a texture (") + SDL_GetError() + ")");
        textures_[image->Id()].image = image;
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image->Pixels().data(), image->Width() * 4);
    ++stats_.texturesMade;
    stats_.texturePixels += static_cast<double>(image->Width()) * image->Height();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    CachedTexture& cached = textures_[image->Id()];
    cached.image = image;
    cached.texture = t;
    return t;
}

namespace {

// A textured quad that is a (possibly turned or mirrored) rectangle with one colour can be drawn
// with SDL_RenderCopyExF, which samples the texture exactly; two triangles through
// SDL_RenderGeometry leave a visible seam along the diagonal in SDL's software renderer.
std::optional<SdlRenderDevice::CopyPlan> PlanQuadCopy(int textureWidth, int textureHeight, const SDL_Vertex* v,
                                                      const int* idx) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        if (idx[k] - idx[0] != kQuadIndices[k]) return std::nullopt;
    }
    const SDL_Vertex* q = v + idx[0];
    for (int c = 1; c < 4; ++c) {
        if (std::memcmp(&q[c].color, &q[0].color, sizeof(SDL_Color)) != 0) return std::nullopt;
    }
    // The affine map from texture coordinates to the screen, from three corners.
    const float du1 = q[1].tex_coord.x - q[0].tex_coord.x, dv1 = q[1].tex_coord.y - q[0].tex_coord.y;
    const float du3 = q[3].tex_coord.x - q[0].tex_coord.x, dv3 = q[3].tex_coord.y - q[0].tex_coord.y;
    const float det = du1 * dv3 - du3 * dv1;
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
    const float xx = eux * (uMax - uMin), xy = euy * (uMax - uMin); // the texture's x axis on screen
    const float yx = evx * (vMax - vMin), yy = evy * (vMax - vMin); // its y axis
    const float w = std::hypot(xx, xy), h = std::hypot(yx, yy);
    if (w < 1e-3f || h < 1e-3f) return std::nullopt;
    const float cross = (xx * yy - xy * yx) / (w * h);
    if (std::fabs(std::fabs(cross) - 1.0f) > 1e-3f) return std::nullopt; // sheared: not a rectangle
    const bool mirrored = cross < 0.0f;
    const float dirX = mirrored ? -xx : xx, dirY = mirrored ? -xy : xy;
    const double angle = std::atan2(dirY, dirX) * 180.0 / 3.14159265358979323846;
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
    for (int c = 0; c < 4; ++c) {
        const bool onX = std::fabs(q[c].position.x - xMin) < 1e-3f || std::fabs(q[c].position.x - xMax) < 1e-3f;
        const bool onY = std::fabs(q[c].position.y - yMin) < 1e-3f || std::fabs(q[c].position.y - yMax) < 1e-3f;
        if (!onX || !onY) return false; // turned: not an upright rectangle
    }
    const SDL_FRect r{xMin, yMin, xMax - xMin, yMax - yMin};
    ++stats_.fills;
    SDL_SetRenderDrawBlendMode(renderer_, q[0].color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, q[0].color.r, q[0].color.g, q[0].color.b, q[0].color.a);
    const bool ok = SDL_RenderFillRectF(renderer_, &r) == 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return ok;
}

bool SdlRenderDevice::DrawCopy(const std::shared_ptr<const Image>& image, SDL_Texture* texture, const SDL_Vertex* v,
                               const int* idx) {
    std::optional<CopyPlan> plan = PlanQuadCopy(image->Width(), image->Height(), v, idx);
    if (!plan) return false;
    const bool upright = std::fabs(plan->angle) < 1e-3 && !plan->mirrored;
    const double area = static_cast<double>(plan->dst.w) * plan->dst.h;
    const bool tinted = plan->color.r != 255 || plan->color.g != 255 || plan->color.b != 255;
    const bool wholePicture =
        plan->src.x == 0 && plan->src.y == 0 && plan->src.w == image->Width() && plan->src.h == image->Height();
    const bool scaled = std::abs(static_cast<int>(std::lround(plan->dst.w)) - plan->src.w) > 1 ||
                        std::abs(static_cast<int>(std::lround(plan->dst.h)) - plan->src.h) > 1;
    if (!hidden_) {
        if (!upright) stats_.turnedPixels += area;
        if (tinted || plan->color.a != 255) stats_.tintedPixels += area;
        if (scaled) stats_.scaledPixels += area;
    }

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
        if (const Prepared* prepared = PreparedTextureFor(*image, texture, *plan)) {
            texture = prepared->texture;
            srcRect = nullptr;
            const float cx = plan->dst.x + plan->dst.w * 0.5f, cy = plan->dst.y + plan->dst.h * 0.5f;
            dst = {cx - prepared->width * 0.5f, cy - prepared->height * 0.5f, static_cast<float>(prepared->width),
                   static_cast<float>(prepared->height)};
            if (prepared->tinted) color.r = color.g = color.b = 255;
            if (!hidden_) ++stats_.preparedCopies;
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
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return result == 0;
}

const SdlRenderDevice::Prepared* SdlRenderDevice::PreparedTextureFor(const Image& image, SDL_Texture* texture,
                                                                     const CopyPlan& plan) {
    auto it = textures_.find(image.Id());
    if (it == textures_.end()) return nullptr;
    CachedTexture& cached = it->second;
    const bool upright = std::fabs(plan.angle) < 1e-3 && !plan.mirrored;
    PreparedKey key;
    key.width = static_cast<int>(std::lround(plan.dst.w));
    key.height = static_cast<int>(std::lround(plan.dst.h));
    key.angleHundredths = upright ? 0 : static_cast<int>(std::lround(plan.angle * 100.0));
    key.mirrored = plan.mirrored;
    // Upright pictures take their tint in; turned ones keep it for the copy.
    key.tint = upright ? (plan.color.r << 16 | plan.color.g << 8 | plan.color.b) : 0xFFFFFF;
    if (key.width < 1 || key.height < 1) return nullptr;
    for (Prepared& p : cached.prepared) {
        if (p.key == key) {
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
        cached.wanted.push_back({key, frame_, frame_});
        return nullptr;
    }
    wanted->lastSeen = frame_;
    if (frame_ - wanted->since < kSteadyFrames || preparedThisFrame_ >= kPreparedPerFrame) return nullptr;
    ++preparedThisFrame_;

    Prepared prepared;
    prepared.key = key;
    if (upright) {
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Pixels().data()), image.Width(),
                                               image.Height(), 32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32, SDL_PIXELFORMAT_RGBA32);
        bool ok = from && to;
        if (ok && (key.width != image.Width() || key.height != image.Height())) {
            ok = SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
        } else if (ok) {
            ok = SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE) == 0 &&
                 SDL_BlitSurface(from, nullptr, to, nullptr) == 0;
        }
        if (ok && key.tint != 0xFFFFFF) {
            const int r = plan.color.r, g = plan.color.g, b = plan.color.b;
            SDL_LockSurface(to);
            for (int y = 0; y < to->h; ++y) {
                auto* row = static_cast<std::uint8_t*>(to->pixels) + static_cast<std::size_t>(y) * to->pitch;
                for (int x = 0; x < to->w; ++x) {
                    row[4 * x] = static_cast<std::uint8_t>(row[4 * x] * r / 255);
                    row[4 * x + 1] = static_cast<std::uint8_t>(row[4 * x + 1] * g / 255);
                    row[4 * x + 2] = static_cast<std::uint8_t>(row[4 * x + 2] * b / 255);
                }
            }
            SDL_UnlockSurface(to);
        }
        if (ok) prepared.texture = SDL_CreateTextureFromSurface(renderer_, to);
        if (from) SDL_FreeSurface(from);
        if (to) SDL_FreeSurface(to);
        prepared.width = key.width;
        prepared.height = key.height;
        prepared.tinted = true;
    } else {
        // Turned: drawn once by the renderer itself into a picture of its bounding box.
        const double radians = plan.angle * 3.14159265358979323846 / 180.0;
        const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
        prepared.width = static_cast<int>(std::ceil(key.width * c + key.height * s)) + 2;
        prepared.height = static_cast<int>(std::ceil(key.width * s + key.height * c)) + 2;
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                                prepared.width, prepared.height);
        if (target) {
            SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
            SDL_SetRenderTarget(renderer_, target);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            const SDL_FRect inner{(prepared.width - plan.dst.w) * 0.5f, (prepared.height - plan.dst.h) * 0.5f,
                                  plan.dst.w, plan.dst.h};
            SDL_RenderCopyExF(renderer_, texture, nullptr, &inner, plan.angle, nullptr,
                              plan.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            SDL_SetRenderTarget(renderer_, previous);
            SDL_RenderSetClipRect(renderer_, clip_ ? &*clip_ : nullptr);
            SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
            prepared.texture = target;
        }
        prepared.tinted = false;
    }
    if (!prepared.texture) return nullptr;
    cached.wanted.erase(wanted);
    prepared.lastUsed = frame_;
    constexpr std::size_t kFormsPerPicture = 4; // a form that changes every few frames stays bounded
    if (cached.prepared.size() >= kFormsPerPicture) {
        auto oldest = std::min_element(cached.prepared.begin(), cached.prepared.end(),
                                       [](const Prepared& a, const Prepared& b) { return a.lastUsed < b.lastUsed; });
        SDL_DestroyTexture(oldest->texture);
        cached.prepared.erase(oldest);
    }
    cached.prepared.push_back(prepared);
    return &cached.prepared.back();
}

void SdlRenderDevice::DropUnusedForms(CachedTexture& cached) {
    // A form missing from one frame is no longer steady; a prepared one is kept a little longer
    // for a picture that is hidden and shown again.
    constexpr std::uint64_t kKeepPreparedFrames = 30;
    std::erase_if(cached.wanted, [this](const Wanted& w) { return w.lastSeen != frame_; });
    std::erase_if(cached.prepared, [this](const Prepared& p) {
        if (frame_ - p.lastUsed <= kKeepPreparedFrames) return false;
        SDL_DestroyTexture(p.texture);
        return true;
    });
}

void SdlRenderDevice::DrawTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices,
                                    int vertexCount, const int* indices, int indexCount) {
    SDL_Texture* texture = nullptr;
    if (image) {
        if (image->IsEmpty()) return;
        texture = TextureFor(image);
        if (!texture) return;
    }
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
        if (!texture && (hidden_ || FillSolidQuad(scratch_.data(), indices + i))) continue;
        if (texture && DrawCopy(image, texture, scratch_.data(), indices + i)) {
            if (hidden_) continue;
            ++stats_.copies;
            const SDL_Vertex* q = scratch_.data() + indices[i];
            stats_.copiedPixels += std::fabs((q[1].position.x - q[0].position.x) * (q[3].position.y - q[0].position.y) -
                                             (q[1].position.y - q[0].position.y) * (q[3].position.x - q[0].position.x));
            continue;
        }
        geometryIndices_.insert(geometryIndices_.end(), indices + i, indices + i + 6);
    }
    for (int i = indexCount - indexCount % 6; i < indexCount; ++i) geometryIndices_.push_back(indices[i]);
    if (hidden_ || geometryIndices_.empty()) return;
    stats_.triangles += static_cast<int>(geometryIndices_.size() / 3);
    if (SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, geometryIndices_.data(),
                           static_cast<int>(geometryIndices_.size())) != 0) {
        Log::Error(std::string("Drawing failed (") + SDL_GetError() + ")");
    }
}

void SdlRenderDevice::PrepareTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices,
                                       int vertexCount, const int* indices, int indexCount) {
    hidden_ = true;
    DrawTriangles(image, vertices, vertexCount, indices, indexCount);
    hidden_ = false;
}

void SdlRenderDevice::Upload(const std::shared_ptr<const Image>& image) {
    if (image && !image->IsEmpty()) (void)TextureFor(image);
}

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

void SdlRenderDevice::Present() { SDL_RenderPresent(renderer_); }

} // namespace Platform
