// The baseline of the web benchmarks: an SDL page built as the game is, that only clears its
// canvas every frame. "EMPTY FIRST FRAME" reaches the console once the first frame is shown.
#include <SDL.h>

#include <cstdio>
#include <emscripten.h>

namespace {
SDL_Renderer* gRenderer = nullptr;
bool gShown = false;

void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    SDL_SetRenderDrawColor(gRenderer, 40, 30, 50, 255);
    SDL_RenderClear(gRenderer);
    SDL_RenderPresent(gRenderer);
    if (!gShown) std::puts("EMPTY FIRST FRAME");
    gShown = true;
}
} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const int w = EM_ASM_INT({ return window.innerWidth; });
    const int h = EM_ASM_INT({ return window.innerHeight; });
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!gRenderer) return 1;
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
