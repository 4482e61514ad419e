// The player's files on Windows: the known folders, and a guarded read.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include "file_start.h"
#include "host/player_files.h"
#include "platform/wide_text.h"

namespace {

// The system's message for an error, on one line without its full stop.
std::string systemMessage(DWORD error) {
    // The system allocates the buffer and stores its address here, which is why the call takes a
    // pointer to this pointer. It stays null if the call fails.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no text for the code, the number is given instead: code 5 would become
    // "error 5".
    std::string message = length == 0 ? "error " + std::to_string(error) : narrowed(std::wstring_view(text, length));
    LocalFree(text);
    // A text ending in ".\r\n" loses all three characters, so that callers can put it inside a
    // longer line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::optional<std::string> knownFolder(const GUID& folder) {
    wchar_t* path = nullptr;
    std::optional<std::string> found;
    if (SHGetKnownFolderPath(folder, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) found = narrowed(path);
    // The path is the caller's to free whether or not the call succeeded; freeing null does
    // nothing.
    CoTaskMemFree(path);
    return found;
}

}  // namespace

std::optional<std::string> applicationDataFolder() { return knownFolder(FOLDERID_RoamingAppData); }

std::optional<std::string> localApplicationDataFolder() { return knownFolder(FOLDERID_LocalAppData); }

std::optional<std::string> picturesKnownFolder() { return knownFolder(FOLDERID_Pictures); }

Result<std::optional<std::string>> readFileStart(const std::string& path, std::size_t limit) {
    const std::wstring name = widened(path);
    // Looked at before it is opened: a folder or a device (CON, a pipe) is never read.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file or folder is a success without text, so callers can tell it from a file
        // that exists but cannot be read.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::optional<std::string>();
        return Failure{systemMessage(error)};
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return Failure{"not a file"};
    // Sharing all three kinds of access lets the open succeed while another program has the file
    // open for writing, and lets that program rename or delete it meanwhile.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failure{systemMessage(GetLastError())};
    // What was looked at may have been replaced since.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return Failure{"not a file"};
    }
    // At most limit bytes are read, and a longer file gives its first limit bytes without an
    // error.
    std::string text(limit, '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        DWORD got = 0;
        // ReadFile counts in 32 bits, so each call asks for at most 1 MiB: a text of 2.5 MiB takes
        // at least three calls.
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(text.size() - length, 1 << 20));
        if (!ReadFile(file, text.data() + length, asked, &got, nullptr)) {
            // Taken before CloseHandle, which may replace the thread's last error.
            const DWORD error = GetLastError();
            CloseHandle(file);
            return Failure{systemMessage(error)};
        }
        // A successful read of no bytes is the end of the file.
        if (got == 0) break;
        length += got;
    }
    CloseHandle(file);
    text.resize(length);
    return std::optional<std::string>(std::move(text));
}
