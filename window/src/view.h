// The window and what it shows: the console's screen, enlarged by a whole
// factor with crisp pixels, then fitted smoothly into the largest 4:3
// rectangle of the window, letterboxed in black; or, when the player asks,
// in blocks of whole pixels with a black border. Only what changed is drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "console/console.h"
#include "host/frame.h"
#include "platform/result.h"
#include "window/overlay.h"
#include "window/scale.h"
#include "window/trace.h"
#include "window/window_state.h"

// No window is drawn larger than the largest screen's size (in the units of
// window sizes), nor any drawing surface larger than its pixels; this one,
// an 8K screen's, until the screens are known and when none can be read.
inline constexpr SDL_Point defaultSurfaceCap{7680, 4320};

struct View {
    SDL_Window* window = nullptr;
    // With a GPU (or a renderer named in SDL_RENDER_DRIVER): the renderer,
    // and the picture as a texture of its size on the screen. Without: none,
    // and the picture is drawn straight into the window's own surface.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;  // the window surface drawn into last
    SDL_Point limit = defaultSurfaceCap;
    Area picture;  // where the picture is, in the window
    Scaler scaler;
    std::vector<std::uint32_t> screen;  // the console's screen now
    std::vector<std::uint32_t> shown;   // and as drawn last
    FrameSize shownSize{0, 0};
    bool everything = true;  // the next draw draws the whole window
    // Every pixel of the screen the same block of whole pixels, a black
    // border around them, rather than the picture fitted to 4:3.
    bool wholeBlocks = false;
    // Drawn over the picture, laid out for its size.
    Overlay overlay;
    OverlayLayout overlayLayout;
};

// Why the window could not be opened: the display would not give one, or
// nothing can draw in the one it gave.
enum class ViewTrouble { NoDisplay, CannotDraw };
using ViewFailure = CausedFailure<ViewTrouble>;

// Opens the window and what it draws with: at the size and place given
// (else at its default size, centred), full screen when asked.
Result<Done, ViewFailure> openView(View& view, const char* title, const std::optional<WindowPlace>& place,
                                   bool fullScreen);
// Draws what changed of the console's screen since the last draw and
// presents it, and says what each step took; nothing when nothing changed.
std::optional<FrameCost> drawView(View& view, const ConsoleMemory& console, bool blinkOn);
// The window was shown, uncovered, resized, moved to another output, or
// gained or lost the focus: it is drawn whole at once, from the frame shown
// last (not a new one from the console), and presented, so that what the
// compositor draws around it (libdecor's title bar on Wayland, which shows
// the new state only once the window presents again) follows too.
void redrawShown(View& view);
// What the window draws over the picture from the next draw on.
void showOverlay(View& view, const Overlay& overlay);
// The renderer lost its textures (a device reset): they are made afresh.
void dropTextures(View& view);
// A window made larger than the drawing limit (by another program, say) is
// brought back within it: a huge window costs no more than a full screen.
void keepWithinLimit(View& view);
void toggleFullScreen(View& view);
void closeView(View& view);
