/*
 * Turns a level's map into a grid of codes and finds key strings through it by breadth-first
 * search. winningWalk joins one shortest walk after another, each to the nearest jewel left, and
 * ends with the walk to the window; chairWalk needs a single search. Both throw when their last
 * goal cannot be reached.
 */
#include "tests/hardening/house_walk.h"

#include <array>
#include <charconv>
#include <deque>
#include <optional>
#include <stdexcept>

namespace {

constexpr int columns = 20;
constexpr int rows = 19;
constexpr int floorCode = 2;
constexpr int entryCode = 3;
constexpr int windowCode = 4;
constexpr int jewelCode = 5;
constexpr int chairCode = 6;

using Codes = std::array<std::array<int, columns>, rows>;

struct Cell {
    int column;
    int row;
};

Codes codesOf(const LevelDefinition& level) {
    Codes codes{};
    for (int r = 0; r < rows; ++r) {
        std::string_view text = level.levelMap[static_cast<std::size_t>(r)].text;
        int c = 0;
        // Numbers past the 20th are ignored. A shorter line leaves its remaining cells at 0, a
        // code that search does not walk over.
        for (std::size_t at = 0; at < text.size() && c < columns;) {
            while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
            int value = 0;
            auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
            // Blanks after the last number of a short line end here too, because from_chars then
            // finds no digits.
            if (ec != std::errc{}) throw std::runtime_error("unreadable map line");
            codes[r][c++] = value;
            at = static_cast<std::size_t>(end - text.data());
        }
    }
    return codes;
}

// A shortest walk over Floor, Entry and Jewel cells to the first cell that
// `goal` accepts (which may hold any code).
template <typename Goal>
std::optional<std::pair<std::string, Cell>> search(const Codes& codes, Cell from, Goal goal) {
    constexpr std::array<std::pair<char, Cell>, 4> moves{
        {{'d', {1, 0}}, {'a', {-1, 0}}, {'w', {0, -1}}, {'s', {0, 1}}}};
    // An entry is both the visited mark and the keys that lead to the cell, so the start's empty
    // string already counts as visited.
    std::array<std::array<std::optional<std::string>, columns>, rows> walks;
    walks[from.row][from.column] = "";
    std::deque<Cell> queue{from};
    while (!queue.empty()) {
        const Cell at = queue.front();
        queue.pop_front();
        for (auto [key, step] : moves) {
            const Cell next{at.column + step.column, at.row + step.row};
            if (next.column < 0 || next.column >= columns || next.row < 0 || next.row >= rows) continue;
            if (walks[next.row][next.column]) continue;
            const int code = codes[next.row][next.column];
            std::string walk = *walks[at.row][at.column] + key;
            // Tested before the check for walkable codes, so a walk can end on a window or chair
            // but not pass through one. Cells are reached in order of distance, so the first hit
            // is a shortest walk; ties follow the order of `moves`.
            if (goal(code)) return std::pair{walk, next};
            if (code != floorCode && code != entryCode && code != jewelCode) continue;
            walks[next.row][next.column] = walk;
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

Cell startCell(const LevelDefinition& level) {
    return {static_cast<int>(level.startCell.column), static_cast<int>(level.startCell.row)};
}

}  // namespace

std::string winningWalk(const LevelDefinition& level) {
    Codes codes = codesOf(level);
    Cell at = startCell(level);
    std::string keys;
    for (;;) {
        auto jewel = search(codes, at, [](int code) { return code == jewelCode; });
        // Also ends the loop when the jewels that remain cannot be reached.
        if (!jewel) break;
        // Jewels passed on the way are taken too.
        Cell walker = at;
        for (char key : jewel->first) {
            walker.column += key == 'd' ? 1 : key == 'a' ? -1 : 0;
            walker.row += key == 's' ? 1 : key == 'w' ? -1 : 0;
            // Without this the next search could head for the same jewel again and the loop might
            // not end.
            if (codes[walker.row][walker.column] == jewelCode) codes[walker.row][walker.column] = floorCode;
        }
        keys += jewel->first;
        at = jewel->second;
    }
    auto window = search(codes, at, [](int code) { return code == windowCode; });
    if (!window) throw std::runtime_error("no way to the window");
    return keys + window->first;
}

std::string chairWalk(const LevelDefinition& level) {
    auto chair = search(codesOf(level), startCell(level), [](int code) { return code == chairCode; });
    if (!chair) throw std::runtime_error("no way to a chair");
    return chair->first;
}
