// The operations on the graphics screen, in a program started on a picture
// that the program before it left.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/palette.h"
#include "platform/font.h"
#include "screen_test_support.h"

namespace {

// Compares false with everything, so a check such as x < 0 || x >= 320 would let it through.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

class GraphicsScreen : public ::testing::Test {
protected:
    // The tests share one console, so each starts by undoing what the last one left. The mode
    // comes first, as clearScreen must clear the graphics pixels. On a screen already in graphics
    // mode setGraphicsMode keeps palette, picture and cursor, so these are reset by hand.
    void SetUp() override {
        setGraphicsMode();
        console().palette = defaultPalette;
        clearScreen();
        setTextColour(15);
    }
};

// A width x height picture record whose pixel i is first + i.
std::vector<std::uint8_t> picture(int width, int height, int first) {
    // Starts as zeros, and record[3] stays 0, so the height must fit in one byte. A 10 x 10
    // picture is 104 bytes: 80, 0, 10, 0 and then its 100 pixels, row by row.
    std::vector<std::uint8_t> record(tileImageHeader + static_cast<std::size_t>(width * height));
    // The header holds the width in bits at 8 per pixel, low byte first: 320 pixels are 2560,
    // stored as 0 and 10.
    record[0] = static_cast<std::uint8_t>(width * 8 & 0xFF);
    record[1] = static_cast<std::uint8_t>(width * 8 >> 8);
    record[2] = static_cast<std::uint8_t>(height);
    for (std::size_t i = tileImageHeader; i < record.size(); ++i) {
        // Wraps past 255: picture(10, 10, 200) runs from 200 to 255 and then from 0 to 43.
        record[i] = static_cast<std::uint8_t>(first + i - tileImageHeader);
    }
    return record;
}

void fillArea(int left, int top, int width, int height, std::uint8_t colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) plotPixel(static_cast<float>(x), static_cast<float>(y), colour);
    }
}

// Takes the size from the record's own header and returns at the first pixel that differs, so a
// failure tells only that the area is wrong.
bool areaShows(const std::vector<std::uint8_t>& record, int left, int top) {
    const int width = tileImageWidth(record);
    for (int j = 0; j < tileImageHeight(record); ++j) {
        for (int i = 0; i < width; ++i) {
            if (pixel(left + i, top + j) != record[tileImageHeader + j * width + i]) return false;
        }
    }
    return true;
}

// Asks startState() and not the live console, where SetUp has by now cleared the picture and set
// the cursor and colour itself.
TEST_F(GraphicsScreen, AProgramStartedOnAPictureKeepsItWithCursorHomeAndWhiteText) {
    EXPECT_TRUE(startState().screenKept);
    EXPECT_EQ(startState().width, 40);
    EXPECT_EQ(startState().row, 1);
    EXPECT_EQ(startState().column, 1);
    EXPECT_EQ(startState().colour, 15);
}

// Pixels, a palette entry, the colour and the cursor are first moved off their defaults, so that a
// reset of one of them would show.
TEST_F(GraphicsScreen, SetGraphicsModeOnTheGraphicsScreenChangesNothing) {
    fillArea(0, 0, 30, 30, 9);
    console().palette[200] = {1, 2, 3};  // as another program may have left it
    setTextColour(4);
    locateCursor(7, 8);
    const ScreenSnapshot before = takeSnapshot();
    setGraphicsMode();
    EXPECT_EQ(takeSnapshot(), before);
    EXPECT_EQ(textColour(), 4);
}

TEST_F(GraphicsScreen, PlotPixelRoundsToEvenAndIgnoresPointsOffTheScreen) {
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    plotPixel(2.5f, 3.5f, 9);
    EXPECT_EQ(pixel(2, 4), 9);
    // A colour is cut to its low byte: 265 - 256 = 9, and -1 below becomes 255.
    plotPixel(5, 5, 265);
    EXPECT_EQ(pixel(5, 5), 9);
    // Rounding comes before the range check: -0.5 rounds to 0 and is on the screen, while -0.6
    // rounds to -1 and 319.5 to 320, which are off it.
    plotPixel(-0.5f, 199.4f, -1);
    EXPECT_EQ(pixel(0, 199), 255);
    plotPixel(319, 0, 3);
    EXPECT_EQ(pixel(319, 0), 3);

    const ScreenSnapshot before = takeSnapshot();
    for (auto [x, y] : {std::pair{320.0f, 0.0f},
                        {-1.0f, 5.0f},
                        {0.0f, 200.0f},
                        {0.0f, -0.6f},
                        {319.5f, 0.0f},
                        {notANumber, 1.0f},
                        {1.0f, infinity},
                        {-infinity, 1.0f},
                        {1e30f, 1e30f}}) {
        plotPixel(x, y, 9);
        EXPECT_EQ(takeSnapshot(), before) << x << "," << y;
    }
}

