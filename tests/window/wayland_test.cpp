// glt-window on Wayland: under Weston, its X11 backend nested in an Xvfb of
// the test's own, at output scale 1 and 2, with real keys typed into
// Weston's seat and screenshots of its output. And the choice between X11
// and Wayland when both are there.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/weston.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

// Where "window-screen graphics" shows its picture: from the top-left block
// (blue) across the top row to the bottom-left block (green). Across, the
// top row must show its four colours with no pixel blended between them:
// whole device pixels a column.
std::optional<Box> blocksPicture(const Picture& picture) {
    const auto blue = boxOf(picture, paletteColour(1));
    const auto green = boxOf(picture, paletteColour(2));
    if (!blue || !green) return std::nullopt;
    const int y = (blue->y0 + blue->y1) / 2;
    int x = blue->x0;
    auto inTopRow = [&](Rgb c) {
        for (int index : {1, 4, 14, 15})
            if (c == paletteColour(index)) return true;
        return false;
    };
    while (x < picture.width && inTopRow(picture.at(x, y))) ++x;
    return Box{blue->x0, blue->y0, x, green->y1};
}

// How often the window was given the seat's keyboard, as its Wayland log
// (WAYLAND_DEBUG=client on its standard error) says.
int keyboardEnters(const std::string& log) {
    int enters = 0;
    for (std::size_t at = log.find("wl_keyboard@"); at != std::string::npos; at = log.find("wl_keyboard@", at + 1)) {
        const std::size_t dot = log.find('.', at);
        if (dot != std::string::npos && log.compare(dot, 7, ".enter(") == 0) ++enters;
    }
    return enters;
}

// Types keys into the seat once the window has the keyboard (Weston gives
// it a moment after the first picture, and a key typed before then reaches
// nobody), as its trace says, and again while what they do is not `taken`
// within a while after: a key that never reached the window is typed anew.
bool typeUntil(const NestedWeston& weston, const std::string& trace, const std::string& keys,
               const std::function<bool()>& taken) {
    for (int typed = 0; typed < 5; ++typed) {
        if (taken()) return true;
        if (!waitUntil([&] { return tracedKeyboard(trace); }, 20000ms) || !weston.type(keys)) return false;
        if (waitUntil(taken, 10000ms)) return true;
    }
    return false;
}

// Whether the window took a key into the game's ring, as its trace says.
bool tookAKey(const std::string& trace) {
    const auto lines = readLines(trace);
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("key "); });
}

// The colour of the title bar above the picture, where no text or button is
// (a few device pixels above the picture, across the left third of its
// width); nullopt when those pixels are not all of one colour, as the
// desktop's background behind a missing title bar is not.
std::optional<Rgb> titleBarColour(const Picture& picture, const Box& below, int scale) {
    const int y = below.y0 - 4 * scale;
    if (y < 0) return std::nullopt;
    const Rgb first = picture.at(below.x0 + 8 * scale, y);
    for (int x = below.x0 + 8 * scale; x < below.x0 + below.width() / 3; ++x) {
        if (!(picture.at(x, y) == first)) return std::nullopt;
    }
    return first;
}

std::string colourText(const std::optional<Rgb>& c) {
    return c ? std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) : "none";
}

std::string sizeText(const std::optional<Box>& box) {
    return box ? std::to_string(box->width()) + "x" + std::to_string(box->height()) + "+" + std::to_string(box->x0) +
                     "+" + std::to_string(box->y0)
               : "none";
}

class WestonTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const std::string missing = NestedWeston::missing();
        if (!missing.empty()) GTEST_SKIP() << "needs " << missing << " (scripts/packages.sh installs them)";
        startWeston();
    }
    void TearDown() override {
        window_.reset();
        weston_.reset();
    }

    void startWeston() {
        weston_.reset();
        weston_ = std::make_unique<NestedWeston>(GetParam());
        ASSERT_TRUE(weston_->error().empty()) << weston_->error();
        // The tools (xdotool, import) speak to Weston's X server.
        setenv("DISPLAY", weston_->xDisplay().c_str(), 1);
    }
    int scale() const { return GetParam(); }

    // glt-window on the compositor alone, with its trace, its folders in
    // the test's own.
    void startWindow(std::vector<std::string> arguments, EnvironmentChanges changes = {}) {
        arguments.insert(arguments.begin(), programPath("glt-window"));
        EnvironmentChanges environment = weston_->environment();
        environment.insert(environment.end(), {"GLT_WINDOW_TRACE=" + trace_, "HOME=" + folder_.path(),
                                               "XDG_CONFIG_HOME", "SDL_VIDEODRIVER"});
        environment.insert(environment.end(), changes.begin(), changes.end());
        ProcessSetup setup = windowSetup(std::move(arguments), environment);
        setup.outputFile = output_;
        setup.errorFile = errors_;
        window_.reset();
        window_.emplace(startProcess(setup));
    }
    void startChain() {
        startWindow({testProgramPath("window-chain"), "window-keylog"},
                    {"COMSPEC=" + programPath("COMMAND.COM"), pathWith(testProgramFolder())});
    }

    std::optional<Picture> shot() { return screenshot(weston_->outputWindow(), folder_.file("shot.png")); }
    // Waits until a screenshot of the output passes the check.
    // Generous: a screenshot of a scale-2 output is 5 million pixels, and the
    // sanitizer build runs these too.
    bool shows(const std::function<bool(const Picture&)>& check, std::chrono::milliseconds limit = 20000ms) {
        return waitUntil(
            [&] {
                auto picture = shot();
                return picture && check(*picture);
            },
            limit, 50ms);
    }
    // Alt+Enter until the window has asked for the state ("full" or
    // "windowed"), as its trace says. Typed again only while the window is
    // not in that state: should a key lost for a while come after all, the
    // window toggles twice and is typed to once more.
    bool askFor(const std::string& state) {
        return typeUntil(*weston_, trace_, "alt+Return", [&] {
            return lastWindowWord(trace_, {"full", "windowed"}) == state;
        });
    }

    std::unique_ptr<NestedWeston> weston_;
    TempFolder folder_;
    std::string trace_ = folder_.file("trace");
    std::string output_ = folder_.file("out");
    std::string errors_ = folder_.file("err");
    std::optional<Process> window_;
};

// The window appears with its app id and title, through Wayland; its
// picture fills the window, in whole device pixels a column, at any scale;
// Alt+Enter fills the output, and again gives the window back.
TEST_P(WestonTest, ThePictureFillsTheWindowSharpAndFullScreenTheOutput) {
    startWindow({testProgramPath("window-screen"), "graphics"}, {"WAYLAND_DEBUG=client"});
    const int s = scale();
    std::optional<Box> picture;
    EXPECT_TRUE(shows([&](const Picture& p) {
        picture = blocksPicture(p);
        return picture && picture->width() == 960 * s && picture->height() == 720 * s;
    })) << sizeText(picture)
        << " " << readFile(trace_);
    EXPECT_TRUE(readFile(trace_).starts_with("video wayland: ")) << readFile(trace_);
    const std::string requests = readFile(errors_);
    EXPECT_NE(requests.find("set_app_id(\"glimmerthief\")"), std::string::npos);
    EXPECT_NE(requests.find("set_title(\"Glimmerthief\")"), std::string::npos);

    ASSERT_TRUE(askFor("full")) << readFile(trace_);
    std::optional<Box> full;
    EXPECT_TRUE(shows([&](const Picture& p) {
        full = blocksPicture(p);
        return full && full->x0 == 0 && full->width() == 1280 * s && full->y0 == 32 * s && full->height() == 960 * s;
    })) << sizeText(full);
    ASSERT_TRUE(askFor("windowed")) << readFile(trace_);
    EXPECT_TRUE(shows([&](const Picture& p) {
        picture = blocksPicture(p);
        return picture && picture->width() == 960 * s && picture->height() == 720 * s;
    })) << sizeText(picture);

    // Ended by the player (Weston's X11 backend in Xvfb follows no pointer
    // that xdotool moves, so the close button cannot be clicked here; a stop
    // signal ends it as closing does): status 0, and nothing said.
    window_->signal(SIGTERM);
    EXPECT_EQ(window_->wait(5000ms), 0);
    EXPECT_EQ(readFile(errors_).find("glt-window:"), std::string::npos);
}

