// The levels and their definitions, read from the constant data the level
// programs carry: a row here for every level of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "game/game.h"
#include "game/tile_pictures.h"
#include "pictures.h"
#include "support/level_walks.h"

namespace {

// Expected values for one level, written out by hand so that a change in the level data shows. The
// definition is a reference: copies of a row still point at the table's own entry, which lets its
// address be compared.
struct Level {
    const char* name;
    const LevelDefinition& definition;
    Cell start;
    Cell entry;
    Cell window;
    int jewels;
    int chairs;
    // With the two cells for Entry and Window, the four counts fill the 20 by 19 map.
    int walls;
    int floor;
    float targetScore;
    std::optional<std::string_view> nextProgram;
    std::optional<std::string_view> introProgram;
};

#ifdef GLT_TEST_EXTRA_LEVEL
// The tests' build with a level more (levels/level_table.h) plays the last
// house once more after it.
constexpr std::optional<std::string_view> afterTheLastHouse = GLT_TEST_EXTRA_LEVEL;
#else
constexpr std::optional<std::string_view> afterTheLastHouse = std::nullopt;
#endif

// Rows stand in the order of levelDefinitions, because the table test pairs them by index.
const Level levels[] = {
    {"GLT1", level1, {2, 17}, {2, 18}, {16, 0}, 6, 11, 119, 242, 60, "GLT2", "Intro"},
    {"GLT2", level2, {1, 1}, {0, 1}, {19, 17}, 11, 14, 145, 208, 110, "GLT3", std::nullopt},
    {"GLT3", level3, {2, 17}, {2, 18}, {16, 0}, 8, 15, 120, 235, 80, "GLT4", std::nullopt},
    {"GLT4", level4, {1, 1}, {0, 1}, {19, 17}, 11, 24, 134, 209, 110, afterTheLastHouse, std::nullopt},
#ifdef GLT_TEST_EXTRA_LEVEL
    {GLT_TEST_EXTRA_LEVEL,
     levelDefinitions[4],
     {1, 1},
     {0, 1},
     {19, 17},
     11,
     24,
     134,
     209,
     110,
     std::nullopt,
     std::nullopt},
#endif
};

// GoogleTest finds this by argument-dependent lookup and names the level in its messages instead
// of dumping the bytes of the row.
void PrintTo(const Level& level, std::ostream* out) { *out << level.name; }

TEST(LevelTable, EveryLevelHasItsRowHereItsProgramAndItsNumber) {
    // A fatal check, since the loop indexes both arrays with one counter.
    ASSERT_EQ(std::size(levels), levelDefinitions.size());
    for (std::size_t i = 0; i < levelDefinitions.size(); ++i) {
        // Compares addresses, so an equal copy of a definition would not pass.
        EXPECT_EQ(&levels[i].definition, &levelDefinitions[i]);
        EXPECT_EQ(levels[i].definition.number, static_cast<int>(i + 1));
        EXPECT_EQ(levels[i].definition.moduleName, levels[i].name);
        EXPECT_EQ(levelPlayedBy(levels[i].name), static_cast<int>(i + 1));
    }
    // The intro is a program of the game but plays no level, so the lookup gives no number.
    EXPECT_EQ(levelPlayedBy("Intro"), std::nullopt);
    EXPECT_EQ(programCommand("GLT2"), "GLT2.exe");
}

class LevelTest : public testing::TestWithParam<Level> {};

TEST_P(LevelTest, HasItsCellsAndParameters) {
    const Level& level = GetParam();
    const CodeMap codes = codesOf(level.definition);
    EXPECT_EQ(cellsWith(codes, TileCode::Wall).size(), level.walls);
    EXPECT_EQ(cellsWith(codes, TileCode::Floor).size(), level.floor);
    EXPECT_EQ(cellsWith(codes, TileCode::Jewel).size(), level.jewels);
    EXPECT_EQ(cellsWith(codes, TileCode::Chair).size(), level.chairs);
    // Comparing with a list of one cell checks both the place and that there is no second one.
    EXPECT_EQ(cellsWith(codes, TileCode::Entry), std::vector<Cell>{level.entry});
    EXPECT_EQ(cellsWith(codes, TileCode::Window), std::vector<Cell>{level.window});
    // For GLT1 that is 119 + 242 + 6 + 11 + 2 = 380 = 20 * 19, which leaves no cell for another
    // code.
    EXPECT_EQ(level.walls + level.floor + level.jewels + level.chairs + 2, 380) << "only codes Wall to Chair in a map";

    EXPECT_EQ(startOf(level.definition), level.start);
    EXPECT_EQ(level.definition.startCell.column, static_cast<float>(level.start.column));
    EXPECT_EQ(level.definition.targetScore, level.targetScore);
    // Ten points a jewel: 6 jewels make 60. These whole numbers are exact as floats, so plain
    // equality will do.
    EXPECT_EQ(level.definition.targetScore, 10.0f * static_cast<float>(level.jewels));
    EXPECT_EQ(level.definition.nextProgram, level.nextProgram);
    EXPECT_EQ(level.definition.introProgram, level.introProgram);
}

TEST_P(LevelTest, IsWalledInButForEntryAndWindow) {
    const Level& level = GetParam();
    const CodeMap codes = codesOf(level.definition);
    for (int row = 0; row < 19; ++row) {
        for (int column = 0; column < 20; ++column) {
            const bool edge = row == 0 || row == 18 || column == 0 || column == 19;
            const Cell cell{column, row};
            if (edge && !(cell == level.entry) && !(cell == level.window)) {
                EXPECT_EQ(codes[row][column], TileCode::Wall) << "edge cell " << column << ", " << row;
            }
        }
    }
    const Cell entry = level.entry;
    const bool edge = entry.row == 0 || entry.row == 18 || entry.column == 0 || entry.column == 19;
    EXPECT_TRUE(edge);
    // The start is the Floor cell one step inside from the Entry.
    const Cell inside{entry.column == 0 ? 1 : entry.column, entry.row == 18 ? 17 : entry.row};
    // An Entry at 0, 1 gives 1, 1 and one at 2, 18 gives 2, 17. Only the left and bottom edges are
    // handled; an Entry on another edge would be its own inside cell and fail here or at the Floor
    // check.
    EXPECT_EQ(level.start, inside);
    EXPECT_EQ(codes[level.start.row][level.start.column], TileCode::Floor);
}

TEST_P(LevelTest, EveryJewelAndTheWindowCanBeReachedWithoutAChair) {
    const Level& level = GetParam();
    const CodeMap codes = codesOf(level.definition);
    std::vector<Cell> goals = cellsWith(codes, TileCode::Jewel);
    goals.push_back(level.window);
    for (const Cell goal : goals) {
        EXPECT_FALSE(walk(codes, level.start, goal, safeCodes).empty()) << "cell " << goal.column << ", " << goal.row;
    }
    // Reaching each goal alone does not show that one walk can win, so the whole winning walk is
    // built too.
    EXPECT_NO_THROW(winningWalk(level.definition));
}

TEST_P(LevelTest, ConstantDataIsThePicturesThenTheMap) {
    const Level& level = GetParam();
    const std::span<const DataLine> data = level.definition.constantData;
    ASSERT_EQ(data.size(), 89u);
    for (std::size_t i = 1; i < data.size(); ++i) {
        // Strictly rising, so a repeated line number fails as well.
        EXPECT_LT(data[i - 1].number, data[i].number) << "line " << i;
    }
    for (std::size_t i = 0; i < 70; ++i) {
        EXPECT_EQ(data[i].number, tilePictureData[i].number);
        EXPECT_EQ(data[i].text, tilePictureData[i].text);
        EXPECT_EQ(lineNumbers(data[i].text).size(), 10u);
    }
    // The board is loaded from the very lines the program reads.
    EXPECT_EQ(level.definition.levelMap.data(), data.data() + 70);
    EXPECT_EQ(level.definition.levelMap.size(), 19u);
}

// The level names become part of the test names, so they must be unique and hold only characters
// GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, testing::ValuesIn(levels),
                         [](const testing::TestParamInfo<Level>& info) { return info.param.name; });