TEST_F(GraphicsScreen, CaptureTakesTheRectangleFromEitherPairOfCorners) {
    for (int y = 1; y <= 10; ++y) {
        // Gives each of the 100 pixels its own value, from 11 to 110, so a swapped axis or a
        // shifted row cannot pass unseen.
        for (int x = 1; x <= 10; ++x) plotPixel(static_cast<float>(x), static_cast<float>(y), x * 10 + y);
    }
    const ScreenSnapshot before = takeSnapshot();
    PictureStore forward{};
    PictureStore backward{};
    // Both corners belong to the rectangle: 1 to 10 is ten pixels each way, so 4 + 100 = 104 bytes
    // are written.
    captureImage(1, 1, 10, 10, forward);
    captureImage(10, 10, 1, 1, backward);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(tileImageWidth(forward), 10);
    EXPECT_EQ(tileImageHeight(forward), 10);
    EXPECT_EQ(forward[0], 80);
    EXPECT_EQ(forward[1], 0);
    EXPECT_EQ(forward[2], 10);
    EXPECT_EQ(forward[3], 0);
    EXPECT_EQ(forward[4], 11);       // pixel (1, 1)
    EXPECT_EQ(forward[4 + 9], 101);  // pixel (10, 1)
    EXPECT_EQ(forward[4 + 10], 12);  // pixel (1, 2)
    EXPECT_EQ(forward[103], 110);    // pixel (10, 10)
    // The store is larger than the record, and what lies behind the record must stay untouched.
    for (std::size_t i = 104; i < forward.size(); ++i) ASSERT_EQ(forward[i], 0) << "byte " << i;
    EXPECT_EQ(takeSnapshot(), before);

    PictureStore mixed{};
    captureImage(10, 1, 1, 10, mixed);
    EXPECT_EQ(mixed, forward);
}

TEST_F(GraphicsScreen, CaptureOfTheWholeScreenGivesItsWidthInBits) {
    // Exactly as large as header and pixels need, so it also shows that a store with no byte to
    // spare is enough.
    std::vector<std::uint8_t> store(4 + 320 * 200);
    plotPixel(319, 199, 44);
    captureImage(0, 0, 319, 199, store);
    EXPECT_EQ(tileImageWidth(store), 320);
    // 2560 does not fit in one byte, so this fails if the high byte of the width is lost.
    EXPECT_EQ(store[0] | store[1] << 8, 2560);
    EXPECT_EQ(tileImageHeight(store), 200);
    EXPECT_EQ(store.back(), 44);
}

TEST_F(GraphicsScreen, CaptureIntoAStoreTooSmallOrOffTheScreenIsIllegal) {
    // One byte less than the 104 that a 10 x 10 capture needs, filled with a value that would show
    // a partial write.
    std::vector<std::uint8_t> store(103, 0x5A);
    EXPECT_ILLEGAL_FUNCTION_CALL_WITH(expectNothingChangedAtExit(store), captureImage(1, 1, 10, 10, store));
    PictureStore big{};
    // Each rectangle leaves the screen by a single pixel, on the left, top, right and bottom in
    // turn.
    for (auto [x1, y1, x2, y2] : {std::array{-1, 0, 5, 5}, {0, -1, 5, 5}, {315, 0, 320, 5}, {0, 195, 5, 200}}) {
        EXPECT_ILLEGAL_FUNCTION_CALL_WITH(expectNothingChangedAtExit(big), captureImage(x1, y1, x2, y2, big))
            << x1 << "," << y1 << "," << x2 << "," << y2;
    }
}

