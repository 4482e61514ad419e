// Where the window's state is kept on Windows (the local application data
// folder: it is this computer's screens' state, never roamed), and how its
// file is written.
#include <windows.h>

#include "host/player_files.h"
#include "platform/shown_text.h"
#include "platform/wide_text.h"
#include "window/window_state.h"

std::optional<std::string> playerWindowStatePath() {
    const std::optional<std::string> folder = localApplicationDataFolder();
    if (!folder) return std::nullopt;
    return *folder + "\\Glimmerthief\\window";
}

// Fills a temporary file in the target's folder and moves it over the old state, which stays in
// place if a step before the move fails.
Status saveWindowState(const std::string& path, const WindowPlace& place) {
    auto cannot = [&](const std::string& why) {
        return Failure{"cannot keep the window's state in " + shownText(path) + ": " + why};
    };
    // Reads the last error when called, so it must run before another system call replaces that
    // value.
    auto systemError = [&] { return cannot("error " + std::to_string(GetLastError())); };
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return cannot("no folder");
    // The folders that are missing, from the top ("C:\" is there).
    const std::string folder = path.substr(0, separator);
    // The search starts behind the drive's three characters: for "C:\Users\me" it makes
    // "C:\Users", then the whole path. A folder that exists already is no failure.
    for (std::size_t at = folder.find_first_of("\\/", 3);; at = folder.find_first_of("\\/", at + 1)) {
        if (!CreateDirectoryW(widened(folder.substr(0, at)).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return systemError();
        if (at == std::string::npos) break;
    }
    wchar_t temporary[MAX_PATH + 1];
    // With 0 as its number the call also creates the file, which is why the next one opens an
    // existing file.
    if (GetTempFileNameW(widened(folder).c_str(), L"win", 0, temporary) == 0) return systemError();
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string text = windowStateText(place);
    DWORD wrote = 0;
    bool written = file != INVALID_HANDLE_VALUE &&
                   WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) &&
                   wrote == text.size();
    // Closed before the move: the handle shares nothing, so the file could not be renamed while it
    // is open.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (written) written = MoveFileExW(temporary, widened(path).c_str(), MOVEFILE_REPLACE_EXISTING);
    if (written) return Done{};
    // Taken before DeleteFileW, which may set an error of its own.
    const Failure failed = systemError();
    DeleteFileW(temporary);
    return failed;
}
