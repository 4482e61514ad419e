// The console on Linux: an anonymous, sealed shared-memory file, handed down
// the chain by its descriptor.
#include "console/console.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Without the shrink seal, another holder of the descriptor could cut the file, and touching the
// lost pages would end a program with SIGBUS. With both seals, the size that attachConsole checks
// stays true.
constexpr int requiredSeals = F_SEAL_SHRINK | F_SEAL_GROW;

ConsoleMemory* mapConsole(int descriptor) {
    void* p = mmap(nullptr, sizeof(ConsoleMemory), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    return p == MAP_FAILED ? nullptr : static_cast<ConsoleMemory*>(p);
}

}  // namespace

Result<Console> createConsole() {
    auto failed = [](std::string_view what) { return Failure{std::string(what) + ": " + std::strerror(errno)}; };
    // Without MFD_ALLOW_SEALING the file would start out sealed against seals, and the F_ADD_SEALS
    // below would fail.
    int fd = memfd_create("glimmerthief-console", MFD_ALLOW_SEALING);
    if (fd < 0) return failed("cannot create the console");
    fchmod(fd, S_IRUSR | S_IWUSR);
    // Growing a file past the file-size limit would kill the program with
    // SIGXFSZ before ftruncate could report it.
    rlimit fileSize{};
    if (getrlimit(RLIMIT_FSIZE, &fileSize) == 0 && fileSize.rlim_cur != RLIM_INFINITY &&
        fileSize.rlim_cur < sizeof(ConsoleMemory)) {
        close(fd);
        return Failure{"cannot size the console: it needs " + std::to_string(sizeof(ConsoleMemory)) +
                       " bytes but the file-size limit (ulimit -f) is " + std::to_string(fileSize.rlim_cur) + " bytes"};
    }
    if (ftruncate(fd, sizeof(ConsoleMemory)) != 0) {
        // The message is built before close, which may overwrite errno.
        Failure failure = failed("cannot size the console");
        close(fd);
        return failure;
    }
    ConsoleMemory* memory = mapConsole(fd);
    if (memory == nullptr) {
        Failure failure = failed("cannot map the console");
        close(fd);
        return failure;
    }
    buildConsole(memory);
    // F_SEAL_SEAL closes the set, so that no later program can add a seal, such as one against new
    // writable mappings, that would make attachConsole fail.
    if (fcntl(fd, F_ADD_SEALS, requiredSeals | F_SEAL_SEAL) != 0) {
        Failure failure = failed("cannot seal the console");
        munmap(memory, sizeof(ConsoleMemory));
        close(fd);
        return failure;
    }
    return Console{memory, fd};
}

// On failure the descriptor stays open and remains the caller's; on success it belongs to the
// returned Console, and releaseConsole closes it.
Result<Console> attachConsole(int descriptor) {
    const std::string named = "descriptor " + std::to_string(descriptor);
    struct stat st {};
    if (fstat(descriptor, &st) != 0) return Failure{named + " is not open"};
    // The size is checked before mapping, because reading a mapping beyond the end of a shorter
    // file faults.
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(sizeof(ConsoleMemory))) {
        return Failure{named + " is not a console of this game"};
    }
    int seals = fcntl(descriptor, F_GET_SEALS);
    // F_GET_SEALS gives -1 for a file that cannot carry seals. The mask lets further seals pass,
    // such as the F_SEAL_SEAL that createConsole adds.
    if (seals < 0 || (seals & requiredSeals) != requiredSeals) {
        return Failure{named + " is not a sealed console"};
    }
    ConsoleMemory* memory = mapConsole(descriptor);
    if (memory == nullptr) return Failure{named + " cannot be mapped"};
    if (memory->magic != consoleMagic || memory->version != consoleVersion || memory->size != sizeof(ConsoleMemory)) {
        munmap(memory, sizeof(ConsoleMemory));
        return Failure{named + " holds no console of this version of the game"};
    }
    return Console{memory, descriptor};
}

Result<std::optional<Console>> attachInheritedConsole() {
    const char* value = std::getenv(consoleVariable);
    // An unset variable is a success without a console, which the caller can tell from a bad
    // value.
    if (value == nullptr) return std::optional<Console>();
    std::string_view text(value);
    const std::string named = std::string(consoleVariable) + "=" + std::string(text);
    int descriptor = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), descriptor);
    // The whole value must be one number: "7x" stops at the x and is refused, and "-1" parses but
    // is negative.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || descriptor < 0) {
        return Failure{named + " names no console"};
    }
    auto console = attachConsole(descriptor);
    if (!console) return Failure{named + ": " + console.error()};
    return std::optional<Console>(*console);
}

void releaseConsole(Console& console) {
    if (console.memory != nullptr) munmap(console.memory, sizeof(ConsoleMemory));
    if (console.descriptor >= 0) close(console.descriptor);
    // Resetting the fields makes a second release do nothing, instead of closing a descriptor
    // number that may since have been reused.
    console = Console{};
}

// The bare number is enough for a child, as an inherited descriptor keeps its number across fork
// and exec.
void publishConsole(const Console& console) { setenv(consoleVariable, std::to_string(console.descriptor).c_str(), 1); }
