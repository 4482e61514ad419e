// What the window shows: the graphics screen in the largest 4:3 rectangle
// or in whole blocks (and as the screenshot saves it), the text screens with their colours and
// blink, what changed drawn as a whole redraw draws it, and a window made
// huge brought back within the screen.
#include <algorithm>
#include <optional>

#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

TEST_F(WindowTest, GraphicsFillTheLargestFourByThreeRectangleAndPrintScreenSavesThem) {
    ASSERT_GT(startWindow({testProgramPath("window-screen"), "graphics"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);

    auto size = windowSize(windowId_);
    ASSERT_TRUE(size);
    auto [width, height] = *size;
    EXPECT_EQ(width * 3, height * 4) << width << "x" << height;
    EXPECT_TRUE(shotShows([w = width, h = height](const Picture& p) { return showsBlocks(p, {0, 0, w, h}); }));

    // A wide window: the picture keeps its 4:3 shape in the middle, black on both sides.
    ASSERT_TRUE(commandOutput({"xdotool", "windowsize", "--sync", windowId_, "1000", "600"}));
    EXPECT_TRUE(shotShows([](const Picture& p) {
        return p.width == 1000 && p.height == 600 && showsBlocks(p, {100, 0, 800, 600}) &&
               allBlack(p, {0, 0, 100, 600}) && allBlack(p, {900, 0, 100, 600});
    }));

    // The screenshot as the player sees the screen, at 4:3 whatever the
    // window: each pixel a block 5 wide and 6 tall, none blended.
    ASSERT_TRUE(pressKeys(windowId_, "Print"));
    std::string saved = savedScreenshot(folder_.path());
    ASSERT_FALSE(saved.empty()) << readFile(errors_);
    auto picture = readRgbPicture(saved);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 1600);
    ASSERT_EQ(picture->height, 1200);
    EXPECT_TRUE(showsWholeBlocks(*picture, 0, 0, 5, 6));
    EXPECT_EQ(readPhys(saved), std::nullopt);
}

// screenshot = exact: the screen's own 320x200 pixels, and their shape on
// the 4:3 screen (5 wide to 6 tall) in the file.
TEST_F(WindowTest, AnExactScreenshotHoldsTheScreensOwnPixelsAndTheirShape) {
    ASSERT_GT(startWindow({"--screenshot=exact", testProgramPath("window-screen"), "graphics"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    ASSERT_TRUE(shotShows([](const Picture& p) { return showsBlocks(p, {0, 0, p.width, p.height}); }));
    ASSERT_TRUE(pressKeys(windowId_, "Print"));
    const std::string saved = savedScreenshot(folder_.path());
    ASSERT_FALSE(saved.empty()) << readFile(errors_);
    auto picture = readRgbPicture(saved);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 320);
    ASSERT_EQ(picture->height, 200);
    EXPECT_TRUE(showsWholeBlocks(*picture, 0, 0, 1, 1));
    // Six pixels across for every five down: each one 5 wide and 6 tall.
    EXPECT_EQ(readPhys(saved), (PixelsPerUnit{6, 5, 0}));
}

// With --scale=whole each pixel of the screen is the same block of whole
// pixels, none blended, a black border around the picture.
TEST_F(WindowTest, WholeBlocksDrawEachPixelAsTheSameBlockInABlackBorder) {
    ASSERT_GT(startWindow({"--scale=whole", testProgramPath("window-screen"), "graphics"}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    struct Case {
        int width, height;  // the window's
        int x, y;           // where the picture starts
        int blockWidth, blockHeight;
    };
    const Case cases[] = {
        {960, 720, 0, 60, 3, 3},
        {1000, 601, 20, 0, 3, 3},
        {1280, 1000, 0, 0, 4, 5},
        {1279, 1000, 159, 100, 3, 4},
    };
    // All of it on the screen, where a screenshot sees it.
    ASSERT_TRUE(commandOutput({"xdotool", "windowmove", "--sync", windowId_, "0", "0"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ASSERT_TRUE(commandOutput(
            {"xdotool", "windowsize", "--sync", windowId_, std::to_string(c.width), std::to_string(c.height)}));
        EXPECT_TRUE(shotShows([&](const Picture& p) {
            return p.width == c.width && p.height == c.height &&
                   showsWholeBlocks(p, c.x, c.y, c.blockWidth, c.blockHeight);
        }));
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
    // Sixteen shots at least, and on until both blink states were seen: on a
    // loaded machine a shot may take as long as a blink.
    const auto both = [&] {
        return std::count(blinkShown.begin(), blinkShown.end(), true) != 0 &&
               std::count(blinkShown.begin(), blinkShown.end(), false) != 0;
    };
    waitUntil(
        [&] {
            auto picture = shot();
            if (!picture) return false;
            EXPECT_GT(countColour(*picture, row1, yellow), 300);
            EXPECT_EQ(countColour(*picture, row1, lightRed), 0);
            int red = countColour(*picture, row3, lightRed);
            EXPECT_TRUE(red == 0 || red > 300) << red;
            blinkShown.push_back(red > 0);
            // Nothing right of the letters and nothing below them: no cursor mark.
            EXPECT_TRUE(allBlack(*picture, {484, 0, 476, 720}));
            EXPECT_TRUE(allBlack(*picture, {0, 89, 960, 631}));
            return blinkShown.size() >= 16 && both();
        },
        30000ms, 70ms);
    EXPECT_TRUE(both()) << blinkShown.size() << " shots";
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
        // The row redrawn to its end: the program draws it top to bottom, and
        // the window may show it half drawn on the way. Its last pixel, the
        // row's bottom right (319, 99), shows only once all of it is drawn.
        std::optional<Picture> partly;
        ASSERT_TRUE(shotShows([&](const Picture& p) {
            partly = p;
            return showsBlocks(p, {0, 0, p.width, p.height}, moved) &&
                   p.at(639 * p.width / 640, 199 * p.height / 400) == paletteColour(moved[0][3]);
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
        20000ms))
        << (size ? std::to_string(size->first) + "x" + std::to_string(size->second) : "no size");
    EXPECT_TRUE(shotShows([](const Picture& p) {
        const int height = std::min(p.height, p.width * 3 / 4);
        return showsBlocks(p, {(p.width - height * 4 / 3) / 2, (p.height - height) / 2, height * 4 / 3, height});
    }));
    EXPECT_LT(peakResidentKiB(window_->pid()), 256 * 1024);
}

}  // namespace
