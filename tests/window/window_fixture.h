// What the window's tests share: glt-window started in a real X server of
// the test binary's own, with the test's own home, its output and errors in
// files, and what its pictures are checked against.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/display.h"
#include "x_session.h"

struct Area {
    int x, y, width, height;
};

// The colours the test program "window-screen graphics" draws, in two rows
// of four blocks of 80x100 pixels.
using Blocks = std::array<std::array<int, 4>, 2>;
inline constexpr Blocks blocks = {{{1, 4, 14, 15}, {2, 9, 12, 7}}};

// Whether each block shows its exact colour at its centre, the 320x200
// picture being stretched over the area.
bool showsBlocks(const Picture& picture, Area area, const Blocks& colours = blocks);
int countColour(const Picture& picture, Area area, Rgb colour);
// Whether each block of "window-screen graphics" is drawn as exactly its
// box, every screen pixel of it a block of blockWidth x blockHeight, the
// picture's corner at (x, y), and all else black.
bool showsWholeBlocks(const Picture& picture, int x, int y, int blockWidth, int blockHeight);
// Whether the picture is the screen's pixels, each a block of blockWidth x
// blockHeight, and nothing more.
bool showsInBlocks(const Picture& picture, const Picture& screen, int blockWidth, int blockHeight);
bool allBlack(const Picture& picture, Area area);

// Letters to type as xdotool names the keys: "aw" as "a w".
std::string keyNames(std::string_view letters);

// The key texts a test program reported, without its other lines.
std::vector<std::string> keyLines(const std::string& output);

// The window's size, and its place on the screen, as the X server has them.
std::optional<std::pair<int, int>> windowSize(const std::string& window);
std::optional<std::pair<int, int>> windowPosition(const std::string& window);

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override;
    // A window a failed test left running goes with its Process.
    void TearDown() override { window_.reset(); }

    // Any program, its output and errors to the test's files, and the
    // window's trace to trace_ (a change given for it wins).
    pid_t start(std::vector<std::string> arguments, const EnvironmentChanges& changes = {},
                const std::string& workingFolder = "");

    // The folder settings of the test's own user never count: its home is
    // the test's folder, with no settings in it. Changes given for the same
    // variables come later and win.
    EnvironmentChanges windowEnvironment(const EnvironmentChanges& changes) const;
    pid_t startWindow(std::vector<std::string> arguments, const EnvironmentChanges& changes = {},
                      const std::string& workingFolder = "");

    // window-chain runs window-keylog through the command interpreter.
    static inline const std::vector<std::string> chain{testProgramPath("window-chain"), "window-keylog"};
    static EnvironmentChanges chainEnvironment();
    pid_t startChain() { return startWindow(chain, chainEnvironment()); }
    // The pids the two programs of the chain say, once both have started.
    std::vector<pid_t> chainPids();

    // A screenshot the window saved in a folder; empty while there is none.
    static std::string screenshotIn(const std::string& folder);
    // The screenshot that the window saved in a folder and named on standard
    // error; empty when none came.
    std::string savedScreenshot(const std::string& folder);

    // Gives the window the keyboard and waits until it says, in its trace,
    // that it has it: a key typed before then may be taken as typed before
    // the window had the keyboard.
    bool focus(const std::string& window);
    // As x_session's, once the window has the keyboard; the fixture's tests
    // find these first.
    bool pressKeys(const std::string& window, const std::string& keys);
    bool typeInto(const std::string& window, const std::string& commands);

    std::optional<Picture> shot() { return screenshot(windowId_, folder_.file("shot.png")); }
    // Generous limits, for a loaded machine: a passing check ends the wait.
    bool shotShows(const std::function<bool(const Picture&)>& check,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));
    bool outputHas(std::size_t keys);
    // The window's title now, and whether it becomes this one in time.
    std::string title() const;
    bool titleBecomes(const std::string& title, std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

    static inline std::unique_ptr<VirtualDisplay> server_;
    static inline std::string missing_;

    TempFolder folder_;
    std::string output_ = folder_.file("out");
    std::string errors_ = folder_.file("err");
    std::string trace_ = folder_.file("trace");
    std::optional<Process> window_;
    std::string windowId_;
};
