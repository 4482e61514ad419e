// Every program of a chain in one process, each started by another as a
// nested call: the browser build, where one module holds the whole game, and
// the Windows build. The waiting caller is blocked anyway, so the call is
// the wait.
//
// The host (the page; on Windows host/programs.h, on a thread of its own) gives the chain its console and its
// interpreter, then starts the first program with runInProcess; runProgramAndWait hands its argument text to the
// interpreter, which starts the named program the same way. Each program starts with fresh program state of the
// platform's and finds its caller's put back when it ends.
#pragma once

#include <string_view>

#include "console/console.h"

// What endProgram throws: it unwinds the program to the call that started
// it, with the program's exit status.
struct ProgramEnd {
    int status;
};

// Every program of the chain draws into this console and reads its keys.
void setChainConsole(ConsoleMemory& console);

// Runs the argument text ("/C" and a command, or empty) as the command
// interpreter does; returns once the program it names has ended, with its
// exit status (1 when the text names none).
using CommandInterpreter = int (*)(std::string_view argumentText);
void setCommandInterpreter(CommandInterpreter interpreter);

// Runs a program (its whole main) as a nested call and returns its exit
// status: 0 after endProgram or a run-time error, 1 when it could not start
// or a fault (an exception, memory run out) ended it, said on standard error.
int runInProcess(void (*program)());
