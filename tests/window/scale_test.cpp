// The window's scaling of the console's screen into its picture, on known
// patterns: crisp pixels of even size with a blend only where two of them
// meet, the 4:3 rectangle, a redraw of what changed that leaves exactly
// the picture a whole redraw gives, and whole blocks that are never blended.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "window/scale.h"

void PrintTo(const Area& area, std::ostream* out) {
    *out << area.width << "x" << area.height << "+" << area.x << "+" << area.y;
}

void PrintTo(const Block& block, std::ostream* out) { *out << block.width << "x" << block.height; }

namespace {

struct Fit {
    FrameSize frame;
    int width;
    int height;
    int factor;  // the largest whole factor at which the screen fits both ways
};

// The screen modes at the window's sizes: a whole factor, a whole factor
// and a fraction, no whole factor, smaller than the screen, an odd size;
// the width allowing more than the height, and the height more than the width.
const Fit fits[] = {
    {{320, 200}, 960, 600, 3},  {{320, 200}, 960, 720, 3}, {{320, 200}, 2880, 2160, 9},
    {{640, 400}, 960, 720, 1},  {{320, 400}, 960, 720, 1}, {{640, 400}, 320, 240, 1},
    {{320, 200}, 1000, 750, 3}, {{320, 200}, 333, 250, 1}, {{320, 200}, 801, 601, 2},
};

std::string described(const Fit& fit) {
    return std::to_string(fit.frame.width) + "x" + std::to_string(fit.frame.height) + " in " +
           std::to_string(fit.width) + "x" + std::to_string(fit.height);
}

bool sameTaps(const std::vector<Tap>& a, const std::vector<Tap>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Tap& x, const Tap& y) {
        return x.first == y.first && x.second == y.second && x.weight == y.weight;
    });
}

std::vector<std::uint32_t> pattern(FrameSize size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
    for (auto& p : pixels) p = random() & 0xFFFFFFu;
    return pixels;
}

std::vector<std::uint32_t> drawAll(Scaler& scaler, const std::vector<std::uint32_t>& screen) {
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(scaler.width) * scaler.height);
    drawPicture(scaler, screen, {0, 0, scaler.width, scaler.height}, Canvas{picture.data(), scaler.width});
    return picture;
}

TEST(Scale, EachScreenPixelIsABlockOfEvenSizeBlendedOnlyWithItsNeighbour) {
    for (const Fit& fit : fits) {
        SCOPED_TRACE(described(fit));
        for (auto [source, size] : {std::pair{fit.frame.width, fit.width}, std::pair{fit.frame.height, fit.height}}) {
            const int factor = fit.factor;
            const std::vector<Tap> taps = axisTaps(source, factor, size);
            ASSERT_EQ(taps.size(), static_cast<std::size_t>(size));
            std::vector<int> pure(static_cast<std::size_t>(source));
            for (std::size_t i = 0; i < taps.size(); ++i) {
                const Tap& tap = taps[i];
                ASSERT_LT(tap.first, source);
                ASSERT_LT(tap.weight, 256);
                if (tap.weight == 0) {
                    EXPECT_EQ(tap.second, tap.first);
                    ++pure[tap.first];
                } else {
                    EXPECT_EQ(tap.second, tap.first + 1);
                }
                // In order, so that a screen pixel covers one run of the picture.
                if (i > 0) {
                    EXPECT_GE(tap.first, taps[i - 1].first);
                }
                // Where the picture's pixel centre falls on the screen, give or take one pixel.
                const double centre = (static_cast<double>(i) + 0.5) * source / size;
                EXPECT_LE(std::abs(tap.first + tap.weight / 256.0 + 0.5 - centre), 1.0) << i;
            }
            // Crisp wherever the screen is enlarged at least twice and the
            // stretch after that is less than twice: not 80-column text in
            // 960x720, which is stretched from 640x400, nor 40-column text,
            // whose factor the height sets.
            if (factor < 2 || size >= 2 * source * factor) continue;
            // Every screen pixel keeps pixels of its own, all about as many:
            // never one wider than another by more than a pixel.
            const auto [fewest, most] = std::minmax_element(pure.begin(), pure.end());
            EXPECT_GE(*fewest, factor - 1);
            EXPECT_LE(*most - *fewest, 1);
            // Between two screen pixels one or two blended picture pixels,
            // going from the one colour to the other.
            int run = 0;
            for (std::size_t i = 0; i < taps.size(); ++i) {
                run = taps[i].weight == 0 ? 0 : run + 1;
                EXPECT_LE(run, 2) << i;
                if (run == 2) {
                    EXPECT_GT(taps[i].weight, taps[i - 1].weight) << i;
                }
            }
        }
    }
}

