/*
 * Writes the contents to a temporary file beside the target, flushes it, then moves it over the
 * target. The target is checked before the temporary file is made and again just before the move.
 * A failure after the temporary file exists deletes it and returns the error.
 */
#include <windows.h>

#include <algorithm>

#include "platform/wide_text.h"
#include "replace_file.h"

namespace {

Failure systemFailure(const std::string& path) { return cannotWrite(path, "error " + std::to_string(GetLastError())); }

// Only where nothing is, or a regular file.
Status placeIsFree(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widened(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing folder passes too; making the temporary file in it then fails.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Status{Done{}} : systemFailure(path);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return cannotWrite(path, "it is a folder");
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return cannotWrite(path, "it is no regular file");
    return Done{};
}

}  // namespace

Status replaceFile(const std::string& path, std::string_view contents) {
    if (Status free = placeIsFree(path); !free) return free;
    const std::size_t separator = path.find_last_of("\\/");
    // The target's own folder keeps the move within one volume, since no copying is allowed there.
    const std::wstring folder = widened(separator == std::string::npos ? "." : path.substr(0, separator + 1));
    // The system makes the fresh name, and the file under it, itself.
    wchar_t temporary[MAX_PATH + 1];
    if (GetTempFileNameW(folder.c_str(), L"glt", 0, temporary) == 0) return systemFailure(path);
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    // Pieces of at most 1 MiB fit WriteFile's DWORD length: 2.5 MiB takes three full writes. A
    // write of zero bytes counts as failure, so the loop cannot spin.
    for (std::string_view rest = contents; written && !rest.empty();) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 20));
        written = WriteFile(file, rest.data(), chunk, &wrote, nullptr) && wrote > 0;
        rest.remove_prefix(wrote);
    }
    // On disk before the name: after a crash the target is the old file or the whole new one.
    if (written) written = FlushFileBuffers(file);
    // Opened without sharing, the file must be closed before it can be moved or deleted.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    Status placed = written ? placeIsFree(path) : Status{systemFailure(path)};
    if (placed && !MoveFileExW(temporary, widened(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        placed = systemFailure(path);
    if (!placed) DeleteFileW(temporary);
    return placed;
}
