// The standard VGA default palette, in intensities 0-63.
#pragma once

#include "console/console.h"

// Entries 0-15 are the sixteen text colours, 16-31 a grey ramp, 32-247 nine
// blocks of 24 hues (three intensities by three saturations), 248-255 black.
extern const Palette defaultPalette;
