// The houses and the tile pictures as the game's design draws them, written
// out here row by row. The other tests of the game build their expected
// screens and walks from the game's own maps and pictures, and a chair is
// drawn as floor: these rows are what notices a chair moved by one cell or a
// pixel of a picture changed.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pictures.h"
#include "support/level_walks.h"

namespace {

// The rows of a text, one a line, the text beginning with a line break.
std::vector<std::string_view> rowsOf(std::string_view text) {
    std::vector<std::string_view> rows;
    text.remove_prefix(1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        rows.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return rows;
}

// One digit a cell, row 0 at the top, column 0 on the left: 1 Wall, 2 Floor,
// 3 Entry, 4 Window, 5 Jewel, 6 Chair.
struct House {
    std::string_view program;
    std::string_view map;
};

void PrintTo(const House& house, std::ostream* out) { *out << house.program; }

const House houses[] = {
    {"GLT1", R"(
11111111111111114111
12222222222222222261
16522222222222222251
12222111111111111611
12222222222222222221
12222222222222222221
15211111111111122261
16222222222222222221
12222222222222222251
12222222211111111111
12262222222222222221
12222222252222222221
12222622222222262221
12222222222222222221
11111111111112222221
12222222222226222221
16222226222222222221
12222222222222222251
11311111111111111111
)"},
    {"GLT2", R"(
11111111111111111111
32221561522222222251
12221221111222222221
12221222221222222221
12222212221222222221
12222212221111116211
11111112222222222221
15212222222222222221
12612222111111111111
12212222152215222251
12222222126212622621
12111121122211121111
12262226222212222221
12222622222212222221
11111111112211111221
15222222222262222221
15622222622212226221
15622222212222222254
11111111111111111111
)"},
    {"GLT3", R"(
11111111111111114111
16225222225222222221
12222225222222222221
15111211111121111111
12222222222222222221
12222222222222222221
15211111111111222221
16222622222222222221
12222222222222222651
12222226211111111111
12262222222222222221
12222222252262222221
12222622222222262221
12222222226222222221
11111111111112222221
12222222222226222221
16222226222222222261
12222222622222222251
11311111111111111111
)"},
    {"GLT4", R"(
11111111111111111111
32221566522222222251
12221221112626222221
12221222222262222221
12226212262622222221
12222212222222626221
11111112226222222221
15212222222222222221
16212222111111111111
12212222152215222251
12222222126212622621
12111121122211121111
12262226222212222221
12222622222212222221
11111111112211111221
15226222222262222221
15622222622212226221
15622222212222222254
11111111111111111111
)"},
};

class HouseRows : public testing::TestWithParam<House> {};

TEST_P(HouseRows, AreTheLevelsMapCellByCell) {
    const House& house = GetParam();
    const std::optional<int> number = levelPlayedBy(house.program);
    ASSERT_TRUE(number) << "no level is played by " << house.program;
    const CodeMap codes = codesOf(levelNumber(*number));
    const std::vector<std::string_view> rows = rowsOf(house.map);
    ASSERT_EQ(rows.size(), std::size_t{mapRows});
    for (int row = 0; row < mapRows; ++row) {
        std::string cells;
        for (const TileCode code : codes[row]) cells += static_cast<char>('0' + static_cast<int>(code));
        EXPECT_EQ(cells, rows[static_cast<std::size_t>(row)]) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Houses, HouseRows, testing::ValuesIn(houses),
                         [](const testing::TestParamInfo<House>& info) { return std::string(info.param.program); });

// One hexadecimal digit a pixel, its palette index (C light red, E yellow),
// the top row first.
constexpr std::string_view wallRows = R"(
0888888880
8778777778
8888888888
8777778778
8888888888
8778777778
8888888888
8778778778
8778778778
0888888880
)";
constexpr std::string_view floorRows = R"(
6666666666
0000000000
6666666666
0000000000
6666666666
0000000000
6666666666
0000000000
6666666666
0000000000
)";
constexpr std::string_view entryRows = R"(
1111111111
1999999991
1991111991
1919999191
1669119191
1669119191
1919999191
1991111991
1999999991
1111111111
)";
constexpr std::string_view windowRows = R"(
1111001111
1111001111
1111001111
111E00E111
11EE00EE11
0000000000
0000000000
1EEE00EEE1
1EEE00EEE1
1111001111
)";
constexpr std::string_view jewelRows = R"(
6666666666
0000000000
666EEEE666
00E0000E00
6E66666E66
0E00000E00
6E66666E66
0E00900E00
66E999E666
000E9E0000
)";
constexpr std::string_view robberRows = R"(
6600000066
0007007000
6600000066
000CCCC000
6622222266
1122222211
1122222211
00EEEEE000
66EE6EE666
00EE0EE000
)";

// Pictures 1 to 7; a chair looks like floor.
constexpr std::array<std::string_view, 7> pictures{wallRows,  floorRows, entryRows, windowRows,
                                                   jewelRows, floorRows, robberRows};

TEST(TilePictureRows, AreThePicturesPixelByPixel) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (int k = 1; k <= robberPicture; ++k) {
        const Picture picture = tilePicture(k);
        const std::vector<std::string_view> rows = rowsOf(pictures[static_cast<std::size_t>(k - 1)]);
        ASSERT_EQ(rows.size(), std::size_t{cellSize});
        for (int row = 0; row < cellSize; ++row) {
            std::string pixels;
            for (int x = 0; x < cellSize; ++x) {
                const int colour = picture[static_cast<std::size_t>(row * cellSize + x)];
                pixels += colour < 16 ? digits[static_cast<std::size_t>(colour)] : '?';
            }
            EXPECT_EQ(pixels, rows[static_cast<std::size_t>(row)]) << "picture " << k << " row " << row + 1;
        }
    }
}

}  // namespace
