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
    if (SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices, indexCount) != 0) {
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
