// A picture stretched a strip of rows at a time comes out as SDL's own bilinear stretch of it.
#include "platform/backend/sdl/StripStretch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Platform {
namespace {

SDL_Surface* Noise(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int i = 0; i < w * 4; ++i) {
            seed = seed * 1664525u + 1013904223u;
            row[i] = static_cast<std::uint8_t>(seed >> 24);
        }
    }
    return s;
}

bool SameRows(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch, std::size_t{4} * a->w) != 0) {
            return false;
        }
    }
    return true;
}

TEST(StripStretch, StripsMatchSdlsWholeStretchEnlargedOrReduced) {
    struct Case {
        int fromW, fromH, toW, toH, strip;
    };
    const Case cases[] = {
        {108, 192, 113, 201, 7}, // a backdrop zoomed a little, odd strips
        {100, 72, 90, 64, 16}, // reduced
        {2, 2, 37, 41, 5}, // the smallest source, every target pixel padded or mixed
        {64, 3, 9, 200, 64}, // stretched a long way down, one strip more than the rows
        {300, 5, 1, 1, 1}, // down to a single pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fromW << "x" << c.fromH << " -> " << c.toW << "x" << c.toH);
        SDL_Surface* from = Noise(c.fromW, c.fromH);
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.toW, c.toH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* strips = SDL_CreateRGBSurfaceWithFormat(0, c.toW, c.toH, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, whole, nullptr), 0) << SDL_GetError();
        for (int y = 0; y < c.toH; y += c.strip) ASSERT_TRUE(StretchRowsLinear(from, strips, y, y + c.strip));
        EXPECT_TRUE(SameRows(whole, strips));
        SDL_FreeSurface(from);
        SDL_FreeSurface(whole);
        SDL_FreeSurface(strips);
    }
}

TEST(StripStretch, RefusesWhatItCannotStretch) {
    SDL_Surface* line = Noise(1, 40);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* otherFormat = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* from = Noise(20, 20);
    EXPECT_FALSE(StretchRowsLinear(line, to, 0, 10));
    EXPECT_FALSE(StretchRowsLinear(from, otherFormat, 0, 10));
    EXPECT_FALSE(StretchRowsLinear(nullptr, to, 0, 10));
    for (SDL_Surface* s : {line, to, otherFormat, from}) SDL_FreeSurface(s);
}

} // namespace
} // namespace Platform
