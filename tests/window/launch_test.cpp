// The glimmerthief command starting the window: with the player's settings
// file and its own words over them, and installed, from its own path.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/install.h"
#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

// A process's words as it was started, each followed by a blank.
std::string commandLine(pid_t pid) {
    std::string words;
    for (char c : readFile("/proc/" + std::to_string(pid) + "/cmdline")) words += c == '\0' ? ' ' : c;
    return words;
}

// The command takes the player's settings file, and its own words over it;
// a line of the file it cannot use is one line on standard error.
TEST_F(WindowTest, TheCommandHandsTheWindowItsSettingsAndItsWordsOverThem) {
    const std::string home = folder_.file("home");
    std::filesystem::create_directories(home + "/.config/glimmerthief");
    const std::string settings = home + "/.config/glimmerthief/settings";
    std::ofstream(settings) << "# mine\nhold = yes\nlooks = nice\nkeys = position\nnotices = off\n";
    ASSERT_GT(start({programPath("glimmerthief"), "--house", "2", "--arrows", "--keys=layout", "--close-at-end"},
                    {"HOME=" + home, "XDG_CONFIG_HOME"}),
              0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    EXPECT_EQ(commandLine(window_->pid()),
              programPath("glt-window") + " --hold --arrows --no-notices --close-at-end " + programPath("GLT2") + " ");
    const std::string errors = readFile(errors_);
    EXPECT_TRUE(errors.starts_with("glimmerthief: " + settings + ":3: unknown setting 'looks' (known: ")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
}

// Installed where this build installs (the command in bin, or in games as
// Debian has it), under a prefix of the test's own: its icons, and the
// window started from the command (tests/install checks the other files).
TEST_F(WindowTest, InstalledGameStartsFromItsCommandInItsWindow) {
    if (!installsUnderAPrefix()) GTEST_SKIP() << absoluteInstall;
    // Any prefix, a blank in it included.
    std::string prefix = folder_.file("game prefix");
    ASSERT_EQ(installUnder(prefix), "");
    std::string programs = installedPrograms(prefix);
    std::string glimmerthief = installedCommand(prefix);
    // The robber at every size, enlarged by the largest whole factor and
    // centred: his green body, his blue arm.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        std::string path = prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                           "/apps/glimmerthief.png";
        auto icon = readRgbPicture(path);
        ASSERT_TRUE(icon) << path;
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
        int factor = size / 10;
        int margin = (size - 10 * factor) / 2;
        EXPECT_EQ(icon->at(margin + factor * 4, margin + factor * 5), paletteColour(2));
        EXPECT_EQ(icon->at(margin, margin + factor * 6), paletteColour(1));
    }

    // The same robber drawn to scale: a row of runs, crisp; his green body runs 6 wide.
    std::string svg = readFile(prefix + "/share/icons/hicolor/scalable/apps/glimmerthief.svg");
    EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos) << svg;
    char body[80];
    std::snprintf(body, sizeof body, "<rect x=\"2\" y=\"5\" width=\"6\" height=\"1\" fill=\"#%02x%02x%02x\"/>",
                  paletteColour(2).r, paletteColour(2).g, paletteColour(2).b);
    EXPECT_NE(svg.find(body), std::string::npos) << svg;

    struct Case {
        std::vector<std::string> options;
        const char* program;  // the level program the window runs
        bool fullScreen;
    };
    for (const Case& c : {Case{{}, "GLT1", false}, Case{{"--house", "3", "--fullscreen"}, "GLT3", true}}) {
        SCOPED_TRACE(c.program);
        Process watcher = startProcess(windowSetup({testProgramPath("window-requests"), "30"}));
        ASSERT_TRUE(waitUntil([&] { return watcher.output().starts_with("ready\n"); }, 20000ms));
        std::vector<std::string> command = {glimmerthief};
        command.insert(command.end(), c.options.begin(), c.options.end());
        ASSERT_GT(start(command, windowEnvironment({})), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        EXPECT_EQ(programFile(window_->pid()), programs + "glt-window");
        // Started by plain paths, with no ".." from the command's folder in them.
        std::string words =
            programs + "glt-window " + (c.fullScreen ? "--fullscreen " : "") + programs + c.program + " ";
        EXPECT_EQ(commandLine(window_->pid()), words);
        std::vector<pid_t> children;
        waitUntil([&] { return (children = childrenOf(window_->pid())).size() == 1; }, 20000ms);
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(programFile(children.front()), programs + c.program);
        // The class the menu entry names, so that the dock shows the game's icon.
        EXPECT_EQ(commandOutput({"xprop", "-id", windowId_, "WM_CLASS"}),
                  "WM_CLASS(STRING) = \"glimmerthief\", \"glimmerthief\"\n");
        // Full screen is asked of the window manager as the window appears;
        // Xvfb has none to grant it, window-requests sees the request.
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx ", std::stoul(windowId_));
        std::string asked = std::string(id) + "add _NET_WM_STATE_FULLSCREEN";
        EXPECT_EQ(waitUntil([&] { return watcher.output().find(asked) != std::string::npos; },
                            c.fullScreen ? 20000ms : 300ms),
                  c.fullScreen)
            << watcher.output();
        watcher.signal(SIGKILL);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(1500ms), 0) << readFile(errors_);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

}  // namespace
