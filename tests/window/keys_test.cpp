// The keys the window takes: what reaches pollKey as a PC keyboard gives
// it, a full buffer, a key during a pause, and the keys by their place on a
// French keyboard.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/level_walks.h"
#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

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
        [&] { return keyLines(output_).back() == "7a" && keyLines(output_).size() > expected.size() + 1; }, 20000ms));
    auto lines = keyLines(output_);
    ASSERT_GT(lines.size(), expected.size() + 3);
    EXPECT_TRUE(std::all_of(lines.begin() + static_cast<long>(expected.size()), lines.end() - 1,
                            [](const std::string& key) { return key == "64"; }));
}

TEST_F(WindowTest, KeysTypedWhileNobodyPollsFillTheBufferAndTheRestAreDropped) {
    const std::string polling = folder_.file("poll now");
    ASSERT_GT(startWindow({testProgramPath("window-keylog"), "wait", polling}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    // Print Screen last: once it has saved its screenshot, the window has
    // taken every key typed before it.
    ASSERT_TRUE(pressKeys(windowId_, "a b c d e f g h i j k l m n o p q r s t Print"));
    ASSERT_FALSE(savedScreenshot(folder_.path()).empty()) << readFile(errors_);
    writeFile(polling, "");
    ASSERT_TRUE(outputHas(15));
    // The first 15, as the PC's buffer holds them; nothing overwritten. And
    // the window still takes keys: a z typed now comes next, after no other.
    std::vector<std::string> expected;
    for (int c = 0x61; c <= 0x6f; ++c) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        expected.emplace_back(hex);
    }
    ASSERT_TRUE(pressKeys(windowId_, "z"));
    expected.emplace_back("7a");
    EXPECT_TRUE(outputHas(16));
    EXPECT_EQ(keyLines(output_), expected);
}

TEST_F(WindowTest, AKeyPressedDuringAPauseEndsItAndWaitsForPollKey) {
    struct Case {
        const char* keys;
        const char* firstKey;  // the first key text polled after the pause
    };
    // The window's own keys too: they end the pause and never reach pollKey.
    for (Case c : {Case{"d", "64"}, Case{"shift", "7a"}, Case{"Print", "7a"}, Case{"alt+Return", "7a"}}) {
        SCOPED_TRACE(c.keys);
        ASSERT_GT(startWindow({testProgramPath("window-keylog"), "pause", "60"}), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(waitUntil([&] { return readFile(output_).starts_with("pid "); }, 20000ms));
        // Only a key pressed once the pause has begun ends it: one typed
        // before is typed again (each of these is harmless twice), well
        // within the pause's minute.
        const auto paused = [&] { return readFile(output_).find("paused ") != std::string::npos; };
        bool ended = false;
        for (int typed = 0; typed < 10 && !ended; ++typed) {
            ASSERT_TRUE(pressKeys(windowId_, c.keys));
            ended = waitUntil(paused, 3000ms);
        }
        ASSERT_TRUE(ended) << "the pause went on after the key";
        ASSERT_TRUE(pressKeys(windowId_, "z"));
        ASSERT_TRUE(outputHas(1));
        EXPECT_EQ(keyLines(output_).front(), c.firstKey);
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0) << readFile(errors_);
        windowId_.clear();
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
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
        ASSERT_TRUE(waitUntil([&] { return readFile(output_).starts_with("pid "); }, 20000ms));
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
            return shown && showsInBlocks(*shown, *expected, 5, 6);
        },
        30000ms));
    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
}

}  // namespace
