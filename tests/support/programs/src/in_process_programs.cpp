// The programs of a test's process where the chain is one process (the web
// page's test page, the Windows driver of the tests): the game's programs,
// Fault, a program that meets a run-time error on the graphics screen as a
// level program would, Echo,
// which writes every key text it polls to standard output until Esc, and
// Holder, which starts the last level from the graphics screen as the level
// before it does but then keeps what the last left on the screen until a key.
#include "interpreter/programs.h"
#include "levels/levels.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "test_programs/report_keys.h"

namespace {

void runFault() {
    startProgram({"Fault   ", {}}, 0, nullptr);
    setGraphicsMode();
    printText("Walking on");
    locateCursor(26, 1);
    endProgram();
}

void runEcho() {
    startProgram({"Echo    ", {}}, 0, nullptr);
    reportKeysUntilEsc("echo");
    endProgram();
}

void runHolder() {
    startProgram({"Holder  ", {}}, 0, nullptr);
    setGraphicsMode();
    runProgramAndWait(programCommand(levelTable.back().program));
    while (pollKey().empty()) {}
    endProgram();
}

constexpr auto testPrograms = [] {
    std::array<GameProgram, gamePrograms.size() + 3> programs{};
    for (std::size_t i = 0; i < gamePrograms.size(); ++i) programs[i] = gamePrograms[i];
    programs[gamePrograms.size()] = {"Fault", runFault};
    programs[gamePrograms.size() + 1] = {"Echo", runEcho};
    programs[gamePrograms.size() + 2] = {"Holder", runHolder};
    return programs;
}();

}  // namespace

const std::span<const GameProgram> modulePrograms = testPrograms;
