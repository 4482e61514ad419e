// The real keyboard as SDL reports it, described for the host library's key
// table (host/typing.h), which turns it into PC keyboard buffer entries.
#pragma once

#include <SDL.h>

#include "host/typing.h"

KeyDown keyDownOf(const SDL_Keysym& key);
