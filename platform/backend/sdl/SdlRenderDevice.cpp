#include "platform/backend/sdl/SdlRenderDevice.h"

#include "platform/services/Log.h"

#include <cmath>
#include <cstring>

namespace Platform {
namespace {
Uint8 Byte(float c) { return Rgba::ToByte(c); }
} // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateForWindow(SDL_Window* window, bool vsync, std::string& error) {
    Uint32 flags = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    // Some machines (virtual displays, CI) have no accelerated renderer; the software one works.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot create a renderer for the window (") + SDL_GetError() + ")";
        return nullptr;
    }
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(r, nullptr));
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
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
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
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::FillRect(Rect px, Rgba c) {
    // Our pixels count up from the bottom; SDL's from the top.
    SDL_FRect r{px.x, static_cast<float>(Height()) - px.YMax(), px.width, px.height};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderDevice::SetClip(const std::optional<Rect>& px) {
    if (!px) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::lround(px->x));
    int x1 = static_cast<int>(std::lround(px->XMax()));
    int top = Height() - static_cast<int>(std::lround(px->YMax()));
    int bottom = Height() - static_cast<int>(std::lround(px->y));
    SDL_Rect r{x0, top, x1 - x0 > 0 ? x1 - x0 : 0, bottom - top > 0 ? bottom - top : 0};
    SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlRenderDevice::TextureFor(const std::shared_ptr<const Image>& image) {
    auto it = textures_.find(image->Id());
    if (it != textures_.end()) return it->second.texture;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->Width(),
                                       image->Height());
    if (!t) {
        Log::Error(std::string("Cannot create a texture (") + SDL_GetError() + ")");
        textures_[image->Id()] = {image, nullptr};
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image->Pixels().data(), image->Width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[image->Id()] = {image, t};
    return t;
}

namespace {

// A textured quad that is a (possibly turned or mirrored) rectangle with one colour can be drawn
// with SDL_RenderCopyExF, which samples the texture exactly; two triangles through
// SDL_RenderGeometry leave a visible seam along the diagonal in SDL's software renderer.
bool DrawQuadAsCopy(SDL_Renderer* renderer, SDL_Texture* texture, int textureWidth, int textureHeight,
                    const SDL_Vertex* v, const int* idx) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        if (idx[k] - idx[0] != kQuadIndices[k]) return false;
    }
    const SDL_Vertex* q = v + idx[0];
    for (int c = 1; c < 4; ++c) {
        if (std::memcmp(&q[c].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    }
    // The affine map from texture coordinates to the screen, from three corners.
    const float du1 = q[1].tex_coord.x - q[0].tex_coord.x, dv1 = q[1].tex_coord.y - q[0].tex_coord.y;
    const float du3 = q[3].tex_coord.x - q[0].tex_coord.x, dv3 = q[3].tex_coord.y - q[0].tex_coord.y;
    const float det = du1 * dv3 - du3 * dv1;
    if (std::fabs(det) < 1e-9f) return false;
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
    if (w < 1e-3f || h < 1e-3f) return false;
    const float cross = (xx * yy - xy * yx) / (w * h);
    if (std::fabs(std::fabs(cross) - 1.0f) > 1e-3f) return false; // sheared: not a rectangle
    const bool mirrored = cross < 0.0f;
    const float dirX = mirrored ? -xx : xx, dirY = mirrored ? -xy : xy;
    const double angle = std::atan2(dirY, dirX) * 180.0 / 3.14159265358979323846;
    const float uc = (uMin + uMax) * 0.5f - q[0].tex_coord.x, vc = (vMin + vMax) * 0.5f - q[0].tex_coord.y;
    const float cx = q[0].position.x + eux * uc + evx * vc, cy = q[0].position.y + euy * uc + evy * vc;
    SDL_Rect src{static_cast<int>(std::lround(uMin * textureWidth)), static_cast<int>(std::lround(vMin * textureHeight)),
                 static_cast<int>(std::lround((uMax - uMin) * textureWidth)),
                 static_cast<int>(std::lround((vMax - vMin) * textureHeight))};
    SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
    SDL_SetTextureColorMod(texture, q[0].color.r, q[0].color.g, q[0].color.b);
    SDL_SetTextureAlphaMod(texture, q[0].color.a);
    int result = SDL_RenderCopyExF(renderer, texture, &src, &dst, angle, nullptr,
                                   mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return result == 0;
}

} // namespace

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
        if (texture && DrawQuadAsCopy(renderer_, texture, image->Width(), image->Height(), scratch_.data(), indices + i)) {
            continue;
        }
        geometryIndices_.insert(geometryIndices_.end(), indices + i, indices + i + 6);
    }
    for (int i = indexCount - indexCount % 6; i < indexCount; ++i) geometryIndices_.push_back(indices[i]);
    if (geometryIndices_.empty()) return;
    if (SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, geometryIndices_.data(),
                           static_cast<int>(geometryIndices_.size())) != 0) {
        Log::Error(std::string("Drawing failed (") + SDL_GetError() + ")");
    }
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
