// The window keeps its size, place and full screen between runs in
// $XDG_STATE_HOME/glimmerthief/window: it comes back where it was, within
// today's screen, --fullscreen still wins, and a file that is no such state
// is passed over in one line.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

class WindowStateTest : public WindowTest {
protected:
    std::string state_ = folder_.file("state");
    std::string file_ = state_ + "/glimmerthief/window";

    // The window on the graphics test screen, its state in the test's folder;
    // the id of its window.
    std::string open(std::vector<std::string> words = {}) {
        words.insert(words.end(), {testProgramPath("window-screen"), "graphics"});
        if (startWindow(words, {"XDG_STATE_HOME=" + state_}) <= 0) return {};
        windowId_ = findWindow();
        return windowId_;
    }
    void close() {
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(3000ms), 0) << readFile(errors_);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
    void write(const std::string& text) {
        std::filesystem::create_directories(state_ + "/glimmerthief");
        std::ofstream(file_) << text;
    }
};

TEST_F(WindowStateTest, AResizedAndMovedWindowComesBackWhereItWasWithinTheScreen) {
    ASSERT_FALSE(open().empty()) << readFile(errors_);
    EXPECT_EQ(windowSize(windowId_), (std::pair{960, 720}));
    ASSERT_TRUE(commandOutput({"xdotool", "windowsize", "--sync", windowId_, "800", "600"}));
    ASSERT_TRUE(commandOutput({"xdotool", "windowmove", "--sync", windowId_, "100", "150"}));
    // Until it has seen where it went.
    ASSERT_TRUE(waitUntil([&] { return windowPosition(windowId_) == std::pair{100, 150}; }, 20000ms));
    close();
    EXPECT_EQ(readFile(file_), "glimmerthief window 1\nsize = 800x600\nposition = 100,150\nfullscreen = no\n");
    struct stat st {};
    ASSERT_EQ(stat((state_ + "/glimmerthief").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_FALSE(open().empty()) << readFile(errors_);
    EXPECT_EQ(windowSize(windowId_), (std::pair{800, 600}));
    EXPECT_EQ(windowPosition(windowId_), (std::pair{100, 150}));
    close();

    // Kept on a larger screen, or on one that is gone: back within the
    // 1280x1024 of this one, all of it on it.
    struct Case {
        const char* kept;
        std::pair<int, int> size, position;
    };
    const Case cases[] = {
        {"size = 3840x2160\nposition = 200,100\n", {1280, 1024}, {0, 0}},
        {"size = 1000x800\nposition = 700,500\n", {1000, 800}, {280, 224}},
        {"size = 640x480\nposition = 5000,100\n", {640, 480}, {320, 272}},
        {"size = 100x100\n", {320, 240}, {480, 392}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        write(std::string("glimmerthief window 1\n") + c.kept + "fullscreen = no\n");
        ASSERT_FALSE(open().empty()) << readFile(errors_);
        EXPECT_EQ(windowSize(windowId_), c.size);
        EXPECT_EQ(windowPosition(windowId_), c.position);
        close();
        EXPECT_EQ(readFile(errors_), "");
    }
}

// Full screen is kept, and asked of the desktop as the window appears (Xvfb
// has no window manager to grant it: window-requests sees the request);
// --fullscreen asks for it whatever was kept.
TEST_F(WindowStateTest, FullScreenIsKeptAndTheCommandLineStillWins) {
    struct Case {
        const char* what;
        std::string kept;  // the state before ("" for none)
        std::vector<std::string> words;
        bool fullScreen;  // asked for as the window appears
    };
    const Case cases[] = {
        {"no state", "", {}, false},
        {"kept full screen", "glimmerthief window 1\nsize = 800x600\nfullscreen = yes\n", {}, true},
        {"kept windowed, --fullscreen",
         "glimmerthief window 1\nsize = 800x600\nfullscreen = no\n",
         {"--fullscreen"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file_);
        if (!c.kept.empty()) write(c.kept);
        Process watcher = startProcess(windowSetup({testProgramPath("window-requests"), "30"}));
        ASSERT_TRUE(waitUntil([&] { return watcher.output().starts_with("ready\n"); }, 20000ms));
        ASSERT_FALSE(open(c.words).empty()) << readFile(errors_);
        char id[64];
        std::snprintf(id, sizeof id, "0x%lx add _NET_WM_STATE_FULLSCREEN", std::stoul(windowId_));
        EXPECT_EQ(
            waitUntil([&] { return watcher.output().find(id) != std::string::npos; }, c.fullScreen ? 20000ms : 300ms),
            c.fullScreen)
            << watcher.output();
        watcher.signal(SIGKILL);
        close();
    }
    // Alt+Enter, then closed: full screen next time, at the size it had before.
    std::filesystem::remove(file_);
    ASSERT_FALSE(open().empty()) << readFile(errors_);
    // The close comes after the key, as the X server delivers them in order.
    ASSERT_TRUE(pressKeys(windowId_, "alt+Return"));
    close();
    EXPECT_TRUE(readFile(file_).ends_with("size = 960x720\nposition = 160,152\nfullscreen = yes\n")) << readFile(file_);
}

// Whatever lies where the state should be, the window opens at once at its
// first size, says in one line why it passed the file over, and keeps its
// state there when it ends.
TEST_F(WindowStateTest, AStateFileThatIsNoStateIsPassedOverInOneLine) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string said;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0); },
         "glt-window: cannot read " + file_ + ": not a file; the window opens as on its first run\n"},
        {"too large", [&] { write("glimmerthief window 1\n" + std::string(70000, '#') + "\n"); },
         "glt-window: " + file_ + " is larger than a window's state; the window opens as on its first run\n"},
        {"garbage", [&] { write("glimmerthief window 1\nsize = 800x600\nfullscreen = maybe\n"); },
         "glt-window: " + file_ + " is no window state of this game (line 3); the window opens as on its first run\n"},
        {"another's", [&] { write("[Window]\nsize = 800x600\n"); },
         "glt-window: " + file_ + " is no window state of this game (line 1); the window opens as on its first run\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(state_);
        std::filesystem::create_directories(state_ + "/glimmerthief");
        c.make();
        ASSERT_FALSE(open().empty()) << readFile(errors_);
        EXPECT_EQ(windowSize(windowId_), (std::pair{960, 720}));
        EXPECT_EQ(readFile(errors_), c.said);
        close();
        EXPECT_EQ(readFile(file_), "glimmerthief window 1\nsize = 960x720\nposition = 160,152\nfullscreen = no\n");
    }
}

}  // namespace