// Bit by bit, 12 | 10 = 14, 12 & 10 = 8 and 12 ^ 10 = 6. Inverse and Copy take no part of the
// screen byte: 255 - 10 = 245, and 10 itself.
TEST_F(GraphicsScreen, EachPutModeCombinesPictureAndScreenAsItSays) {
    struct ModeCase {
        PutMode mode;
        std::uint8_t result;
    };
    // Screen byte 0b1100 (12) under picture byte 0b1010 (10).
    for (auto [mode, result] : {ModeCase{PutMode::Or, 14}, ModeCase{PutMode::And, 8}, ModeCase{PutMode::Inverse, 245},
                                ModeCase{PutMode::Copy, 10}, ModeCase{PutMode::ExclusiveOr, 6}}) {
        // Puts 12 back for each mode, as the one before has left its own result in the area.
        fillArea(100, 100, 3, 2, 12);
        std::vector<std::uint8_t> record = picture(3, 2, 0);
        std::fill(record.begin() + tileImageHeader, record.end(), 10);
        putImage(100, 100, record, mode);
        for (int y = 100; y < 102; ++y) {
            for (int x = 100; x < 103; ++x) EXPECT_EQ(pixel(x, y), result) << static_cast<int>(mode);
        }
        // The neighbours to the left, to the right and below must keep their 0, so the picture
        // covers 3 x 2 pixels and no more.
        EXPECT_EQ(pixel(99, 100), 0);
        EXPECT_EQ(pixel(103, 101), 0);
        EXPECT_EQ(pixel(100, 102), 0);
    }
}

TEST_F(GraphicsScreen, PicturesLandRowByRowAndCopyReplacesWhatWasThere) {
    // One pixel wider than the picture on each side, which leaves a frame of 7s around it; the two
    // corners of that frame are checked below.
    fillArea(40, 50, 12, 12, 7);
    const auto record = picture(10, 10, 1);
    putImage(41, 51, record, PutMode::Copy);
    EXPECT_TRUE(areaShows(record, 41, 51));
    EXPECT_EQ(pixel(40, 50), 7);
    EXPECT_EQ(pixel(51, 61), 7);
    putImage(40.5f, 51.5f, record, PutMode::Copy);  // (40, 52): halves go to even
    EXPECT_TRUE(areaShows(record, 40, 52));
}

TEST_F(GraphicsScreen, ExclusiveOrTwiceLeavesTheAreaAsItWas) {
    const auto floor = picture(10, 10, 30);
    const auto robber = picture(10, 10, 200);
    // On black the exclusive or gives the picture itself, since v ^ 0 = v, and a second one brings
    // back v ^ v = 0.
    putImage(20, 30, floor, PutMode::ExclusiveOr);
    EXPECT_TRUE(areaShows(floor, 20, 30));
    putImage(20, 30, floor, PutMode::ExclusiveOr);
    for (int y = 30; y < 40; ++y) {
        for (int x = 20; x < 30; ++x) ASSERT_EQ(pixel(x, y), 0);
    }
    // The robber's step onto a cell showing the floor.
    putImage(20, 30, floor, PutMode::Copy);
    // Takes the floor away first. Without this step the robber would mix with it: the first pixel
    // would be 200 ^ 30 = 214 and not 200.
    putImage(20, 30, floor, PutMode::ExclusiveOr);
    putImage(20, 30, robber, PutMode::ExclusiveOr);
    EXPECT_TRUE(areaShows(robber, 20, 30));
}

// 310 + 10 = 320 and 190 + 10 = 200, so this is the last place where the picture fits. Beyond it
// the call is illegal, where plotPixel just ignores a point off the screen. In (310.5, 191) the
// 310.5 still rounds to 310, and it is the row that crosses the edge.
TEST_F(GraphicsScreen, APictureMayTouchTheEdgesButNotCrossThem) {
    const auto record = picture(10, 10, 1);
    putImage(310, 190, record, PutMode::Copy);
    EXPECT_TRUE(areaShows(record, 310, 190));
    putImage(0, 0, record, PutMode::Copy);
    EXPECT_TRUE(areaShows(record, 0, 0));
    for (auto [x, y] : {std::pair{311.0f, 190.0f},
                        {310.0f, 191.0f},
                        {-1.0f, 0.0f},
                        {0.0f, -1.0f},
                        {310.5f, 191.0f},
                        {notANumber, 0.0f},
                        {0.0f, infinity},
                        {-1e30f, 0.0f},
                        {1e9f, 1e9f}}) {
        EXPECT_ILLEGAL_FUNCTION_CALL(putImage(x, y, record, PutMode::Copy)) << x << "," << y;
    }
}

TEST_F(GraphicsScreen, ARecordShorterThanItsHeaderSaysOrAnUnknownModeIsIllegal) {
    const auto record = picture(10, 10, 1);
    // The header asks for 104 bytes, so 103 lack one pixel, and 3 are not even a whole header.
    EXPECT_ILLEGAL_FUNCTION_CALL(putImage(0, 0, std::span(record).first(103), PutMode::Copy));
    EXPECT_ILLEGAL_FUNCTION_CALL(putImage(0, 0, std::span(record).first(3), PutMode::Copy));
    EXPECT_ILLEGAL_FUNCTION_CALL(putImage(0, 0, record, static_cast<PutMode>(5)));
}