// Whether the blocks of "window-screen graphics" (80x100 screen pixels
// each) show as exactly one box of their colour, every screen pixel a block
// of blockWidth x blockHeight device pixels, none blended. Not the white and
// the grey ones, whose colours the title bar and the desktop's panel show
// too, nor the top left one, which the pointer covers in full screen.
bool showsWholeBlocks(const Picture& picture, int blockWidth, int blockHeight) {
    for (int index : {4, 14, 2, 9, 12}) {
        const auto box = boxOf(picture, paletteColour(index));
        if (!box || box->width() != 80 * blockWidth || box->height() != 100 * blockHeight) return false;
        for (int y = box->y0; y < box->y1; ++y)
            for (int x = box->x0; x < box->x1; ++x)
                if (!(picture.at(x, y) == paletteColour(index))) return false;
    }
    return true;
}

// With --scale=whole, every screen pixel the same block of whole device
// pixels in the window and in full screen, at every scale: 960x720 is 3x3 at
// scale 1 and 6x7 in its 1920x1440 pixels at scale 2; the full 1280x1024
// output is 4x5, and 8x10 in its 2560x2048 pixels.
TEST_P(WestonTest, WholeBlocksAtEveryScaleAndInFullScreen) {
    startWindow({"--scale=whole", testProgramPath("window-screen"), "graphics"}, {"WAYLAND_DEBUG=client"});
    const int s = scale();
    const int windowed[2][2] = {{3, 3}, {6, 7}};
    const int full[2][2] = {{4, 5}, {8, 10}};
    EXPECT_TRUE(shows([&](const Picture& p) { return showsWholeBlocks(p, windowed[s - 1][0], windowed[s - 1][1]); }))
        << readFile(errors_).substr(0, 2000);
    ASSERT_TRUE(askFor("full")) << readFile(trace_);
    EXPECT_TRUE(shows([&](const Picture& p) { return showsWholeBlocks(p, full[s - 1][0], full[s - 1][1]); }));
    window_->signal(SIGTERM);
    EXPECT_EQ(window_->wait(5000ms), 0);
}

// The title bar (libdecor's, drawn beside the window's own surface and shown
// as the window presents) follows the focus: another client opened takes it
// and the title bar turns to its inactive colour; that client closed, the
// window has the keys again and its title bar is there in the colour it had
// when the window first had them. The window used to present only when its
// picture changed: the title bar stayed active, then was gone.
TEST_P(WestonTest, TheTitleBarFollowsTheFocusWhenAnotherClientComesAndGoes) {
    if (findProgram("weston-terminal").empty()) GTEST_SKIP() << "needs weston-terminal (Weston's demo clients)";
    startWindow({testProgramPath("window-screen"), "graphics"}, {"WAYLAND_DEBUG=client"});
    const int s = scale();
    std::optional<Box> picture;
    std::optional<Rgb> active;
    ASSERT_TRUE(waitUntil([&] { return tracedKeyboard(trace_); }, 20000ms)) << readFile(errors_);
    ASSERT_TRUE(shows([&](const Picture& p) {
        picture = blocksPicture(p);
        active = picture ? titleBarColour(p, *picture, s) : std::nullopt;
        return picture && picture->width() == 960 * s && active;
    })) << sizeText(picture);

    EnvironmentChanges environment = weston_->environment();
    environment.push_back("HOME=" + folder_.path());
    ProcessSetup setup;
    setup.arguments = {"weston-terminal"};
    setup.environment = environment;
    std::optional<Process> other(startProcess(setup));
    std::optional<Rgb> inactive;
    EXPECT_TRUE(shows([&](const Picture& p) {
        inactive = titleBarColour(p, *picture, s);
        return inactive && !(*inactive == *active);
    })) << "active "
        << colourText(active) << ", with another client " << colourText(inactive);

    other.reset();  // killed
    std::optional<Rgb> again;
    EXPECT_TRUE(shows([&](const Picture& p) {
        again = titleBarColour(p, *picture, s);
        return again && *again == *active;
    })) << "active "
        << colourText(active) << ", after the other client " << colourText(again);
    EXPECT_GE(keyboardEnters(readFile(errors_)), 2);
    window_->signal(SIGTERM);
    EXPECT_EQ(window_->wait(5000ms), 0);
}

