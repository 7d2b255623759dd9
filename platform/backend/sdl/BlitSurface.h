#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

/// One picture (or one prepared form of it) drawn straight onto a software renderer's surface
/// with SDL's surface blitter, upright and at its own size. Two things make this far cheaper
/// than a renderer copy of a picture with see-through parts:
/// - once the picture has been drawn in two frames it is run-length encoded for its target
///   (within a per-frame budget, since encoding costs a few times a blend), after which SDL
///   skips clear pixels, copies opaque runs and blends only the pixels in between;
/// - drawn at a strength below full it gets a copy with that strength multiplied into its
///   alpha, since SDL modulates alpha per pixel on a slow generic path;
/// - an opaque picture drawn onto a surface of another pixel format (a window's RGB888) keeps a
///   copy in that format, so that drawing it is a plain copy instead of a conversion.
/// Pixels are RGBA bytes (SDL_PIXELFORMAT_RGBA32), rows from the top.
class BlitSurface {
public:
    /// Over pixels that stay valid and unchanged while this lives (they are not copied).
    [[nodiscard]] static std::unique_ptr<BlitSurface> Over(const std::uint8_t* rgba, int width, int height,
                                                           bool opaque);
    /// With pixels of its own, cleared; fill them through Surface() before the first draw.
    /// opaque: every pixel will be fully opaque.
    [[nodiscard]] static std::unique_ptr<BlitSurface> Create(int width, int height, bool opaque);
    ~BlitSurface();
    BlitSurface(const BlitSurface&) = delete;
    BlitSurface& operator=(const BlitSurface&) = delete;

    /// Unique per blit surface made in this process (an address may be reused, this is not).
    [[nodiscard]] std::uint64_t Serial() const { return serial_; }
    /// Every pixel is opaque: drawn at full strength it replaces what is under it.
    [[nodiscard]] bool IsOpaque() const { return opaque_; }
    [[nodiscard]] int Width() const { return base_->w; }
    [[nodiscard]] int Height() const { return base_->h; }
    /// The surface over the pixels (for filling them once, before the first draw).
    [[nodiscard]] SDL_Surface* Surface() const { return base_; }

    /// What a draw may spend this frame on encoding, in pixels; reset at every frame.
    struct Budget {
        std::uint64_t frame = 0;
        std::int64_t encodePixels = 0;
        bool spent = false; // something was encoded this frame
    };

    /// Copies src of the picture (all of it when null) with its upper-left corner at (x, y) of
    /// target (clipped by the target's clip rectangle) at strength alpha, blended unless the
    /// picture is opaque and at full strength. With draw false nothing is drawn but what the
    /// draw would make ready (a faded copy, an encoding) is made. False when SDL refuses.
    bool Draw(SDL_Surface* target, const SDL_Rect* src, int x, int y, Uint8 alpha, Budget& budget, bool draw = true);

    /// Draws the picture at strength alpha onto another surface than the screen (a picture being
    /// composed), leaving its encoding for the screen alone. False when SDL refuses.
    bool DrawOnto(SDL_Surface* other, int x, int y, Uint8 alpha);

    /// Whether an opaque picture keeps a copy in this pixel format (made at its first full-strength
    /// draw onto a surface of another format than its own).
    [[nodiscard]] bool HasCopyIn(Uint32 pixelFormat) const {
        return matched_ && matched_->format->format == pixelFormat;
    }
    /// Whether the form drawn at this alpha is run-length encoded (tests, benchmarks).
    [[nodiscard]] bool IsEncoded(Uint8 alpha) const;
    /// The share of its pixels that blend (neither clear nor, at full strength, opaque) when
    /// drawn at this alpha: what a draw of it costs beyond a copy. Counted once.
    [[nodiscard]] float BlendingShare(Uint8 alpha) const;

private:
    // A surface over pixels kept outside it, so that encoding never frees them.
    struct Form {
        SDL_Surface* surface = nullptr;
        std::uint64_t firstFrame = 0;
        bool encodeWanted = false;
    };
    BlitSurface(SDL_Surface* base, std::vector<std::uint8_t> pixels, bool opaque);
    void Fade(Uint8 alpha);
    static bool MakeReady(Form& form, Budget& budget);

    SDL_Surface* base_;
    std::uint64_t serial_;
    std::vector<std::uint8_t> pixels_; // empty when the pixels are borrowed
    bool opaque_;
    Form full_;
    Form faded_;
    SDL_Surface* matched_ = nullptr; // an opaque picture in the pixel format it is drawn onto
    Uint8 fadedAlpha_ = 0;
    std::vector<std::uint8_t> fadedPixels_;
    mutable int clearPixels_ = -1; // counted on first use
    mutable int opaquePixels_ = 0;
};

} // namespace Platform