TEST_F(GraphicsScreen, TheScoreLineFillsItsCellsAndAShorterNumberLeavesTheRest) {
    setTextColour(14);
    locateCursor(3, 27);
    printText("Score:");
    EXPECT_EQ(graphicsRow(3, 26, 33), " Score: ");
    EXPECT_EQ(graphicsCellColour(3, 27), 14);
    // Printing ends the line, so the number needs a locateCursor of its own to land behind the
    // text.
    EXPECT_EQ(cursorRow(), 4);
    EXPECT_EQ(cursorColumn(), 1);
    locateCursor(3, 33);
    printNumber(110);
    // A number is printed with a blank on either side: " 110 " fills columns 33 to 37, and 38 was
    // blank already.
    EXPECT_EQ(graphicsRow(3, 33, 38), " 110  ");
    locateCursor(3, 33);
    printNumber(0);
    // " 0 " covers only columns 33 to 35, so the last digit of 110 stays in column 36. Nothing
    // clears the rest of a line for a shorter number.
    EXPECT_EQ(graphicsRow(3, 33, 37), " 0 0 ");
    EXPECT_EQ(graphicsRow(3, 27, 37), "Score: 0 0 ");
}

TEST_F(GraphicsScreen, RewritingTheScoreLineChangesNothingUntilTheScoreMoves) {
    locateCursor(3, 27);
    printText("Score:");
    locateCursor(3, 33);
    printNumber(0);
    // Taken after a print, with the cursor on row 4, column 1. Each pass ends there too, so the
    // snapshots can be equal.
    const ScreenSnapshot before = takeSnapshot();
    for (int pass = 0; pass < 3; ++pass) {
        locateCursor(3, 27);
        printText("Score:");
        locateCursor(3, 33);
        printNumber(0);
    }
    EXPECT_EQ(takeSnapshot(), before);
    locateCursor(3, 33);
    printNumber(10);
    // Several cells differ between " 0 " and " 10 ", yet the count goes up once for the call and
    // not per cell or pixel.
    EXPECT_EQ(console().changes.load(), before.changes + 1);  // one operation, one change
}

