// The yardstick for the game's start-up: a bare SDL program that makes a 640 × 960
// surface, draws it once through SDL's software renderer and writes one PNG, what the
// headless runner's `--frames 1 --screenshot 0:FILE.png` does with the game's title (with
// our own software canvas).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_bare_sdl OUT.png\n");
        return 2;
    }
    if (SDL_Init(0) != 0) return 1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 40, 120, 200, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    const int rc = IMG_SavePNG(s, argv[1]);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    SDL_Quit();
    return rc == 0 ? 0 : 1;
}
