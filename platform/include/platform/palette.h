// The standard VGA default palette, in intensities 0-63.
#pragma once

#include "platform/console.h"

// Entries 0-15 are the sixteen text colours, 16-31 a grey ramp, 32-247 nine
// blocks of 24 hues (three intensities by three saturations), 248-255 black.
extern const Palette defaultPalette;

// An intensity 0-63 as an 8-bit colour channel: v * 255 / 63, rounded.
constexpr std::uint8_t scaleIntensity(std::uint8_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}