// House 2: keys walk the robber one cell, and the house's floor fills the
// window in both scales, twice as many pixels each way at scale 2.
TEST(WindowOnWestonHouse, KeysWalkAndTheFloorAtScaleTwoIsTwiceItsSizeAtScaleOne) {
    const std::string missing = NestedWeston::missing();
    if (!missing.empty()) GTEST_SKIP() << "needs " << missing << " (scripts/packages.sh installs them)";
    std::vector<Box> floors;
    for (int s : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(s));
        NestedWeston weston(s);
        ASSERT_TRUE(weston.error().empty()) << weston.error();
        setenv("DISPLAY", weston.xDisplay().c_str(), 1);
        TempFolder folder;
        const std::string trace = folder.file("trace");
        EnvironmentChanges environment = weston.environment();
        environment.insert(environment.end(), {"SDL_VIDEODRIVER", "WAYLAND_DEBUG=client", "HOME=" + folder.path(),
                                               "GLT_WINDOW_TRACE=" + trace});
        ProcessSetup setup = windowSetup({programPath("glt-window"), programPath("GLT2")}, environment);
        setup.errorFile = folder.file("err");
        Process window = startProcess(setup);
        const auto robber = [&](const Picture& p) { return boxOf(p, paletteColour(2)); };
        std::optional<Box> floor;
        std::optional<Box> start;
        ASSERT_TRUE(waitUntil(
            [&] {
                auto p = screenshot(weston.outputWindow(), folder.file("shot.png"));
                if (!p) return false;
                floor = boxOf(*p, paletteColour(6));
                start = robber(*p);
                // The house's 32 cells across take up 320 of the picture's 480 (at scale 1) columns of three.
                return floor && start && floor->width() > 900 * s / 2;
            },
            20000ms))
            << readFile(folder.file("err"));
        floors.push_back(*floor);
        ASSERT_TRUE(typeUntil(weston, trace, "d", [&] { return tookAKey(trace); })) << readFile(trace);
        // One cell of 10 of the screen's 320 pixels to the right.
        std::optional<Box> moved;
        EXPECT_TRUE(waitUntil(
            [&] {
                auto p = screenshot(weston.outputWindow(), folder.file("shot.png"));
                moved = p ? robber(*p) : std::nullopt;
                return moved && moved->x0 == start->x0 + 30 * s;
            },
            20000ms))
            << sizeText(start) << " to " << sizeText(moved);
        window.signal(SIGTERM);
        EXPECT_EQ(window.wait(5000ms), 0);
    }
    ASSERT_EQ(floors.size(), 2u);
    // Across, three device pixels a screen pixel, then six; down 3.6 then
    // 7.2, where a blended edge row may count or not.
    EXPECT_EQ(floors[1].width(), 2 * floors[0].width());
    EXPECT_NEAR(floors[1].height(), 2 * floors[0].height(), 3);
    std::printf("floor at scale 1: %s, at scale 2: %s\n", sizeText(floors[0]).c_str(), sizeText(floors[1]).c_str());
}