TEST(Scale, TheScreenIsEnlargedByTheWholeFactorThatFitsBothWays) {
    for (const Fit& fit : fits) {
        SCOPED_TRACE(described(fit));
        Scaler scaler;
        fitScaler(scaler, fit.frame, fit.width, fit.height);
        EXPECT_TRUE(sameTaps(scaler.columns, axisTaps(fit.frame.width, fit.factor, fit.width)));
        EXPECT_TRUE(sameTaps(scaler.rows, axisTaps(fit.frame.height, fit.factor, fit.height)));
    }
}

TEST(Scale, AWholeFactorIsNearestSamplingAndABlendLiesBetweenItsTwoColours) {
    // One pixel lines, white and black, enlarged exactly three times.
    Scaler scaler;
    fitScaler(scaler, {320, 200}, 960, 600);
    std::vector<std::uint32_t> lines(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) lines[static_cast<std::size_t>(y * 320 + x)] = (x + y) % 2 == 0 ? 0xFFFFFFu : 0;
    const auto exact = drawAll(scaler, lines);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(exact[static_cast<std::size_t>(y * 960 + x)],
                      lines[static_cast<std::size_t>(y / 3 * 320 + x / 3)]);

    // Red beside blue, 600 rows stretched to 720: a blended row is a mix of
    // the two, channel by channel, and nothing else.
    fitScaler(scaler, {320, 200}, 960, 720);
    std::vector<std::uint32_t> halves(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            halves[static_cast<std::size_t>(y * 320 + x)] = y % 2 == 0 ? 0xFF0000u : 0x0000FFu;
    const auto mixed = drawAll(scaler, halves);
    int blends = 0;
    for (int y = 0; y < 720; ++y) {
        const std::uint32_t p = mixed[static_cast<std::size_t>(y * 960)];
        EXPECT_EQ(p & 0x00FF00u, 0u);
        EXPECT_GE(((p >> 16) & 0xFF) + (p & 0xFF), 254u);
        EXPECT_LE(((p >> 16) & 0xFF) + (p & 0xFF), 256u);
        blends += p != 0xFF0000u && p != 0x0000FFu;
        for (int x = 1; x < 960; ++x) ASSERT_EQ(mixed[static_cast<std::size_t>(y * 960 + x)], p);
    }
    EXPECT_GE(blends, 199);
    EXPECT_LE(blends, 2 * 199);
}

TEST(Scale, RedrawingWhatChangedGivesThePictureOfAWholeRedraw) {
    for (const Fit& fit : fits) {
        SCOPED_TRACE(described(fit));
        Scaler scaler;
        fitScaler(scaler, fit.frame, fit.width, fit.height);
        std::vector<std::uint32_t> screen = pattern(fit.frame, 1);
        std::vector<std::uint32_t> picture = drawAll(scaler, screen);
        std::mt19937 random(2);
        for (int round = 0; round < 20; ++round) {
            // A block of the screen changes: a cell, a row, an edge or a corner.
            std::vector<std::uint32_t> next = screen;
            const int w = 1 + static_cast<int>(random() % 40);
            const int h = 1 + static_cast<int>(random() % 20);
            const int x0 = round % 4 == 0   ? 0
                           : round % 4 == 1 ? fit.frame.width - w
                                            : static_cast<int>(random() % (fit.frame.width - w + 1));
            const int y0 =
                round % 3 == 0 ? fit.frame.height - h : static_cast<int>(random() % (fit.frame.height - h + 1));
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    next[static_cast<std::size_t>(y * fit.frame.width + x)] = random() & 0xFFFFFFu;

            const Area changed = changedArea(screen, next, fit.frame);
            ASSERT_FALSE(changed.empty());
            EXPECT_GE(changed.x, x0);
            EXPECT_GE(changed.y, y0);
            EXPECT_LE(changed.x + changed.width, x0 + w);
            EXPECT_LE(changed.y + changed.height, y0 + h);
            const Area region = pictureAreaOf(scaler, changed);
            ASSERT_GE(region.x, 0);
            ASSERT_GE(region.y, 0);
            ASSERT_LE(region.x + region.width, fit.width);
            ASSERT_LE(region.y + region.height, fit.height);
            // Drawn into a canvas that holds only the region, as a locked
            // texture does.
            std::vector<std::uint32_t> part(static_cast<std::size_t>(region.width) * region.height);
            drawPicture(scaler, next, region, Canvas{part.data(), region.width, region.x, region.y});
            for (int y = 0; y < region.height; ++y)
                std::copy_n(part.begin() + static_cast<long>(y) * region.width, region.width,
                            picture.begin() + static_cast<long>(region.y + y) * fit.width + region.x);
            ASSERT_EQ(picture, drawAll(scaler, next)) << "round " << round;
            screen = next;
        }
        EXPECT_TRUE(changedArea(screen, screen, fit.frame).empty());
    }
}

TEST(Scale, ThePictureIsTheLargestCentredFourByThreeRectangle) {
    struct Case {
        int width, height;
        Area picture;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},
        {1000, 600, {100, 0, 800, 600}},
        {800, 900, {0, 150, 800, 600}},
        {3840, 2160, {480, 0, 2880, 2160}},
        {321, 240, {0, 0, 321, 240}},
        {320, 241, {0, 0, 320, 240}},
        {1, 1, {0, 0, 1, 0}},
        // Sides that 3 or 4 does not divide: the whole pixels of the
        // rectangle inside, not the third or quarter cut off first.
        {1000, 601, {99, 0, 801, 601}},
        {400, 299, {1, 0, 398, 299}},
        {1920, 1081, {239, 0, 1441, 1081}},
        {322, 300, {0, 29, 322, 241}},
        {1023, 2000, {0, 616, 1023, 767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(fourByThree(c.width, c.height), c.picture);
    }
}

}  // namespace

namespace {

// Whole blocks: the largest block whose sides are the whole numbers nearest
// the 4:3 shape, each pixel of the screen that block and nothing blended.
TEST(Scale, WholeBlocksAreTheLargestNearFourByThreeThatFit) {
    struct Case {
        FrameSize frame;
        int width, height;
        Block block;
    };
    const Case cases[] = {
        {{320, 200}, 960, 720, {3, 3}},                                     // 3.6 rows a pixel would be 4: too tall
        {{320, 200}, 1000, 601, {3, 3}},                                    // one row to spare
        {{320, 200}, 959, 720, {2, 3}},                                     // one column short of 3 across
        {{320, 200}, 1280, 1024, {4, 5}},                                   // a full screen
        {{320, 200}, 1280, 960, {3, 4}},                                    // 4x4 would be 16:10
        {{320, 200}, 1600, 1200, {5, 6}},                                   // 4:3 exactly
        {{320, 200}, 3840, 2160, {8, 10}},                                  // 9x10 and 10x10 are too wide
        {{320, 200}, 1920, 1440, {6, 7}},                                   // 960x720 at scale 2
        {{320, 200}, 320, 240, {1, 1}},    {{320, 200}, 319, 240, {0, 0}},  // not even one pixel a pixel
        {{640, 400}, 960, 720, {1, 1}},    {{640, 400}, 3840, 2160, {4, 5}},
        {{320, 400}, 960, 720, {2, 1}},  // 40 columns: twice as wide as tall
        {{320, 400}, 1600, 1200, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " in " << c.width << "x"
                                        << c.height);
        EXPECT_EQ(wholeBlock(c.frame, c.width, c.height), c.block);
    }
    // The smallest block that gives each screen 4:3 exactly: a screenshot's.
    EXPECT_EQ(fourByThreeBlock({320, 200}), (Block{5, 6}));
    EXPECT_EQ(fourByThreeBlock({320, 400}), (Block{5, 3}));
    EXPECT_EQ(fourByThreeBlock({640, 400}), (Block{5, 6}));
}

TEST(Scale, ABlockScalerDrawsEachScreenPixelAsItsBlock) {
    // Every pixel of the screen a colour of its own.
    std::vector<std::uint32_t> screen(320 * 200);
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    for (const Block block : {Block{3, 3}, Block{5, 6}, Block{8, 10}}) {
        SCOPED_TRACE(testing::Message() << block.width << "x" << block.height);
        Scaler scaler;
        blockScaler(scaler, {320, 200}, block);
        ASSERT_EQ(scaler.width, 320 * block.width);
        ASSERT_EQ(scaler.height, 200 * block.height);
        const auto picture = drawAll(scaler, screen);
        for (int y = 0; y < scaler.height; ++y)
            for (int x = 0; x < scaler.width; ++x)
                ASSERT_EQ(picture[static_cast<std::size_t>(y * scaler.width + x)],
                          screen[static_cast<std::size_t>(y / block.height * 320 + x / block.width)])
                    << x << "," << y;
    }
}

}  // namespace
