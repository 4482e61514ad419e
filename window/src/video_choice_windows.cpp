#include <cstdlib>
#include <string>

#include "video_choice.h"

// Windows has one desktop, and SDL one driver for it; SDL_VIDEODRIVER, set
// by the player, still wins (the tests' "dummy").
VideoChoice chooseVideoDriver() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') return {true, asked, std::string("SDL_VIDEODRIVER=") + asked + " is set"};
    return {true, "windows", "the Windows desktop"};
}
