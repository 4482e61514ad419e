// What program start and end share on every system: the program's state, the
// console it draws into, and the ways a program ends.
#include <csignal>
#include <string>

#include "platform/descriptors.h"
#include "platform/program.h"
#include "platform/src/state.h"

namespace {

std::string_view trimmedModuleName() {
    std::string_view name = programState().moduleName;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name.empty() ? std::string_view("glimmerthief") : name;
}

}  // namespace

void sayOnStandardError(std::string_view what) {
    writeAll(2, std::string(trimmedModuleName()) + ": " + std::string(what) + "\n");
}

void failToStart(std::string_view what) {
    sayOnStandardError(what);
    endWithStatus(1);
}

ProgramState& programState() {
    static ProgramState state;
    return state;
}

ConsoleMemory& programConsole() {
    ConsoleMemory* memory = programState().console.memory;
    if (memory == nullptr) failToStart("no console: the program has not started");
    return *memory;
}

void consoleCorrupt(std::string_view what) {
    sayOnStandardError("the console is corrupt: " + std::string(what));
    endWithStatus(1);
}

void takeOverConsole(const ProgramInfo& info) {
    ProgramState& state = programState();
    state.modeAtStart = shownMode();
    takeOverTextState();
    setInnermostProgram(*state.console.memory, state.moduleName);
    // This program has not polled yet: empty polls counted by the program that
    // started it must not make a driver think this one is already waiting.
    state.console.memory->emptyPolls.store(0, std::memory_order_relaxed);
    state.data = info.constantData;
    state.dataLine = 0;
    state.dataOffset = 0;
}

void takeBackConsole() {
    setInnermostProgram(programConsole(), programState().moduleName);
    endProgramIfShutDown(programConsole());
}

void endProgram() {
    ProgramState& state = programState();
    if (state.console.memory != nullptr) restoreModeAtStart();
    sigaction(SIGINT, &state.interruptAtStart, nullptr);
    endWithStatus(0);
}

void endProgramIfShutDown(const ConsoleMemory& console) {
    if (shutdownRequested(console)) endProgram();
}
