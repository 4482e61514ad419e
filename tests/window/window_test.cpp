// glt-window in a real X server: what it shows, the keys it takes, how it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "support/display.h"
#include "support/level_walks.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

struct Area {
    int x, y, width, height;
};

// The colours the test program "window-screen graphics" draws, in two rows
// of four blocks of 80x100 pixels.
using Blocks = std::array<std::array<int, 4>, 2>;
constexpr Blocks blocks = {{{1, 4, 14, 15}, {2, 9, 12, 7}}};

// Whether each block shows its exact colour at its centre, the 320x200
// picture being stretched over the area.
bool showsBlocks(const Picture& picture, Area area, const Blocks& colours = blocks) {
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            int x = area.x + (column * 80 + 40) * area.width / 320;
            int y = area.y + (row * 100 + 50) * area.height / 200;
            if (x >= picture.width || y >= picture.height) return false;
            if (!(picture.at(x, y) == paletteColour(colours[row][column]))) return false;
        }
    }
    return true;
}

int countColour(const Picture& picture, Area area, Rgb colour) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) count += picture.at(x, y) == colour;
    }
    return count;
}

bool allBlack(const Picture& picture, Area area) {
    return countColour(picture, area, {0, 0, 0}) == area.width * area.height;
}

std::vector<std::string> keyLines(const std::string& output) {
    std::vector<std::string> keys;
    for (const auto& line : readLines(output)) {
        if (!line.starts_with("pid ") && !line.starts_with("end ") && !line.starts_with("paused ") && line != "slept")
            keys.push_back(line);
    }
    return keys;
}

// A process's words as it was started, each followed by a blank.
std::string commandLine(pid_t pid) {
    std::string words;
    for (char c : readFile("/proc/" + std::to_string(pid) + "/cmdline")) words += c == '\0' ? ' ' : c;
    return words;
}

// Where an install under a prefix puts the game's programs (with a slash after)
// and its command, as this build installs them: the command in bin, or in
// games as Debian has it. A build that installs into absolute folders cannot
// be installed under a prefix of a test's own.
bool installsUnderAPrefix() {
    return !std::string_view(GLT_INSTALL_COMMAND_DIR).starts_with('/') &&
           !std::string_view(GLT_INSTALL_PROGRAM_DIR).starts_with('/');
}
constexpr const char* absoluteInstall =
    "the build installs into absolute folders, outside any prefix a test can choose";
std::string installedPrograms(const std::string& prefix) { return prefix + "/" GLT_INSTALL_PROGRAM_DIR "/"; }
std::string installedCommand(const std::string& prefix) { return prefix + "/" GLT_INSTALL_COMMAND_DIR "/glimmerthief"; }

// The window's size as the X server has it.
std::optional<std::pair<int, int>> windowSize(const std::string& window) {
    auto geometry = commandOutput({"xdotool", "getwindowgeometry", window});
    if (!geometry) return std::nullopt;
    auto at = geometry->find("Geometry: ");
    int width = 0;
    int height = 0;
    if (at == std::string::npos || std::sscanf(geometry->c_str() + at, "Geometry: %dx%d", &width, &height) != 2)
        return std::nullopt;
    return std::pair{width, height};
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        missing_ = missingTools();
        if (!missing_.empty()) return;
        server_ = std::make_unique<VirtualDisplay>();
        if (!server_->name().empty()) setenv("DISPLAY", server_->name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!missing_.empty()) GTEST_SKIP() << "needs " << missing_ << " (scripts/packages.sh installs them)";
        ASSERT_FALSE(server_->name().empty()) << server_->error();
    }
    // A window a failed test left running goes with its Process.
    void TearDown() override { window_.reset(); }

    // Any program, its output and errors to the test's files.
    pid_t start(std::vector<std::string> arguments, const EnvironmentChanges& changes = {},
                const std::string& workingFolder = "") {
        ProcessSetup setup = windowSetup(std::move(arguments), changes);
        setup.outputFile = output_;
        setup.errorFile = errors_;
        setup.workingFolder = workingFolder;
        window_.reset();
        window_.emplace(startProcess(setup));
        return window_->pid();
    }

    // The folder settings of the test's own user never count: its home is
    // the test's folder, with no settings in it. Changes given for the same
    // variables come later and win.
    EnvironmentChanges windowEnvironment(const EnvironmentChanges& changes) const {
        EnvironmentChanges environment{"HOME=" + folder_.path(), "XDG_CONFIG_HOME",
                                       "XDG_PICTURES_DIR=" + folder_.path()};
        environment.insert(environment.end(), changes.begin(), changes.end());
        return environment;
    }
    pid_t startWindow(std::vector<std::string> arguments, const EnvironmentChanges& changes = {},
                      const std::string& workingFolder = "") {
        arguments.insert(arguments.begin(), programPath("glt-window"));
        return start(std::move(arguments), windowEnvironment(changes), workingFolder);
    }

    // window-chain runs window-keylog through the command interpreter.
    static inline const std::vector<std::string> chain{testProgramPath("window-chain"), "window-keylog"};
    static EnvironmentChanges chainEnvironment() {
        return {"COMSPEC=" + programPath("COMMAND.COM"), pathWith(testProgramFolder())};
    }
    pid_t startChain() { return startWindow(chain, chainEnvironment()); }
    // The pids the two programs of the chain say, once both have started.
    std::vector<pid_t> chainPids() {
        std::vector<pid_t> chain;
        waitUntil(
            [&] {
                chain.clear();
                for (const auto& line : readLines(output_))
                    if (line.starts_with("pid ")) chain.push_back(std::stoi(line.substr(4)));
                return chain.size() == 2;
            },
            5000ms);
        return chain;
    }

    // A screenshot the window saved in a folder; empty while there is none.
    static std::string screenshotIn(const std::string& folder) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("glimmerthief-") && name.ends_with(".png")) return entry.path().string();
        }
        return {};
    }
    // The screenshot that the window saved in a folder and named on standard error.
    std::string savedScreenshot(const std::string& folder) {
        std::string saved;
        waitUntil(
            [&] {
                saved = screenshotIn(folder);
                return !saved.empty() && readFile(errors_).find(saved) != std::string::npos;
            },
            3000ms);
        return saved;
    }

    std::optional<Picture> shot() { return screenshot(windowId_, folder_.file("shot.png")); }
    bool shotShows(const std::function<bool(const Picture&)>& check, std::chrono::milliseconds timeout = 3000ms) {
        return waitUntil(
            [&] {
                auto picture = shot();
                return picture && check(*picture);
            },
            timeout);
    }
    bool outputHas(std::size_t keys) {
        return waitUntil([&] { return keyLines(output_).size() >= keys; }, 5000ms);
    }

    static inline std::unique_ptr<VirtualDisplay> server_;
    static inline std::string missing_;

    TempFolder folder_;
    std::string output_ = folder_.file("out");
    std::string errors_ = folder_.file("err");
    std::optional<Process> window_;
    std::string windowId_;
};

