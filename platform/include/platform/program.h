// Program start and end, and running another program through the command
// interpreter.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/data.h"
#include "platform/result.h"
#include "platform/where.h"

struct ProgramInfo {
    std::string_view moduleName;             // at most 8 characters ("GLT1"), blanks after it ignored
    std::span<const DataLine> constantData;  // empty for a program without data
};

// The first call of every program's main. Attaches to the inherited console
// (or creates one: in a new glt-window, or headless with GLT_DISPLAY=none),
// notes whether standard input and output are the console and the mode in
// force, and switches break-key checking (SIGINT) off.
void startProgram(const ProgramInfo& info, int argc, char** argv);

// Restores the screen mode found at start (which clears it), puts the
// break-key setting back and ends with exit status 0.
[[noreturn]] void endProgram();

// The longest command text runProgramAndWait runs: the interpreter's argument
// text ("/C", a blank, the command) then fills 127 characters.
inline constexpr std::size_t longestCommand = 124;

// Runs the command text through the interpreter (COMSPEC, else COMMAND.COM
// next to this program) with "/C <command>" and waits for it to end. Error 5
// for a command over 124 characters or an interpreter that cannot start, 7
// when memory is short.
void runProgramAndWait(std::string_view command, Where where = Where::current());

// Whether this process is a start that repeats one which failed before it
// read a key: the first start said why, so a failure to start keeps quiet
// (the interpreter too, which never calls startProgram).
bool retriesFailedStart();

// The running program's absolute path, from the system's record of it: the
// kernel's link /proc/self/exe; else the path it was started by (AT_EXECFN)
// when that is absolute; else argv[0] when that is absolute. Never a name
// looked up in the current folder or PATH. A failure says why none was had.
Result<std::string> runningProgramPath();
// The folder that holds it, without a trailing slash ("/" for the root).
Result<std::string> runningProgramFolder();
// The choice behind runningProgramPath: the first of the three that is there
// and absolute.
std::optional<std::string> chooseProgramPath(const std::optional<std::string>& linked, const char* startedBy,
                                             const char* argv0);
