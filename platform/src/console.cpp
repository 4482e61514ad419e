#include "platform/console.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/palette.h"

namespace {

constexpr int requiredSeals = F_SEAL_SHRINK | F_SEAL_GROW;

// Shared between processes, so never FUTEX_PRIVATE_FLAG.
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected,
               std::chrono::nanoseconds timeout) {
    if (timeout <= std::chrono::nanoseconds::zero()) return;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(timeout.count() / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(timeout.count() % 1'000'000'000);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, &ts,
            nullptr, 0);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT32_MAX, nullptr,
            nullptr, 0);
}

ConsoleMemory* mapConsole(int descriptor) {
    void* p = mmap(nullptr, sizeof(ConsoleMemory), PROT_READ | PROT_WRITE, MAP_SHARED,
                   descriptor, 0);
    return p == MAP_FAILED ? nullptr : static_cast<ConsoleMemory*>(p);
}

}  // namespace

std::optional<Console> createConsole(std::string& error) {
    int fd = memfd_create("glimmerthief-console", MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = std::string("cannot create the console: ") + std::strerror(errno);
        return std::nullopt;
    }
    fchmod(fd, S_IRUSR | S_IWUSR);
    if (ftruncate(fd, sizeof(ConsoleMemory)) != 0) {
        error = std::string("cannot size the console: ") + std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    ConsoleMemory* memory = mapConsole(fd);
    if (memory == nullptr) {
        error = std::string("cannot map the console: ") + std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    new (memory) ConsoleMemory{};
    memory->magic = consoleMagic;
    memory->version = consoleVersion;
    memory->size = sizeof(ConsoleMemory);
    memory->mode.store(static_cast<std::uint32_t>(DisplayMode::Text80));
    memory->cursorRow.store(1);
    memory->cursorColumn.store(1);
    memory->palette = defaultPalette;
    blankTextCells(*memory, 7);
    if (fcntl(fd, F_ADD_SEALS, requiredSeals | F_SEAL_SEAL) != 0) {
        error = std::string("cannot seal the console: ") + std::strerror(errno);
        munmap(memory, sizeof(ConsoleMemory));
        close(fd);
        return std::nullopt;
    }
    return Console{memory, fd};
}

std::optional<Console> attachConsole(int descriptor, std::string& error) {
    struct stat st {};
    if (fstat(descriptor, &st) != 0) {
        error = "descriptor " + std::to_string(descriptor) + " is not open";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(sizeof(ConsoleMemory))) {
        error = "descriptor " + std::to_string(descriptor) + " is not a console of this game";
        return std::nullopt;
    }
    int seals = fcntl(descriptor, F_GET_SEALS);
    if (seals < 0 || (seals & requiredSeals) != requiredSeals) {
        error = "descriptor " + std::to_string(descriptor) + " is not a sealed console";
        return std::nullopt;
    }
    ConsoleMemory* memory = mapConsole(descriptor);
    if (memory == nullptr) {
        error = "descriptor " + std::to_string(descriptor) + " cannot be mapped";
        return std::nullopt;
    }
    if (memory->magic != consoleMagic || memory->version != consoleVersion ||
        memory->size != sizeof(ConsoleMemory)) {
        error = "descriptor " + std::to_string(descriptor) +
                " holds no console of this version of the game";
        munmap(memory, sizeof(ConsoleMemory));
        return std::nullopt;
    }
    return Console{memory, descriptor};
}

std::optional<Console> attachInheritedConsole(std::string& error, bool& present) {
    const char* value = std::getenv(consoleVariable);
    present = value != nullptr;
    if (!present) return std::nullopt;
    std::string_view text(value);
    int descriptor = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), descriptor);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || descriptor < 0) {
        error = std::string(consoleVariable) + "=" + std::string(text) + " names no console";
        return std::nullopt;
    }
    auto console = attachConsole(descriptor, error);
    if (!console) error = std::string(consoleVariable) + "=" + std::string(text) + ": " + error;
    return console;
}

void publishConsole(const Console& console) {
    setenv(consoleVariable, std::to_string(console.descriptor).c_str(), 1);
}

void blankTextCells(ConsoleMemory& memory, std::uint8_t attribute) {
    for (auto& row : memory.text) {
        for (auto& cell : row) cell = TextCell{' ', attribute};
    }
}

bool pushKey(ConsoleMemory& memory, KeyEntry key) {
    std::uint32_t head = memory.ringHead.load(std::memory_order_relaxed);
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    if (head - tail >= keyRingCapacity) return false;
    memory.ring[head % keyRingSlots].store(packKey(key), std::memory_order_relaxed);
    memory.ringHead.store(head + 1, std::memory_order_release);
    futexWakeAll(memory.ringHead);
    return true;
}

void countKeyPress(ConsoleMemory& memory) {
    memory.keyPresses.fetch_add(1, std::memory_order_release);
    futexWakeAll(memory.keyPresses);
}

PopResult popKey(ConsoleMemory& memory, KeyEntry& key) {
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
    std::uint32_t waiting = head - tail;
    if (waiting > keyRingCapacity) return PopResult::Corrupt;
    if (waiting == 0) {
        memory.emptyPolls.fetch_add(1, std::memory_order_relaxed);
        return PopResult::Empty;
    }
    key = unpackKey(memory.ring[tail % keyRingSlots].load(std::memory_order_relaxed));
    // Reset before the key is seen taken, so that a driver which sees the ring
    // empty never sees an empty-poll count from before this key.
    memory.emptyPolls.store(0, std::memory_order_relaxed);
    memory.ringTail.store(tail + 1, std::memory_order_release);
    return PopResult::Key;
}

std::optional<std::uint32_t> keysWaiting(const ConsoleMemory& memory) {
    std::uint32_t tail = memory.ringTail.load(std::memory_order_acquire);
    std::uint32_t head = memory.ringHead.load(std::memory_order_acquire);
    std::uint32_t waiting = head - tail;
    if (waiting > keyRingCapacity) return std::nullopt;
    return waiting;
}

void discardKeys(ConsoleMemory& memory) {
    memory.ringTail.store(memory.ringHead.load(std::memory_order_acquire),
                          std::memory_order_release);
}

void waitForKey(ConsoleMemory& memory, std::uint32_t seenHead, std::chrono::nanoseconds timeout) {
    if (shutdownRequested(memory)) return;
    futexWait(memory.ringHead, seenHead, timeout);
}

void waitForKeyPress(ConsoleMemory& memory, std::uint32_t seenPresses,
                     std::chrono::nanoseconds timeout) {
    if (shutdownRequested(memory)) return;
    futexWait(memory.keyPresses, seenPresses, timeout);
}

void requestShutdown(ConsoleMemory& memory) {
    memory.shutdown.store(1, std::memory_order_release);
    // Moving the press counter also ends a wait that checked the flag just
    // before it was set; waits on the ring are short enough to notice anyway.
    memory.keyPresses.fetch_add(1, std::memory_order_release);
    futexWakeAll(memory.ringHead);
    futexWakeAll(memory.keyPresses);
}
