// glt-bare-window WIDTH HEIGHT surface|RENDERER: the least an SDL window can
// do to answer a key, the baseline of the game window's key to photon. Each
// key-down redraws the whole window (black, and a square whose colour
// changes) and presents it: through the window's own surface, as the game's
// window draws on X11 without a GPU, or through the SDL renderer named (with
// vsync), as it draws on Wayland, where SDL has no such surface.
// Esc or closing the window ends it. GLT_WINDOW_TRACE=FILE logs each key and
// each presented frame as the game's window does.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/trace.h"

namespace {

struct Bare {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

void redraw(Bare& bare, std::uint32_t frame) {
    const SDL_Rect square{100, 100, 200, 200};
    const Uint8 red = frame % 2 == 0 ? 255 : 0;
    if (bare.renderer == nullptr) {
        SDL_Surface* surface = SDL_GetWindowSurface(bare.window);
        if (surface == nullptr) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_FillRect(surface, &square, SDL_MapRGB(surface->format, red, 255 - red, 0));
        SDL_UpdateWindowSurface(bare.window);
        return;
    }
    SDL_SetRenderDrawColor(bare.renderer, 0, 0, 0, 255);
    SDL_RenderClear(bare.renderer);
    SDL_SetRenderDrawColor(bare.renderer, red, 255 - red, 0, 255);
    SDL_RenderFillRect(bare.renderer, &square);
    SDL_RenderPresent(bare.renderer);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: glt-bare-window WIDTH HEIGHT surface|RENDERER\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const std::string how = argv[3];
    // The window's surface as plain memory, never a texture of OpenGL.
    if (how == "surface" || how == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (how != "surface") SDL_SetHint(SDL_HINT_RENDER_DRIVER, how.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "glt-bare-window: %s\n", SDL_GetError());
        return 1;
    }
    Bare bare;
    // In the output's pixels at any scale, as the game's window draws.
    bare.window = SDL_CreateWindow("glt-bare-window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_ALLOW_HIGHDPI);
    if (bare.window != nullptr && how != "surface") {
        bare.renderer = SDL_CreateRenderer(bare.window, -1, SDL_RENDERER_PRESENTVSYNC);
    }
    if (bare.window == nullptr || (how != "surface" && bare.renderer == nullptr)) {
        std::fprintf(stderr, "glt-bare-window: %s\n", SDL_GetError());
        return 1;
    }
    auto opened = openTrace();
    if (!opened) {
        std::fprintf(stderr, "glt-bare-window: cannot write the trace %s\n", opened.error().c_str());
        return 1;
    }
    Trace trace = *opened;
    std::uint32_t frame = 0;
    redraw(bare, frame);
    for (bool running = true; running;) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) continue;
        if (event.type == SDL_QUIT) running = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) redraw(bare, frame);
        if (event.type != SDL_KEYDOWN) continue;
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) running = false;
        traceKey(trace, frame);
        redraw(bare, ++frame);
        traceFrame(trace, frame, FrameCost{});
    }
    closeTrace(trace);
    if (bare.renderer != nullptr) SDL_DestroyRenderer(bare.renderer);
    SDL_DestroyWindow(bare.window);
    SDL_Quit();
    return 0;
}
