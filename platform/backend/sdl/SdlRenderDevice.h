#pragma once

#include "platform/backend/sdl/BlitSurface.h"
#include "platform/render/RenderDevice.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

/// The render device over an SDL_Renderer: a window's (hardware or software, with vsync when
/// asked) or a software renderer drawing into an offscreen surface, which needs no display.
/// Textures are made from images on first use and dropped when their image is gone. A software
/// renderer's upright copies are blitted straight onto its surface (see BlitSurface).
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
    void Upload(const std::shared_ptr<const Image>& image) override;
    void PrepareTriangles(const std::shared_ptr<const Image>& image, const DeviceVertex* vertices, int vertexCount,
                          const int* indices, int indexCount) override;
    [[nodiscard]] std::shared_ptr<Image> ReadPixels(std::string& error) override;
    void Present() override;
    [[nodiscard]] bool StillShowsLastFrame() const override { return window_ && showing_ && !disturbed_; }
    [[nodiscard]] bool PreparingHidden() const override { return hiddenPending_ > 0; }

    /// The renderer SDL gave us, for example "opengl, accelerated, vsync, video driver x11".
    [[nodiscard]] std::string DriverDescription() const;
    /// Why a window's renderer was chosen (empty offscreen).
    [[nodiscard]] const std::string& ChoiceReason() const { return choiceReason_; }
    /// What the last frame asked of the renderer (benchmarks show where a frame's time goes).
    struct FrameStats {
        int copies = 0; // rectangles drawn as exact texture copies
        double copiedPixels = 0; // their area on the output
        int triangles = 0; // triangles left to the geometry rasteriser
        int fills = 0;
        double turnedPixels = 0; // of copies turned or mirrored (the slowest kind in software)
        double tintedPixels = 0; // of copies with a colour or alpha other than plain white
        double scaledPixels = 0; // of copies not at the picture's own size
        int texturesMade = 0; // textures made from pictures during the frame
        double texturePixels = 0;
        int preparedCopies = 0; // copies drawn from a picture prepared in their form
        int blits = 0; // copies blitted straight onto a software renderer's surface
        int encodedBlits = 0; // of those, from a run-length encoded picture
        int combinedBlits = 0; // of those, a picture or fill combined with the opaque one under it
    };
    [[nodiscard]] const FrameStats& LastFrameStats() const { return stats_; }
    /// Milliseconds a frame may spend preparing pictures in the forms they are drawn in: under
    /// an opaque cover, where nothing else is drawn, and in a frame that shows.
    static constexpr double kHiddenPreparingMs = 3.0;
    static constexpr double kShownPreparingMs = 2.0;
    /// Pictures are prepared in strips of about this many pixels, the budget checked after each.
    static constexpr int kStripPixels = 1 << 16;
    /// The clock the preparation budget is kept by, in milliseconds (a steady clock by default).
    void SetPreparationClock(std::function<double()> nowMs) { clock_ = std::move(nowMs); }
    /// Textures currently cached.
    [[nodiscard]] std::size_t TextureCount() const { return textures_.size(); }

    /// A textured rectangle as one texture copy.
    struct CopyPlan {
        SDL_Rect src{};
        SDL_FRect dst{};
        double angle = 0.0;
        bool mirrored = false;
        SDL_Color color{};
    };

