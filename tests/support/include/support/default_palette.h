// Entries of the default palette written out, in intensities 0-63: the
// sixteen text colours, the grey ramp 16-31, four neighbouring hues of each
// of the nine blocks of 24 (32-247: three intensities by three saturations,
// so that every hue step and every level of every block appears), and the
// black 248-255. The tests compare the game's palette with these, never with
// its own table.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

struct PaletteEntry {
    int index;
    std::array<std::uint8_t, 3> rgb;
};

inline constexpr auto defaultPaletteEntries = std::to_array<PaletteEntry>({
    {0, {0, 0, 0}},      {1, {0, 0, 42}},     {2, {0, 42, 0}},     {3, {0, 42, 42}},    {4, {42, 0, 0}},
    {5, {42, 0, 42}},    {6, {42, 21, 0}},    {7, {42, 42, 42}},   {8, {21, 21, 21}},   {9, {21, 21, 63}},
    {10, {21, 63, 21}},  {11, {21, 63, 63}},  {12, {63, 21, 21}},  {13, {63, 21, 63}},  {14, {63, 63, 21}},
    {15, {63, 63, 63}},  {16, {0, 0, 0}},     {17, {5, 5, 5}},     {18, {8, 8, 8}},     {19, {11, 11, 11}},
    {20, {14, 14, 14}},  {21, {17, 17, 17}},  {22, {20, 20, 20}},  {23, {24, 24, 24}},  {24, {28, 28, 28}},
    {25, {32, 32, 32}},  {26, {36, 36, 36}},  {27, {40, 40, 40}},  {28, {45, 45, 45}},  {29, {50, 50, 50}},
    {30, {56, 56, 56}},  {31, {63, 63, 63}},  {32, {0, 0, 63}},    {33, {16, 0, 63}},   {34, {31, 0, 63}},
    {35, {47, 0, 63}},   {60, {63, 31, 63}},  {61, {63, 31, 55}},  {62, {63, 31, 47}},  {63, {63, 31, 39}},
    {88, {63, 45, 45}},  {89, {63, 49, 45}},  {90, {63, 54, 45}},  {91, {63, 58, 45}},  {116, {28, 28, 0}},
    {117, {21, 28, 0}},  {118, {14, 28, 0}},  {119, {7, 28, 0}},   {144, {14, 28, 14}}, {145, {14, 28, 17}},
    {146, {14, 28, 21}}, {147, {14, 28, 24}}, {172, {20, 28, 28}}, {173, {20, 26, 28}}, {174, {20, 24, 28}},
    {175, {20, 22, 28}}, {177, {4, 0, 16}},   {178, {8, 0, 16}},   {179, {12, 0, 16}},  {180, {16, 0, 16}},
    {205, {16, 8, 14}},  {206, {16, 8, 12}},  {207, {16, 8, 10}},  {208, {16, 8, 8}},   {233, {16, 12, 11}},
    {234, {16, 13, 11}}, {235, {16, 15, 11}}, {236, {16, 16, 11}}, {248, {0, 0, 0}},    {249, {0, 0, 0}},
    {250, {0, 0, 0}},    {251, {0, 0, 0}},    {252, {0, 0, 0}},    {253, {0, 0, 0}},    {254, {0, 0, 0}},
    {255, {0, 0, 0}},
});

// An intensity 0-63 at 8 bits: the nearest of 0-255 at the same fraction of full.
inline std::uint8_t eightBitIntensity(std::uint8_t intensity) {
    return static_cast<std::uint8_t>(std::lround(intensity * 255.0 / 63.0));
}
