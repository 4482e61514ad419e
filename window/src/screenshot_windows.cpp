// Where screenshots go on Windows, and the files they are written to.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdlib>

#include "host/player_files.h"
#include "platform/wide_text.h"
#include "screenshot_files.h"
#include "window/screenshot.h"

namespace {

bool isFolder(const std::string& path) {
    struct _stat64 st {};
    return _wstat64(widened(path).c_str(), &st) == 0 && (st.st_mode & _S_IFDIR) != 0;
}

}  // namespace

const char pathSeparator = '\\';

int createNewFile(const std::string& path) {
    return _wopen(widened(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

void removeFile(const std::string& path) { _wunlink(widened(path).c_str()); }

std::tm localTime(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

// The Pictures known folder (which the player may have moved), else the
// current folder.
PicturesFolder picturesFolder() {
    if (const std::optional<std::string> pictures = picturesKnownFolder(); pictures && isFolder(*pictures))
        return {*pictures, ""};
    wchar_t* here = _wgetcwd(nullptr, 0);
    PicturesFolder folder{here != nullptr ? narrowed(here) : ".", ""};
    std::free(here);
    return folder;
}