private:
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);
    SDL_Texture* TextureFor(const std::shared_ptr<const Image>& image);
    bool DrawCopy(const std::shared_ptr<const Image>& image, const SDL_Vertex* vertices, const int* indices);
    // An upright copy at the picture's own size (or from a prepared form) blitted straight
    // onto the software renderer's surface; false when it has to go through the renderer.
    bool BlitCopy(const std::shared_ptr<const Image>& image, const CopyPlan& plan, bool wholePicture, bool scaled,
                  bool tinted);
    // The form a picture is drawn in: its size on the output, turn, mirroring and tint.
    struct PreparedKey {
        int width = 0;
        int height = 0;
        int angleHundredths = 0;
        bool mirrored = false;
        std::uint32_t tint = 0xFFFFFF;
        friend bool operator==(const PreparedKey&, const PreparedKey&) = default;
    };
    // The picture prepared in a form it is steadily drawn in (software renderers only): upright
    // forms as a surface blitted straight to the output, turned ones as a texture.
    struct Prepared {
        PreparedKey key;
        SDL_Texture* texture = nullptr;
        std::unique_ptr<BlitSurface> surface;
        int width = 0;
        int height = 0;
        bool tinted = false; // the tint is in the pixels
        std::uint64_t lastUsed = 0;
    };
    // A form seen in consecutive frames but not prepared yet.
    struct Wanted {
        PreparedKey key;
        std::uint64_t since = 0;
        std::uint64_t lastSeen = 0;
        std::unique_ptr<BlitSurface> partial; // an upright form made so far, rows [0, rowsDone)
        int rowsDone = 0;
    };
    bool FillSolidQuad(const SDL_Vertex* vertices, const int* indices);
    bool BlitBlendedFill(const SDL_FRect& rect, SDL_Color colour);
    bool BlitFillOverOpaque(const SDL_Rect& clipped, SDL_Color colour, std::uint32_t key);
    bool BlitOverOpaque(BlitSurface& source, int x, int y, Uint8 alpha);
    void BlendStrips(SDL_Surface* target, int x, int y, int width, const SDL_Rect& clipped, SDL_Color colour,
                     std::uint32_t key);
    const Prepared* PreparedFormFor(const std::shared_ptr<const Image>& image, const CopyPlan& plan);
    bool PrepareUprightRows(BlitSurface& form, const Image& image, const CopyPlan& plan, const PreparedKey& key,
                            int firstRow, int endRow);
    bool PrepareTurned(Prepared& prepared, const std::shared_ptr<const Image>& image, const CopyPlan& plan);

    struct CachedTexture {
        std::weak_ptr<const Image> image;
        SDL_Texture* texture = nullptr; // made when the renderer first draws the picture
        bool textureFailed = false;
        std::unique_ptr<BlitSurface> surface; // over the image's pixels, for straight blits
        // One picture may be drawn in several forms in a frame (the same card twice, say).
        std::vector<Prepared> prepared;
        std::vector<Wanted> wanted;
    };
    CachedTexture& CacheFor(const std::shared_ptr<const Image>& image);
    void DropUnusedForms(CachedTexture& cached);
    static void Destroy(CachedTexture& cached);
    std::optional<SDL_Rect> clip_;
    std::string choiceReason_;
    // A window event that may have spoilt what the window shows (uncovered, resized, restored).
    static int WatchWindow(void* device, SDL_Event* event);
    bool showing_ = false; // the last frame was presented and nothing drawn since
    bool disturbed_ = false;
    bool software_ = false;
    bool blitsToSurface_ = false; // SDL's own software renderer, whose surface we can reach
    bool hidden_ = false; // drawing triangles that cannot show: only prepare them
    std::uint64_t frame_ = 0;
    int preparedThisFrame_ = 0;
    int hiddenPending_ = 0; // forms wanted under a cover this frame and not ready yet
    double preparingMs_ = 0.0; // spent preparing forms this frame
    std::function<double()> clock_ = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    SDL_Renderer* renderer_;
    SDL_Surface* surface_; // owned; null for a window renderer
    SDL_Window* window_; // not owned; null offscreen
    SDL_Surface* blitTarget_ = nullptr; // the software renderer's surface this frame
    BlitSurface::Budget blitBudget_;
    std::unique_ptr<BlitSurface> fillStrip_; // a strip of the last blended fill's colour
    std::uint32_t fillStripColour_ = 0;
    // The last thing drawn, when it was a whole opaque picture blitted at full strength: a
    // see-through fill right over it (a dimmed backdrop) is drawn as that picture with the fill
    // blended in, prepared once it holds for two frames.
    struct OpaqueBlit {
        BlitSurface* source = nullptr;
        int x = 0;
        int y = 0;
        SDL_Rect covered{}; // on the output, clipped
    };
    OpaqueBlit lastOpaque_;
    OpaqueBlit opaqueBelow_; // the one before the quad being drawn
    struct FilledForm {
        std::uint64_t baseSerial = 0;
        std::uint32_t colour = 0;
        std::uint64_t frame = 0; // first seen (wanted) or last drawn (made)
        std::unique_ptr<BlitSurface> form;
    };
    FilledForm filled_;
    // Likewise a picture that blends over most of its area, right over an opaque one: the two
    // are drawn as one opaque copy while neither changes.
    struct Composite {
        std::uint64_t belowSerial = 0;
        std::uint64_t serial = 0;
        SDL_Rect below{}; // where the opaque picture was placed (x, y) and the blended one (w, h)
        SDL_Point at{};
        Uint8 alpha = 0;
        std::uint64_t frame = 0;
        std::unique_ptr<BlitSurface> form;
        [[nodiscard]] bool Matches(const Composite& o) const {
            return belowSerial == o.belowSerial && serial == o.serial && below.x == o.below.x && below.y == o.below.y &&
                   at.x == o.at.x && at.y == o.at.y && alpha == o.alpha;
        }
    };
    Composite composite_;
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::vector<int> geometryIndices_;
    std::vector<SDL_Vertex> scratch_;
    FrameStats stats_;
};

} // namespace Platform