TEST_F(GraphicsScreen, ACharacterReplacesTheWholeCellOverAPicture) {
    // Covers three cells: the first gets the letter, the second a blank, and the third stays a
    // picture.
    fillArea(0, 0, 24, 8, 7);
    setTextColour(12);
    printText("A");
    const Glyph8& glyph = glyph8('A');
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The bits a glyph leaves unset become 0 and do not let the 7 beneath show through.
            EXPECT_EQ(pixel(x, y), (glyph[y] & (0x80 >> x)) != 0 ? 12 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(pixel(8, 0), 7);  // cells no character reaches stay as they are
    EXPECT_EQ(graphicsCell(1, 1), 'A');
    locateCursor(1, 2);
    printText(" ");
    // The third cell is still solid 7 and matches no glyph, so it reads back as '?'.
    EXPECT_EQ(graphicsRow(1, 2, 3), " ?");
}

TEST_F(GraphicsScreen, TextWrapsOnTheFortyColumnGrid) {
    // 45 characters: 26 capitals and a to n fill the 40 columns, and opqrs goes on in row 2.
    const std::string text45 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
    printText(text45);
    printText("next");
    EXPECT_EQ(graphicsRow(1, 1, 40), text45.substr(0, 40));
    EXPECT_EQ(graphicsRow(2, 1, 6), "opqrs ");
    EXPECT_EQ(graphicsRow(3, 1, 5), "next ");
    clearScreen();
    // A text that just fills the row must not leave an empty one behind it: the x lands in row 2,
    // not in row 3.
    printText(std::string(40, '='));
    printText("x");
    EXPECT_EQ(graphicsRow(1, 1, 40), std::string(40, '='));
    EXPECT_EQ(graphicsRow(2, 1, 2), "x ");
    EXPECT_EQ(cursorRow(), 3);
}

TEST_F(GraphicsScreen, ScrollingMovesPicturesUpAndLeavesRow25) {
    // Neighbouring rows differ, and so do rows 8 apart, by 8 * 13 = 104, so a scroll that did not
    // happen or went too far is noticed.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            plotPixel(static_cast<float>(x), static_cast<float>(y), (x * 7 + y * 13) % 256);
        }
    }
    locateCursor(24, 1);
    printText("Z");
    // Copied after the Z, whose line end has already scrolled the window once, and before the Q,
    // so that the checks below measure only the second scroll.
    std::vector<std::uint8_t> wanted(console().framebuffer.begin(), console().framebuffer.end());
    const ScreenSnapshot withZ = takeSnapshot();
    locateCursor(25, 5);
    printText("Q");  // row 25 is written and the window scrolls once more
    const ScreenSnapshot after = takeSnapshot();
    // The window is rows 1 to 24, pixel rows 0 to 191. Its first 184 pixel rows take what was 8
    // lower, and the last 8 become black.
    for (int y = 0; y < 184; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(after.framebuffer[y * 320 + x], withZ.framebuffer[(y + 8) * 320 + x]) << x << "," << y;
        }
    }
    for (int y = 184; y < 192; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_EQ(after.framebuffer[y * 320 + x], 0) << x << "," << y;
    }
    EXPECT_EQ(graphicsCell(25, 5), 'Q');
    for (int y = 192; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Pixels 32 to 39 are column 5, the cell of the Q; the rest of row 25 must be as it
            // was.
            if (x < 32 || x >= 40) {
                ASSERT_EQ(after.framebuffer[y * 320 + x], wanted[y * 320 + x]) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(graphicsCell(22, 1), 'Z');  // printed on 24, scrolled twice
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(GraphicsScreen, ClearScreenBlacksEveryPixelAndSendsTheCursorHome) {
    fillArea(300, 180, 20, 20, 5);
    locateCursor(12, 12);
    clearScreen();
    for (std::uint8_t p : console().framebuffer) ASSERT_EQ(p, 0);
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 1);
    // Clearing a screen that is already black, with the cursor home, must not count as a change.
    const std::uint32_t changes = console().changes.load();
    clearScreen();
    EXPECT_EQ(console().changes.load(), changes);
}

TEST_F(GraphicsScreen, WidthFortyChangesNothingAndEightyLeavesForABlankTextScreen) {
    fillArea(0, 0, 16, 16, 3);
    locateCursor(4, 4);
    const ScreenSnapshot before = takeSnapshot();
    setTextWidth(40);
    EXPECT_EQ(takeSnapshot(), before);
    // Unlike 40, this switches to another screen, so colour and cursor start anew there: colour 7,
    // not the 15 that SetUp chose.
    setTextWidth(80);
    EXPECT_EQ(console().mode.load(), static_cast<std::uint32_t>(DisplayMode::Text80));
    EXPECT_EQ(textWidth(), 80);
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(textColour(), 7);
    for (const auto& row : console().text) {
        for (const TextCell& cell : row) ASSERT_EQ(cell.character, ' ');
    }
}

// The last index of the 256 is accepted, and so is 0, which writes black on black.
TEST_F(GraphicsScreen, TextColoursAreAnyPaletteIndex) {
    setTextColour(255);
    printText("W");
    EXPECT_EQ(graphicsCellColour(1, 1), 255);
    setTextColour(0);
    EXPECT_EQ(textColour(), 0);
}

TEST_F(GraphicsScreen, ArgumentsOutsideTheirLimitsAreIllegalAndChangeNothing) {
    fillArea(0, 0, 10, 10, 6);
    locateCursor(2, 3);
    setTextColour(9);
    EXPECT_ILLEGAL_FUNCTION_CALL(setTextColour(256));
    EXPECT_ILLEGAL_FUNCTION_CALL(setTextColour(-1));
    // Each pair is off by one in a single coordinate: column 41, row 0, row 26, column 0. The last
    // legal cell, 25 and 40, is tried at the end.
    for (auto [row, column] : {std::pair{1, 41}, {0, 1}, {26, 40}, {1, 0}}) {
        EXPECT_ILLEGAL_FUNCTION_CALL(locateCursor(row, column)) << row << "," << column;
    }
    EXPECT_ILLEGAL_FUNCTION_CALL(setTextWidth(60));
    locateCursor(25, 40);
    EXPECT_EQ(cursorColumn(), 40);
}

// EXPECT_EXIT runs the block in a child process. Storing the 3 ends nothing by itself; the
// printText after it finds the mode out of range and exits with 1.
TEST_F(GraphicsScreen, AModeOutOfRangeIsACorruptConsole) {
    EXPECT_EXIT(
        {
            console().mode = 3;
            printText("x");
        },
        ::testing::ExitedWithCode(1), "the console is corrupt: the display mode 3 is out of range");
    // Without this the next SetUp would meet the mode 3 that the child left.
    console().mode = static_cast<std::uint32_t>(DisplayMode::Graphics);  // the child wrote the shared console
}

}  // namespace

// Has its own main because the tests need a console that is already on the graphics screen when
// the program starts.
int main(int argc, char** argv) { return runScreenTests(argc, argv, StartScreen::Graphics); }
