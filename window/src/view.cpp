#include "view.h"

#include <glob.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include "host/icon.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int baseWidth = 320;
constexpr int baseHeight = 240;

// The largest multiple of 320x240 that fits well inside the desktop.
SDL_Point defaultSize() {
    SDL_Rect usable{0, 0, 960, 720};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {960, 720};
    int factor = std::max(1, std::min(usable.w * 9 / 10 / baseWidth, usable.h * 9 / 10 / baseHeight));
    return {baseWidth * factor, baseHeight * factor};
}

// The size of the largest screen, or the default cap when none can be read:
// a window never needs to be drawn larger than the screen it is on.
SDL_Point largestScreen() {
    SDL_Point largest{0, 0};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
        largest.x = std::max(largest.x, bounds.w);
        largest.y = std::max(largest.y, bounds.h);
    }
    if (largest.x < baseWidth || largest.y < baseHeight) return defaultSurfaceCap;
    return largest;
}

bool machineHasGpu() {
    glob_t found{};
    bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

void setIcon(SDL_Window* window) {
    constexpr int size = 40;
    auto pixels = robberIcon(size);
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The picture is written as 0x00RRGGBB words.
bool holdsPictureWords(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000u && format->Gmask == 0x00FF00u &&
           format->Bmask == 0x0000FFu;
}

void destroy(SDL_Texture*& texture) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
}

std::int64_t nanoseconds(Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); }

SDL_Rect rectOf(Area area) { return {area.x, area.y, area.width, area.height}; }

// A picture of this size in the middle of the area.
Area centred(int width, int height, Area area) {
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

// Without a GPU, OpenGL is itself drawn in software and loads a whole shader
// compiler (some 90 MiB) to show a 320x200 picture, with no real vertical
// blank to wait for either. There the picture goes straight into the
// window's own surface. A renderer the person chose is kept.
bool wantsRenderer() { return SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || machineHasGpu(); }

Result<Done, ViewFailure> openRenderer(View& view) {
    view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (view.renderer == nullptr) view.renderer = SDL_CreateRenderer(view.window, -1, 0);
    if (view.renderer == nullptr) return ViewFailure{ViewTrouble::CannotDraw, SDL_GetError()};
    return Done{};
}

// The size drawn into this time; marks everything for drawing when the
// surface drawn into is new. False when there is nothing to draw into.
bool outputSize(View& view, int& width, int& height) {
    if (view.renderer != nullptr) return SDL_GetRendererOutputSize(view.renderer, &width, &height) == 0;
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    if (surface == nullptr) return false;
    if (surface != view.surface) view.everything = true;
    view.surface = surface;
    width = surface->w;
    height = surface->h;
    return true;
}

// The drawing limit in the output's pixels. The screens' sizes are in the
// units of window sizes, which on a Wayland output of scale 2 are two pixels
// each way: the limit grows by what the window's pixels are to its size.
SDL_Point limitInPixels(const View& view, int outputWidth, int outputHeight) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(view.window, &width, &height);
    if (width <= 0 || height <= 0) return view.limit;
    return {static_cast<int>(static_cast<std::int64_t>(view.limit.x) * outputWidth / width),
            static_cast<int>(static_cast<std::int64_t>(view.limit.y) * outputHeight / height)};
}

// The renderer's texture, at the picture's size; a new one is drawn whole.
bool prepareTexture(View& view) {
    int width = 0;
    int height = 0;
    if (view.texture != nullptr && SDL_QueryTexture(view.texture, nullptr, nullptr, &width, &height) == 0 &&
        width == view.picture.width && height == view.picture.height) {
        return true;
    }
    destroy(view.texture);
    view.texture = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     view.picture.width, view.picture.height);
    if (view.texture == nullptr) return false;
    SDL_SetTextureScaleMode(view.texture, SDL_ScaleModeNearest);
    view.everything = true;
    return true;
}

