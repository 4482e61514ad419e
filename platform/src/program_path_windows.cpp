// Where the running program lies, on Windows: the folder of its .exe, as the
// system loaded it.
#include <windows.h>

#include <string>

#include "platform/program.h"
#include "platform/wide_text.h"

Result<std::string> runningProgramPath() {
    // A path longer than MAX_PATH comes whole once the buffer is large enough.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return Failure{"cannot tell which folder this program is in (error " + std::to_string(GetLastError()) +
                           ")"};
        if (length < path.size()) {
            path.resize(length);
            return narrowed(path);
        }
        path.resize(path.size() * 2);
    }
}

Result<std::string> runningProgramFolder() {
    auto path = runningProgramPath();
    if (!path) return Failure{path.error()};
    // "C:\Games\glimmerthief.exe" lies in "C:\Games"; a root keeps its separator ("C:\").
    const std::size_t separator = path->find_last_of("\\/");
    if (separator == std::string::npos) return Failure{"the program's path " + *path + " names no folder"};
    const bool root = separator == 0 || (separator == 2 && (*path)[1] == ':');
    return path->substr(0, root ? separator + 1 : separator);
}
