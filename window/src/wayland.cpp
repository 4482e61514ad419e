/*
 * Finds out who would draw a window's title bar under Wayland, and whether the connection SDL
 * shows the window through has failed. waylandDecorations asks the compositor over a short
 * connection of its own, then searches the disk for a libdecor plugin; titleBarAdvice turns its
 * empty answer into a hint for the player. The failure check is separate: watchWaylandConnection
 * stores SDL's display, and waylandTrouble reads its error.
 */
#include "wayland.h"

#include <SDL_syswm.h>
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Borrowed from SDL and not closed here, so waylandTrouble may read it only while SDL keeps the
// connection open.
wl_display* watched = nullptr;

void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::string_view(interface) == "zxdg_decoration_manager_v1") *static_cast<bool*>(data) = true;
}

void forgetGlobal(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener registryListener{noteGlobal, forgetGlobal};

// Whether the compositor offers server-side decorations; nullopt when none
// answers. SDL takes them over libdecor wherever they are offered.
std::optional<bool> offersServerDecorations() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return std::nullopt;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &offered);
    // The registry announces its globals as events; the roundtrip handles them before it returns,
    // so the flag is settled by then.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return std::nullopt;
    return offered;
}

// The folders libdecor loads its plugins from: LIBDECOR_PLUGIN_DIR (folders
// separated by ':'), else libdecor/plugins-1 beside the library itself.
std::string pluginFolders() {
    // A variable that is set but empty counts as set: the search then has no folder and finds no
    // plugin.
    if (const char* set = std::getenv("LIBDECOR_PLUGIN_DIR")) return set;
    void* library = dlopen("libdecor-0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return {};
    std::string folders;
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
        // Copied before dlclose, which may free the name. For example, /usr/lib/libdecor-0.so.0
        // leads to /usr/lib/libdecor/plugins-1.
        std::string path = map->l_name;
        if (const auto slash = path.rfind('/'); slash != std::string::npos)
            folders = path.substr(0, slash) + "/libdecor/plugins-1";
    }
    dlclose(library);
    return folders;
}

// The first plugin libdecor would find: a shared object in one of its
// folders. Empty when there is none, and libdecor would fall back on no
// decorations at all.
std::string libdecorPlugin() {
    // With the hint off SDL does not use libdecor, so an installed plugin would draw nothing.
    if (!SDL_GetHintBoolean(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, SDL_TRUE)) return {};
    const std::string folders = pluginFolders();
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        // Moved on before the checks below, so that a skipped folder cannot stall the loop. With
        // "/a:/b" start goes 0, 3, 6, and 6 is past the length of 5.
        start = end + 1;
        DIR* listing = folder.empty() ? nullptr : opendir(folder.c_str());
        if (listing == nullptr) continue;
        std::string found;
        while (dirent* entry = readdir(listing)) {
            if (std::strstr(entry->d_name, ".so") != nullptr) {
                found = folder + "/" + entry->d_name;
                break;
            }
        }
        closedir(listing);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::optional<std::string> waylandDecorations() {
    const std::optional<bool> server = offersServerDecorations();
    if (!server) return std::nullopt;
    if (*server) return "the compositor draws them (xdg-decoration)";
    const std::string plugin = libdecorPlugin();
    if (plugin.empty()) return std::string();
    return "libdecor's plugin " + plugin + " draws them";
}

std::string titleBarAdvice() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "wayland") return {};
    const std::optional<std::string> decorations = waylandDecorations();
    // No answer and a named drawer both end here; only a present but empty text means that nothing
    // draws the title bar.
    if (!decorations || !decorations->empty()) return {};
    return "the window has no title bar or buttons here: install libdecor's plugin (the package "
           "libdecor-0-plugin-1-cairo), or set DISPLAY too and it opens on X11";
}

void watchWaylandConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to know the struct's layout, and refuses the call without it.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return;
    watched = info.info.wl.display;
}

std::string waylandTrouble() {
    if (watched == nullptr || wl_display_get_error(watched) == 0) return {};
    // The fallback is the name libwayland itself uses when the variable is unset.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return std::string("lost the connection to the Wayland compositor ") + (name != nullptr ? name : "wayland-0");
}