// Black wherever the picture is not, within the drawn size.
void clearAroundPicture(SDL_Surface* surface, Area drawn, Area picture) {
    const SDL_Rect bands[] = {
        {0, 0, drawn.width, picture.y},
        {0, picture.y + picture.height, drawn.width, drawn.height - picture.y - picture.height},
        {0, picture.y, picture.x, picture.height},
        {picture.x + picture.width, picture.y, drawn.width - picture.x - picture.width, picture.height},
    };
    for (const SDL_Rect& band : bands) {
        if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, 0);
    }
}

void presentOnSurface(View& view, Area drawn, Area region, FrameCost& cost, Clock::time_point start) {
    SDL_Surface* surface = view.surface;
    if (view.everything) clearAroundPicture(surface, drawn, view.picture);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int pitch = surface->pitch / 4;
    Canvas canvas{static_cast<std::uint32_t*>(surface->pixels) + view.picture.y * pitch + view.picture.x, pitch};
    drawPicture(view.scaler, view.screen, region, canvas);
    drawOverlay(view.overlay, view.overlayLayout, region, canvas);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const auto scaled = Clock::now();
    cost.scale = nanoseconds(scaled - start);
    const SDL_Rect update =
        view.everything ? rectOf(drawn)
                        : SDL_Rect{view.picture.x + region.x, view.picture.y + region.y, region.width, region.height};
    SDL_UpdateWindowSurfaceRects(view.window, &update, 1);
    cost.present = nanoseconds(Clock::now() - scaled);
}

void presentWithRenderer(View& view, Area region, FrameCost& cost, Clock::time_point start) {
    const SDL_Rect locked = rectOf(region);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(view.texture, &locked, &pixels, &pitch) == 0) {
        const Canvas canvas{static_cast<std::uint32_t*>(pixels), pitch / 4, region.x, region.y};
        drawPicture(view.scaler, view.screen, region, canvas);
        drawOverlay(view.overlay, view.overlayLayout, region, canvas);
        SDL_UnlockTexture(view.texture);
    }
    const auto scaled = Clock::now();
    cost.scale = nanoseconds(scaled - start);
    // What the renderer presented before is gone: the whole window is drawn
    // again, the texture by the GPU.
    const SDL_Rect target = rectOf(view.picture);
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    SDL_RenderClear(view.renderer);
    SDL_RenderCopy(view.renderer, view.texture, nullptr, &target);
    SDL_RenderPresent(view.renderer);
    cost.present = nanoseconds(Clock::now() - scaled);
}

// A console whose mode makes no sense shows black rather than garbage.
void presentBlack(View& view, Area drawn) {
    if (view.renderer != nullptr) {
        SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
        SDL_RenderClear(view.renderer);
        SDL_RenderPresent(view.renderer);
        return;
    }
    const SDL_Rect all = rectOf(drawn);
    SDL_FillRect(view.surface, &all, 0);
    SDL_UpdateWindowSurfaceRects(view.window, &all, 1);
}

}  // namespace

