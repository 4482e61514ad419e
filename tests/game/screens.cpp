/*
 * Builds the screen a test expects and compares it with the one the driver saved. The builders
 * fill an ExpectedScreen: pictures go into its pixels, while text is kept as runs with 1-based
 * rows and columns. The comparison checks the text runs against the dump first, marks their cells,
 * and then checks the pixels outside those cells against the png.
 */
#include "screens.h"

#include <algorithm>
#include <sstream>

#include "game/tile_pictures.h"

namespace {

constexpr int width = screenWidth;

void putPixels(Framebuffer& pixels, int left, int top, const Picture& picture) {
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) pixels[(top + y) * width + left + x] = picture[y * cellSize + x];
    }
}

void putPicture(ExpectedScreen& screen, Cell cell, int picture) {
    putPixels(screen.pixels, cell.column * cellSize, cell.row * cellSize, tilePicture(picture));
}

}  // namespace

ExpectedScreen freshLevel(const LevelDefinition& level) {
    ExpectedScreen screen;
    const CodeMap codes = codesOf(level);
    for (int row = 0; row < mapRows; ++row) {
        for (int column = 0; column < mapColumns; ++column) {
            // Outside cells are skipped, so they keep the zero pixels the screen starts with.
            const TileCode code = codes[row][column];
            if (code != TileCode::Outside) putTile(screen, {column, row}, code);
        }
    }
    // Drawn after the tiles, because it overwrites the tile on the start cell.
    putPicture(screen, startOf(level), robberPicture);
    screen.texts = {{1, 27, "Glimmerthief", 15}, {3, 27, "Score:", 15}, {3, 33, " 0 ", 15}};
    return screen;
}

// A tile code's numeric value doubles as its picture number.
void putTile(ExpectedScreen& screen, Cell cell, TileCode code) { putPicture(screen, cell, static_cast<int>(code)); }

// The two cells must differ: the floor is drawn last and would cover the robber.
void moveRobber(ExpectedScreen& screen, Cell from, Cell to) {
    putPicture(screen, to, robberPicture);
    putTile(screen, from, TileCode::Floor);
}

void setScore(ExpectedScreen& screen, std::string_view numberText) {
    // The score is found by its position, so the title and the label stay. The new text needs its
    // own surrounding blanks, as in " 0 ".
    std::erase_if(screen.texts, [](const TextRun& run) { return run.row == 3 && run.column == 33; });
    screen.texts.push_back({3, 33, std::string(numberText), 15});
}

ExpectedScreen messageScreen(const std::vector<std::string>& rows) {
    ExpectedScreen screen;
    for (std::size_t i = 0; i < rows.size(); ++i) screen.texts.push_back({static_cast<int>(i) + 1, 1, rows[i], 15});
    return screen;
}

ExpectedScreen finishScreen() {
    ExpectedScreen screen = messageScreen({"You finished the game!"});
    // Rising over the first name, unchanged for the blank, falling over the second.
    constexpr std::string_view name = "Velkor Amstrund";
    constexpr std::array<int, 15> colours{1, 2, 3, 4, 5, 6, 6, 7, 7, 6, 5, 4, 3, 2, 1};
    // Letter i stands in row i + 2, below the message, and takes colours[i], so the name may not
    // outgrow the colours.
    for (std::size_t i = 0; i < name.size(); ++i) {
        screen.texts.push_back({static_cast<int>(i) + 2, 1, std::string(1, name[i]), colours[i]});
    }
    return screen;
}

std::string differences(const ExpectedScreen& expected, const TempFolder& folder, const std::string& name) {
    return differences(expected, readFramebuffer(folder.file(name + ".png")), readDump(folder.file(name + ".json")));
}

std::string differences(const ExpectedScreen& expected, const Framebuffer& png, const ScreenDump& dump) {
    std::ostringstream out;
    // Checked first, since the cell arithmetic below holds only for 40 columns.
    if (dump.mode != "graphics" || dump.width != 40) {
        out << "the screen shows " << dump.mode << " " << dump.width << ", not graphics 40\n";
        return out.str();
    }
    std::array<std::array<bool, 40>, 25> inText{};
    int shown = 0;
    for (const TextRun& run : expected.texts) {
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            const int row = run.row;
            const int column = run.column + static_cast<int>(i);
            inText[row - 1][column - 1] = true;
            const char want = run.text[i];
            // A blank is expected with colour 0 in the dump, whatever the run's colour.
            const int wantColour = want == ' ' ? 0 : run.colour;
            const char got = dump.text[row - 1][column - 1];
            const int gotColour = dump.colour[row - 1][column - 1];
            // Text and pixel mismatches share this count: all are counted, but only the first 8
            // are written.
            if ((got != want || gotColour != wantColour) && shown++ < 8) {
                out << "text cell (" << row << ", " << column << "): '" << got << "' colour " << gotColour
                    << ", expected '" << want << "' colour " << wantColour << "\n";
            }
        }
    }
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < width; ++x) {
            // Text cells are 8 pixels square: pixel (208, 16) falls in inText[2][26], which is row
            // 3, column 27.
            if (inText[y / 8][x / 8]) continue;
            const int got = png[y * width + x];
            const int want = expected.pixels[y * width + x];
            if (got != want && shown++ < 8) {
                out << "pixel (" << x << ", " << y << ") in board cell (" << x / 10 << ", " << y / 10 << "): " << got
                    << ", expected " << want << "\n";
            }
        }
    }
    // With 11 mismatches this adds "... 3 more"; with none the result stays empty.
    if (shown > 8) out << "... " << shown - 8 << " more\n";
    return out.str();
}
