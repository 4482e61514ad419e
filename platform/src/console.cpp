/*
 * Creates, maps and checks one block of shared memory, and passes keys through it between
 * processes. The creator sizes, fills and seals the block, then publishes its descriptor number in
 * an environment variable; a started program reads that number, checks the file behind it and maps
 * the same pages. Keys go through a ring with a head for the pushing side and a tail for the
 * taking side, while a separate counter of presses ends pauses. Waiters sleep on these counters,
 * so each change is stored first and its sleepers are woken after.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/futex.h"
#include "platform/palette.h"

namespace {

// With the size fixed, no holder of the descriptor can shrink the file under a mapping, where
// touching a lost page would raise SIGBUS.
constexpr int requiredSeals = F_SEAL_SHRINK | F_SEAL_GROW;

ConsoleMemory* mapConsole(int descriptor) {
    void* p = mmap(nullptr, sizeof(ConsoleMemory), PROT_READ | PROT_WRITE, MAP_SHARED,
                   descriptor, 0);
    return p == MAP_FAILED ? nullptr : static_cast<ConsoleMemory*>(p);
}

}  // namespace

Result<Console> createConsole() {
    auto failed = [](std::string_view what) {
        return Failure{std::string(what) + ": " + std::strerror(errno)};
    };
    // MFD_CLOEXEC is left out, so the descriptor stays open across exec and a started program can
    // attach by its number.
    int fd = memfd_create("glimmerthief-console", MFD_ALLOW_SEALING);
    if (fd < 0) return failed("cannot create the console");
    fchmod(fd, S_IRUSR | S_IWUSR);
    if (ftruncate(fd, sizeof(ConsoleMemory)) != 0) {
        // The message is built before close, which may change errno.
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
    // Constructing the object resets its members, so it has to come before the fields are filled
    // in.
    new (memory) ConsoleMemory{};
    memory->magic = consoleMagic;
    memory->version = consoleVersion;
    memory->size = sizeof(ConsoleMemory);
    memory->mode.store(static_cast<std::uint32_t>(DisplayMode::Text80));
    memory->cursorRow.store(1);
    memory->cursorColumn.store(1);
    memory->palette = defaultPalette;
    blankTextCells(*memory, 7);
    // F_SEAL_SEAL makes the set of seals final: no process can add another one later.
    if (fcntl(fd, F_ADD_SEALS, requiredSeals | F_SEAL_SEAL) != 0) {
        Failure failure = failed("cannot seal the console");
        munmap(memory, sizeof(ConsoleMemory));
        close(fd);
        return failure;
    }
    return Console{memory, fd};
}

Result<Console> attachConsole(int descriptor) {
    const std::string named = "descriptor " + std::to_string(descriptor);
    struct stat st {};
    if (fstat(descriptor, &st) != 0) return Failure{named + " is not open"};
    // The exact size is required before mapping, since the header is read straight from the mapped
    // pages.
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(sizeof(ConsoleMemory))) {
        return Failure{named + " is not a console of this game"};
    }
    int seals = fcntl(descriptor, F_GET_SEALS);
    // A file that cannot carry seals gives -1, which has every bit set and would pass the mask
    // test, so the sign is tested first.
    if (seals < 0 || (seals & requiredSeals) != requiredSeals) {
        return Failure{named + " is not a sealed console"};
    }
    ConsoleMemory* memory = mapConsole(descriptor);
    if (memory == nullptr) return Failure{named + " cannot be mapped"};
    if (memory->magic != consoleMagic || memory->version != consoleVersion ||
        memory->size != sizeof(ConsoleMemory)) {
        munmap(memory, sizeof(ConsoleMemory));
        return Failure{named + " holds no console of this version of the game"};
    }
    return Console{memory, descriptor};
}

// A missing variable is a success holding an empty optional, which keeps "nothing inherited" apart
// from a variable that names something unusable. The whole text must be a number: "7" tries
// descriptor 7, while "7x", "-1" and an empty text fail.
Result<std::optional<Console>> attachInheritedConsole() {
    const char* value = std::getenv(consoleVariable);
    if (value == nullptr) return std::optional<Console>();
    std::string_view text(value);
    const std::string named = std::string(consoleVariable) + "=" + std::string(text);
    int descriptor = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), descriptor);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || descriptor < 0) {
        return Failure{named + " names no console"};
    }
    auto console = attachConsole(descriptor);
    if (!console) return Failure{named + ": " + console.error()};
    return std::optional<Console>(*console);
}

// A mapping outlives its descriptor, so both are let go.
void releaseConsole(Console& console) {
    if (console.memory != nullptr) munmap(console.memory, sizeof(ConsoleMemory));
    if (console.descriptor >= 0) close(console.descriptor);
    console = Console{};
}

void publishConsole(const Console& console) {
    setenv(consoleVariable, std::to_string(console.descriptor).c_str(), 1);
}

void blankTextCells(ConsoleMemory& memory, std::uint8_t attribute) {
    for (auto& row : memory.text) {
        for (auto& cell : row) cell = TextCell{' ', attribute};
    }
}

// Head and tail count upward and wrap as unsigned numbers, so their difference is the number of
// waiting keys even across the wrap: head 2 and tail 4294967295 give 3. A full ring refuses the
// key. The head is loaded and stored in separate steps, so two pushes must not run at once.
bool pushKey(ConsoleMemory& memory, KeyEntry key) {
    std::uint32_t head = memory.ringHead.load(std::memory_order_relaxed);
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    if (head - tail >= keyRingCapacity) return false;
    memory.ring[head % keyRingSlots].store(packKey(key), std::memory_order_relaxed);
    // The release store makes the entry visible before the head that announces it.
    memory.ringHead.store(head + 1, std::memory_order_release);
    futexWakeAll(memory.ringHead);
    return true;
}

// Presses are counted apart from the ring, so one that leaves no entry there can still end a
// pause.
void countKeyPress(ConsoleMemory& memory) {
    memory.keyPresses.fetch_add(1, std::memory_order_release);
    futexWakeAll(memory.keyPresses);
}

PopResult popKey(ConsoleMemory& memory, KeyEntry& key) {
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
    std::uint32_t waiting = head - tail;
    // Positions out of order show up here as a huge count: tail 5 and head 4 give 4294967295.
    // Nothing is taken then.
    if (waiting > keyRingCapacity) return PopResult::Corrupt;
    if (waiting == 0) {
        memory.emptyPolls.fetch_add(1, std::memory_order_relaxed);
        return PopResult::Empty;
    }
    key = unpackKey(memory.ring[tail % keyRingSlots].load(std::memory_order_relaxed));
    // Reset before the key is seen taken, so that a driver which sees the ring
    // empty never sees an empty-poll count from before this key.
    memory.emptyPolls.store(0, std::memory_order_relaxed);
    // This hands the slot back to the pushing side, so the entry must have been read already.
    memory.ringTail.store(tail + 1, std::memory_order_release);
    return PopResult::Key;
}

// Gives nullopt where popKey would answer Corrupt, and leaves the empty-poll count alone.
std::optional<std::uint32_t> keysWaiting(const ConsoleMemory& memory) {
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
    std::uint32_t waiting = head - tail;
    if (waiting > keyRingCapacity) return std::nullopt;
    return waiting;
}

// Setting the tail to the head also brings positions that were out of range back to an empty ring.
void discardKeys(ConsoleMemory& memory) {
    memory.ringTail.store(memory.ringHead.load(std::memory_order_acquire),
                          std::memory_order_release);
}

// The caller passes the head it saw before finding the ring empty. If a key has come since, the
// values differ and the wait ends at once instead of sleeping through it. A return does not
// promise a key, so callers look again.
void waitForKey(ConsoleMemory& memory, std::uint32_t seenHead, std::chrono::nanoseconds timeout) {
    if (shutdownRequested(memory)) return;
    futexWait(memory.ringHead, seenHead, timeout);
}

void waitForKeyPress(ConsoleMemory& memory, std::uint32_t seenPresses,
                     std::chrono::nanoseconds timeout) {
    if (shutdownRequested(memory)) return;
    futexWait(memory.keyPresses, seenPresses, timeout);
}

void wakeChangeWatchers(ConsoleMemory& memory) { futexWakeAll(memory.changes); }

void requestShutdown(ConsoleMemory& memory) {
    memory.shutdown.store(1, std::memory_order_release);
    // Moving the press counter also ends a wait that checked the flag just
    // before it was set; waits on the ring are short enough to notice anyway.
    memory.keyPresses.fetch_add(1, std::memory_order_release);
    futexWakeAll(memory.ringHead);
    futexWakeAll(memory.keyPresses);
    futexWakeAll(memory.changes);
}
