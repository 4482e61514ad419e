/*
 * Works out from a level's data lines what a run should do and show. The lines are parsed into a
 * grid of codes, a breadth-first search over that grid yields key strings, and the same grid with
 * the tile pictures is painted into an expected screen. Tests then adjust that screen for moves
 * and score, and differences compares it with the saved picture and dump. Cells count from 0, but
 * text rows and columns count from 1. Malformed data throws std::runtime_error.
 */
#include "house.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <sstream>
#include <stdexcept>

#include "game/tile_pictures.h"

namespace {

constexpr int width = 320;

struct Step {
    char key;
    int dx;
    int dy;
};
// The order decides which of several equally short walks the search returns.
constexpr std::array<Step, 4> steps{{{'d', 1, 0}, {'a', -1, 0}, {'w', 0, -1}, {'s', 0, 1}}};

bool inMap(Cell cell) { return cell.column >= 0 && cell.column < 20 && cell.row >= 0 && cell.row < 19; }

// Nothing is clipped: left and top must leave room for the 10x10 picture. Map cells do, as the
// last one, (19, 18), ends at pixel (199, 189).
void putPixels(Framebuffer& pixels, int left, int top, const Picture& picture) {
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) pixels[(top + y) * width + left + x] = picture[y * 10 + x];
    }
}

}  // namespace

std::vector<int> lineNumbers(std::string_view text) {
    std::vector<int> numbers;
    // Each round takes one number and the comma after it. "1, 20" gives 1, then skips the blank
    // and gives 20. An empty line or a comma at the end throws, because a number must follow, and
    // so does a blank before a comma.
    while (true) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{}) throw std::runtime_error("bad data line: " + std::string(text));
        numbers.push_back(value);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (text.empty()) return numbers;
        if (text.front() != ',') throw std::runtime_error("bad data line: " + std::string(text));
        text.remove_prefix(1);
    }
}

CodeMap codesOf(const LevelDefinition& level) {
    CodeMap codes{};
    // Both sizes are checked because the copy below writes into fixed arrays of 19 rows by 20
    // cells.
    if (level.levelMap.size() != codes.size()) throw std::runtime_error("a map is not 19 lines");
    for (std::size_t row = 0; row < codes.size(); ++row) {
        const std::vector<int> numbers = lineNumbers(level.levelMap[row].text);
        if (numbers.size() != 20) throw std::runtime_error("a map line is not 20 cells");
        std::copy(numbers.begin(), numbers.end(), codes[row].begin());
    }
    return codes;
}

std::vector<Cell> cellsWith(const CodeMap& codes, int code) {
    std::vector<Cell> cells;
    for (int row = 0; row < 19; ++row) {
        for (int column = 0; column < 20; ++column) {
            if (codes[row][column] == code) cells.push_back({column, row});
        }
    }
    return cells;
}

Picture tilePicture(int k) {
    Picture picture{};
    for (int row = 0; row < 10; ++row) {
        const std::vector<int> numbers = lineNumbers(tilePictureData[(k - 1) * 10 + row].text);
        if (numbers.size() != 10) throw std::runtime_error("a picture line is not 10 pixels");
        for (int x = 0; x < 10; ++x) picture[row * 10 + x] = static_cast<std::uint8_t>(numbers[x]);
    }
    return picture;
}

// Breadth-first search: cells leave the queue in order of distance, so the first time the goal
// comes out its walk is a shortest one. cameFrom holds the previous cell and the key for each cell
// reached, and also marks it as visited.
std::string walk(const CodeMap& codes, Cell from, Cell to, std::vector<int> over) {
    std::map<std::pair<int, int>, std::pair<Cell, char>> cameFrom;
    std::deque<Cell> queue{from};
    // The key 0 is a filler that never gets into a walk, since the way back stops at this cell.
    cameFrom[{from.column, from.row}] = {from, 0};
    while (!queue.empty()) {
        const Cell here = queue.front();
        queue.pop_front();
        if (here == to) {
            std::string keys;
            // Follows the links back from the goal, so each key goes in at the front. When from is
            // to, the loop does not run and the result is empty.
            for (Cell at = to; !(at == from);) {
                const auto& [previous, key] = cameFrom.at({at.column, at.row});
                keys.insert(keys.begin(), key);
                at = previous;
            }
            return keys;
        }
        for (const Step& step : steps) {
            const Cell next{here.column + step.dx, here.row + step.dy};
            if (!inMap(next) || cameFrom.contains({next.column, next.row})) continue;
            const bool open = std::find(over.begin(), over.end(), codes[next.row][next.column]) != over.end();
            // The goal may have a code outside `over`, but no walk leads on through it: the search
            // ends when it is taken from the queue.
            if (!open && !(next == to)) continue;
            cameFrom[{next.column, next.row}] = {here, step.key};
            queue.push_back(next);
        }
    }
    return {};
}

// Walls and the map's edge are not looked at, so the keys must come from a walk known to be open.
// Characters other than the four keys are passed over.
Cell after(Cell from, std::string_view keys) {
    for (const char key : keys) {
        for (const Step& step : steps) {
            if (step.key == key) from = {from.column + step.dx, from.row + step.dy};
        }
    }
    return from;
}

Cell startOf(const LevelDefinition& level) {
    return {static_cast<int>(level.startCell.column), static_cast<int>(level.startCell.row)};
}