Result<Done, ViewFailure> openView(View& view, const char* title, const std::optional<WindowPlace>& place,
                                   bool fullScreen) {
    const bool renderer = wantsRenderer();
    // The window's surface as plain memory, never a texture of OpenGL, when
    // there is no renderer or SDL's software one draws into that surface.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!renderer || (chosen != nullptr && std::string_view(chosen) == "software"))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Point size = place ? SDL_Point{place->width, place->height} : defaultSize();
    const SDL_Point at = place && place->x && place->y ? SDL_Point{*place->x, *place->y}
                                                       : SDL_Point{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    view.window = SDL_CreateWindow(title, at.x, at.y, size.x, size.y, flags);
    if (view.window == nullptr) return ViewFailure{ViewTrouble::NoDisplay, SDL_GetError()};
    view.limit = largestScreen();
    SDL_SetWindowMinimumSize(view.window, baseWidth, baseHeight);
    SDL_SetWindowMaximumSize(view.window, view.limit.x, view.limit.y);
    setIcon(view.window);
    view.screen.resize(largestFramePixels);
    view.shown.resize(largestFramePixels);
    if (renderer) return openRenderer(view);
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    if (surface != nullptr && holdsPictureWords(surface)) return Done{};
    // A video driver with no surface of its own for a window takes a
    // renderer's; a surface of some other layout, SDL's software renderer,
    // which converts.
    if (surface == nullptr) {
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    } else {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    return openRenderer(view);
}

namespace {

// Draws the frame of that size in view.screen: what changed of it since the
// last draw, or all of it; then it is the frame shown.
std::optional<FrameCost> drawScreen(View& view, FrameSize size, FrameCost cost, Clock::time_point converted) {
    int width = 0;
    int height = 0;
    if (!outputSize(view, width, height)) return std::nullopt;
    const SDL_Point cap = limitInPixels(view, width, height);
    const Area drawn{0, 0, std::min(width, cap.x), std::min(height, cap.y)};
    const Block block = view.wholeBlocks && size.width != 0 ? wholeBlock(size, drawn.width, drawn.height) : Block{};
    const Area picture = block.width > 0 ? centred(size.width * block.width, size.height * block.height, drawn)
                                         : fourByThree(drawn.width, drawn.height);
    if (size.width == 0 || picture.empty()) {
        if (!view.everything && view.shownSize.width == 0) return std::nullopt;
        presentBlack(view, drawn);
        view.shownSize = {0, 0};
        view.everything = false;
        return cost;
    }
    if (!(picture == view.picture) || size.width != view.shownSize.width || size.height != view.shownSize.height) {
        if (block.width > 0) {
            blockScaler(view.scaler, size, block);
        } else {
            fitScaler(view.scaler, size, picture.width, picture.height);
        }
        view.picture = picture;
        view.everything = true;
    }
    if (view.renderer != nullptr && !prepareTexture(view)) return std::nullopt;
    if (view.everything) view.overlayLayout = layOutOverlay(view.overlay, picture.width, picture.height);

    const Area changed =
        view.everything ? Area{0, 0, size.width, size.height} : changedArea(view.shown, view.screen, size);
    if (changed.empty()) return std::nullopt;
    const Area region = pictureAreaOf(view.scaler, changed);
    if (view.renderer != nullptr) {
        presentWithRenderer(view, region, cost, converted);
    } else {
        presentOnSurface(view, drawn, region, cost, converted);
    }
    view.shown.swap(view.screen);
    view.shownSize = size;
    view.everything = false;
    return cost;
}

}  // namespace

std::optional<FrameCost> drawView(View& view, const ConsoleMemory& console, bool blinkOn) {
    FrameCost cost;
    const auto start = Clock::now();
    const FrameSize size = renderFrame(console, blinkOn, view.screen);
    const auto converted = Clock::now();
    cost.convert = nanoseconds(converted - start);
    return drawScreen(view, size, cost, converted);
}

void redrawShown(View& view) {
    view.everything = true;
    // Black or nothing shown yet: the next draw makes the frame.
    if (view.shownSize.width == 0) return;
    std::copy(view.shown.begin(), view.shown.end(), view.screen.begin());
    drawScreen(view, view.shownSize, {}, Clock::now());
}

void showOverlay(View& view, const Overlay& overlay) {
    if (overlay == view.overlay) return;
    view.overlay = overlay;
    view.everything = true;
}

void dropTextures(View& view) {
    destroy(view.texture);
    view.everything = true;
}

void keepWithinLimit(View& view) {
    if ((SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(view.window, &width, &height);
    if (width > view.limit.x || height > view.limit.y) {
        SDL_SetWindowSize(view.window, std::min(width, view.limit.x), std::min(height, view.limit.y));
    }
    view.everything = true;
}

void toggleFullScreen(View& view) {
    bool full = (SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(view.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void closeView(View& view) {
    destroy(view.texture);
    if (view.renderer != nullptr) SDL_DestroyRenderer(view.renderer);
    if (view.window != nullptr) SDL_DestroyWindow(view.window);
    view.renderer = nullptr;
    view.window = nullptr;
    view.surface = nullptr;
}
