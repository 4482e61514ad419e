// The programs one process holds where the whole chain shares it (the web
// page's module, the Windows programs), and the command interpreter that
// starts them as nested calls by the same rules as COMMAND.COM.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "levels/levels.h"
#include "title/title.h"

struct GameProgram {
    std::string_view name;  // as the program's file is named
    void (*run)();          // its whole main
};

namespace programsDetail {
template <std::size_t level>
void runLevel() {
    runLevelProgram(levelDefinitions[level], 0, nullptr);
}
template <std::size_t... level>
constexpr auto gamePrograms(std::index_sequence<level...>) {
    return std::array<GameProgram, sizeof...(level) + 1>{{
        {levelTable[level].program, runLevel<level>}...,
        {introProgramName, [] { runIntro(0, nullptr); }},
    }};
}
}  // namespace programsDetail

// A program for every level of the table, and the intro.
inline constexpr auto gamePrograms = programsDetail::gamePrograms(std::make_index_sequence<levelTable.size()>());

// The programs of this process: the game's (in-process-game), or those of a
// test's module, which adds its own. Each program of one process defines it once.
extern const std::span<const GameProgram> modulePrograms;

// The program a command's name finds ("NAME.exe" also finds "NAME"), or nullptr.
const GameProgram* findProgram(std::string_view name);

// The chain's interpreter: runs the program the argument text names as a
// nested call and returns its exit status when it has ended; says so on
// standard error when there is no such program (not again for a retry of a
// failed start), and returns 1 at once.
int interpretCommand(std::string_view argumentText);