std::string chairKeys(const LevelDefinition& level) {
    const CodeMap codes = codesOf(level);
    std::string best;
    for (const Cell chair : cellsWith(codes, 6)) {
        const std::string keys = walk(codes, startOf(level), chair, {2});
        // An empty walk means the chair cannot be reached and must not win as the shortest. Among
        // equals the first chair in row order stays.
        if (!keys.empty() && (best.empty() || keys.size() < best.size())) best = keys;
    }
    return best;
}

// Goes to the nearest remaining jewel each time, which need not make the whole walk the shortest
// possible. The map is a local copy, changed as jewels are taken.
std::string winningKeys(const LevelDefinition& level) {
    CodeMap codes = codesOf(level);
    Cell at = startOf(level);
    std::string keys;
    // Chairs (6) and the window (4) are left out, so no walk between jewels can end the level
    // early.
    const std::vector<int> safe{2, 3, 5};
    for (;;) {
        std::string best;
        for (const Cell jewel : cellsWith(codes, 5)) {
            const std::string path = walk(codes, at, jewel, safe);
            if (!path.empty() && (best.empty() || path.size() < best.size())) best = path;
        }
        if (best.empty()) break;
        // Replays the walk to move the position on and turn the jewel taken into floor. Without
        // that, later rounds would go back to taken jewels and the loop would not end.
        for (const char key : best) {
            at = after(at, std::string_view(&key, 1));
            if (codes[at.row][at.column] == 5) codes[at.row][at.column] = 2;
        }
        keys += best;
    }
    // The loop also stops when the jewels left are out of reach, so this tells that case from
    // having them all.
    if (!cellsWith(codes, 5).empty()) throw std::runtime_error("a jewel cannot be reached");
    const std::string out = walk(codes, at, cellsWith(codes, 4).at(0), safe);
    if (out.empty()) throw std::runtime_error("the window cannot be reached");
    return keys + out;
}

ExpectedScreen freshLevel(const LevelDefinition& level) {
    ExpectedScreen screen;
    const CodeMap codes = codesOf(level);
    for (int row = 0; row < 19; ++row) {
        for (int column = 0; column < 20; ++column) {
            const int code = codes[row][column];
            if (code >= 1 && code <= 6) putPicture(screen, {column, row}, code);
        }
    }
    // Must come after the board, or the start cell's own tile would cover the robber.
    putPicture(screen, startOf(level), 7);
    // "Score:" fills columns 27 to 32, so the number starts at 33, where setScore looks for it.
    screen.texts = {{1, 27, "Glimmerthief", 15}, {3, 27, "Score:", 15}, {3, 33, " 0 ", 15}};
    return screen;
}

void putPicture(ExpectedScreen& screen, Cell cell, int picture) {
    putPixels(screen.pixels, cell.column * 10, cell.row * 10, tilePicture(picture));
}

// The two cells must differ: floor is painted last, so with from equal to to it would wipe out the
// robber.
void moveRobber(ExpectedScreen& screen, Cell from, Cell to) {
    putPicture(screen, to, 7);
    putPicture(screen, from, 2);
}

void setScore(ExpectedScreen& screen, std::string_view numberText) {
    // The old number is found by its position and removed, or both texts would be expected in the
    // same cells.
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
    // One colour for each of the 15 characters, which go down column 1 from row 2 to row 16.
    constexpr std::array<int, 15> colours{1, 2, 3, 4, 5, 6, 6, 7, 7, 6, 5, 4, 3, 2, 1};
    for (std::size_t i = 0; i < name.size(); ++i) {
        screen.texts.push_back({static_cast<int>(i) + 2, 1, std::string(1, name[i]), colours[i]});
    }
    return screen;
}

std::string differences(const ExpectedScreen& expected, const TempFolder& folder, const std::string& name) {
    return differences(expected, readFramebuffer(folder.file(name + ".png")), readDump(folder.file(name + ".json")));
}

// Text cells are compared by character and colour in the dump, all other pixels in the picture.
// Both passes share one count of differences.
std::string differences(const ExpectedScreen& expected, const Framebuffer& png, const ScreenDump& dump) {
    std::ostringstream out;
    // The checks below assume 40 columns of graphics, so another mode is reported alone.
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
            // Runs do not wrap: each must fit in its row of the 40 by 25 cells.
            inText[row - 1][column - 1] = true;
            const char want = run.text[i];
            // A blank is expected with colour 0 whatever its run's colour, as with both blanks of
            // " 0 ".
            const int wantColour = want == ' ' ? 0 : run.colour;
            const char got = dump.text[row - 1][column - 1];
            const int gotColour = dump.colour[row - 1][column - 1];
            // The count goes up only on a mismatch and goes on past eight, where printing stops.
            // With 11 differences, 8 are printed and the last line says 3 more.
            if ((got != want || gotColour != wantColour) && shown++ < 8) {
                out << "text cell (" << row << ", " << column << "): '" << got << "' colour " << gotColour
                    << ", expected '" << want << "' colour " << wantColour << "\n";
            }
        }
    }
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < width; ++x) {
            // Text cells are 8 pixels wide and high, unlike the board's 10. Text row 3, column 33
            // covers x 256 to 263 and y 16 to 23, and those pixels are skipped.
            if (inText[y / 8][x / 8]) continue;
            const int got = png[y * width + x];
            const int want = expected.pixels[y * width + x];
            if (got != want && shown++ < 8) {
                out << "pixel (" << x << ", " << y << ") in board cell (" << x / 10 << ", " << y / 10 << "): " << got
                    << ", expected " << want << "\n";
            }
        }
    }
    if (shown > 8) out << "... " << shown - 8 << " more\n";
    return out.str();
}
