// COMMAND.COM: runs the one program named after "/C" and nothing else.
//
// The program is looked for beside the interpreter, then in the absolute
// folders of PATH, and replaces the interpreter (same process, same parent),
// so that the program that asked waits for it directly. No shell is ever
// involved: the words of the command are the program's name and arguments.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/command_line.h"
#include "platform/program.h"
#include "platform/shown_text.h"

namespace {

constexpr std::string_view ownName = "COMMAND.COM";

// One line and status 1; a retry of a failed start keeps quiet, as the first
// start said why.
[[noreturn]] void fail(std::string_view message) {
    if (!retriesFailedStart()) sayShown(ownName, message);
    std::exit(1);
}

// The folders to look in: the interpreter's own, then every absolute folder of
// PATH. The current folder and relative entries never count.
std::vector<std::string> searchFolders(const std::string& ownFolder) {
    std::vector<std::string> folders{ownFolder};
    const char* path = std::getenv("PATH");
    std::string_view rest = path == nullptr ? std::string_view() : std::string_view(path);
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string_view entry = rest.substr(0, colon);
        if (entry.starts_with('/')) folders.emplace_back(entry);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return folders;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> findProgram(const std::string& name, const std::string& ownFolder) {
    for (const std::string& folder : searchFolders(ownFolder)) {
        for (const std::string& candidate : programFileNames(name)) {
            std::string path = folder + "/" + candidate;
            if (isRegularFile(path)) return path;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = parseArgumentText(argc > 1 ? std::string_view(argv[1]) : std::string_view());
    if (!line.error.empty()) fail(line.error);
    if (line.words.empty()) return 0;

    auto own = runningProgramFolder();
    if (!own) fail(own.error());
    const std::string& name = line.words.front();
    std::optional<std::string> program = findProgram(name, *own);
    if (!program) fail(noSuchProgram(name));

    std::vector<char*> arguments;
    arguments.push_back(program->data());
    for (std::size_t i = 1; i < line.words.size(); ++i) arguments.push_back(line.words[i].data());
    arguments.push_back(nullptr);
    execv(program->c_str(), arguments.data());
    fail(*program + ": cannot start: " + std::strerror(errno));
}
