// How the window tells how the game went: a round's ending in the title and
// over the picture's lower edge, never in a screenshot; and once the game has
// ended, the window stays open with the picture dimmed and how the game
// ended, until Space plays again or Esc closes it.
#include <thread>

#include "support/level_walks.h"
#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

constexpr Rgb white{255, 255, 255};
const std::string chair = "You hit a chair! The dog is up. You run away! Try again!";

Area whole(const Picture& p) { return {0, 0, p.width, p.height}; }
// The fifth of the picture along its lower edge, and the fifth across its middle.
Area lowerEdge(const Picture& p) { return {0, p.height * 4 / 5, p.width, p.height - p.height * 4 / 5}; }
Area middle(const Picture& p) { return {0, p.height * 2 / 5, p.width, p.height / 5}; }

// An entry of the default palette at half its light (each channel halved,
// rounded down): how the end screen dims the picture.
Rgb halfOf(int index) {
    const Rgb full = paletteColour(index);
    return {static_cast<std::uint8_t>(full.r / 2), static_cast<std::uint8_t>(full.g / 2),
            static_cast<std::uint8_t>(full.b / 2)};
}

// House 1 lost to its chair (Space, a, w: the intro, then one step left and
// one up) ends the game: the window stays open, says so in its title and
// over the dimmed picture (the game leaves a blank screen, so black with the
// words in white across the middle), and Space plays the game again from the
// intro. Left with Esc, held until its repeats come, there is no ending to
// tell; the held key does not close the window, a press of Esc does, with
// status 0.
TEST_F(WindowTest, TheEndedGameStaysOnShowUntilSpacePlaysAgainOrEscClosesIt) {
    ASSERT_GT(startWindow({programPath("GLT1")}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    ASSERT_TRUE(pressKeys(windowId_, "space space space space"));
    ASSERT_TRUE(titleBecomes("Glimmerthief - house 1")) << title();
    ASSERT_TRUE(pressKeys(windowId_, "a w"));
    EXPECT_TRUE(titleBecomes("Glimmerthief - house 1 - " + chair)) << title();
    EXPECT_TRUE(shotShows([](const Picture& p) {
        const int words = countColour(p, middle(p), white);
        return words > 0 && countColour(p, whole(p), white) == words &&
               countColour(p, whole(p), {0, 0, 0}) + words == p.width * p.height;
    }));
    EXPECT_TRUE(window_->running());

    ASSERT_TRUE(pressKeys(windowId_, "space"));
    EXPECT_TRUE(titleBecomes("Glimmerthief")) << title();
    // "Marrowgate Presents:" in grey, undimmed.
    EXPECT_TRUE(shotShows([](const Picture& p) { return countColour(p, whole(p), paletteColour(7)) > 0; }));

    ASSERT_TRUE(pressKeys(windowId_, "space space space space"));
    ASSERT_TRUE(titleBecomes("Glimmerthief - house 1")) << title();
    ASSERT_TRUE(typeInto(windowId_, "keydown Escape"));
    EXPECT_TRUE(titleBecomes("Glimmerthief - The game has ended.")) << title();
    // Past the keyboard's delay before a held key repeats.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(typeInto(windowId_, "keyup Escape"));
    EXPECT_TRUE(window_->running()) << "a held Esc closed the window";
    ASSERT_TRUE(pressKeys(windowId_, "Escape"));
    EXPECT_EQ(window_->wait(2000ms), 0);
}

// A program that ends by itself with a status of its own: the end screen is
// its last picture at half its light and names the status, and the window
// ends with that status when it is closed; with --close-at-end it ends at
// once, as for a script.
TEST_F(WindowTest, TheEndScreenDimsTheLastPictureAndCloseAtEndSkipsIt) {
    for (bool closeAtEnd : {false, true}) {
        SCOPED_TRACE(closeAtEnd ? "--close-at-end" : "no option");
        std::vector<std::string> arguments{testProgramPath("window-screen"), "graphics", "ends", "3"};
        if (closeAtEnd) arguments.insert(arguments.begin(), "--close-at-end");
        ASSERT_GT(startWindow(arguments), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(shotShows([](const Picture& p) { return showsBlocks(p, whole(p)); }));
        ASSERT_TRUE(pressKeys(windowId_, "x"));
        if (closeAtEnd) {
            EXPECT_EQ(window_->wait(2000ms), 3);
            continue;
        }
        EXPECT_TRUE(titleBecomes("Glimmerthief - The game ended with status 3.")) << title();
        EXPECT_TRUE(shotShows([](const Picture& p) {
            for (int row = 0; row < 2; ++row) {
                for (int column = 0; column < 4; ++column) {
                    if (!(p.at((column * 80 + 40) * p.width / 320, (row * 100 + 50) * p.height / 200) ==
                          halfOf(blocks[row][column])))
                        return false;
                }
            }
            return countColour(p, middle(p), white) > 0;
        }));
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 3);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

// House 2 lost to a chair while house 1 waits for it: house 2 starts again at
// once, as the game has it, and the window says how the round ended in its
// title and, in white over the picture's lower edge (where the house shows
// none), until a key comes for the game after the notice's first half
// second. Print Screen saves the console's screen: no notice in the file. Off
// with --no-notices, when the title alone says it.
TEST_F(WindowTest, ARoundsEndingShowsOverThePictureUntilAKeyButNeverInAScreenshot) {
    for (bool notices : {true, false}) {
        SCOPED_TRACE(notices ? "notices" : "--no-notices");
        std::vector<std::string> arguments{programPath("GLT1")};
        if (!notices) arguments.insert(arguments.begin(), "--no-notices");
        ASSERT_GT(startWindow(arguments), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        ASSERT_TRUE(pressKeys(windowId_, "space space space space"));
        ASSERT_TRUE(titleBecomes("Glimmerthief - house 1")) << title();
        ASSERT_TRUE(pressKeys(windowId_, keyNames(winningWalk(level1))));
        ASSERT_TRUE(titleBecomes("Glimmerthief - house 2")) << title();
        ASSERT_TRUE(pressKeys(windowId_, keyNames(chairWalk(level2, floorOnly))));
        // The title follows the picture that tells the ending.
        ASSERT_TRUE(titleBecomes("Glimmerthief - house 2 - " + chair)) << title();
        const auto told = std::chrono::steady_clock::now();
        if (!notices) {
            auto p = shot();
            ASSERT_TRUE(p);
            EXPECT_EQ(countColour(*p, lowerEdge(*p), white), 0);
        } else {
            EXPECT_TRUE(shotShows([](const Picture& p) { return countColour(p, lowerEdge(p), white) > 100; }));
            ASSERT_TRUE(pressKeys(windowId_, "Print"));
            const std::string saved = savedScreenshot(folder_.path());
            ASSERT_FALSE(saved.empty()) << readFile(errors_);
            const auto file = readRgbPicture(saved);
            ASSERT_TRUE(file) << saved;
            EXPECT_EQ(countColour(*file, lowerEdge(*file), white), 0) << saved;
            std::this_thread::sleep_until(told + 600ms);
            ASSERT_TRUE(pressKeys(windowId_, "d"));
            EXPECT_TRUE(shotShows([](const Picture& p) { return countColour(p, lowerEdge(p), white) == 0; }, 2000ms));
        }
        ASSERT_TRUE(closeWindow(windowId_));
        EXPECT_EQ(window_->wait(2000ms), 0);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

}  // namespace
