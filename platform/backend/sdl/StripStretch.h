#pragma once

#include <SDL.h>

namespace Platform {

/// Stretches the whole of `from` onto the whole of `to` with bilinear filtering, writing only
/// the rows [firstRow, endRow) of `to`, so that a large picture can be stretched a strip at a
/// time across frames. Every row comes out exactly as SDL_SoftStretchLinear would make it.
/// Both surfaces hold 32-bit pixels of one format and `from` is at least 2 x 2; false otherwise.
bool StretchRowsLinear(const SDL_Surface* from, SDL_Surface* to, int firstRow, int endRow);

} // namespace Platform
