/*
 * Reads a level's map lines into a grid of tile codes and finds shortest walks through it by
 * breadth-first search. The searches work on that grid, so codesOf comes first; winningWalk
 * changes its own copy as it goes. An unreachable goal comes back from a search as empty keys,
 * which winningWalk and chairWalk turn into exceptions where the walk is required.
 */
#include "support/level_walks.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace {

struct Step {
    char key;
    int columns;
    int rows;
};
// Rows count downwards, so 'w' subtracts one. The order here also decides which of several equally
// short walks is found.
constexpr std::array<Step, 4> steps{{{'d', 1, 0}, {'a', -1, 0}, {'w', 0, -1}, {'s', 0, 1}}};

// Indexed by the tile code's number. The size is also the limit codesOf checks against, so a code
// without a name here is refused in a map.
constexpr std::array<std::string_view, 7> codeNames{"Outside", "Wall", "Floor", "Entry", "Window", "Jewel", "Chair"};

bool inMap(Cell cell) { return cell.column >= 0 && cell.column < mapColumns && cell.row >= 0 && cell.row < mapRows; }

// Does not check the cell: a negative row or column would become a huge index. walk calls inMap
// first.
TileCode codeAt(const CodeMap& codes, Cell cell) {
    return codes[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
}

}  // namespace

std::ostream& operator<<(std::ostream& out, TileCode code) {
    const auto number = static_cast<std::size_t>(code);
    return number < codeNames.size() ? out << codeNames[number] : out << "code " << number;
}

const LevelDefinition& levelNumber(int n) { return levelDefinitions.at(static_cast<std::size_t>(n - 1)); }

// Spaces are skipped before a number but not after it: "3, 4" gives 3 and 4, while "3 ,4" throws.
// Empty text and a trailing comma throw too, since from_chars then finds no digits.
std::vector<int> lineNumbers(std::string_view text) {
    std::vector<int> numbers;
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
    if (level.levelMap.size() != codes.size()) throw std::runtime_error("a map is not 19 lines");
    for (std::size_t row = 0; row < codes.size(); ++row) {
        const std::vector<int> numbers = lineNumbers(level.levelMap[row].text);
        if (numbers.size() != codes[row].size()) throw std::runtime_error("a map line is not 20 cells");
        for (std::size_t column = 0; column < numbers.size(); ++column) {
            const int number = numbers[column];
            // Checked before the cast, so that codeNames has an entry for every code in the grid.
            if (number < 0 || number >= static_cast<int>(codeNames.size())) {
                throw std::runtime_error("no tile has code " + std::to_string(number));
            }
            codes[row][column] = static_cast<TileCode>(number);
        }
    }
    return codes;
}

std::vector<Cell> cellsWith(const CodeMap& codes, TileCode code) {
    std::vector<Cell> cells;
    for (int row = 0; row < mapRows; ++row) {
        for (int column = 0; column < mapColumns; ++column) {
            if (codeAt(codes, {column, row}) == code) cells.push_back({column, row});
        }
    }
    return cells;
}

Cell startOf(const LevelDefinition& level) {
    return {static_cast<int>(level.startCell.column), static_cast<int>(level.startCell.row)};
}

// Applies the steps blindly, through walls and off the map; a key not in `steps` moves nothing.
// From column 3, row 4, "ds" ends at column 4, row 5.
Cell after(Cell from, std::string_view keys) {
    for (const char key : keys) {
        for (const Step& step : steps) {
            if (step.key == key) from = {from.column + step.columns, from.row + step.rows};
        }
    }
    return from;
}

std::string walk(const CodeMap& codes, Cell from, Cell to, const std::vector<TileCode>& over) {
    // Breadth first: the key that reached each cell, and the cell it came from.
    std::array<std::array<std::optional<std::pair<char, Cell>>, mapColumns>, mapRows> cameFrom{};
    auto reached = [&](Cell cell) -> auto& {
        return cameFrom[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
    };
    // The start counts as reached, so the search never re-enters it, and a walk from a cell to
    // itself skips the loop and gives no keys. The '.' never gets into the result.
    reached(from) = std::pair{'.', from};
    std::deque<Cell> queue{from};
    while (!queue.empty() && !reached(to)) {
        const Cell here = queue.front();
        queue.pop_front();
        for (const Step& step : steps) {
            const Cell next{here.column + step.columns, here.row + step.rows};
            if (!inMap(next) || reached(next)) continue;
            const bool open = std::find(over.begin(), over.end(), codeAt(codes, next)) != over.end();
            if (!open && !(next == to)) continue;
            // Marked when queued, not when taken out: each cell is queued once and keeps its
            // first, shortest way in.
            reached(next) = std::pair{step.key, here};
            queue.push_back(next);
        }
    }
    if (!reached(to)) return {};
    std::string keys;
    // Traces back from the goal, so each key goes in at the front. From (1, 1) to (2, 2) over open
    // floor it meets 's', then 'd', and returns "ds".
    for (Cell at = to; !(at == from); at = reached(at)->second) keys.insert(keys.begin(), reached(at)->first);
    return keys;
}

Walk walkToNearest(const CodeMap& codes, Cell from, TileCode goal, const std::vector<TileCode>& over) {
    Walk nearest;
    for (const Cell cell : cellsWith(codes, goal)) {
        const std::string keys = walk(codes, from, cell, over);
        // Only a strictly shorter walk replaces the nearest, so a tie keeps the earlier cell in
        // cellsWith's order. A goal cell equal to `from` gives empty keys and is passed over.
        if (!keys.empty() && (nearest.keys.empty() || keys.size() < nearest.keys.size())) nearest = {keys, cell};
    }
    return nearest;
}

std::string winningWalk(const LevelDefinition& level) {
    CodeMap codes = codesOf(level);
    Cell at = startOf(level);
    std::string keys;
    // Each turn ends on a jewel and clears it, so the loop must finish: either no jewel is left or
    // none can be reached.
    for (Walk jewel; !(jewel = walkToNearest(codes, at, TileCode::Jewel, safeCodes)).keys.empty();) {
        // Jewels passed on the way are taken too.
        for (const char key : jewel.keys) {
            at = after(at, std::string_view(&key, 1));
            auto& code = codes[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)];
            if (code == TileCode::Jewel) code = TileCode::Floor;
        }
        keys += jewel.keys;
    }
    // Tells the two ways the loop can end apart.
    if (!cellsWith(codes, TileCode::Jewel).empty()) throw std::runtime_error("a jewel cannot be reached");
    // safeCodes leaves out the Window, but walk lets the goal itself hold any code, so only the
    // last step enters it.
    const Walk out = walkToNearest(codes, at, TileCode::Window, safeCodes);
    if (out.keys.empty()) throw std::runtime_error("the window cannot be reached");
    return keys + out.keys;
}

std::string chairWalk(const LevelDefinition& level, const std::vector<TileCode>& over) {
    const Walk chair = walkToNearest(codesOf(level), startOf(level), TileCode::Chair, over);
    if (chair.keys.empty()) throw std::runtime_error("no way to a chair");
    return chair.keys;
}
