#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "replace_file.h"

namespace {

// A file may take the target's place only where nothing is, a regular file
// or a link to one (the link is replaced, never written through); a device,
// a FIFO, a socket or a folder there, or a link to one, is someone's own
// and stays as it is.
Status placeIsFree(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Status{Done{}} : cannotWrite(path, std::strerror(errno));
    if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) return Done{};  // a dangling link
    if (S_ISREG(st.st_mode)) return Done{};
    return cannotWrite(path, S_ISDIR(st.st_mode) ? "it is a folder" : "it is no regular file");
}

}  // namespace

// Writes the file under a fresh name of its own in the target's folder and
// renames it over the target, so that a reader only ever finds the old file
// or the whole new one. The fresh name is made with O_EXCL: a file or a
// symlink planted under any name is never written through, and drivers
// writing one target at once never share a file. The target is looked at
// before anything is written and again just before the rename.
Status replaceFile(const std::string& path, std::string_view contents) {
    if (Status free = placeIsFree(path); !free) return free;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::atomic<unsigned> made{0};
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        temporary = folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(made.fetch_add(1)) +
                    "-" + std::to_string(stamp % 1000000007);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    const auto failure = [&path] { return cannotWrite(path, std::strerror(errno)); };
    if (descriptor < 0) return failure();
    std::FILE* file = fdopen(descriptor, "w");
    if (file == nullptr) {
        const Failure failed = failure();
        close(descriptor);
        unlink(temporary.c_str());
        return failed;
    }
    bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // On disk before the name: after a crash the target is the old file or the whole new one.
    written = std::fflush(file) == 0 && fsync(descriptor) == 0 && written;
    if (std::fclose(file) != 0) written = false;
    Status placed = written ? placeIsFree(path) : Status{failure()};
    if (placed && std::rename(temporary.c_str(), path.c_str()) != 0) placed = failure();
    if (!placed) unlink(temporary.c_str());
    return placed;
}
