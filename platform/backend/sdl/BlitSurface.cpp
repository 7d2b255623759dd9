#include "platform/backend/sdl/BlitSurface.h"

#include <cstring>

namespace Platform {
namespace {

SDL_Surface* SurfaceOver(const std::uint8_t* rgba, int width, int height) {
    // SDL does not write through a surface it only blits from; the pixels stay the caller's.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

bool HasEncoding(const SDL_Surface* surface) { return surface && (surface->flags & SDL_RLEACCEL) != 0; }

} // namespace

std::unique_ptr<BlitSurface> BlitSurface::Over(const std::uint8_t* rgba, int width, int height, bool opaque) {
    if (!rgba || width < 1 || height < 1) return nullptr;
    SDL_Surface* surface = SurfaceOver(rgba, width, height);
    if (!surface) return nullptr;
    return std::unique_ptr<BlitSurface>(new BlitSurface(surface, {}, opaque));
}

std::unique_ptr<BlitSurface> BlitSurface::Create(int width, int height, bool opaque) {
    if (width < 1 || height < 1) return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    SDL_Surface* surface = SurfaceOver(pixels.data(), width, height);
    if (!surface) return nullptr;
    return std::unique_ptr<BlitSurface>(new BlitSurface(surface, std::move(pixels), opaque));
}

BlitSurface::BlitSurface(SDL_Surface* base, std::vector<std::uint8_t> pixels, bool opaque)
    : base_(base), pixels_(std::move(pixels)), opaque_(opaque) {
    static std::uint64_t made = 0;
    serial_ = ++made;
    SDL_SetSurfaceBlendMode(base_, opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    full_.surface = base_;
}

BlitSurface::~BlitSurface() {
    if (faded_.surface) SDL_FreeSurface(faded_.surface);
    if (matched_) SDL_FreeSurface(matched_);
    SDL_FreeSurface(base_);
}

bool BlitSurface::IsEncoded(Uint8 alpha) const {
    if (alpha == 255) return HasEncoding(full_.surface);
    return fadedAlpha_ == alpha && HasEncoding(faded_.surface);
}

float BlitSurface::BlendingShare(Uint8 alpha) const {
    if (clearPixels_ < 0) {
        clearPixels_ = 0;
        for (int y = 0; y < base_->h; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(base_->pixels) + static_cast<std::size_t>(y) * base_->pitch;
            for (int x = 0; x < base_->w; ++x) {
                clearPixels_ += row[4 * x + 3] == 0;
                opaquePixels_ += row[4 * x + 3] == 255;
            }
        }
    }
    const int all = base_->w * base_->h;
    const int blending = all - clearPixels_ - (alpha == 255 ? opaquePixels_ : 0);
    return static_cast<float>(blending) / static_cast<float>(all);
}

void BlitSurface::Fade(Uint8 alpha) {
    if (faded_.surface && fadedAlpha_ == alpha) return;
    if (faded_.surface) SDL_FreeSurface(faded_.surface);
    faded_ = {};
    const int w = base_->w, h = base_->h;
    fadedPixels_.resize(static_cast<std::size_t>(w) * h * 4);
    // The strength multiplied into the alpha as SDL's own alpha modulation does it (truncating),
    // so that the faded copy blends to the same pixels.
    for (int y = 0; y < h; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(base_->pixels) + static_cast<std::size_t>(y) * base_->pitch;
        std::uint8_t* to = fadedPixels_.data() + static_cast<std::size_t>(y) * w * 4;
        std::memcpy(to, from, static_cast<std::size_t>(w) * 4);
        for (int x = 0; x < w; ++x) to[4 * x + 3] = static_cast<std::uint8_t>(to[4 * x + 3] * alpha / 255);
    }
    faded_.surface = SurfaceOver(fadedPixels_.data(), w, h);
    if (faded_.surface) SDL_SetSurfaceBlendMode(faded_.surface, SDL_BLENDMODE_BLEND);
    fadedAlpha_ = alpha;
}

bool BlitSurface::MakeReady(Form& form, Budget& budget) {
    if (form.firstFrame == 0) form.firstFrame = budget.frame;
    const std::int64_t pixels = static_cast<std::int64_t>(form.surface->w) * form.surface->h;
    // One picture larger than the budget may take it whole; otherwise pictures fit in what is left.
    if (form.encodeWanted || form.firstFrame == budget.frame || budget.encodePixels <= 0 ||
        (pixels > budget.encodePixels && budget.spent)) {
        return false;
    }
    budget.spent = true;
    // Seen in an earlier frame too: worth encoding. SDL encodes at the next blit to this target.
    form.encodeWanted = true;
    budget.encodePixels -= pixels;
    SDL_SetSurfaceRLE(form.surface, 1);
    return true;
}

bool BlitSurface::DrawOnto(SDL_Surface* other, int x, int y, Uint8 alpha) {
    if (alpha != 255) Fade(alpha);
    SDL_Surface* form = alpha == 255 ? base_ : faded_.surface;
    if (!other || !form) return false;
    // A surface of its own over the same pixels: blitting the form itself would map it to the
    // other surface and lose its encoding for the screen.
    SDL_Surface* over = SurfaceOver(static_cast<const std::uint8_t*>(form->pixels), form->w, form->h);
    if (!over) return false;
    SDL_SetSurfaceBlendMode(over, alpha == 255 && opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect at{x, y, 0, 0};
    const bool ok = SDL_BlitSurface(over, nullptr, other, &at) == 0;
    SDL_FreeSurface(over);
    return ok;
}

bool BlitSurface::Draw(SDL_Surface* target, const SDL_Rect* src, int x, int y, Uint8 alpha, Budget& budget, bool draw) {
    if (!target) return false;
    Form* form = &full_;
    if (alpha != 255) {
        Fade(alpha);
        if (!faded_.surface) return false;
        form = &faded_;
    }
    const bool blends = form != &full_ || !opaque_;
    if (!blends && target->format->format != base_->format->format) {
        // Copying an opaque picture into another pixel format converts every pixel at every
        // frame (a few times a plain copy); converted once, it is a plain copy.
        if (!matched_ || matched_->format->format != target->format->format) {
            if (matched_) SDL_FreeSurface(matched_);
            matched_ = SDL_ConvertSurface(base_, target->format, 0);
            if (matched_) SDL_SetSurfaceBlendMode(matched_, SDL_BLENDMODE_NONE);
        }
        if (matched_) {
            if (!draw) return true;
            SDL_Rect to{x, y, 0, 0};
            SDL_Rect from = src ? *src : SDL_Rect{0, 0, matched_->w, matched_->h};
            return SDL_BlitSurface(matched_, &from, target, &to) == 0;
        }
    }
    const bool encodeNow = blends && MakeReady(*form, budget);
    if (!draw) {
        if (!encodeNow) return true;
        // An empty blit maps the picture to the target, which is when SDL encodes it.
        SDL_Rect none{0, 0, 0, 0}, at{0, 0, 0, 0};
        return SDL_LowerBlit(form->surface, &none, target, &at) == 0;
    }
    SDL_Rect to{x, y, 0, 0};
    SDL_Rect from = src ? *src : SDL_Rect{0, 0, form->surface->w, form->surface->h};
    return SDL_BlitSurface(form->surface, &from, target, &to) == 0;
}

} // namespace Platform
