#include "keys.h"

// SDL's scancodes are the USB HID usages the host's table speaks.
static_assert(SDL_SCANCODE_A == keyUsage::a && SDL_SCANCODE_Z == keyUsage::z);
static_assert(SDL_SCANCODE_ESCAPE == keyUsage::escape && SDL_SCANCODE_F12 == keyUsage::f12);
static_assert(SDL_SCANCODE_KP_PERIOD == keyUsage::keypadPeriod && SDL_SCANCODE_RGUI == keyUsage::rightGui);

KeyDown keyDownOf(const SDL_Keysym& key) {
    KeyDown down;
    // SDL's own "mode" key is the AltGr of some layouts: a modifier like the right Alt.
    down.usage = key.scancode == SDL_SCANCODE_MODE ? keyUsage::rightAlt : static_cast<std::uint16_t>(key.scancode);
    down.shift = (key.mod & KMOD_SHIFT) != 0;
    down.ctrl = (key.mod & KMOD_CTRL) != 0;
    down.leftAlt = (key.mod & KMOD_LALT) != 0;
    down.numLock = (key.mod & KMOD_NUM) != 0;
    down.capsLock = (key.mod & KMOD_CAPS) != 0;
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) down.letter = static_cast<char>(key.sym);
    return down;
}
