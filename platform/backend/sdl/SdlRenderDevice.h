#pragma once

#include "platform/render/RenderDevice.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Platform {

/// The render device over an SDL_Renderer: a window's (hardware or software, with vsync when
/// asked) or a software renderer drawing into an offscreen surface, which needs no display.
/// Textures are made from images on first use and dropped when their image is gone.
class SdlRenderDevice final : public RenderDevice {
public:
    /// A renderer for a window (not owned; it must outlive the device).
    [[nodiscard]] static std::unique_ptr<SdlRenderDevice> CreateForWindow(SDL_Window* window, bool vsync,
                                                                          std::string& error);
    /// A software renderer on an RGBA surface of the given size.
    [[nodiscard]] static std::unique_ptr<SdlRenderDevice> CreateOffscreen(int width, int height, std::string& error);
    ~SdlRenderDevice() override;

    [[nodiscard]] int Width() const override;
    [[nodiscard]] int Height() const override;
    void BeginFrame(Rgba clear) override;
    void FillRect(Rect pixels, Rgba colour) override;
    void SetClip(const std::optional<Rect>& pixels) override;
    void DrawTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    [[nodiscard]] std::shared_ptr<Image> ReadPixels(std::string& error) override;
    void Present() override;

    /// Textures currently cached.
    [[nodiscard]] std::size_t TextureCount() const { return textures_.size(); }

private:
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Texture* TextureFor(const std::shared_ptr<const Image>& image);

    struct CachedTexture {
        std::weak_ptr<const Image> image;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* renderer_;
    SDL_Surface* surface_; // owned; null for a window renderer
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::vector<int> geometryIndices_;
    std::vector<SDL_Vertex> scratch_;
};

} // namespace Platform