TEST(TilePictures, ChairIsTheFloorAndEveryColourIsOfTheGame) {
    EXPECT_EQ(tilePicture(6), tilePicture(2));
    constexpr std::array<int, 9> gameColours{0, 1, 2, 6, 7, 8, 9, 12, 14};
    for (int k = 1; k <= 7; ++k) {
        // Widened to int so that a failure prints a number and not a character.
        for (const int colour : tilePicture(k)) {
            EXPECT_NE(std::find(gameColours.begin(), gameColours.end(), colour), gameColours.end())
                << "picture " << k << " colour " << colour;
        }
    }
}

TEST(LevelGrid, EverythingBeyondTheLoadedCellsIsOutside) {
    // Fills every loaded cell with a nonzero code, so a 0 read below can't come from an empty
    // cell. An index running over into the next row, as column 20 of row 0 would, finds a Wall and
    // fails.
    for (float row = 0; row < 19; ++row) {
        for (float column = 0; column < 20; ++column) setCell(column, row, codeValue(TileCode::Wall));
    }
    // For i = 5 this reads 5, -1 and 5, 19 and 5, 20, then -1, 5 and 20, 5 and 21, 5. Starting at
    // -1 and ending at 21 takes in the corners.
    for (float i = -1; i <= 21; ++i) {
        for (const auto& [column, row] :
             {std::pair{i, -1.0f}, {i, 19.0f}, {i, 20.0f}, {-1.0f, i}, {20.0f, i}, {21.0f, i}}) {
            EXPECT_EQ(cellAt(column, row), 0.0f) << column << ", " << row;
        }
    }
    // Two opposite corners still hold their Wall, so the zeros above are not the answer for every
    // cell.
    EXPECT_EQ(cellAt(0, 0), codeValue(TileCode::Wall));
    EXPECT_EQ(cellAt(19, 18), codeValue(TileCode::Wall));
}

}  // namespace