// The compositor ends (SIGTERM) or is killed (SIGKILL) under the game: the
// chain ends in order, innermost first; one line names the compositor;
// status 1; no program is left.
TEST_P(WestonTest, ALostCompositorEndsTheChainWithOneLineAndStatusOne) {
    for (int how : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(how));
        if (how != SIGTERM) startWeston();
        startChain();
        std::vector<pid_t> chain;
        ASSERT_TRUE(waitUntil(
            [&] {
                chain.clear();
                for (const auto& line : readLines(output_))
                    if (line.starts_with("pid ")) chain.push_back(std::stoi(line.substr(4)));
                return chain.size() == 2;
            },
            20000ms))
            << readFile(errors_);
        ASSERT_TRUE(waitUntil([&] { return readFile(trace_).starts_with("video wayland"); }, 20000ms));
        weston_->end(how);
        EXPECT_EQ(window_->wait(10000ms), 1);
        const std::string errors = readFile(errors_);
        EXPECT_EQ(errors, "glt-window: lost the connection to the Wayland compositor " + weston_->socket() +
                              "; every program of the game is ended\n");
        for (pid_t pid : chain) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 3000ms)) << pid;
        const auto lines = readLines(output_);
        const auto inner = std::find(lines.begin(), lines.end(), "end keylog");
        const auto outer = std::find(lines.begin(), lines.end(), "end chain");
        EXPECT_TRUE(inner != lines.end() && outer != lines.end() && inner < outer) << readFile(output_);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowOnWeston, WestonTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scale" + std::to_string(info.param);
                         });

// The latest change below a folder (its own or a file's in it); none when
// there is no such folder.
std::optional<std::filesystem::file_time_type> latestChange(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    auto latest = std::filesystem::last_write_time(folder, error);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        latest = std::max(latest, entry.last_write_time(error));
    return latest;
}

// The tests write nothing into the home of the user who runs them: ctest
// gives each a cache folder of the build's own and turns Mesa's shader cache
// off (Mesa finds that cache from the user's entry in the password file, not
// from HOME). The window on Weston has Mesa compile shaders (SDL draws its
// surface through OpenGL ES there): none of them is kept, in that folder or
// in the user's own.
TEST(WindowOnWestonHome, TheWindowKeepsNoShadersInTheBuildsCacheOrTheUsersHome) {
    const std::string missing = NestedWeston::missing();
    if (!missing.empty()) GTEST_SKIP() << "needs " << missing << " (scripts/packages.sh installs them)";
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr) << "a test without a cache folder of its own";
    EXPECT_EQ(std::string(cache), GLT_TEST_CACHE);
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::filesystem::path usersShaders = std::filesystem::path(user->pw_dir) / ".cache/mesa_shader_cache";
    const auto usersBefore = latestChange(usersShaders);

    NestedWeston weston(1);
    ASSERT_TRUE(weston.error().empty()) << weston.error();
    setenv("DISPLAY", weston.xDisplay().c_str(), 1);
    TempFolder folder;
    EnvironmentChanges environment = weston.environment();
    environment.insert(environment.end(), {"SDL_VIDEODRIVER", "HOME=" + folder.path(), "XDG_CONFIG_HOME"});
    ProcessSetup setup =
        windowSetup({programPath("glt-window"), testProgramPath("window-screen"), "graphics"}, environment);
    setup.errorFile = folder.file("err");
    Process window = startProcess(setup);
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto p = screenshot(weston.outputWindow(), folder.file("shot.png"));
            return p && blocksPicture(*p);
        },
        20000ms))
        << readFile(folder.file("err"));
    window.signal(SIGTERM);
    EXPECT_EQ(window.wait(5000ms), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cache) / "mesa_shader_cache"));
    EXPECT_TRUE(latestChange(usersShaders) == usersBefore) << usersShaders;
}

