// Print Screen: where the screenshot goes (the player's pictures folder as
// the folder settings name it), what the title says of it, and a folder
// settings file that is no file.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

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
                20000ms));
        }
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

// The screenshots a folder holds.
std::vector<std::string> screenshotsIn(const std::string& folder) {
    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("glimmerthief-") && name.ends_with(".png")) shots.push_back(entry.path().string());
    }
    return shots;
}

// A house's board in the screenshot: each of its pixels, as the console
// holds them (glt-console saves them as they are), a block 5 wide and 6
// tall. Ctrl and Shift with Print Screen save one too, for the desktops
// that keep Print Screen for themselves.
TEST_F(WindowTest, AScreenshotShowsEachPixelOfTheBoardAsABlockOfFiveBySix) {
    const std::string board = folder_.file("board.png");
    ProcessSetup console;
    console.arguments = {
        programPath("glt-console"), "--graphics", programPath("GLT2"), "idle", "png:" + board, "close"};
    console.environment = outsideAnyConsole({"GLT_DISPLAY"});
    const ProcessOutcome saved = runProcess(console);
    ASSERT_EQ(saved.status, 0) << saved.err;
    const auto pixels = readRgbPicture(board);
    ASSERT_TRUE(pixels && pixels->width == 320 && pixels->height == 200);

    const std::string pictures = folder_.file("pictures");
    std::filesystem::create_directories(pictures);
    ASSERT_GT(startWindow({programPath("GLT2")}, {"XDG_PICTURES_DIR=" + pictures}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    // The board is drawn once the robber shows.
    ASSERT_TRUE(shotShows([](const Picture& p) { return boxOf(p, paletteColour(2)).has_value(); }));
    std::size_t shots = 0;
    for (const char* key : {"Print", "ctrl+Print", "shift+Print"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(pressKeys(windowId_, key));
        ASSERT_TRUE(waitUntil([&] { return screenshotsIn(pictures).size() == shots + 1; }, 20000ms))
            << readFile(errors_);
        ++shots;
    }
    for (const std::string& shot : screenshotsIn(pictures)) {
        SCOPED_TRACE(shot);
        // Named on standard error once it is written whole.
        ASSERT_TRUE(waitUntil([&] { return readFile(errors_).find(shot + "\n") != std::string::npos; }, 20000ms));
        const auto picture = readRgbPicture(shot);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 1600);
        EXPECT_EQ(picture->height, 1200);
        EXPECT_TRUE(showsInBlocks(*picture, *pixels, 5, 6));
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
            20000ms, 5ms);
        EXPECT_TRUE(saved) << readFile(errors_);
        // The 1600x1200 shot itself takes some 6 MiB to make, more under
        // AddressSanitizer, which holds freed memory back for a while.
        EXPECT_LT(most - before, 64 * 1024) << "KiB more after Print Screen";
        EXPECT_NE(readFile(errors_).find("glt-window: cannot read " + userDirs + ": not a file\n"), std::string::npos)
            << readFile(errors_);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0) << "the close was not answered";
        window_.reset();
        std::filesystem::remove(screenshotIn(pictures));
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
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
            20000ms);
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
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

}  // namespace
