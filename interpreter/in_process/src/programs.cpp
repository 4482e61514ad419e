/*
 * Runs a command's program inside this process: the parsed name is looked up in modulePrograms and
 * its function called as a nested call, whose status is passed on. Text with an error or an
 * unknown name gives 1, and no words at all give 0.
 */
#include "interpreter/programs.h"

#include <string>

#include "interpreter/command_line.h"
#include "platform/descriptors.h"
#include "platform/in_process.h"
#include "platform/program.h"

namespace {

int fail(std::string_view message) {
    if (!retriesFailedStart()) writeAll(2, "COMMAND.COM: " + std::string(message) + "\n");
    return 1;
}

}  // namespace

const GameProgram* findProgram(std::string_view name) {
    // An earlier candidate wins over a later one, wherever they stand in the table.
    for (const std::string& candidate : programFileNames(name)) {
        for (const GameProgram& program : modulePrograms) {
            if (program.name == candidate) return &program;
        }
    }
    return nullptr;
}

int interpretCommand(std::string_view argumentText) {
    const CommandLine line = parseArgumentText(argumentText);
    if (!line.error.empty()) return fail(line.error);
    if (line.words.empty()) return 0;
    const GameProgram* program = findProgram(line.words.front());
    if (program == nullptr) return fail(noSuchProgram(line.words.front()));
    return runInProcess(program->run);
}