// Which of X11 and Wayland the window takes, as its trace says, on an X
// server and a Wayland compositor that are both there.
TEST(WindowBackend, WaylandWhereItsCompositorDecoratesTheWindowElseX11AndSdlVideoDriverWins) {
    const std::string missing = NestedWeston::missing();
    if (!missing.empty()) GTEST_SKIP() << "needs " << missing << " (scripts/packages.sh installs them)";
    NestedWeston weston(1);
    ASSERT_TRUE(weston.error().empty()) << weston.error();
    TempFolder folder;
    const std::string noPlugins = folder.file("no plugins");
    std::filesystem::create_directories(noPlugins);
    const std::string x11 = "DISPLAY=" + weston.xDisplay();
    const std::string wayland = "WAYLAND_DISPLAY=" + weston.socket();
    struct Case {
        EnvironmentChanges environment;
        std::string said;      // how the trace's line starts
        bool advised = false;  // whether one line says how to get a title bar
    };
    const std::vector<Case> cases = {
        {{x11, "WAYLAND_DISPLAY"}, "video x11: only DISPLAY is set"},
        {{"DISPLAY", wayland}, "video wayland: only WAYLAND_DISPLAY is set"},
        {{x11, wayland},
         "video wayland: the Wayland compositor " + weston.socket() +
             " gives the window its decorations: libdecor's plugin "},
        {{x11, wayland, "LIBDECOR_PLUGIN_DIR=" + noPlugins},
         "video x11: the Wayland compositor " + weston.socket() + " would leave the window without a title bar"},
        {{x11, "WAYLAND_DISPLAY=no-such-compositor"},
         "video x11: no Wayland compositor answers at WAYLAND_DISPLAY=no-such-compositor"},
        {{x11, wayland, "SDL_VIDEODRIVER=x11"}, "video x11: SDL_VIDEODRIVER=x11 is set"},
        {{x11, wayland, "LIBDECOR_PLUGIN_DIR=" + noPlugins, "SDL_VIDEODRIVER=wayland"},
         "video wayland: SDL_VIDEODRIVER=wayland is set",
         true},
        {{"DISPLAY", wayland, "LIBDECOR_PLUGIN_DIR=" + noPlugins}, "video wayland: only WAYLAND_DISPLAY is set", true},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const auto& change : c.environment) what += change + " ";
        SCOPED_TRACE(what);
        const std::string trace = folder.file("trace");
        EnvironmentChanges environment = {"XDG_RUNTIME_DIR=" + weston.runtimeFolder(), "SDL_VIDEODRIVER",
                                          "LIBDECOR_PLUGIN_DIR", "GLT_WINDOW_TRACE=" + trace, "HOME=" + folder.path()};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        ProcessSetup setup =
            windowSetup({programPath("glt-window"), testProgramPath("window-screen"), "graphics"}, environment);
        setup.errorFile = folder.file("err");
        std::filesystem::remove(trace);
        Process window = startProcess(setup);
        std::string said;
        EXPECT_TRUE(waitUntil(
            [&] {
                said = std::filesystem::exists(trace) ? readFile(trace) : "";
                return said.find('\n') != std::string::npos;
            },
            20000ms))
            << readFile(folder.file("err"));
        EXPECT_TRUE(said.starts_with(c.said)) << said;
        window.signal(SIGTERM);
        EXPECT_EQ(window.wait(5000ms), 0);
        // A normal start says nothing about it; one without a title bar, how to get one.
        const std::string errors = readFile(folder.file("err"));
        EXPECT_EQ(errors.find("video"), std::string::npos);
        const std::string advice =
            "glt-window: the window has no title bar or buttons here: install libdecor's plugin (the package "
            "libdecor-0-plugin-1-cairo), or set DISPLAY too and it opens on X11\n";
        EXPECT_EQ(errors.find(advice) != std::string::npos, c.advised) << errors;
        EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), c.advised ? 2 : 0) << errors;
    }
}

}  // namespace
