// The four houses and their definitions, read from the constant data the
// level programs carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "game/game.h"
#include "screens.h"

namespace {

struct House {
    const char* name;
    const LevelDefinition& level;
    const LevelData& data;
    Cell start;
    Cell entry;
    Cell window;
    int jewels;
    int chairs;
    int walls;
    int floor;
    float targetScore;
    std::optional<std::string_view> nextProgram;
    std::optional<std::string_view> introProgram;
};

const House houses[] = {
    {"GLT1", level1, level1Data, {2, 17}, {2, 18}, {16, 0}, 6, 11, 119, 242, 60, "GLT2.exe", "Intro.exe"},
    {"GLT2", level2, level2Data, {1, 1}, {0, 1}, {19, 17}, 11, 14, 145, 208, 110, "GLT3.exe", std::nullopt},
    {"GLT3", level3, level3Data, {2, 17}, {2, 18}, {16, 0}, 8, 15, 120, 235, 80, "GLT4.exe", std::nullopt},
    {"GLT4", level4, level4Data, {1, 1}, {0, 1}, {19, 17}, 11, 24, 134, 209, 110, std::nullopt, std::nullopt},
};

void PrintTo(const House& house, std::ostream* out) { *out << house.name; }

class HouseTest : public testing::TestWithParam<House> {};

TEST_P(HouseTest, HasItsCellsAndParameters) {
    const House& house = GetParam();
    const CodeMap codes = codesOf(house.level);
    EXPECT_EQ(cellsWith(codes, TileCode::Wall).size(), house.walls);
    EXPECT_EQ(cellsWith(codes, TileCode::Floor).size(), house.floor);
    EXPECT_EQ(cellsWith(codes, TileCode::Jewel).size(), house.jewels);
    EXPECT_EQ(cellsWith(codes, TileCode::Chair).size(), house.chairs);
    EXPECT_EQ(cellsWith(codes, TileCode::Entry), std::vector<Cell>{house.entry});
    EXPECT_EQ(cellsWith(codes, TileCode::Window), std::vector<Cell>{house.window});
    EXPECT_EQ(house.walls + house.floor + house.jewels + house.chairs + 2, 380) << "only codes Wall to Chair in a map";

    EXPECT_EQ(startOf(house.level), house.start);
    EXPECT_EQ(house.level.startCell.column, static_cast<float>(house.start.column));
    EXPECT_EQ(house.level.targetScore, house.targetScore);
    EXPECT_EQ(house.level.targetScore, 10.0f * static_cast<float>(house.jewels));
    EXPECT_EQ(house.level.nextProgram, house.nextProgram);
    EXPECT_EQ(house.level.introProgram, house.introProgram);
}

TEST_P(HouseTest, IsWalledInButForEntryAndWindow) {
    const House& house = GetParam();
    const CodeMap codes = codesOf(house.level);
    for (int row = 0; row < 19; ++row) {
        for (int column = 0; column < 20; ++column) {
            const bool edge = row == 0 || row == 18 || column == 0 || column == 19;
            const Cell cell{column, row};
            if (edge && !(cell == house.entry) && !(cell == house.window)) {
                EXPECT_EQ(codes[row][column], TileCode::Wall) << "edge cell " << column << ", " << row;
            }
        }
    }
    const Cell entry = house.entry;
    const bool edge = entry.row == 0 || entry.row == 18 || entry.column == 0 || entry.column == 19;
    EXPECT_TRUE(edge);
    // The start is the Floor cell one step inside from the Entry.
    const Cell inside{entry.column == 0 ? 1 : entry.column, entry.row == 18 ? 17 : entry.row};
    EXPECT_EQ(house.start, inside);
    EXPECT_EQ(codes[house.start.row][house.start.column], TileCode::Floor);
}

TEST_P(HouseTest, EveryJewelAndTheWindowCanBeReachedWithoutAChair) {
    const House& house = GetParam();
    const CodeMap codes = codesOf(house.level);
    std::vector<Cell> goals = cellsWith(codes, TileCode::Jewel);
    goals.push_back(house.window);
    for (const Cell goal : goals) {
        EXPECT_FALSE(walk(codes, house.start, goal, safeCodes).empty()) << "cell " << goal.column << ", " << goal.row;
    }
    EXPECT_NO_THROW(winningWalk(house.level));
}

TEST_P(HouseTest, ConstantDataIsThePicturesThenTheMap) {
    const House& house = GetParam();
    ASSERT_EQ(house.data.size(), 89u);
    for (std::size_t i = 1; i < house.data.size(); ++i) {
        EXPECT_LT(house.data[i - 1].number, house.data[i].number) << "line " << i;
    }
    for (std::size_t i = 0; i < 70; ++i) {
        EXPECT_EQ(house.data[i].number, tilePictureData[i].number);
        EXPECT_EQ(house.data[i].text, tilePictureData[i].text);
        EXPECT_EQ(lineNumbers(house.data[i].text).size(), 10u);
    }
    // The board is loaded from the very lines the program reads.
    EXPECT_EQ(house.level.levelMap.data(), house.data.data() + 70);
    EXPECT_EQ(house.level.levelMap.size(), 19u);
}

INSTANTIATE_TEST_SUITE_P(Levels, HouseTest, testing::ValuesIn(houses),
                         [](const testing::TestParamInfo<House>& info) { return info.param.name; });

TEST(TilePictures, ChairIsTheFloorAndEveryColourIsOfTheGame) {
    EXPECT_EQ(tilePicture(6), tilePicture(2));
    constexpr std::array<int, 9> gameColours{0, 1, 2, 6, 7, 8, 9, 12, 14};
    for (int k = 1; k <= 7; ++k) {
        for (const int colour : tilePicture(k)) {
            EXPECT_NE(std::find(gameColours.begin(), gameColours.end(), colour), gameColours.end())
                << "picture " << k << " colour " << colour;
        }
    }
}

TEST(LevelGrid, EverythingBeyondTheLoadedCellsIsOutside) {
    for (float row = 0; row < 19; ++row) {
        for (float column = 0; column < 20; ++column) setCell(column, row, codeValue(TileCode::Wall));
    }
    for (float i = -1; i <= 21; ++i) {
        for (const auto& [column, row] : {std::pair{i, -1.0f}, {i, 19.0f}, {i, 20.0f}, {-1.0f, i}, {20.0f, i}, {21.0f, i}}) {
            EXPECT_EQ(cellAt(column, row), 0.0f) << column << ", " << row;
        }
    }
    EXPECT_EQ(cellAt(0, 0), codeValue(TileCode::Wall));
    EXPECT_EQ(cellAt(19, 18), codeValue(TileCode::Wall));
}

}  // namespace
