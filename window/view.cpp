/*
 * Opens the window and draws the console's screen in stages: renderFrame fills a pixel buffer,
 * which is uploaded to one texture, enlarged into a second and stretched onto the window. The
 * textures are made on demand while drawing and kept until the screen's size or the whole factor
 * changes. openView must succeed before drawView, which relies on its renderer and pixel buffer.
 */
#include "window/view.h"

#include <glob.h>

#include <algorithm>

#include "window/icon.h"

namespace {

constexpr int baseWidth = 320;
constexpr int baseHeight = 240;

// The largest multiple of 320x240 that fits well inside the desktop.
SDL_Point defaultSize() {
    SDL_Rect usable{0, 0, 960, 720};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {960, 720};
    // A usable area of 1920x1040 is cut to nine tenths, 1728x936, giving factors 5 and 3; the
    // smaller yields 960x720. The lower bound of 1 keeps a tiny desktop from producing a window of
    // size zero.
    int factor = std::max(1, std::min(usable.w * 9 / 10 / baseWidth, usable.h * 9 / 10 / baseHeight));
    return {baseWidth * factor, baseHeight * factor};
}

bool machineHasGpu() {
    glob_t found{};
    // A pattern without a match makes glob return nonzero, which counts as no GPU. `found` starts
    // zeroed, so it can be freed either way.
    bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// Without a GPU, OpenGL is itself drawn in software and loads a whole shader
// compiler (some 90 MiB) to show a 320x200 picture, with no real vertical
// blank to wait for either; SDL's own software renderer shows it with a tenth
// of the memory. A renderer the person chose is kept.
void preferSoftwareWithoutGpu() {
    // Must run before the window and renderer are created, since SDL reads these hints then.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || machineHasGpu()) return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

void setIcon(SDL_Window* window) {
    constexpr int size = 40;
    auto pixels = robberIcon(size);
    // The surface only borrows the pixels, so the buffer must outlive it. SDL_SetWindowIcon makes
    // its own copy, which is why the surface can be freed right after.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32,
                                                           size * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Takes the pointer by reference to null it, so a repeated call does nothing and prepareTextures
// sees that the texture is gone.
void destroy(SDL_Texture*& texture) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
}

// Remakes the textures when the screen's size or the whole factor changed.
bool prepareTextures(View& view, FrameSize size, const SDL_Rect& target) {
    if (view.frame == nullptr || size.width != view.frameSize.width ||
        size.height != view.frameSize.height) {
        destroy(view.frame);
        view.frame = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
        if (view.frame == nullptr) return false;
        // The scale mode belongs to the texture being copied from: nearest here keeps pixels crisp
        // in the whole-factor step, linear on the second smooths the final stretch.
        SDL_SetTextureScaleMode(view.frame, SDL_ScaleModeNearest);
        view.frameSize = size;
    }
    // A 320x200 screen in a 1280x960 target gets factor 4, so 1280x800, and the last copy
    // stretches it to 960 rows. A target smaller than the screen would give 0; the factor is then
    // held at 1 and the last copy shrinks the picture.
    int factor = std::max(1, std::min(target.w / size.width, target.h / size.height));
    int width = size.width * factor;
    int height = size.height * factor;
    if (view.scaled == nullptr || width != view.scaledWidth || height != view.scaledHeight) {
        destroy(view.scaled);
        view.scaled = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_TARGET, width, height);
        if (view.scaled == nullptr) return false;
        SDL_SetTextureScaleMode(view.scaled, SDL_ScaleModeLinear);
        view.scaledWidth = width;
        view.scaledHeight = height;
    }
    return true;
}

}  // namespace

// The full width is tried first, then the full height if that is too tall. For 1920x1080 the width
// asks for 1440 rows, so the result is 1440x1080 with bars of 240 on the left and right.
SDL_Rect fourByThree(int width, int height) {
    int w = width;
    int h = width * 3 / 4;
    if (h > height) {
        h = height;
        w = height * 4 / 3;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// On failure `error` holds SDL's text, and whatever was already created stays in the view, where
// closeView can release it.
bool openView(View& view, const char* title, bool fullScreen, std::string& error) {
    preferSoftwareWithoutGpu();
    SDL_Point size = defaultSize();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    view.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                   size.y, flags);
    if (view.window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(view.window, baseWidth, baseHeight);
    setIcon(view.window);
    view.renderer = SDL_CreateRenderer(view.window, -1,
                                       SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // A driver may refuse vertical sync, so a second try goes without it. Render targets are still
    // asked for, because the enlarging step draws into a texture.
    if (view.renderer == nullptr)
        view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (view.renderer == nullptr) {
        error = SDL_GetError();
        return false;
    }
    view.pixels.resize(static_cast<std::size_t>(textColumnsMax) * 8 * textRows * 16);
    return true;
}

void drawView(View& view, const ConsoleMemory& console, bool blinkOn) {
    int outputWidth = 0;
    int outputHeight = 0;
    // Measured in pixels, not window units: the two can differ because the window allows high DPI.
    SDL_GetRendererOutputSize(view.renderer, &outputWidth, &outputHeight);
    SDL_Rect target = fourByThree(outputWidth, outputHeight);

    FrameSize size = renderFrame(console, blinkOn, view.pixels);
    SDL_SetRenderTarget(view.renderer, nullptr);
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    // The whole window is cleared on each draw, as the picture does not cover the bars and the
    // back buffer's contents are undefined after a present.
    SDL_RenderClear(view.renderer);
    // A console whose mode makes no sense shows black rather than garbage.
    if (size.width > 0 && target.w > 0 && target.h > 0 && prepareTextures(view, size, target)) {
        SDL_UpdateTexture(view.frame, nullptr, view.pixels.data(), size.width * 4);
        SDL_SetRenderTarget(view.renderer, view.scaled);
        SDL_RenderCopy(view.renderer, view.frame, nullptr, nullptr);
        // Back to the window before the last copy; otherwise the texture would be drawn into
        // itself.
        SDL_SetRenderTarget(view.renderer, nullptr);
        SDL_RenderCopy(view.renderer, view.scaled, nullptr, &target);
    }
    SDL_RenderPresent(view.renderer);
}

void dropTextures(View& view) {
    destroy(view.frame);
    destroy(view.scaled);
}

void toggleFullScreen(View& view) {
    // The desktop flag includes the plain full-screen bit, so a nonzero result covers both kinds
    // of full screen.
    bool full = (SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(view.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Goes from the inside out: destroying the renderer also frees its textures, so they must be
// dropped first. The pointers are nulled, which makes a second call harmless.
void closeView(View& view) {
    dropTextures(view);
    if (view.renderer != nullptr) SDL_DestroyRenderer(view.renderer);
    if (view.window != nullptr) SDL_DestroyWindow(view.window);
    view.renderer = nullptr;
    view.window = nullptr;
}
