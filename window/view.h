// The window and what it shows: the console's screen, enlarged by a whole
// factor with crisp pixels, then fitted smoothly into the largest 4:3
// rectangle of the window, letterboxed in black.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/frame.h"

struct View {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;   // the console's screen, one texel per pixel
    FrameSize frameSize{0, 0};
    SDL_Texture* scaled = nullptr;  // the frame enlarged by a whole factor
    int scaledWidth = 0;
    int scaledHeight = 0;
    std::vector<std::uint32_t> pixels;
};

// Opens the window and its renderer, full screen when asked.
bool openView(View& view, const char* title, bool fullScreen, std::string& error);
// Draws the console's screen as it is now and presents it.
void drawView(View& view, const ConsoleMemory& console, bool blinkOn);
// The renderer lost its textures (a device reset): they are made afresh.
void dropTextures(View& view);
void toggleFullScreen(View& view);
void closeView(View& view);

// The largest 4:3 rectangle of an area, centred.
SDL_Rect fourByThree(int width, int height);
