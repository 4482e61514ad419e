#include "window_place.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The least size of the window, as the view sets it.
constexpr int leastWidth = 320;
constexpr int leastHeight = 240;

std::vector<ScreenArea> usableScreens() {
    std::vector<ScreenArea> screens;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayUsableBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
            screens.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return screens;
}

}  // namespace

WindowMemory recallWindow() {
    WindowMemory memory;
    memory.path = windowStatePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    const char* driver = SDL_GetCurrentVideoDriver();
    memory.placesItself = driver == nullptr || std::string_view(driver) != "wayland";
    if (!memory.path) return memory;
    StateFile kept = readWindowState(*memory.path);
    if (!kept.problem.empty()) std::fprintf(stderr, "glt-window: %s\n", kept.problem.c_str());
    if (!kept.place) return memory;
    if (!memory.placesItself) kept.place->x = kept.place->y = std::nullopt;
    const std::vector<ScreenArea> screens = usableScreens();
    memory.opening = withinScreens(*kept.place, screens, leastWidth, leastHeight);
    memory.last = *memory.opening;
    return memory;
}

void noteWindowPlace(WindowMemory& memory, SDL_Window* window) {
    const bool windowed = (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0;
    // A window that opened full screen has the size it asked for until it is windowed.
    if (!windowed && memory.last.width > 0) return;
    SDL_GetWindowSize(window, &memory.last.width, &memory.last.height);
    if (!windowed) return;
    if (!memory.placesItself) return;
    // A desktop puts a new window's frame where the program asks, and SDL
    // says where the inside is: the frame's corner is kept, or the window
    // would move down by its title bar with every run.
    int x = 0;
    int y = 0;
    int top = 0;
    int left = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    memory.last.x = x - left;
    memory.last.y = y - top;
}

void keepWindowPlace(const WindowMemory& memory, SDL_Window* window) {
    if (!memory.path || window == nullptr || memory.last.width <= 0 || memory.last.height <= 0) return;
    WindowPlace place = memory.last;
    place.fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (const Status saved = saveWindowState(*memory.path, place); !saved)
        std::fprintf(stderr, "glt-window: %s\n", saved.error().c_str());
}
