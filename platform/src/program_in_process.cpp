// Program start and end where the whole chain shares one process, the page's
// module or a Windows program: a program started by another runs as a
// nested call.
#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/in_process.h"
#include "platform/program.h"
#include "state.h"

namespace {

ConsoleMemory* chainConsole = nullptr;
CommandInterpreter chainInterpreter = nullptr;

}  // namespace

void setChainConsole(ConsoleMemory& console) { chainConsole = &console; }

void setCommandInterpreter(CommandInterpreter interpreter) { chainInterpreter = interpreter; }

void startProgram(const ProgramInfo& info, int, char**) {
    ProgramState& state = programState();
    state.moduleName = info.moduleName;
    takeRetryMark(state);
    if (chainConsole == nullptr) failToStart("no console: the host has not made one");
    state.console = Console{chainConsole, -1};
    // The person at the host is at the console: standard input is never
    // read, and a run-time error shows on the screen and waits for a key.
    state.inputIsConsole = true;
    state.outputIsConsole = true;
    takeOverConsole(info);
}

void endWithStatus(int status) { throw ProgramEnd{status}; }

// The host keeps the break key: no program of the chain changes it.
void restoreBreakKey() {}

// Keys come from the console only: standard input is the host's.
std::optional<std::uint8_t> standardInputByte(ConsoleMemory&) { return std::nullopt; }

int runInProcess(void (*program)()) {
    // The 18.2 Hz clock and the short waits as fine as on Linux while the chain runs.
    const FineWaits fineWaits;
    // The caller's state waits here for the length of the call, whichever
    // way the call ends.
    struct SetAside {
        ProgramState caller = std::exchange(programState(), ProgramState{});
        ~SetAside() { programState() = std::move(caller); }
    } setAside;
    try {
        program();
        return 0;
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

void runProgramAndWait(std::string_view command, Where where) {
    if (command.size() > longestCommand) raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    // No interpreter is as no file at the interpreter's path.
    if (chainInterpreter == nullptr) raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    const std::string argumentText = command.empty() ? std::string() : "/C " + std::string(command);
    const ChildStart start = prepareChildStart(command);
    noteChildEnd(command, start, {chainInterpreter(argumentText), 0});
    restartIdleWatch(programState());
    takeBackConsole();
}
