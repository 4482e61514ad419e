/*
 * Turns a command's argument text into a nested program call: the text is parsed into words, the
 * first word is looked up among the module's programs, and the match runs in this process.
 */
#include "web/programs.h"

#include <string>

#include "interpreter/command_line.h"
#include "platform/descriptors.h"
#include "platform/in_process.h"

namespace {

void say(std::string_view message) { writeAll(2, "COMMAND.COM: " + std::string(message) + "\n"); }

}  // namespace

const GameProgram* findProgram(std::string_view name) {
    // Candidate order decides: an earlier file name wins over a later one, wherever modulePrograms
    // lists them.
    for (const std::string& candidate : programFileNames(name)) {
        for (const GameProgram& program : modulePrograms) {
            if (program.name == candidate) return &program;
        }
    }
    return nullptr;
}

void interpretCommand(std::string_view argumentText) {
    const CommandLine line = parseArgumentText(argumentText);
    if (!line.error.empty()) return say(line.error);
    if (line.words.empty()) return;
    const GameProgram* program = findProgram(line.words.front());
    if (program == nullptr) return say(noSuchProgram(line.words.front()));
    runInProcess(program->run);
}
