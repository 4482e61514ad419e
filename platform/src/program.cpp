// What program start and end share on every system: the program's state, the
// console it draws into, and the ways a program ends.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/descriptors.h"
#include "platform/program.h"
#include "platform/shown_text.h"
#include "state.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pause before the start that follows a failed one, doubled for each
// further failure in a row up to the longest: no loop runs faster than a
// person can act, and a program installed meanwhile runs within seconds.
constexpr std::chrono::milliseconds firstRetryPause{250};
constexpr std::chrono::milliseconds longestRetryPause{4000};

std::string_view trimmedModuleName() {
    std::string_view name = programState().moduleName;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name.empty() ? std::string_view("glimmerthief") : name;
}

// A failure before the first poll of a retry is not said: the first start said it.
bool failureIsQuiet() {
    const ProgramState& state = programState();
    return state.quietFailure && !state.polled;
}

// The command's program as the console names it: its first word, without ".exe".
std::string_view programOf(std::string_view command) {
    command.remove_prefix(std::min(command.find_first_not_of(" \t"), command.size()));
    command = command.substr(0, command.find_first_of(" \t"));
    if (command.size() > 4) {
        std::string_view suffix = command.substr(command.size() - 4);
        if (suffix[0] == '.' && (suffix[1] | 0x20) == 'e' && (suffix[2] | 0x20) == 'x' && (suffix[3] | 0x20) == 'e')
            command.remove_suffix(4);
    }
    return command;
}

void pauseBeforeRetry(ConsoleMemory& console, std::uint32_t failures) {
    const auto pause = std::min<std::chrono::milliseconds>(
        longestRetryPause, firstRetryPause * (1u << std::min<std::uint32_t>(failures - 1, 4)));
    const auto until = Clock::now() + pause;
    // Keys wake the wait but do not end it: only the chain's end does.
    std::uint32_t presses = console.keyPresses.load(std::memory_order_acquire);
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        endProgramIfShutDown(console);
        waitForKeyPress(console, presses, until - now);
        presses = console.keyPresses.load(std::memory_order_acquire);
    }
    endProgramIfShutDown(console);
}

// The console's record of a failed start, cleared when it was set.
void clearFailedStarts(ConsoleMemory& console) {
    if (console.failedStarts.exchange(0, std::memory_order_acq_rel) != 0) noteScreenChange(console);
}

}  // namespace

void sayOnStandardError(std::string_view what) { sayShown(trimmedModuleName(), what); }

void failToStart(std::string_view what) {
    if (!failureIsQuiet()) sayOnStandardError(what);
    endWithStatus(1);
}

bool retriesFailedStart() { return std::getenv(retryVariable) != nullptr; }

void takeRetryMark(ProgramState& state) {
    state.quietFailure = retriesFailedStart();
    removeEnvironment(retryVariable);
}

ChildStart prepareChildStart(std::string_view command) {
    ProgramState& state = programState();
    ConsoleMemory& console = programConsole();
    if (state.failedStarts > 0 && state.failedCommand == command) {
        pauseBeforeRetry(console, state.failedStarts);
        // Quiet only once a failure of the run said why; clean ends said nothing.
        if (state.failureSaid) setEnvironment(retryVariable, "1");
    }
    return {console.firstPolls.load(std::memory_order_acquire)};
}

void noteChildEnd(std::string_view command, const ChildStart& start, const ChildEnd& end) {
    removeEnvironment(retryVariable);
    ProgramState& state = programState();
    ConsoleMemory& console = programConsole();
    // A chain asked to end ends its children wherever they are.
    if (shutdownRequested(console)) return;
    const bool polled = console.firstPolls.load(std::memory_order_acquire) != start.firstPolls;
    if (polled || state.quickEnds == 0 || state.failedCommand != command) {
        state.failedCommand = std::string(command);
        state.quickEnds = 0;
        state.failedStarts = 0;
        state.failureSaid = false;
    }
    if (polled) return;
    ++state.quickEnds;
    const bool failed = end.status != 0 || end.signal != 0;
    // One clean end before any poll is a program with nothing to ask; the
    // second in a row is a loop, paced as a failure is.
    if (!failed && state.quickEnds == 1) return;
    // The first failure of the run says why (a program ended by a signal
    // said nothing itself); the retries after it keep quiet.
    if (failed && !state.failureSaid && end.signal != 0)
        sayOnStandardError(std::string(command) + " was ended by signal " + std::to_string(end.signal) +
                           " before it read a key");
    state.failureSaid = state.failureSaid || failed;
    ++state.failedStarts;
    console.failedProgram.store(packName(programOf(command)), std::memory_order_relaxed);
    console.failedStarts.store(state.failedStarts, std::memory_order_release);
    noteScreenChange(console);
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
    if (!failureIsQuiet()) sayOnStandardError("the console is corrupt: " + std::string(what));
    endWithStatus(1);
}

void takeOverConsole(const ProgramInfo& info) {
    ProgramState& state = programState();
    state.modeAtStart = shownMode();
    takeOverTextState();
    // This program got as far as the console: a failed start said before it is over.
    clearFailedStarts(*state.console.memory);
    setInnermostProgram(*state.console.memory, state.moduleName);
    // This program has not polled yet: empty polls counted by the program that
    // started it must not make the console driver think this one is already waiting.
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
    if (state.console.memory != nullptr) {
        // What this program said of its child's failed starts ends with it.
        if (state.failedStarts > 0) clearFailedStarts(*state.console.memory);
        restoreModeAtStart();
    }
    restoreBreakKey();
    endWithStatus(0);
}

void endProgramIfShutDown(const ConsoleMemory& console) {
    if (shutdownRequested(console)) endProgram();
}
