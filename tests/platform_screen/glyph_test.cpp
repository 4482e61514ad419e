#include <gtest/gtest.h>

#include <map>

#include "host/frame.h"
#include "platform/font.h"

namespace {

bool blank(const auto& glyph) {
    for (auto row : glyph) {
        if (row != 0) return false;
    }
    return true;
}

// The driver reads a graphics cell back as a character by its exact glyph,
// so no two printable characters may share one.
TEST(Glyphs, EveryPrintableCharacterHasItsOwnShapeAndOnlyTheSpaceIsBlank) {
    std::map<Glyph8, int> seen8;
    std::map<Glyph16, int> seen16;
    for (int c = 32; c <= 126; ++c) {
        const auto character = static_cast<unsigned char>(c);
        EXPECT_EQ(blank(glyph8(character)), c == ' ') << "character " << c;
        EXPECT_EQ(blank(glyph16(character)), c == ' ') << "character " << c;
        const auto [at8, new8] = seen8.emplace(glyph8(character), c);
        EXPECT_TRUE(new8) << "characters " << at8->second << " and " << c << " look alike";
        const auto [at16, new16] = seen16.emplace(glyph16(character), c);
        EXPECT_TRUE(new16) << "characters " << at16->second << " and " << c << " look alike on the text screen";
    }
}

TEST(Glyphs, CharactersOutsideThePrintableRangeAreBlank) {
    for (int c : {0, 9, 13, 31, 127, 128, 200, 255}) {
        EXPECT_TRUE(blank(glyph8(static_cast<unsigned char>(c)))) << "character " << c;
        EXPECT_TRUE(blank(glyph16(static_cast<unsigned char>(c)))) << "character " << c;
    }
}

// The text screen's letters stand as tall as its cell allows: the shape of
// the small glyph, each row twice.
TEST(Glyphs, TextScreenGlyphsAreTheSmallOnesTwiceAsTall) {
    for (int c = 32; c <= 126; ++c) {
        const auto character = static_cast<unsigned char>(c);
        for (int row = 0; row < 16; ++row) {
            EXPECT_EQ(glyph16(character)[row], glyph8(character)[row / 2]) << "character " << c << " row " << row;
        }
    }
}

}  // namespace