TEST_F(WindowTest, GraphicsFillTheLargestFourByThreeRectangleAndPrintScreenSavesThem) {
    ASSERT_GT(startWindow({testProgramPath("window-screen"), "graphics"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);

    auto size = windowSize(windowId_);
    ASSERT_TRUE(size);
    auto [width, height] = *size;
    EXPECT_EQ(width * 3, height * 4) << width << "x" << height;
    EXPECT_TRUE(shotShows([&](const Picture& p) { return showsBlocks(p, {0, 0, width, height}); }));

    // A wide window: the picture keeps its 4:3 shape in the middle, black on both sides.
    ASSERT_TRUE(commandOutput({"xdotool", "windowsize", "--sync", windowId_, "1000", "600"}));
    EXPECT_TRUE(shotShows([](const Picture& p) {
        return p.width == 1000 && p.height == 600 && showsBlocks(p, {100, 0, 800, 600}) &&
               allBlack(p, {0, 0, 100, 600}) && allBlack(p, {900, 0, 100, 600});
    }));

    ASSERT_TRUE(pressKeys(windowId_, "Print"));
    std::string saved = savedScreenshot(folder_.path());
    ASSERT_FALSE(saved.empty()) << readFile(errors_);
    auto picture = readRgbPicture(saved);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 320);
    ASSERT_EQ(picture->height, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(picture->at(x, y), paletteColour(blocks[y / 100][x / 80])) << x << "," << y;
    }
}

TEST_F(WindowTest, PrintScreenSavesInThePlayersPicturesFolderAndTheTitleSaysWhere) {
    std::string home = folder_.file("home");
    struct Case {
        const char* what;
        std::string configHome;  // where user-dirs.dirs is written ("" for none)
        std::string userDirs;    // its text
        bool picturesExists;     // whether ~/Pictures is there
        std::string expected;    // the folder the shot lands in
    };
    const std::vector<Case> cases = {
        {"the folder settings in $XDG_CONFIG_HOME, escapes and all", folder_.file("config"),
         "# written by hand\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_PICTURES_DIR = \"$HOME/My \\\"Shots\\\"\"\n", true,
         home + "/My \"Shots\""},
        {"the folder settings in ~/.config, an absolute folder", home + "/.config",
         "XDG_PICTURES_DIR=\"" + folder_.file("absolute") + "\"\n", false, folder_.file("absolute")},
        {"settings that name a missing folder: ~/Pictures", home + "/.config", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n",
         true, home + "/Pictures"},
        {"settings that turn the folder off and no ~/Pictures: the current folder", home + "/.config",
         "XDG_PICTURES_DIR=\"$HOME/\"\n", false, folder_.file("here")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(c.expected);
        std::filesystem::create_directories(folder_.file("here"));
        if (c.picturesExists) std::filesystem::create_directories(home + "/Pictures");
        if (!c.configHome.empty()) {
            std::filesystem::create_directories(c.configHome);
            std::ofstream(c.configHome + "/user-dirs.dirs") << c.userDirs;
        }
        // A $XDG_PICTURES_DIR only counts where the settings name no folder.
        const std::string configHome = c.configHome == home + "/.config" ? "" : c.configHome;
        const EnvironmentChanges environment = {
            "HOME=" + home, configHome.empty() ? "XDG_CONFIG_HOME" : "XDG_CONFIG_HOME=" + configHome,
            "XDG_PICTURES_DIR"};
        ASSERT_GT(startWindow({testProgramPath("window-screen"), "graphics"}, environment, folder_.file("here")), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(pressKeys(windowId_, "Print"));
        std::string saved = savedScreenshot(c.expected);
        ASSERT_FALSE(saved.empty()) << readFile(errors_);
        EXPECT_TRUE(readRgbPicture(saved)) << saved;

        // A player who started the game from a menu sees it in the title, for a while.
        std::string said = "Glimmerthief: screenshot saved to " + saved + "\n";
        EXPECT_TRUE(waitUntil(
            [&] {
                return commandOutput({"xdotool", "getwindowname", windowId_}) == said;
            },
            3000ms))
            << commandOutput({"xdotool", "getwindowname", windowId_}).value_or("no title");
        if (&c == &cases.front()) {
            EXPECT_TRUE(waitUntil(
                [&] {
                    return commandOutput({"xdotool", "getwindowname", windowId_}) == "Glimmerthief\n";
                },
                8000ms));
        }
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

// A folder settings file that is no file: a FIFO nobody writes to, or a link
// to a device without end. Print Screen neither waits on it nor reads it
// without end: one line says it was passed over, the shot goes to the next
// folder in line, and the window still answers a close at once.
TEST_F(WindowTest, PrintScreenNeitherWaitsOnNorReadsWithoutEndAFolderSettingsFileThatIsNoFile) {
    const std::string home = folder_.file("home");
    const std::string userDirs = home + "/.config/user-dirs.dirs";
    const std::string pictures = folder_.file("pictures");
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(pictures);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(userDirs.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", userDirs); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(userDirs);
        c.make();
        ASSERT_GT(startWindow({testProgramPath("window-screen"), "graphics"},
                              {"HOME=" + home, "XDG_CONFIG_HOME", "XDG_PICTURES_DIR=" + pictures}),
                  0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        const long before = residentKiB(window_->pid());
        ASSERT_TRUE(pressKeys(windowId_, "Print"));
        // A window whose memory grows without end is stopped before it hurts the machine.
        long most = before;
        const bool saved = waitUntil(
            [&] {
                most = std::max(most, residentKiB(window_->pid()));
                if (most > before + 256 * 1024) window_->signal(SIGKILL);
                return !screenshotIn(pictures).empty() &&
                       readFile(errors_).find("screenshot saved") != std::string::npos;
            },
            3000ms, 5ms);
        EXPECT_TRUE(saved) << readFile(errors_);
        EXPECT_LT(most - before, 16 * 1024) << "KiB more after Print Screen";
        EXPECT_NE(readFile(errors_).find("glt-window: cannot read " + userDirs + ": not a file\n"), std::string::npos)
            << readFile(errors_);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0) << "the close was not answered";
        window_.reset();
        std::filesystem::remove(screenshotIn(pictures));
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

// The notice in the title shows what the title can show: a folder name that
// is no UTF-8 escaped, a path of 4 KB shortened to its start and its end.
TEST_F(WindowTest, TheScreenshotsNoticeInTheTitleIsEscapedAndShort) {
    std::string deep = folder_.path();
    while (deep.size() < 3800) deep += "/" + std::string(200, 'd');
    struct Case {
        const char* what;
        std::string folder;  // where the shot goes
        std::string shown;   // that folder as the notice shows it; empty: the title is short, not whole
    };
    const Case cases[] = {
        {"a folder name that is no UTF-8", folder_.file("Bilder-\xe4"), folder_.file("Bilder-\\xe4")},
        {"a path of 4 KB", deep, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(c.folder);
        ASSERT_GT(startWindow({testProgramPath("window-screen"), "graphics"}, {"XDG_PICTURES_DIR=" + c.folder}), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(pressKeys(windowId_, "Print"));
        const std::string saved = savedScreenshot(c.folder);
        ASSERT_FALSE(saved.empty()) << readFile(errors_);
        const std::string name = saved.substr(saved.rfind('/'));
        std::string title;
        const bool shown = waitUntil(
            [&] {
                title = commandOutput({"xdotool", "getwindowname", windowId_}).value_or("");
                return title.starts_with("Glimmerthief: screenshot saved to ");
            },
            3000ms);
        EXPECT_TRUE(shown) << title;
        if (!c.shown.empty()) {
            EXPECT_EQ(title, "Glimmerthief: screenshot saved to " + c.shown + name + "\n");
            EXPECT_NE(readFile(errors_).find("glt-window: screenshot saved to " + c.shown + name + "\n"),
                      std::string::npos)
                << readFile(errors_);
        } else {
            EXPECT_LT(title.size(), 160u) << title;
            EXPECT_TRUE(title.starts_with("Glimmerthief: screenshot saved to " + folder_.path().substr(0, 8))) << title;
            EXPECT_TRUE(title.ends_with("d" + name + "\n")) << title;
        }
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

TEST_F(WindowTest, TextScreenShowsItsColoursBlinksAndNoCursor) {
    ASSERT_GT(startWindow({testProgramPath("window-screen"), "text"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);

    // 80 columns of 8x16 cells, 640x400, stretched over 960x720: a text row
    // is 28.8 pixels high, 40 columns are 480 pixels wide.
    Area row1{0, 0, 480, 28};
    Area row3{0, 58, 480, 28};
    Rgb yellow = paletteColour(14);
    Rgb lightRed = paletteColour(12);
    std::vector<bool> blinkShown;
    ASSERT_TRUE(shotShows([&](const Picture& p) { return countColour(p, row1, yellow) > 300; }));
    for (int i = 0; i < 16; ++i) {
        auto picture = shot();
        ASSERT_TRUE(picture);
        EXPECT_GT(countColour(*picture, row1, yellow), 300);
        EXPECT_EQ(countColour(*picture, row1, lightRed), 0);
        int red = countColour(*picture, row3, lightRed);
        EXPECT_TRUE(red == 0 || red > 300) << red;
        blinkShown.push_back(red > 0);
        // Nothing right of the letters and nothing below them: no cursor mark.
        EXPECT_TRUE(allBlack(*picture, {484, 0, 476, 720}));
        EXPECT_TRUE(allBlack(*picture, {0, 89, 960, 631}));
        std::this_thread::sleep_for(70ms);
    }
    EXPECT_NE(std::count(blinkShown.begin(), blinkShown.end(), true), 0);
    EXPECT_NE(std::count(blinkShown.begin(), blinkShown.end(), false), 0);
}

TEST_F(WindowTest, FortyColumnTextFillsTheWholeWidth) {
    ASSERT_GT(startWindow({testProgramPath("window-screen"), "text40"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    // 40 cells of 8x16, 320x400, stretched over 960x720: the 40 letters of
    // row 1 reach across the window, each 24 pixels wide.
    Rgb yellow = paletteColour(14);
    EXPECT_TRUE(shotShows([&](const Picture& p) {
        return countColour(p, {0, 0, 480, 28}, yellow) > 300 && countColour(p, {480, 0, 480, 28}, yellow) > 300 &&
               countColour(p, {936, 0, 24, 28}, yellow) > 10 && allBlack(p, {0, 89, 960, 631});
    })) << readFile(errors_);
}

TEST_F(WindowTest, KeysReachPollKeyAsThePcKeyboardGivesThem) {
    struct Case {
        const char* keys;  // xdotool key names
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"d", {"64"}},
        {"shift+w", {"57"}},
        {"Caps_Lock w Caps_Lock", {"57"}},
        {"space", {"20"}},
        {"Up", {"00 48"}},
        {"ctrl+c", {"03"}},
        {"Escape Return BackSpace Tab", {"1b", "0d", "08", "09"}},
        {"shift+Tab", {"00 0f"}},
        {"F1 F12 shift+F1 ctrl+F10", {"00 3b", "00 86", "00 54", "00 67"}},
        {"ctrl+Left ctrl+End", {"00 73", "00 75"}},
        {"alt+x alt+1", {"00 2d", "00 78"}},
        {"KP_Home", {"00 47"}},
        // Ctrl with the keys that are no letters, and Space with Ctrl or Alt.
        {"ctrl+bracketleft ctrl+backslash ctrl+bracketright", {"1b", "1c", "1d"}},
        {"ctrl+6 ctrl+minus", {"1e", "1f"}},
        {"ctrl+Return ctrl+BackSpace", {"0a", "7f"}},
        {"ctrl+space alt+space", {"20", "20"}},
        // Keys that give no key text, and the window's own keys.
        {"ctrl+Pause", {}},
        {"shift", {}},
        {"ctrl+Up", {}},
        {"alt+Return alt+Return", {}},
        {"Print", {}},
    };
    ASSERT_GT(startWindow({testProgramPath("window-keylog")}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);

    std::vector<std::string> expected;
    for (const auto& c : cases) {
        ASSERT_TRUE(pressKeys(windowId_, c.keys)) << c.keys;
        expected.insert(expected.end(), c.texts.begin(), c.texts.end());
        // A last "z" shows that nothing else came from this case's keys.
        ASSERT_TRUE(pressKeys(windowId_, "z"));
        expected.push_back("7a");
        EXPECT_TRUE(outputHas(expected.size())) << c.keys;
        EXPECT_EQ(keyLines(output_), expected) << "after " << c.keys;
    }

    // A key held down repeats, as the PC's typematic does.
    ASSERT_TRUE(typeInto(windowId_, "keydown d sleep 0.8 keyup d key z"));
    EXPECT_TRUE(waitUntil(
        [&] { return keyLines(output_).back() == "7a" && keyLines(output_).size() > expected.size() + 1; }, 3000ms));
    auto lines = keyLines(output_);
    ASSERT_GT(lines.size(), expected.size() + 3);
    EXPECT_TRUE(std::all_of(lines.begin() + static_cast<long>(expected.size()), lines.end() - 1,
                            [](const std::string& key) { return key == "64"; }));
}

TEST_F(WindowTest, AKilledWindowLeavesNoProgramOfTheChainRunning) {
    ASSERT_GT(startChain(), 0);
    auto chain = chainPids();
    ASSERT_EQ(chain.size(), 2u) << readFile(output_) << readFile(errors_);
    window_->signal(SIGKILL);
    EXPECT_EQ(window_->wait(1000ms), 128 + SIGKILL);
    for (pid_t pid : chain) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 1000ms)) << pid;
}

TEST_F(WindowTest, KeysTypedWhileNobodyPollsFillTheBufferAndTheRestAreDropped) {
    ASSERT_GT(startWindow({testProgramPath("window-keylog"), "sleep", "2500"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    ASSERT_TRUE(pressKeys(windowId_, "a b c d e f g h i j k l m n o p q r s t"));
    EXPECT_EQ(readFile(output_).find("slept"), std::string::npos) << "typed too slowly for the test";
    ASSERT_TRUE(outputHas(15));
    std::this_thread::sleep_for(200ms);
    // The first 15, as the PC's buffer holds them; nothing overwritten.
    std::vector<std::string> expected;
    for (int c = 0x61; c <= 0x6f; ++c) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        expected.emplace_back(hex);
    }
    EXPECT_EQ(keyLines(output_), expected);
    // And the window still takes keys.
    ASSERT_TRUE(pressKeys(windowId_, "z"));
    EXPECT_TRUE(outputHas(16));
}

TEST_F(WindowTest, AKeyPressedDuringAPauseEndsItAndWaitsForPollKey) {
    struct Case {
        const char* keys;
        const char* firstKey;  // the first key text polled after the pause
    };
    // The window's own keys too: they end the pause and never reach pollKey.
    for (Case c : {Case{"d", "64"}, Case{"shift", "7a"}, Case{"Print", "7a"}, Case{"alt+Return", "7a"}}) {
        SCOPED_TRACE(c.keys);
        ASSERT_GT(startWindow({testProgramPath("window-keylog"), "pause", "5"}), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(waitUntil([&] { return readFile(output_).starts_with("pid "); }, 3000ms));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(pressKeys(windowId_, c.keys));
        ASSERT_TRUE(waitUntil([&] { return readFile(output_).find("paused ") != std::string::npos; }, 3000ms))
            << "the pause went on after the key";
        ASSERT_TRUE(pressKeys(windowId_, "z"));
        ASSERT_TRUE(outputHas(1));
        EXPECT_EQ(keyLines(output_).front(), c.firstKey);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0) << readFile(errors_);
        windowId_.clear();
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

TEST_F(WindowTest, ClosingTheWindowOrAStopSignalEndsTheWholeChainInnermostFirst) {
    for (int how : {0, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(how == 0 ? "close button" : strsignal(how));
        ASSERT_GT(startChain(), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        auto chain = chainPids();
        ASSERT_EQ(chain.size(), 2u) << readFile(output_) << readFile(errors_);

        auto asked = std::chrono::steady_clock::now();
        if (how == 0)
            ASSERT_TRUE(closeWindow(windowId_));
        else
            window_->signal(how);
        EXPECT_EQ(window_->wait(1500ms), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1000ms);
        for (pid_t pid : chain) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 500ms)) << pid;
        EXPECT_EQ(readFile(errors_).find("killed"), std::string::npos) << readFile(errors_);
        auto lines = readLines(output_);
        auto inner = std::find(lines.begin(), lines.end(), "end keylog");
        auto outer = std::find(lines.begin(), lines.end(), "end chain");
        EXPECT_TRUE(inner != lines.end() && outer != lines.end() && inner < outer) << readFile(output_);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

// Standard descriptors a player never gives it: standard error a pipe whose
// reader has gone, or 0-2 closed. Print Screen neither kills the window nor
// writes into its display connection, the programs of the chain get none of
// the window's own files as theirs, and a stop signal still ends it at once.
TEST_F(WindowTest, OddStandardDescriptorsNeitherEndNorHangIt) {
    struct Case {
        const char* what;
        bool closed;  // 0-2 closed; otherwise standard error is a pipe nobody reads
    };
    for (Case c : {Case{"standard error a pipe nobody reads", false}, Case{"0-2 closed", true}}) {
        SCOPED_TRACE(c.what);
        const std::string pipe = folder_.file("pipe");
        int reader = -1;
        if (c.closed) {
            std::vector<std::string> arguments{"/bin/sh", "-c", "exec \"$0\" \"$@\" <&- >&- 2>&-",
                                               programPath("glt-window")};
            arguments.insert(arguments.end(), chain.begin(), chain.end());
            start(arguments, windowEnvironment(chainEnvironment()));
        } else {
            // Read for as long as the window starts, then never again.
            ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
            reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            errors_ = pipe;
            startChain();
        }
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty());
        if (reader >= 0) close(reader);

        // window-chain, and below it the interpreter once it has become window-keylog.
        std::vector<pid_t> programs;
        ASSERT_TRUE(waitUntil(
            [&] {
                programs = descendantsOf(window_->pid());
                return programs.size() == 2 && programName(programs[1]) == "window-keylog";
            },
            5000ms))
            << programs.size();
        for (pid_t pid : programs) {
            for (const auto& [descriptor, target] : descriptorsOf(pid)) {
                if (descriptor > 2) continue;
                EXPECT_EQ(target.find("glimmerthief-console"), std::string::npos) << pid << " " << descriptor;
                EXPECT_FALSE(target.starts_with("socket:")) << pid << " " << descriptor;
            }
        }
        ASSERT_TRUE(pressKeys(windowId_, "Print"));
        // The picture is saved first, then the line that says where is written.
        EXPECT_TRUE(waitUntil([&] { return !screenshotIn(folder_.path()).empty(); }, 3000ms));
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(window_->running()) << "Print Screen ended the window";
        window_->signal(SIGTERM);
        EXPECT_EQ(window_->wait(1500ms), 0);
        for (pid_t pid : programs) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 500ms)) << pid;
        errors_ = folder_.file("err");
        std::error_code ignored;
        std::filesystem::remove(screenshotIn(folder_.path()), ignored);
        windowId_.clear();
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

// Another program destroys the window, or cuts its connection to the display:
// the chain still ends in order, innermost first, and the window says why.
TEST_F(WindowTest, AWindowEndedFromOutsideEndsTheChainInOrderAndSaysWhy) {
    struct Case {
        const char* what;
        std::vector<std::string> command;  // the window's id follows
        const char* said;
    };
    const std::vector<Case> cases = {
        {"destroyed", {testProgramPath("window-close"), "--destroy"}, "the window was destroyed by another program"},
        {"its client killed", {"xdotool", "windowkill"}, "lost the connection to the display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(startChain(), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        auto pids = chainPids();
        ASSERT_EQ(pids.size(), 2u) << readFile(output_) << readFile(errors_);

        std::vector<std::string> command = c.command;
        command.push_back(windowId_);
        ASSERT_TRUE(commandOutput(command));
        EXPECT_EQ(window_->wait(1500ms), 1);
        const std::string errors = readFile(errors_);
        EXPECT_NE(errors.find("glt-window: " + std::string(c.said)), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        for (pid_t pid : pids) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 500ms)) << pid;
        auto lines = readLines(output_);
        auto inner = std::find(lines.begin(), lines.end(), "end keylog");
        auto outer = std::find(lines.begin(), lines.end(), "end chain");
        EXPECT_TRUE(inner != lines.end() && outer != lines.end() && inner < outer) << readFile(output_);
        windowId_.clear();
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

TEST_F(WindowTest, EndsWithTheProgramsExitStatusOrSaysWhyItCannotStartIt) {
    struct Case {
        std::vector<std::string> program;
        int status;
        std::string error;  // what standard error says, if anything
    };
    const std::vector<Case> cases = {
        {{"/bin/sh", "-c", "exit 3"}, 3, ""},
        {{"/bin/sh", "-c", "kill -KILL $$"}, 128 + SIGKILL, ""},
        {{folder_.file("no-such-program")},
         1,
         "glt-window: cannot start " + folder_.file("no-such-program") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.back());
        ASSERT_GT(startWindow(c.program), 0);
        auto status = window_->wait(5000ms);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(readFile(errors_), c.error);
    }
}

// Nothing changes on the screen: no thread of the window runs at all. With
// blinking text shown, it wakes for the blinks only (five a second).
TEST_F(WindowTest, AnIdleWindowSleepsAndBlinkingTextWakesItOnlyToBlink) {
    struct Case {
        const char* screen;
        long mostWakeUps;  // in two seconds
    };
    for (const Case& c : {Case{"graphics", 2}, Case{"text", 40}}) {
        SCOPED_TRACE(c.screen);
        ASSERT_GT(startWindow({testProgramPath("window-screen"), c.screen}), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(shotShows([](const Picture& p) { return !allBlack(p, {0, 0, p.width, p.height}); }));
        std::this_thread::sleep_for(300ms);
        const long before = contextSwitches(window_->pid());
        std::this_thread::sleep_for(2s);
        const long woken = contextSwitches(window_->pid()) - before;
        std::printf("%s: %ld wake-ups in 2 s\n", c.screen, woken);
        EXPECT_LE(woken, c.mostWakeUps);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(5000ms), 0);
    }
}

// Each key makes window-screen move the top row's colours one block to the
// left, redrawing that row: the window draws only what changed. What it then
// shows is exactly what drawing all of it shows (after a resize), through
// the window's own surface and through a renderer, as with a GPU (SDL's
// software one here).
TEST_F(WindowTest, WhatChangedIsDrawnExactlyAsAWholeRedrawDrawsIt) {
    const Blocks moved = {{{15, 1, 4, 14}, {2, 9, 12, 7}}};
    for (const EnvironmentChanges& environment :
         {EnvironmentChanges{}, EnvironmentChanges{"SDL_RENDER_DRIVER=software"}}) {
        SCOPED_TRACE(environment.empty() ? "surface" : "renderer");
        ASSERT_GT(startWindow({testProgramPath("window-screen"), "graphics"}, environment), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(shotShows([](const Picture& p) { return showsBlocks(p, {0, 0, p.width, p.height}); }));
        ASSERT_TRUE(pressKeys(windowId_, "x x x"));
        std::optional<Picture> partly;
        ASSERT_TRUE(shotShows([&](const Picture& p) {
            partly = p;
            return showsBlocks(p, {0, 0, p.width, p.height}, moved);
        })) << readFile(errors_);
        ASSERT_TRUE(commandOutput({"xdotool", "windowsize", "--sync", windowId_, "1000", "600"}));
        ASSERT_TRUE(shotShows([&](const Picture& p) {
            return p.width == 1000 && showsBlocks(p, {100, 0, 800, 600}, moved);
        }));
        ASSERT_TRUE(commandOutput({"xdotool", "windowsize", "--sync", windowId_, std::to_string(partly->width),
                                   std::to_string(partly->height)}));
        EXPECT_TRUE(shotShows([&](const Picture& p) { return p.width == partly->width && p.rgb == partly->rgb; }));
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(5000ms), 0);
    }
}

// Another program makes the window far larger than any screen (X allows
// 32767x32767, some 4 GiB of pixels): it is brought back within the screen
// and costs no more than a full-screen window.
TEST_F(WindowTest, AWindowMadeHugeIsBroughtBackWithinTheScreen) {
    ASSERT_GT(startWindow({testProgramPath("window-screen"), "graphics"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    ASSERT_TRUE(shotShows([](const Picture& p) { return showsBlocks(p, {0, 0, p.width, p.height}); }));
    ASSERT_TRUE(commandOutput({"xdotool", "windowsize", windowId_, "32767", "32767"}));
    std::optional<std::pair<int, int>> size;
    EXPECT_TRUE(waitUntil(
        [&] {
            size = windowSize(windowId_);
            return size && size->first <= 1280 && size->second <= 1024 && size->first > 960;
        },
        5000ms))
        << (size ? std::to_string(size->first) + "x" + std::to_string(size->second) : "no size");
    EXPECT_TRUE(shotShows([](const Picture& p) {
        const int height = std::min(p.height, p.width * 3 / 4);
        return showsBlocks(p, {(p.width - height * 4 / 3) / 2, (p.height - height) / 2, height * 4 / 3, height});
    }));
    EXPECT_LT(peakResidentKiB(window_->pid()), 256 * 1024);
}

TEST_F(WindowTest, AKeyShowsOnTheScreenWithinAFewMilliseconds) {
    std::string trace = folder_.file("trace");
    ASSERT_GT(startWindow({testProgramPath("window-keylog")}, {"GLT_WINDOW_TRACE=" + trace}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    constexpr int keys = 30;
    std::string typed;
    for (int i = 0; i < keys; ++i) typed += std::string(typed.empty() ? "" : " ") + static_cast<char>('a' + i % 26);
    ASSERT_TRUE(pressKeys(windowId_, typed));
    ASSERT_TRUE(outputHas(keys));

    // For each key: the first frame presented after it with a newer picture.
    // Under load the last frames may still be on their way.
    std::vector<double> latencies;
    bool complete = waitUntil(
        [&] {
            std::vector<std::pair<long long, unsigned>> keyEvents;
            std::vector<std::pair<long long, unsigned>> frames;
            for (const auto& line : readLines(trace)) {
                char what[8];
                long long time = 0;
                unsigned changes = 0;
                if (std::sscanf(line.c_str(), "%7s %lld %u", what, &time, &changes) != 3) continue;
                (std::string_view(what) == "key" ? keyEvents : frames).emplace_back(time, changes);
            }
            latencies.clear();
            for (auto [time, changes] : keyEvents) {
                auto frame = std::find_if(frames.begin(), frames.end(),
                                          [&](const auto& f) { return f.first >= time && f.second != changes; });
                if (frame == frames.end()) return false;
                latencies.push_back(static_cast<double>(frame->first - time) / 1e6);
            }
            return latencies.size() == static_cast<std::size_t>(keys);
        },
        3000ms);
    ASSERT_TRUE(complete) << readFile(trace);
    std::sort(latencies.begin(), latencies.end());
    double median = latencies[latencies.size() / 2];
    std::printf("key to frame: median %.2f ms, worst %.2f ms\n", median, latencies.back());
    RecordProperty("key_to_frame_median_ms", std::to_string(median));
    EXPECT_LT(latencies.back(), 200.0);
}

// The title names the house while it plays, and nothing else changes.
TEST_F(WindowTest, TheTitleNamesTheHouseBeingPlayed) {
    ASSERT_GT(startWindow({programPath("GLT1")}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    auto titleIs = [&](const std::string& title) {
        return waitUntil(
            [&] {
                return commandOutput({"xdotool", "getwindowname", windowId_}) == title + "\n";
            },
            5000ms);
    };
    // The intro first, then house 1 once it has ended, then house 2 once house 1 is won.
    EXPECT_TRUE(titleIs("Glimmerthief"));
    ASSERT_TRUE(pressKeys(windowId_, "space space space space"));
    EXPECT_TRUE(titleIs("Glimmerthief - house 1"));
    std::string keys;
    for (char key : winningWalk(level1)) keys += std::string(keys.empty() ? "" : " ") + key;
    ASSERT_TRUE(pressKeys(windowId_, keys));
    EXPECT_TRUE(titleIs("Glimmerthief - house 2"))
        << commandOutput({"xdotool", "getwindowname", windowId_}).value_or("");
    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
}

// While it lives, the tools of the test speak to another X server.
class OnDisplay {
public:
    explicit OnDisplay(const std::string& name) : saved_(std::getenv("DISPLAY")) { setenv("DISPLAY", name.c_str(), 1); }
    ~OnDisplay() { setenv("DISPLAY", saved_.c_str(), 1); }
    OnDisplay(const OnDisplay&) = delete;
    OnDisplay& operator=(const OnDisplay&) = delete;

private:
    std::string saved_;
};

// A French keyboard, on an X server of the test's own: by the layout's
// letters its Z Q S D type z q s d; by their places they are where W A S D
// sit on a US keyboard, and walk.
TEST_F(WindowTest, WithKeysByPositionTheKeysWhereWasdSitWalkOnAFrenchKeyboard) {
    VirtualDisplay french;
    ASSERT_FALSE(french.name().empty()) << french.error();
    const OnDisplay on(french.name());
    ASSERT_TRUE(commandOutput({"setxkbmap", "fr"}));
    ASSERT_NE(commandOutput({"setxkbmap", "-query"}).value_or("").find("layout:     fr"), std::string::npos);
    const std::string display = "DISPLAY=" + french.name();

    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> keys;
    };
    for (const Case& c :
         {Case{{}, {"7a", "71", "73", "64", "5a"}}, Case{{"--keys=position"}, {"77", "61", "73", "64", "57"}}}) {
        SCOPED_TRACE(c.options.empty() ? "by the layout" : "by position");
        std::vector<std::string> arguments = c.options;
        arguments.push_back(testProgramPath("window-keylog"));
        ASSERT_GT(startWindow(arguments, {display}), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(waitUntil([&] { return readFile(output_).starts_with("pid "); }, 3000ms));
        ASSERT_TRUE(pressKeys(windowId_, "z q s d shift+z"));
        ASSERT_TRUE(outputHas(5));
        EXPECT_EQ(keyLines(output_), c.keys);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0);
    }

    // House 2 walked with Z Q S D shows what the driver shows for w a s d.
    const std::string walk = winningWalk(level2).substr(0, 12);
    const ProcessOutcome native = runConsole({"--graphics", programPath("GLT2"), "idle", "keys:" + walk, "idle",
                                              "png:" + folder_.file("native.png"), "close"});
    ASSERT_EQ(native.status, 0) << native.err;
    ASSERT_GT(startWindow({"--keys=position", programPath("GLT2")}, {display}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    std::string keys;
    for (char key : walk) keys += std::string(keys.empty() ? "" : " ") + (key == 'w' ? 'z' : key == 'a' ? 'q' : key);
    ASSERT_TRUE(pressKeys(windowId_, keys));
    std::optional<Picture> shown;
    const auto expected = readRgbPicture(folder_.file("native.png"));
    ASSERT_TRUE(expected);
    EXPECT_TRUE(waitUntil(
        [&] {
            if (!pressKeys(windowId_, "Print")) return false;
            const std::string saved = savedScreenshot(folder_.path());
            shown = saved.empty() ? std::nullopt : readRgbPicture(saved);
            if (!saved.empty()) std::filesystem::remove(saved);
            return shown && shown->rgb == expected->rgb;
        },
        10000ms));
    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
}

// The command takes the player's settings file, and its own words over it;
// a line of the file it cannot use is one line on standard error.
TEST_F(WindowTest, TheCommandHandsTheWindowItsSettingsAndItsWordsOverThem) {
    const std::string home = folder_.file("home");
    std::filesystem::create_directories(home + "/.config/glimmerthief");
    const std::string settings = home + "/.config/glimmerthief/settings";
    std::ofstream(settings) << "# mine\nhold = yes\nlooks = nice\nkeys = position\n";
    ASSERT_GT(start({programPath("glimmerthief"), "--house", "2", "--arrows", "--keys=layout"},
                    {"HOME=" + home, "XDG_CONFIG_HOME"}),
              0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    EXPECT_EQ(commandLine(window_->pid()), programPath("glt-window") + " --hold --arrows " + programPath("GLT2") + " ");
    EXPECT_EQ(readFile(errors_),
              "glimmerthief: " + settings + ":3: unknown setting 'looks' (known: hold, arrows, keys)\n");
    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
}

// Installed where this build installs (the command in bin, or in games as
// Debian has it), under a prefix of the test's own.
TEST_F(WindowTest, InstalledGameStartsFromItsCommandInItsWindow) {
    if (!installsUnderAPrefix()) GTEST_SKIP() << absoluteInstall;
    // Any prefix, a blank in it included.
    std::string prefix = folder_.file("game prefix");
    ASSERT_TRUE(commandOutput({GLT_CMAKE, "--install", GLT_BUILD_DIR, "--prefix", prefix}));
    std::string programs = installedPrograms(prefix);
    std::string glimmerthief = installedCommand(prefix);
    for (const char* file : {"GLT1", "GLT2", "GLT3", "GLT4", "Intro", "COMMAND.COM", "glt-window"})
        EXPECT_EQ(access((programs + file).c_str(), X_OK), 0) << file;
    EXPECT_EQ(access(glimmerthief.c_str(), X_OK), 0);
    for (const char* file :
         {"man/man6/glimmerthief.6.gz", "doc/glimmerthief/LICENSE", "doc/glimmerthief/NEWS.md",
          "metainfo/org.glimmerthief.Glimmerthief.metainfo.xml", "icons/hicolor/scalable/apps/glimmerthief.svg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/share/" + file)) << file;
    std::string entry = readFile(prefix + "/share/applications/glimmerthief.desktop");
    EXPECT_NE(entry.find("\nExec=\"" + glimmerthief + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=glimmerthief\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=glimmerthief\n"), std::string::npos) << entry;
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
        ASSERT_TRUE(waitUntil([&] { return watcher.output().starts_with("ready\n"); }, 3000ms));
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
        waitUntil([&] { return (children = childrenOf(window_->pid())).size() == 1; }, 3000ms);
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
        EXPECT_EQ(
            waitUntil([&] { return watcher.output().find(asked) != std::string::npos; }, c.fullScreen ? 3000ms : 300ms),
            c.fullScreen)
            << watcher.output();
        watcher.signal(SIGKILL);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(1500ms), 0) << readFile(errors_);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
    }
}

// An install that lacks GLT2: winning house 1 cannot start it. The window
// says so in its title while it lasts, standard error gets one line, the
// processor stays idle while house 1 waits to try again, and a close still
// ends everything.
TEST_F(WindowTest, AHouseThatCannotStartIsSaidOnceAndTheProcessorStaysIdle) {
    if (!installsUnderAPrefix()) GTEST_SKIP() << absoluteInstall;
    const std::string prefix = folder_.file("prefix");
    ASSERT_TRUE(commandOutput({GLT_CMAKE, "--install", GLT_BUILD_DIR, "--prefix", prefix}));
    ASSERT_TRUE(std::filesystem::remove(installedPrograms(prefix) + "GLT2"));
    ASSERT_GT(start({installedCommand(prefix)}, windowEnvironment({"COMSPEC"})), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    auto title = [&] { return commandOutput({"xdotool", "getwindowname", windowId_}).value_or(""); };
    ASSERT_TRUE(pressKeys(windowId_, "space space space space"));
    ASSERT_TRUE(waitUntil([&] { return title() == "Glimmerthief - house 1\n"; }, 5000ms)) << title();
    std::vector<pid_t> children = childrenOf(window_->pid());
    ASSERT_EQ(children.size(), 1u);
    const pid_t house1 = children.front();
    std::string keys;
    for (char key : winningWalk(level1)) keys += std::string(keys.empty() ? "" : " ") + key;
    ASSERT_TRUE(pressKeys(windowId_, keys));

    EXPECT_TRUE(
        waitUntil([&] { return title() == "Glimmerthief - house 1: GLT2 did not start; trying again\n"; }, 5000ms))
        << title();
    const auto busyBefore = processorTimeWithEndedChildren(house1);
    std::this_thread::sleep_for(2s);
    const auto busy = processorTimeWithEndedChildren(house1) - busyBefore;
    std::printf("2 s of failed starts: %lld ms of the processor\n", static_cast<long long>(busy.count()));
    EXPECT_LT(busy, 300ms);
    EXPECT_EQ(readFile(errors_).substr(0, 2000), "COMMAND.COM: GLT2.exe: no such program\n");

    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
    EXPECT_TRUE(waitUntil([&] { return processGone(house1); }, 1000ms));
    ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 3000ms));
}

}  // namespace

// Without a display the window says how to play headless and starts nothing.
TEST(WindowWithoutDisplay, SaysSoNamesGltDisplayNoneAndStartsNothing) {
    for (const char* display : {"DISPLAY", "DISPLAY=:97531"}) {
        SCOPED_TRACE(display);
        Process window =
            startProcess(windowSetup({programPath("glt-window"), testProgramPath("window-keylog")}, {display}));
        EXPECT_EQ(window.wait(5000ms), 1);
        std::string errors = window.errors();
        EXPECT_NE(errors.find("GLT_DISPLAY=none"), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(window.output(), "");
    }
}

TEST(WindowWithoutDisplay, WithoutAProgramShowsUsage) {
    Process window = startProcess(windowSetup({programPath("glt-window")}));
    EXPECT_EQ(window.wait(5000ms), 2);
    EXPECT_TRUE(
        window.errors().starts_with("usage: glt-window [--fullscreen] [--hold] [--arrows] [--keys=position] PROGRAM"));
}

// The command's words that need no display, and its errors, each one line.
TEST(GlimmerthiefCommand, HelpAndVersionNeedNoDisplayAndBadWordsGetOneLine) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string outputStart;
        std::string errors;
        std::vector<std::string> mentions = {};  // in the output
        std::string outputFile = "";             // where standard output goes, if not to a file of the test's
    };
    const std::vector<Case> cases = {
        {{"--help"},
         0,
         "usage: glimmerthief [--house N] [--fullscreen] [--hold] [--arrows]\n",
         "",
         {"w a s d", "Esc", "Print Screen", "How to quit: close the window", "DISPLAY", "COMSPEC", "--hold", "--arrows",
          "--keys=position", "glimmerthief/settings", "house 1 with the title and\n                credits first"}},
        {{"-h"},
         0,
         "usage: glimmerthief [--house N] [--fullscreen] [--hold] [--arrows]\n",
         "",
         {"glimmerthief -h | --help | --version\n", "  -h, --help "}},
        {{"--version"}, 0, "glimmerthief " GLT_VERSION "\n", ""},
        {{"--house", "7"}, 2, "", "glimmerthief: --house takes a number from 1 to 4, not '7'\n"},
        {{"--bogus"}, 2, "", "glimmerthief: unknown option '--bogus' (glimmerthief --help lists them)\n"},
        // Output that cannot be written is a failure, as for the system's own commands.
        {{"--help"}, 1, "", "glimmerthief: write error: No space left on device\n", {}, "/dev/full"},
        {{"--version"}, 1, "", "glimmerthief: write error: No space left on device\n", {}, "/dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front() + " " + c.outputFile);
        std::vector<std::string> command = {programPath("glimmerthief")};
        command.insert(command.end(), c.words.begin(), c.words.end());
        ProcessSetup setup = windowSetup(command, {"DISPLAY"});
        setup.outputFile = c.outputFile;
        Process glimmerthief = startProcess(setup);
        EXPECT_EQ(glimmerthief.wait(5000ms), c.status);
        std::string output = c.outputFile.empty() ? glimmerthief.output() : "";
        EXPECT_TRUE(output.starts_with(c.outputStart)) << output;
        for (const auto& topic : c.mentions) EXPECT_NE(output.find(topic), std::string::npos) << topic;
        EXPECT_EQ(glimmerthief.errors(), c.errors);
    }

    // A command that finds no game beside it says so and starts nothing.
    std::string lonely = folder.file("glimmerthief");
    std::filesystem::copy_file(programPath("glimmerthief"), lonely);
    Process glimmerthief = startProcess(windowSetup({lonely}));
    EXPECT_EQ(glimmerthief.wait(5000ms), 1);
    EXPECT_EQ(glimmerthief.errors(), "glimmerthief: the game's programs are not installed beside this command\n");
}
