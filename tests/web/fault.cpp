// A test module's page: the game's programs and Fault, a program that meets
// a run-time error on the graphics screen as a level program would.
#include "platform/screen.h"
#include "platform/system.h"
#include "web/programs.h"

namespace {

void runFault() {
    startProgram({"Fault   ", {}}, 0, nullptr);
    setGraphicsMode();
    printText("Walking on");
    locateCursor(26, 1);
    endProgram();
}

constexpr auto testPrograms = [] {
    std::array<GameProgram, gamePrograms.size() + 1> programs{};
    for (std::size_t i = 0; i < gamePrograms.size(); ++i) programs[i] = gamePrograms[i];
    programs.back() = {"Fault", runFault};
    return programs;
}();

}  // namespace

const std::span<const GameProgram> modulePrograms = testPrograms;
