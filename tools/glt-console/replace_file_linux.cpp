#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "replace_file.h"

Status replaceFile(const std::string& path, std::string_view contents) {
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
    const auto failure = [&path] { return Failure{"cannot write " + path + ": " + std::strerror(errno)}; };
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
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) written = false;
    if (written) return Done{};
    const Failure failed = failure();
    unlink(temporary.c_str());
    return failed;
}
