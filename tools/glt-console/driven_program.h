// How the driver starts its program where the systems differ: on Linux a
// process whose standard input is the file named (or /dev/null) and whose
// output and errors come through pipes that a thread copies to the
// driver's own, so that they never count as the console; where the chain
// runs in the driver's own process (Windows), on its thread, sharing the
// driver's standard streams (driven_program_linux.cpp, driven_program_windows.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/console_owner.h"
#include "host/programs.h"
#include "platform/result.h"

// Why the program could not be run, each with the driver's exit status:
// the input cannot be read (bad arguments), the driver cannot do its part,
// the program cannot start.
enum class StartTrouble { Input = 2, Driver = 1, Program = 127 };
using StartFailure = CausedFailure<StartTrouble>;
using StartStatus = Result<Done, StartFailure>;

// What carries the program's standard streams to the driver's own, if
// anything does. Its end, after the chain has ended, copies what is left
// (within a short while: a straggler holding a pipe must not hold the driver).
struct StreamCopy;
struct StreamCopyEnd {
    void operator()(StreamCopy* copy) const;
};
using DrivenStreams = std::unique_ptr<StreamCopy, StreamCopyEnd>;

// Before anything opens: the driver's own standard streams made ready.
void prepareDriverStreams();

// Starts the program in the console with the file named as its standard
// input (none: no input), and its streams carried as above.
StartStatus startDriven(const HostConsole& console, const std::string& program, const std::string& inputPath,
                        DrivenStreams& streams, std::optional<HostedProgram>& started);
