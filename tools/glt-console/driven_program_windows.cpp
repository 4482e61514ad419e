#include "driven_program.h"

// Nothing carries the streams: the chain writes to the driver's own.
struct StreamCopy {};

void StreamCopyEnd::operator()(StreamCopy* copy) const { delete copy; }

// The C library sets up the standard streams itself, and a file opened
// later never takes their numbers.
void prepareDriverStreams() {}

StartStatus startDriven(const HostConsole& console, const std::string& program, const std::string& inputPath,
                        DrivenStreams&, std::optional<HostedProgram>& started) {
    // Keys come from the console only: a program of one process reads no standard input.
    if (!inputPath.empty())
        return StartFailure{StartTrouble::Input, "--stdin: the programs here read their keys from the console only"};
    ProgramLaunch launch;
    launch.arguments = {program};
    auto hosted = startInConsole(console, launch);
    if (!hosted) return StartFailure{StartTrouble::Program, hosted.error()};
    started.emplace(std::move(*hosted));
    return Done{};
}
